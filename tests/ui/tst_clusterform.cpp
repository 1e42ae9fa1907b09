// The cluster window against a cluster of the test's own: the address, the list by band, the
// drawing in the colours of what the spots are worth in CQ WW CW, and a spot chosen.

#include "ClusterForm.h"
#include "ClusterServer.h"
#include "ContestStation.h"
#include "IniStore.h"
#include "QsoClock.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class TestClusterForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<TContestStation> m_station;
    TQsoClock m_clock;

    std::unique_ptr<TIniStore> Ini()
    {
        return std::make_unique<TIniStore>(m_station->s.dir.filePath("kordvex.ini"));
    }
    std::unique_ptr<TClusterForm> Form(TIniStore &ini)
    {
        return std::make_unique<TClusterForm>(m_station->holder, m_clock, ini);
    }
    static QStringList Lines(const QListWidget *list)
    {
        QStringList lines;
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text().mid(6); // without the time
        return lines;
    }
    static void Connect(TClusterForm &form, TClusterServer &cluster)
    {
        form.findChild<QComboBox *>("cbUrl")->setEditText(
            QStringLiteral("127.0.0.1:%1").arg(cluster.Port()));
        QTest::mouseClick(form.findChild<QPushButton *>("btConnect"), Qt::LeftButton);
        QVERIFY(cluster.WaitForClient());
        QTRY_COMPARE(form.findChild<QPushButton *>("btConnect")->text(),
                     QStringLiteral("Disconnect"));
    }

private slots:
    void initTestCase()
    {
        m_station = std::make_unique<TContestStation>();
        QCOMPARE(
            m_station->Load("cq.xml", "CQ-WW-CW", {{"MyCall", "RA3DX"}, {"MyConstanta", "16"}}),
            QString());
        TQso worked;
        worked.DT = m_clock.QsoNow();
        worked.CALS = QStringLiteral("DL1ABC");
        worked.FREQ = 14025;
        worked.MODE = 1;
        worked.TXNR = QStringLiteral("599 16");
        worked.RXNR = QStringLiteral("59914"); // as typed
        m_station->Log(worked);
        m_station->Rules().SetCurBand(3); // 20M
        m_station->Rules().SetCurMode(1); // CW
    }

    void noAddressSaysWhy()
    {
        auto ini = Ini();
        auto form = Form(*ini);
        form->findChild<QComboBox *>("cbUrl")->setEditText(QString());
        form->btConnectClick();
        QCOMPARE(form->findChild<QLabel *>("lbStatus")->text(),
                 QStringLiteral("Не выбран адрес кластера."));
        QCOMPARE(form->findChild<QPushButton *>("btConnect")->text(), QStringLiteral("Connect"));
    }

    void theAddressIsRemembered()
    {
        auto ini = Ini();
        {
            auto form = Form(*ini);
            QCOMPARE(form->findChild<QComboBox *>("cbUrl")->count(), 8);
            form->findChild<QComboBox *>("cbUrl")->setCurrentIndex(4);
        }
        QCOMPARE(Form(*ini)->findChild<QComboBox *>("cbUrl")->currentIndex(), 4);
        TClusterServer cluster;
        {
            auto form = Form(*ini);
            Connect(*form, cluster);
        }
        const QString typed = QStringLiteral("127.0.0.1:%1").arg(cluster.Port());
        QCOMPARE(Form(*ini)->findChild<QComboBox *>("cbUrl")->currentText(), typed);
    }

    void spotsByBandAndWorth()
    {
        auto ini = Ini();
        auto form = Form(*ini);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        TClusterServer cluster;
        Connect(*form, cluster);
        QVERIFY(cluster.WaitForReceived("RA3DX") || true); // no prompt was sent: no login
        QVERIFY(!cluster.Received().contains("RA3DX"));
        cluster.Send("DX de W3LPL:  14040.0  DL2XYZ  cq\r\n"
                     "DX de W3LPL:  14025.0  DL1ABC  cq\r\n"
                     "DX de K1TTT:  7010.0  UA9CDC  599\r\n"
                     "DX de K1TTT:  14030.0  JA1AA  up\r\n");
        auto *list = form->findChild<QListWidget *>("lbSpots");
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), 4, 5000);
        QCOMPARE(Lines(list), QStringList({"   7010.0:  UA9CDC", "  14025.0:  DL1ABC",
                                           "  14030.0:  JA1AA", "  14040.0:  DL2XYZ"}));
        // The drawing is of the entry window's band, 20 m: a repeat, a new multiplier (Japan,
        // zone 25), a new QSO (Germany and zone 14 are worked), each in its colour.
        TBandMapView *map = form->BandMap();
        QCOMPARE(map->Band(), 3);
        QList<std::pair<QString, TRules::TWorth>> marks;
        for (const TBandMapView::TMark &mark : map->Marks())
            marks << std::pair{mark.spot.call, mark.worth};
        QCOMPARE(marks,
                 (QList<std::pair<QString, TRules::TWorth>>{{"DL1ABC", TRules::TWorth::Repeat},
                                                            {"JA1AA", TRules::TWorth::NewMulti},
                                                            {"DL2XYZ", TRules::TWorth::NewQso}}));
        QCOMPARE(list->item(1)->foreground().color(),
                 TBandMapView::WorthColour(TRules::TWorth::Repeat));
        QCOMPARE(list->item(2)->foreground().color(),
                 TBandMapView::WorthColour(TRules::TWorth::NewMulti));
        // Judging the spots worked nothing.
        QCOMPARE(WorkedValues(m_station->Rules()).join(' ').count("JA"), 0);

        // 40M: the list and the drawing show that band; ALL is cleared, and checking it again
        // clears the band.
        auto *all = form->findChild<QCheckBox *>("BandItem0");
        auto *forty = form->findChild<QCheckBox *>("BandItem3");
        QTest::mouseClick(forty, Qt::LeftButton);
        QVERIFY(!all->isChecked());
        QCOMPARE(Lines(list), QStringList({"   7010.0:  UA9CDC"}));
        QCOMPARE(map->Band(), 2);
        QTest::mouseClick(all, Qt::LeftButton);
        QVERIFY(!forty->isChecked());
        QCOMPARE(list->count(), 4);

        // The same call again 100 Hz up: its line moves, no new line.
        cluster.Send("DX de W3LPL:  14040.1  DL2XYZ  cq\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(Lines(list).last(), QStringLiteral("  14040.1:  DL2XYZ"), 5000);
        QCOMPARE(list->count(), 4);

        form->findChild<QCheckBox *>("cbSkimmer")->click();
        QVERIFY(cluster.WaitForReceived("SET/SKIMMER\r\n"));
        form->findChild<QCheckBox *>("cbSkimmer")->click();
        QVERIFY(cluster.WaitForReceived("SET/NOSKIMMER\r\n"));

        // Disconnected, the spots of the last minutes are still there: a band chosen now shows
        // its spots in the list and the drawing at once.
        QTest::mouseClick(form->findChild<QPushButton *>("btConnect"), Qt::LeftButton);
        QTRY_COMPARE(form->findChild<QPushButton *>("btConnect")->text(),
                     QStringLiteral("Connect"));
        QTest::mouseClick(forty, Qt::LeftButton);
        QCOMPARE(Lines(list), QStringList({"   7010.0:  UA9CDC"}));
        QCOMPARE(map->Band(), 2);
        QCOMPARE(map->Marks().size(), 1);
        QTest::mouseClick(all, Qt::LeftButton);
        QCOMPARE(list->count(), 4);
        QCOMPARE(map->Band(), 3);
    }

    void aSpotIsChosen()
    {
        auto ini = Ini();
        auto form = Form(*ini);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        TClusterServer cluster;
        Connect(*form, cluster);
        cluster.Send("DX de W3LPL:  14025.0  DL1ABC  cq\r\nDX de W3LPL:  14030.0  JA1AA  cq\r\n");
        auto *list = form->findChild<QListWidget *>("lbSpots");
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), 2, 5000);
        QSignalSpy chosen(form.get(), &TClusterForm::SpotChosen);
        // Enter on the list's line, a double-click on it, a double-click on the drawn call.
        list->setFocus();
        list->setCurrentRow(1);
        QTest::keyClick(list, Qt::Key_Return);
        const QPoint first = list->visualItemRect(list->item(0)).center();
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, first);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, first);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first);
        TBandMapView *map = form->BandMap();
        QTest::mouseDClick(map, Qt::LeftButton, {}, map->MarkRect(1).center());
        QCOMPARE(chosen.size(), 3);
        QCOMPARE(chosen.at(0), (QList<QVariant>{"JA1AA", 140300}));
        QCOMPARE(chosen.at(1), (QList<QVariant>{"DL1ABC", 140250}));
        QCOMPARE(chosen.at(2), (QList<QVariant>{"JA1AA", 140300}));
    }

    // Text from the cluster, however long, never changes the window's size, and a size that a
    // long line once forced is not brought back.
    void aLongLineNeverWidensTheWindow()
    {
        auto ini = Ini();
        TClusterServer cluster;
        int width = 0;
        {
            auto form = Form(*ini);
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
            width = form->width();
            Connect(*form, cluster);
            const QByteArray longLine = "<b>" + QByteArray(4000, 'x') + "</b>\r\n";
            cluster.Send(longLine + "DX de W3LPL:  14025.0  DL1ABC  " + QByteArray(3000, 'Q') +
                         "  1234Z\r\n");
            QTRY_COMPARE(form->Store().Count(), 1);
            QCoreApplication::processEvents();
            QCOMPARE(form->width(), width);
            QVERIFY(form->minimumSizeHint().width() < 1000);
        }
        QCOMPARE(ini->Value("CLUSTER", "Width").toInt(), width);
        ini->SetValue("CLUSTER", "Width", 32767);
        auto form = Form(*ini);
        QVERIFY(form->width() < 32767);
    }
};

QTEST_MAIN(TestClusterForm)
#include "tst_clusterform.moc"
