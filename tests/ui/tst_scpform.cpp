// The check-partial window: the calls that hold the typed text and those one character away, the
// log's calls in bold, repeats in grey, and a call chosen with Enter or a double-click.

#include "CallPartial.h"
#include "IniStore.h"
#include "ScpForm.h"

#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList Texts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

class TestScpForm : public QObject
{
    Q_OBJECT

private slots:
    void listsFollowTheCallBox()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("MASTER.SCP"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("# calls\nUA3AA\nUA3AB\nRA3UA3\nUA9CDC\nDL1ABC\n");
        file.close();
        TCallPartial calls;
        QVERIFY(calls.LoadCallList(file.fileName()));
        calls.SetLogCalls({"UA3AB", "UA3XYZ"});
        TIniStore ini(dir.filePath("kordvex.ini"));
        // UA3AB was worked on this band: a repeat; UA3XYZ on another one.
        TScpForm form(
            calls, [](const QString &call) { return call == "UA3AB"; }, ini);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *partial = form.findChild<QListWidget *>("lbPartial");
        auto *nearMisses = form.findChild<QListWidget *>("lbNearMisses");

        form.ShowFor("UA3");
        QCOMPARE(Texts(partial), QStringList({"UA3AA", "UA3AB", "UA3XYZ", "RA3UA3"}));
        QVERIFY(!partial->item(0)->font().bold());
        QVERIFY(partial->item(1)->font().bold());
        QCOMPARE(partial->item(1)->foreground().color(), QColor(150, 150, 150));
        QVERIFY(partial->item(2)->font().bold());
        QCOMPARE(partial->item(2)->foreground().color(), QColor(Qt::black));
        QVERIFY(Texts(nearMisses).isEmpty()); // no known call is one character from "UA3"

        form.ShowFor("UA3AC");
        QVERIFY(Texts(partial).isEmpty());
        QCOMPARE(Texts(nearMisses), QStringList({"UA3AA", "UA3AB"}));
        form.ShowFor(QString());
        QVERIFY(Texts(partial).isEmpty() && Texts(nearMisses).isEmpty());

        form.ShowFor("DL1");
        QSignalSpy chosen(&form, &TScpForm::CallChosen);
        partial->setFocus();
        partial->setCurrentRow(0);
        QTest::keyClick(partial, Qt::Key_Return);
        form.ShowFor("UA3AC");
        const QPoint at = nearMisses->visualItemRect(nearMisses->item(1)).center();
        QTest::mouseClick(nearMisses->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(nearMisses->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("DL1ABC"));
        QCOMPARE(chosen.at(1).at(0).toString(), QStringLiteral("UA3AB"));
    }
};

QTEST_MAIN(TestScpForm)
#include "tst_scpform.moc"
