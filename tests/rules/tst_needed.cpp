#include "Bands.h"
#include "ContestStation.h"
#include "NeededMultipliers.h"

#include <QTest>

namespace {

// A QSO at 2024-11-23 12:00 plus minute minutes, in CW.
TQso CwQso(const QString &call, int khz, const QString &rxnr, int minute = 0)
{
    TQso q;
    q.DT = EncodeDateTime(2024, 11, 23, 12, minute);
    q.CALS = call;
    q.FREQ = khz;
    q.MODE = 1;
    q.RXNR = rxnr;
    q.TXNR = QStringLiteral("599 16");
    return q;
}

const TNeededKind *Kind(const TNeededMultipliers &needed, const QString &title)
{
    for (const TNeededKind &kind : needed.kinds)
        if (kind.title == title)
            return &kind;
    return nullptr;
}

// "20M Страны DL DL1ABC" for each needed spot.
QStringList SpotLines(const TNeededMultipliers &needed)
{
    QStringList lines;
    for (const TNeededSpot &spot : needed.spots)
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(BandName(spot.band).trimmed(), needed.kinds[spot.kind].title, spot.value,
                          spot.call);
    return lines;
}

const TDateTime Now = EncodeDateTime(2024, 11, 23, 13, 0);

} // namespace

class TestNeeded : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        t.book.Erase();
        QCOMPARE(t.Load("cq.xml", "CQ-WW-CW", {{"MyCall", "RA3DX"}, {"MyConstanta", "16"}}),
                 QString());
        t.Rules().SetCurMode(1);
    }

    // What a call would bring, told before it is logged; nothing is worked by asking.
    void worthBeforeLogging_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("khz");
        QTest::addColumn<QString>("rxnr");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("points");
        QTest::addColumn<QStringList>("multis");
        // The log holds DL1ABC on 20 m with zone 14 (DL, zone 14 worked there).
        QTest::newRow("a repeat") << "DL1ABC" << 14020 << "599 14" << int(TRules::TWorth::Repeat)
                                  << 0 << QStringList();
        QTest::newRow("plain QSO: country and zone worked")
            << "DL2XYZ" << 14020 << "599 14" << int(TRules::TWorth::NewQso) << 1 << QStringList();
        QTest::newRow("a new zone only")
            << "DL2XYZ" << 14020 << "599 15" << int(TRules::TWorth::NewMulti) << 1
            << QStringList{"зона CQ 15"};
        QTest::newRow("the same call on another band: both new")
            << "DL1ABC" << 7020 << "599 14" << int(TRules::TWorth::NewMulti) << 1
            << QStringList{"зона CQ 14", "страна DL"};
        QTest::newRow("other continent, new zone and country")
            << "K1ABC" << 14020 << "599 5" << int(TRules::TWorth::NewMulti) << 3
            << QStringList{"зона CQ 5", "страна K"};
        QTest::newRow("outside every band: nothing")
            << "K1ABC" << 10120 << "599 5" << int(TRules::TWorth::NewQso) << 0 << QStringList();
    }

    void worthBeforeLogging()
    {
        QFETCH(QString, call);
        QFETCH(int, khz);
        QFETCH(QString, rxnr);
        QFETCH(int, kind);
        QFETCH(int, points);
        QFETCH(QStringList, multis);
        t.Log(CwQso("DL1ABC", 14010, "599 14"));
        const QStringList before = WorkedValues(t.Rules());
        const TRules::TQsoWorth worth = t.Rules().QsoWorth(CwQso(call, khz, rxnr, 5));
        QCOMPARE(int(worth.kind), kind);
        QCOMPARE(worth.points, points);
        QCOMPARE(worth.newMultis, multis);
        QCOMPARE(WorkedValues(t.Rules()), before);
        // What it told is what logging it gives.
        if (kind != int(TRules::TWorth::Repeat)) {
            const TQso stored = t.Log(CwQso(call, khz, rxnr, 5));
            QCOMPARE(int(stored.SCORE), points);
            QCOMPARE(int(stored.MULTI), int(multis.size()));
        }
    }

    void zonesShownWholePerBand()
    {
        t.Log(CwQso("DL1ABC", 14010, "599 14", 1));
        t.Log(CwQso("K1ABC", 14020, "599 5", 2));
        t.Log(CwQso("JA1XYZ", 7010, "599 25", 3));
        const TNeededMultipliers needed = NeededMultipliers(t.Rules(), {}, Now);
        const TNeededKind *zones = Kind(needed, "Зоны CQ");
        QVERIFY(zones);
        QVERIFY(zones->perBand);
        QCOMPARE(zones->whole.size(), 40);
        QCOMPARE(zones->worked[3], (QStringList{"5", "14"}));
        QCOMPARE(zones->worked[2], QStringList{"25"});
        QCOMPARE(zones->Needed(3).size(), 38);
        QVERIFY(!zones->Needed(3).contains("14"));
        QVERIFY(zones->Needed(3).contains("25"));
        QCOMPARE(zones->Needed(5).size(), 40);
        const TNeededKind *countries = Kind(needed, "Страны");
        QVERIFY(countries);
        QVERIFY(countries->whole.isEmpty());
        QCOMPARE(countries->worked[3], (QStringList{"DL", "K"}));
        QCOMPARE(countries->worked[2], QStringList{"JA"});
        QVERIFY(countries->worked[0].isEmpty());
    }

    void gridFollowsEditsAndDeletes()
    {
        t.Log(CwQso("DL1ABC", 14010, "599 14", 1));
        t.Log(CwQso("OK1ABC", 14020, "599 15", 2));
        // The zone of the first QSO corrected: 14 is needed again, 13 is worked.
        TQso edited = t.book.Qso(1);
        edited.RXNR = QStringLiteral("599 13");
        t.book.Replace(1, edited);
        TNeededMultipliers needed = NeededMultipliers(t.Rules(), {}, Now);
        QCOMPARE(Kind(needed, "Зоны CQ")->worked[3], (QStringList{"13", "15"}));
        // The OK QSO deleted: zone 15 and OK needed again.
        t.book.Delete(2);
        needed = NeededMultipliers(t.Rules(), {}, Now);
        QCOMPARE(Kind(needed, "Зоны CQ")->worked[3], QStringList{"13"});
        QCOMPARE(Kind(needed, "Страны")->worked[3], QStringList{"DL"});
    }

    // The spots that would bring a needed multiplier follow the band they are on and the mode
    // worked: what is needed on 20 m is not what is needed on 40 m.
    void neededSpotsByBand()
    {
        t.Log(CwQso("DL1ABC", 14010, "599 14", 1));
        const QList<TSpottedCall> spots{
            {"DL2XYZ", 140250}, // 20 m: DL and 14 worked there
            {"DL2XYZ", 70250},  // 40 m: both needed
            {"K1ABC", 140300},  // 20 m: K and zone 5 needed
            {"DL1ABC", 140100}, // a repeat brings nothing
            {"OK1ABC", 101200}, // 30 m: in no contest band
        };
        const TNeededMultipliers needed = NeededMultipliers(t.Rules(), spots, Now);
        QCOMPARE(SpotLines(needed), (QStringList{"40M Зоны CQ 14 DL2XYZ", "20M Зоны CQ 5 K1ABC",
                                                 "40M Страны DL DL2XYZ", "20M Страны K K1ABC"}));
        // Worked on 40 m now: the 40 m spot needs nothing more.
        t.Log(CwQso("DL3AA", 7010, "599 14", 2));
        QCOMPARE(SpotLines(NeededMultipliers(t.Rules(), spots, Now)),
                 (QStringList{"20M Зоны CQ 5 K1ABC", "20M Страны K K1ABC"}));
    }

    // RDXC from Russia: countries and oblasts per band, the oblast from the exchange; a Russian
    // spot's oblast comes from its call.
    void rdxcOblastsAndCountries()
    {
        QCOMPARE(t.Load("russian.xml", "RDXC", {{"MyCall", "RA3DX"}, {"MyConstanta", "MO"}}),
                 QString());
        t.Rules().SetCurMode(1);
        t.Log(CwQso("UA3DX", 14010, "599 MO", 1));
        t.Log(CwQso("RA1AA", 14020, "599 SP", 2));
        t.Log(CwQso("DL1ABC", 7010, "599 001", 3));
        const QList<TSpottedCall> spots{{"UA3EA", 140200}, // OR, needed on 20 m
                                        {"UA3DY", 140220}, // MO, worked on 20 m
                                        {"UA3DY", 70220}}; // 40 m: UA and MO needed
        const TNeededMultipliers needed = NeededMultipliers(t.Rules(), spots, Now);
        const TNeededKind *oblasts = Kind(needed, "Области");
        QVERIFY(oblasts);
        QVERIFY(oblasts->whole.isEmpty());
        QCOMPARE(oblasts->worked[3], (QStringList{"MO", "SP"}));
        QVERIFY(oblasts->worked[2].isEmpty());
        QCOMPARE(Kind(needed, "Страны")->worked[3], QStringList{"UA"});
        QCOMPARE(Kind(needed, "Страны")->worked[2], QStringList{"DL"});
        QCOMPARE(SpotLines(needed), (QStringList{"40M Страны UA UA3DY", "40M Области MO UA3DY",
                                                 "20M Области OR UA3EA"}));
    }

    void contestWithoutMultipliers()
    {
        QCOMPARE(t.Load("russian.xml", "ONY", {{"MyCall", "RA3DX"}, {"MyConstanta", "50"}}),
                 QString());
        const TNeededMultipliers needed = NeededMultipliers(t.Rules(), {{"DL1ABC", 140250}}, Now);
        QVERIFY(needed.kinds.isEmpty());
        QVERIFY(needed.spots.isEmpty());
    }

private:
    TContestStation t;
};

QTEST_GUILESS_MAIN(TestNeeded)
#include "tst_needed.moc"
