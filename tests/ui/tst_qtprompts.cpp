// The program's message boxes show their texts as they are: a text from a server, a peer or a
// file (an update notice, a file name) can carry markup and links, which must not be rendered.

#include "QtPrompts.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

class TestQtPrompts : public QObject
{
    Q_OBJECT

private slots:
    void textsAreShownAsPlainText_data()
    {
        QTest::addColumn<int>("box");
        QTest::newRow("inform") << 0;
        QTest::newRow("ok/cancel") << 1;
        QTest::newRow("yes/cancel") << 2;
        QTest::newRow("yes/no") << 3;
    }
    void textsAreShownAsPlainText()
    {
        QFETCH(int, box);
        const QString text =
            QStringLiteral("<b>Новая версия</b> <a href=\"http://example.invalid/\">здесь</a>");
        TQtPrompts prompts;
        QString shown;
        Qt::TextFormat format = Qt::RichText;
        bool seen = false;
        // The box is modal: it is read and closed from the event loop it runs.
        std::function<void()> look = [&] {
            auto *open = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!open) {
                QTimer::singleShot(10, look);
                return;
            }
            auto *label = open->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            if (label) {
                shown = label->text();
                format = label->textFormat();
                seen = true;
            }
            open->reject();
        };
        QTimer::singleShot(0, look);
        switch (box) {
        case 0:
            prompts.Inform(text);
            break;
        case 1:
            prompts.ConfirmOkCancel(TPrompts::Kind::Warning, text, TPrompts::Default::Cancel);
            break;
        case 2:
            prompts.ConfirmYesCancel(TPrompts::Kind::Question, text, TPrompts::Default::Cancel);
            break;
        default:
            prompts.ConfirmYesNo(TPrompts::Kind::Question, text, TPrompts::Default::Cancel);
            break;
        }
        QVERIFY(seen);
        QCOMPARE(shown, text);
        QCOMPARE(format, Qt::PlainText);
    }
};

QTEST_MAIN(TestQtPrompts)
#include "tst_qtprompts.moc"
