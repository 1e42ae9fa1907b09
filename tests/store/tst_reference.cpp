#include "CallLookup.h"
#include "CtyFile.h"
#include "Errors.h"
#include "ReferenceFiles.h"
#include "TestStation.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <memory>

namespace {

void WriteFile(const QString &fileName, const QByteArray &text)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

int Rows(TDatabase &db, const QString &table)
{
    QSqlQuery q = db.Exec("SELECT COUNT(*) FROM " + table);
    return q.next() ? q.value(0).toInt() : -1;
}

// The lookups as plain LIKE queries over the tables, the slow way, to hold the fast ones against.
CountryInfo LiteralCountry(TDatabase &db, const QString &call, bool exact = true)
{
    CountryInfo info;
    auto first = [&](const QString &pattern, QSqlQuery &row) {
        // Of entries listed twice, the one in a WAE entity ("*GM/s") first.
        row = db.Exec("SELECT pref.* FROM pref LEFT JOIN DXCC ON dID=pDxcc WHERE ppref LIKE :P "
                      "ORDER BY (dCountry LIKE '*%') DESC, pId",
                      {{"P", pattern}});
        return row.next();
    };
    QSqlQuery row;
    bool found = exact && first("=" + call, row);
    for (QString s = call; !found && !s.isEmpty(); s.chop(1)) {
        QSqlQuery probe;
        if (first(s + "%", probe))
            found = first(s, row);
    }
    if (!found)
        return info;
    info.DxccId = quint16(row.value("pDxcc").toUInt());
    info.CQ = row.value("pCQ").toString();
    info.ITU = row.value("pITU").toString();
    QSqlQuery entity = db.Exec("SELECT * FROM DXCC WHERE dID=:ID", {{"ID", info.DxccId}});
    if (info.DxccId != 0 && entity.next()) {
        info.Name = entity.value("dDXCC").toString().left(30);
        info.Prefix = entity.value("dCountry").toString().left(6);
        info.Cont = entity.value("dCont").toString();
    }
    return info;
}

// A slashed call: the exact entry of its whole text, else its split as the lookup reads it. A
// call in another area whose home call has an exact entry stays in that entry's country when
// the country's own prefix with the digit is in it.
CountryInfo LiteralPortableCountry(TDatabase &db, const QString &call)
{
    auto hasExact = [&](const QString &text) {
        return db.Exec("SELECT 1 FROM pref WHERE ppref LIKE :P", {{"P", "=" + text}}).next();
    };
    if (hasExact(call))
        return LiteralCountry(db, call);
    const TPortableCall portable = SplitPortableCall(call);
    if (portable.kind == TPortableCall::NoCountry)
        return {};
    if (portable.kind == TPortableCall::OtherArea && hasExact(portable.home)) {
        const CountryInfo home = LiteralCountry(db, portable.home);
        QString own = home.Prefix;
        own.remove('*');
        own = own.section('/', 0, 0);
        const QRegularExpressionMatch m = QRegularExpression("^(.*?)\\d+\\D*$").match(own);
        const QString inArea = (m.hasMatch() ? m.captured(1) : own) + portable.area;
        const CountryInfo there = LiteralCountry(db, inArea, false);
        if (home.DxccId != 0 && there.DxccId == home.DxccId)
            return there;
    }
    return LiteralCountry(db, portable.text, portable.kind == TPortableCall::Home);
}

OblastInfo LiteralOblast(TDatabase &db, const QString &call)
{
    OblastInfo info;
    auto first = [&](const QString &pattern) {
        QSqlQuery row = db.Exec("SELECT * FROM CTY_RUSPREF WHERE rpPref LIKE :P", {{"P", pattern}});
        return row.next() ? quint16(row.value("rpObl").toUInt()) : quint16(0);
    };
    info.Id = first("=" + call);
    for (QString s = call; info.Id == 0 && s.size() > 1; s.chop(1))
        info.Id = first(s + "%");
    QSqlQuery oblast = db.Exec("SELECT * FROM CTY_RUS WHERE rID=:ID", {{"ID", info.Id}});
    if (info.Id != 0 && oblast.next()) {
        info.Name = oblast.value("rObl").toString().left(30);
        info.State = oblast.value("rState").toString();
        info.CQ = oblast.value("rCQ").toString();
        info.ITU = oblast.value("rITU").toString();
        info.Cont = oblast.value("rCont").toString();
    }
    return info;
}

OblastInfo LiteralPortableOblast(TDatabase &db, const QString &call)
{
    if (db.Exec("SELECT 1 FROM CTY_RUSPREF WHERE rpPref LIKE :P", {{"P", "=" + call}}).next())
        return LiteralOblast(db, call);
    const TPortableCall portable = SplitPortableCall(call);
    return portable.kind == TPortableCall::Home ? LiteralOblast(db, portable.text) : OblastInfo();
}

QStringList CallsFromList(int step)
{
    QFile file(KORDVEX_CALL_LIST);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList calls;
    int n = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromLatin1(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (n++ % step == 0)
            calls << line;
    }
    return calls;
}

const QByteArray CountryFixture = R"(# small country file
Alpha Land:  14: 27: EU: 50.00: -10.00: -1.0: AL:
    AL,AL9(5)[7],AL8, # comment after entries
    =AL1XY(20)[30]<1.5/2.5>~-3~,=AL9LONGCALL,AL{x}7;
Beta Isle:   15: 28: AF: 10.00: 20.00: 2.0: *BI:
    BI,AL1,
    AL12;
Gamma:       16: 29: AS: 1.0: 2.0: 3.0: GA:
    GA;
)";

const QByteArray OblastFixture = R"(# small oblast file
First Oblast: 16: 29: EU: 55.00: 37.00: 3: FO:
    UA3A,=R1SPECIALCALL;
Second Oblast: 17: 30: AS: 56.00: 60.00: 5: SO:
    UA3B,U;
)";

} // namespace

class TestReference : public QObject
{
    Q_OBJECT

    // One station with the real country and oblast files, read once for the rows that need it.
    std::unique_ptr<TTestStation> m_real;
    std::unique_ptr<TCallLookup> m_realLookup;

    const TCallLookup &RealLookup()
    {
        if (!m_realLookup) {
            m_real = std::make_unique<TTestStation>();
            LoadCountryFile(m_real->database->Connection(), KORDVEX_COUNTRY_FILE);
            LoadOblastFile(m_real->database->Connection(), KORDVEX_OBLAST_FILE);
            m_realLookup = std::make_unique<TCallLookup>(*m_real->database);
        }
        return *m_realLookup;
    }

private slots:
    void parsesEntriesAndOverrides_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cq");
        QTest::addColumn<QString>("itu");
        QTest::newRow("plain") << "UA9"
                               << "UA9"
                               << ""
                               << "";
        QTest::newRow("zones") << "VO1(5)[9]"
                               << "VO1"
                               << "5"
                               << "9";
        QTest::newRow("any order") << "[9]VO1(5)"
                                   << "VO1"
                                   << "5"
                                   << "9";
        QTest::newRow("exact call kept whole") << "=R0FK/P(40)"
                                               << "=R0FK/P"
                                               << "40"
                                               << "";
        QTest::newRow("exact call with a slashed area") << "=KD3TB/VE2(2)[4]"
                                                        << "=KD3TB/VE2"
                                                        << "2"
                                                        << "4";
        QTest::newRow("braces stay") << "AL{x}7"
                                     << "AL{x}7"
                                     << ""
                                     << "";
        QTest::newRow("position and offset") << "=AB1<1.5/2.5>~-3~"
                                             << "=AB1"
                                             << ""
                                             << "";
    }
    void parsesEntriesAndOverrides()
    {
        QFETCH(QString, entry);
        QFETCH(QString, text);
        QFETCH(QString, cq);
        QFETCH(QString, itu);
        const TCtyEntry e = ParseCountryEntry(entry);
        QCOMPARE(e.text, text);
        QCOMPARE(e.cq.value_or(""), cq);
        QCOMPARE(e.itu.value_or(""), itu);
    }

    void fixtureCountryRules_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("cq");
        QTest::addColumn<QString>("itu");
        QTest::newRow("entity zones") << "AL2AA"
                                      << "AL"
                                      << "14"
                                      << "27";
        QTest::newRow("override for that entry only") << "AL9AA"
                                                      << "AL"
                                                      << "5"
                                                      << "7";
        QTest::newRow("next entry keeps the header zone") << "AL8AA"
                                                          << "AL"
                                                          << "14"
                                                          << "27";
        QTest::newRow("exact beats prefix") << "AL1XY"
                                            << "AL"
                                            << "20"
                                            << "30";
        QTest::newRow("longest entry wins") << "AL1XZ"
                                            << "*BI"
                                            << "15"
                                            << "28";
        QTest::newRow("entry of the next line") << "AL12A"
                                                << "*BI"
                                                << "15"
                                                << "28";
        QTest::newRow("long exact call matches whole, not by AL9") << "AL9LONGCALL"
                                                                   << "AL"
                                                                   << "14"
                                                                   << "27";
        QTest::newRow("no stub of a long exact call") << "AL9LON"
                                                      << "AL"
                                                      << "5"
                                                      << "7";
        QTest::newRow("lower case") << "ga1a"
                                    << "GA"
                                    << "16"
                                    << "29";
        QTest::newRow("no entry") << "ZZ1ZZ"
                                  << ""
                                  << ""
                                  << "";
        QTest::newRow("wildcards are characters") << "A_"
                                                  << ""
                                                  << ""
                                                  << "";
    }
    void fixtureCountryRules()
    {
        QFETCH(QString, call);
        QFETCH(QString, prefix);
        QFETCH(QString, cq);
        QFETCH(QString, itu);
        TTestStation s;
        WriteFile(s.folders.dataFolder + "fixture.dat", CountryFixture);
        LoadCountryFile(s.database->Connection(), s.folders.dataFolder + "fixture.dat");
        TCallLookup lookup(*s.database);
        const CountryInfo info = lookup.LookupCountry(call);
        QCOMPARE(info.Prefix, prefix);
        QCOMPARE(info.CQ, cq);
        QCOMPARE(info.ITU, itu);
        QCOMPARE(info.DxccId == 0, prefix.isEmpty());
        if (!call.contains('_')) // for LIKE "_" is any character; for the lookup, itself
            QCOMPARE(lookup.LookupCountry(call), LiteralCountry(*s.database, call));
    }

    void countryFileLoading()
    {
        TTestStation s;
        const QString file = s.folders.dataFolder + "fixture.dat";
        WriteFile(file, CountryFixture);
        LoadCountryFile(s.database->Connection(), file);
        QCOMPARE(Rows(*s.database, "DXCC"), 3);
        QCOMPARE(Rows(*s.database, "PREF"), 10);
        QSqlQuery alpha = s.database->Exec("SELECT dDxcc, dCont, dUTC, dCountry, dLatitude FROM "
                                           "DXCC WHERE dId=1");
        QVERIFY(alpha.next());
        QCOMPARE(alpha.value(0).toString(), QStringLiteral("Alpha Land"));
        QCOMPARE(alpha.value(1).toString(), QStringLiteral("EU"));
        QCOMPARE(alpha.value(2).toDouble(), -1.0);
        QCOMPARE(alpha.value(3).toString(), QStringLiteral("AL"));
        QCOMPARE(alpha.value(4).toDouble(), 50.0);
        QSqlQuery exact = s.database->Exec("SELECT pLatitude, pLongitude FROM PREF WHERE "
                                           "pPref='=AL1XY'");
        QVERIFY(exact.next());
        QCOMPARE(exact.value(0).toDouble(), 1.5);
        QCOMPARE(exact.value(1).toDouble(), 2.5);

        // A name with quotes is data, not statement text.
        WriteFile(file, "Cote d'Ivoire \"CI\": 35: 46: AF: 7.58: 5.80: 0.0: TU:\n TU;\n");
        LoadCountryFile(s.database->Connection(), file);
        QCOMPARE(TCallLookup(*s.database).LookupCountry("TU2AA").Name,
                 QStringLiteral("Cote d'Ivoire \"CI\""));

        // A zone that is not a number stops the load and keeps the tables as they were.
        WriteFile(file, "Bad: xx: 27: EU: 0: 0: 0: BD:\n BD;\n");
        try {
            LoadCountryFile(s.database->Connection(), file);
            QFAIL("a bad zone must stop the load");
        } catch (const TStoreError &error) {
            QVERIFY2(error.Text().contains("fixture.dat") && error.Text().contains("1"),
                     qPrintable(error.Text()));
        }
        QCOMPARE(Rows(*s.database, "DXCC"), 1);

        // A missing file is refused like any other that does not load whole.
        QVERIFY_THROWS_EXCEPTION(TStoreError, LoadCountryFile(s.database->Connection(),
                                                              s.folders.dataFolder + "none.dat"));
        QCOMPARE(Rows(*s.database, "DXCC"), 1);
        QCOMPARE(TCallLookup(*s.database).LookupCountry("TU2AA").Name,
                 QStringLiteral("Cote d'Ivoire \"CI\""));
    }

    // A file that does not load whole is refused with a text naming it, and the tables stay as
    // they were.
    void countryFileRefused_data()
    {
        QTest::addColumn<QByteArray>("text");
        const QByteArray whole = CountryFixture;
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("blank lines only") << QByteArray("\n \r\n\t\n");
        QTest::newRow("comments only") << QByteArray("# nothing here\n");
        QTest::newRow("cut inside an entry line") << whole.left(whole.indexOf("=AL9LONG") + 5);
        QTest::newRow("cut after a comma at a line end")
            << whole.left(whole.indexOf("BI,AL1,") + 8);
        QTest::newRow("cut inside a header") << whole.left(whole.indexOf("Gamma:") + 12);
        QTest::newRow("cut after a header") << whole.left(whole.indexOf("    GA;"));
        QTest::newRow("text after the last comma")
            << QByteArray(whole).replace("AL12;", "AL12,ignored");
        QTest::newRow("an entity without its closing semicolon")
            << QByteArray(whole).replace("AL12;", "AL12,");
        QTest::newRow("entries before the first header") << "AA,AB;\n" + whole;
        QTest::newRow("entries after the semicolon") << whole + "    ZZ;\n";
        QTest::newRow("header of seven fields") << QByteArray(whole).replace("GA:\n", "\n");
        QTest::newRow("continent that is none")
            << QByteArray(whole).replace("AF: 10.00", "XX: 10.00");
        QTest::newRow("zone override that is no number")
            << QByteArray(whole).replace("AL9(5)", "AL9(Q)");
        QTest::newRow("entry that is no prefix") << QByteArray(whole).replace("AL8,", "A L8,");
        QTest::newRow("control bytes") << QByteArray(whole).replace("AL8", "A\x01\x02");
        QTest::newRow("not UTF-8") << QByteArray(whole).replace("AL8", "\xff\xfe\x80");
        QByteArray noise;
        for (int i = 0; i < 4096; ++i)
            noise += char((i * 7919 + 13) % 256);
        QTest::newRow("random bytes") << noise;
        QTest::newRow("a web page")
            << QByteArray("<html><head><title>404 Not Found</title></head>\n<body>Not Found: "
                          "the file; is gone</body></html>\n");
    }
    void countryFileRefused()
    {
        QFETCH(QByteArray, text);
        TTestStation s;
        const QString file = s.folders.dataFolder + "fixture.dat";
        WriteFile(file, CountryFixture);
        LoadCountryFile(s.database->Connection(), file);
        TCallLookup before(*s.database);
        const CountryInfo gamma = before.LookupCountry("GA1A");
        QVERIFY(gamma.DxccId != 0);

        WriteFile(file, text);
        try {
            LoadCountryFile(s.database->Connection(), file);
            QFAIL("a file that does not load whole must be refused");
        } catch (const TStoreError &error) {
            QVERIFY2(error.Text().contains("fixture.dat") && error.Text().contains("не загружен"),
                     qPrintable(error.Text()));
        }
        QCOMPARE(Rows(*s.database, "DXCC"), 3);
        QCOMPARE(Rows(*s.database, "PREF"), 10);
        QCOMPARE(TCallLookup(*s.database).LookupCountry("GA1A"), gamma);
    }

    void countryFileVersion_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("version");
        QTest::newRow("exact call entry") << "=VER20250930"
                                          << "VER20250930";
        QTest::newRow("as a prefix") << "VER20250930"
                                     << "VER20250930";
        QTest::newRow("too short") << "=VER2025093"
                                   << "";
        QTest::newRow("a call") << "=VE2EM/M"
                                << "";
        QTest::newRow("more after the date") << "=VER20250930A"
                                             << "";
    }
    void countryFileVersion()
    {
        QFETCH(QString, entry);
        QFETCH(QString, version);
        QCOMPARE(CountryVersionOf(entry), version);
        // The file's version is its version entry; a file without one has none.
        TTestStation s;
        const QString file = s.folders.dataFolder + "fixture.dat";
        WriteFile(file, QByteArray(CountryFixture).replace("GA;", "GA," + entry.toLatin1() + ";"));
        LoadCountryFile(s.database->Connection(), file);
        QCOMPARE(TCallLookup(*s.database).CountryFileVersion(), version);
        QCOMPARE(ReadCountryFile(file).version, version);
    }

    void fixtureOblastRules_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("state");
        QTest::newRow("prefix") << "UA3AAA"
                                << "FO";
        QTest::newRow("second oblast") << "UA3BZ"
                                       << "SO";
        QTest::newRow("both begin with UA3: first row wins") << "UA3CA"
                                                             << "FO";
        QTest::newRow("an entry longer than the call matches") << "UA"
                                                               << "FO";
        QTest::newRow("exact entry of any length") << "R1SPECIALCALL"
                                                   << "FO";
        QTest::newRow("never a single character") << "U"
                                                  << "";
        QTest::newRow("no entry") << "DL1ABC"
                                  << "";
    }
    void fixtureOblastRules()
    {
        QFETCH(QString, call);
        QFETCH(QString, state);
        TTestStation s;
        const QString file = s.folders.dataFolder + "rus.dat";
        WriteFile(file, OblastFixture);
        LoadOblastFile(s.database->Connection(), file);
        LoadOblastFile(s.database->Connection(), file); // twice: still once each
        QCOMPARE(Rows(*s.database, "CTY_RUS"), 2);
        QCOMPARE(Rows(*s.database, "CTY_RUSPREF"), 4);
        TCallLookup lookup(*s.database);
        const OblastInfo info = lookup.LookupOblast(call);
        QCOMPARE(info.State, state);
        QCOMPARE(info.Id == 0, state.isEmpty());
        QCOMPARE(info, LiteralOblast(*s.database, call));
        if (state == "SO") {
            QCOMPARE(info.Name, QStringLiteral("Second Oblast"));
            QCOMPARE(info.CQ, QStringLiteral("17"));
            QCOMPARE(info.ITU, QStringLiteral("30"));
            QCOMPARE(info.Cont, QStringLiteral("AS"));
        }
    }

    void splitPortableCall_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("no slash") << "DL1ABC" << int(TPortableCall::Home) << "DL1ABC";
        QTest::newRow("portable") << "DL1ABC/P" << int(TPortableCall::Home) << "DL1ABC";
        QTest::newRow("two plain suffixes")
            << "DL1ABC/M/QRP" << int(TPortableCall::Home) << "DL1ABC";
        QTest::newRow("lighthouse") << "DL1ABC/LH" << int(TPortableCall::Home) << "DL1ABC";
        QTest::newRow("trailing slash") << "DL1ABC/" << int(TPortableCall::Home) << "DL1ABC";
        QTest::newRow("other area") << "R3AB/9" << int(TPortableCall::OtherArea) << "R9";
        QTest::newRow("area and suffix") << "UA3ABC/0/P" << int(TPortableCall::OtherArea) << "UA0";
        QTest::newRow("digit run replaced") << "R25EMW/9" << int(TPortableCall::OtherArea) << "R9";
        QTest::newRow("call beginning with a digit")
            << "4X5KE/2" << int(TPortableCall::OtherArea) << "4X2";
        QTest::newRow("call without a digit")
            << "RAEM/9" << int(TPortableCall::OtherArea) << "RAEM";
        QTest::newRow("prefix in front") << "EA8/DL1ABC" << int(TPortableCall::Location) << "EA8";
        QTest::newRow("prefix behind") << "DL1ABC/EA8" << int(TPortableCall::Location) << "EA8";
        QTest::newRow("as long: the first side")
            << "VP2E/K1AB" << int(TPortableCall::Location) << "VP2E";
        QTest::newRow("A in front is a prefix")
            << "A/DL1ABC" << int(TPortableCall::Location) << "A";
        QTest::newRow("maritime mobile") << "DL1ABC/MM" << int(TPortableCall::NoCountry) << "";
        QTest::newRow("aeronautical mobile")
            << "DL1ABC/AM/P" << int(TPortableCall::NoCountry) << "";
        QTest::newRow("MM in front is a prefix")
            << "MM/DL1ABC" << int(TPortableCall::Location) << "MM";
        QTest::newRow("nothing but a suffix") << "/P" << int(TPortableCall::NoCountry) << "";
    }
    void splitPortableCall()
    {
        QFETCH(QString, call);
        QFETCH(int, kind);
        QFETCH(QString, text);
        const TPortableCall split = SplitPortableCall(call);
        QCOMPARE(int(split.kind), kind);
        QCOMPARE(split.text, text);
    }

    // Only a home call has an oblast; the one of its home area must not answer for another area.
    void portableCallOblast_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("home"); // the call whose oblast it has; empty: none
        QTest::newRow("portable") << "R3AB/P"
                                  << "R3AB";
        QTest::newRow("mobile, lower case") << "ua9cdc/m"
                                            << "UA9CDC";
        QTest::newRow("other area") << "R3AB/9"
                                    << "";
        QTest::newRow("its own area") << "R3AB/3"
                                      << "";
        QTest::newRow("location prefix in front") << "UA9/R3AB"
                                                  << "";
        QTest::newRow("location prefix behind") << "R3AB/EA8"
                                                << "";
        QTest::newRow("maritime mobile") << "R3AB/MM"
                                         << "";
    }
    void portableCallOblast()
    {
        QFETCH(QString, call);
        QFETCH(QString, home);
        const TCallLookup &lookup = RealLookup();
        const OblastInfo oblast = lookup.LookupOblast(call);
        if (home.isEmpty()) {
            QCOMPARE(oblast, OblastInfo());
            QVERIFY(lookup.LookupOblast(call.section('/', 0, 0)).Id != 0); // the home call has one
        } else {
            QVERIFY(oblast.Id != 0);
            QCOMPARE(oblast, lookup.LookupOblast(home));
        }
    }

    void realCountryFile_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("cont");
        QTest::addColumn<QString>("cq");
        QTest::addColumn<QString>("itu");
        QTest::newRow("US call") << "K1ABC"
                                 << "United States of America"
                                 << "K"
                                 << "NA"
                                 << "05"
                                 << "08";
        QTest::newRow("Asiatic Russia by UA9, not UA") << "UA9AA"
                                                       << "Asiatic Russia"
                                                       << "UA9"
                                                       << "AS"
                                                       << "17"
                                                       << "30";
        QTest::newRow("Asiatic Russia, entry zones") << "UA0ZAA"
                                                     << "Asiatic Russia"
                                                     << "UA9"
                                                     << "AS"
                                                     << "19"
                                                     << "35";
        QTest::newRow("European Russia") << "UA3ABC"
                                         << "European Russia"
                                         << "UA"
                                         << "EU"
                                         << "16"
                                         << "29";
        QTest::newRow("location prefix and slash") << "EA8/DL1ABC"
                                                   << "Canary Islands"
                                                   << "EA8"
                                                   << "AF"
                                                   << "33"
                                                   << "36";
        QTest::newRow("home call and slash") << "DL1ABC/P"
                                             << "Fed. Rep. of Germany"
                                             << "DL"
                                             << "EU"
                                             << "14"
                                             << "28";
        const QStringList germany{"Fed. Rep. of Germany", "DL", "EU", "14", "28"};
        const QStringList canaries{"Canary Islands", "EA8", "AF", "33", "36"};
        const QStringList asiaticRussia{"Asiatic Russia", "UA9", "AS", "17", "30"};
        const QStringList none{"", "", "", "", ""};
        const QList<std::pair<const char *, QStringList>> portable{
            {"DL1ABC/M", germany},
            {"DL1ABC/QRP", germany},
            {"DL1ABC/A", germany},
            {"DL1ABC/3", germany},
            {"DL1ABC/EA8", canaries},
            {"DL1ABC/EA8/P", canaries},
            {"R3AB/9", asiaticRussia},
            {"r3ab/9/p", asiaticRussia},
            {"UA3ABC/0", {"Asiatic Russia", "UA9", "AS", "19", "33"}}, // the UA0 entry's zones
            {"UA9ABC/3", {"European Russia", "UA", "EU", "16", "29"}},
            {"R5K/2", {"Kaliningrad", "UA2", "EU", "15", "29"}}, // exact entry of the whole text
            {"MM/DL1ABC", {"Scotland", "GM", "EU", "14", "27"}},
            {"DL1ABC/MM", none},
            {"DL1ABC/AM", none},
            {"/P", none},
        };
        for (const auto &[call, row] : portable)
            QTest::newRow(call) << QString(call) << row[0] << row[1] << row[2] << row[3] << row[4];
        // Entries kept whole: exact calls longer than six characters, and no stub of them.
        const QStringList usa{"United States of America", "K", "NA", "05", "08"};
        const QStringList alaska{"Alaska", "KL", "NA", "01", "01"};
        const QList<std::pair<const char *, QStringList>> whole{
            {"KL7SB", alaska}, // "=KL7SB/0" is no entry of KL7SB
            {"KL7SB/0", {"United States of America", "K", "NA", "04", "07"}}, // its exact entry
            {"KD3TB", usa},                                    // neither "=KD3TB/VE2" nor China
            {"KD3TB/VE2", {"Canada", "VE", "NA", "02", "04"}}, // exact, with its zones
            {"KD3TB/BY4BZB", {"China", "BY", "AS", "24", "44"}},
            {"4U1ITU", {"ITU HQ", "4U1I", "EU", "14", "28"}},
            // Another call area: the file places NP2R in the USA, and /4 is a US area.
            {"NP2R", {"United States of America", "K", "NA", "05", "08"}},
            {"NP2R/4", usa},
            {"NP2R/4/P", usa},
            {"NP2AA/4", {"Puerto Rico", "KP4", "NA", "08", "11"}}, // by its prefix: NP4
            {"W1AW/4", usa},
            {"KL7ABC/4", alaska}, // KL4: the file lists the Alaskans elsewhere one by one
        };
        for (const auto &[call, row] : whole)
            QTest::newRow(call) << QString(call) << row[0] << row[1] << row[2] << row[3] << row[4];
        // Listed under a WAE entity and under its DXCC entity, in either order: the WAE entity.
        const QStringList shetland{"Shetland Islands", "*GM/s", "EU", "14", "27"};
        const QStringList vienna{"Vienna Intl Ctr", "*4U1V", "EU", "15", "28"};
        const QList<std::pair<const char *, QStringList>> twice{
            {"GB0SI", shetland},    // Scotland first
            {"GM3TXF/P", shetland}, // Scotland first
            {"GM3ABC", {"Scotland", "GM", "EU", "14", "27"}},
            {"4U0R", vienna}, // Vienna first
            {"4U1A", vienna}, // Vienna first
            {"OE1ABC", {"Austria", "OE", "EU", "15", "28"}},
        };
        for (const auto &[call, row] : twice)
            QTest::newRow(call) << QString(call) << row[0] << row[1] << row[2] << row[3] << row[4];
        QTest::newRow("exact call with its own zones") << "7O2A"
                                                       << "Yemen"
                                                       << "7O"
                                                       << "AS"
                                                       << "37"
                                                       << "48";
    }
    void realCountryFile()
    {
        QFETCH(QString, call);
        QFETCH(QString, name);
        QFETCH(QString, prefix);
        QFETCH(QString, cont);
        QFETCH(QString, cq);
        QFETCH(QString, itu);
        QVERIFY2(QFile::exists(KORDVEX_COUNTRY_FILE), "the hamradio-files package is missing");
        const CountryInfo info = RealLookup().LookupCountry(call);
        QCOMPARE(info.Name, name);
        QCOMPARE(info.Prefix, prefix);
        QCOMPARE(info.Cont, cont);
        QCOMPARE(info.CQ.toInt(), cq.toInt());
        QCOMPARE(info.ITU.toInt(), itu.toInt());
    }

    // Every exact call of the real file resolves to the entity it is listed under (the first
    // time it is listed, or a WAE entity it is listed under), read from the file's text here
    // without the loader.
    void everyExactCallOfTheRealFileIsItsEntity()
    {
        QFile file(KORDVEX_COUNTRY_FILE);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QRegularExpression overrides(R"(\([^)]*\)|\[[^\]]*\]|<[^>]*>|~[^~]*~)");
        QHash<QString, QString> entityOf;
        QSet<QString> inWae; // calls whose answer is a WAE entity
        QString entity;
        bool wae = false;
        int twice = 0;
        int entries = 0, longEntries = 0;
        for (const QByteArray &raw : file.readAll().split('\n')) {
            const QString line = QString::fromLatin1(raw).trimmed();
            if (line.contains(':')) {
                entity = line.section(':', 0, 0).trimmed();
                wae = line.section(':', 7, 7).trimmed().startsWith('*');
                continue;
            }
            for (QString entry : line.split(QRegularExpression("[,;]"))) {
                entry = entry.remove(overrides).trimmed();
                if (!entry.isEmpty()) {
                    ++entries;
                    longEntries += entry.size() > 6;
                }
                if (!entry.startsWith('='))
                    continue;
                const QString call = entry.mid(1);
                const auto known = entityOf.constFind(call);
                if (known != entityOf.cend() && *known != entity)
                    ++twice;
                if (known == entityOf.cend() || (wae && !inWae.contains(call))) {
                    entityOf.insert(call, entity);
                    if (wae)
                        inWae.insert(call);
                }
            }
        }
        QVERIFY2(entityOf.size() > 5000, qPrintable(QString::number(entityOf.size())));
        QVERIFY2(twice > 20, qPrintable(QString::number(twice))); // GM and *GM/s, OE and *4U1V
        const TCallLookup &lookup = RealLookup();
        int longer = 0;
        for (auto it = entityOf.cbegin(); it != entityOf.cend(); ++it) {
            QCOMPARE(lookup.LookupCountry(it.key()).Name, it.value().left(30));
            longer += it.key().size() > 5;
        }
        QVERIFY(longer > 1000); // those that a six-character cut lost
        // Every entry stored, whole.
        QCOMPARE(Rows(*m_real->database, "PREF"), entries);
        QSqlQuery stored =
            m_real->database->Exec("SELECT COUNT(*) FROM PREF WHERE LENGTH(pPref)>6");
        QVERIFY(stored.next());
        QCOMPARE(stored.value(0).toInt(), longEntries);
        QVERIFY(longEntries > 10000);
    }

    // A real file that does not load whole leaves the real tables as they were.
    void realFileCutOrEmptyIsRefused_data()
    {
        QTest::addColumn<double>("kept"); // the share of the real file written
        QTest::newRow("empty") << 0.0;
        QTest::newRow("a tenth") << 0.1;
        QTest::newRow("half") << 0.5;
        QTest::newRow("all but the last byte") << -1.0;
    }
    void realFileCutOrEmptyIsRefused()
    {
        QFETCH(double, kept);
        QFile real(KORDVEX_COUNTRY_FILE);
        QVERIFY(real.open(QIODevice::ReadOnly));
        QByteArray text = real.readAll();
        // Cut in the middle of the file and off its final line end, never after a ";".
        text = kept < 0 ? text.trimmed().chopped(1) : text.left(qsizetype(text.size() * kept));
        TTestStation s;
        LoadCountryFile(s.database->Connection(), KORDVEX_COUNTRY_FILE);
        const int entities = Rows(*s.database, "DXCC");
        const int entries = Rows(*s.database, "PREF");
        QVERIFY(entities > 300);
        const QString cut = s.folders.dataFolder + "cty_wt.dat";
        WriteFile(cut, text);
        QVERIFY_THROWS_EXCEPTION(TStoreError, LoadCountryFile(s.database->Connection(), cut));
        QCOMPARE(Rows(*s.database, "DXCC"), entities);
        QCOMPARE(Rows(*s.database, "PREF"), entries);
        QCOMPARE(TCallLookup(*s.database).LookupCountry("4U1ITU").Name, QStringLiteral("ITU HQ"));
    }

    // The fast lookups give exactly the answers of the plain LIKE queries on real calls.
    void fastLookupsAgreeWithLikeQueries()
    {
        QVERIFY2(QFile::exists(KORDVEX_CALL_LIST), "the hamradio-files package is missing");
        TTestStation s;
        LoadCountryFile(s.database->Connection(), KORDVEX_COUNTRY_FILE);
        LoadOblastFile(s.database->Connection(), KORDVEX_OBLAST_FILE);
        QVERIFY(Rows(*s.database, "CTY_RUS") > 70);
        TCallLookup lookup(*s.database);
        QStringList calls = CallsFromList(50);
        // More Russian calls, where the oblast rules matter most.
        for (const QString &call : CallsFromList(3))
            if (call.startsWith('R') || call.startsWith("UA") || call.startsWith("UB") ||
                call.startsWith("UC") || call.startsWith("UD") || call.startsWith("UE") ||
                call.startsWith("UF") || call.startsWith("UG") || call.startsWith("UH") ||
                call.startsWith("UI"))
                calls << call;
        QVERIFY2(calls.size() > 2500, qPrintable(QString::number(calls.size())));
        int countries = 0, oblasts = 0, slashed = 0;
        for (const QString &call : calls) {
            const CountryInfo country = lookup.LookupCountry(call);
            QCOMPARE(country, LiteralPortableCountry(*s.database, call));
            countries += country.DxccId != 0;
            const OblastInfo oblast = lookup.LookupOblast(call);
            QCOMPARE(oblast, LiteralPortableOblast(*s.database, call));
            oblasts += oblast.Id != 0;
            slashed += call.contains('/');
        }
        QVERIFY(countries > calls.size() * 9 / 10);
        QVERIFY(oblasts > 500);
        QVERIFY2(slashed > 20, qPrintable(QString::number(slashed)));
    }
};

QTEST_GUILESS_MAIN(TestReference)
#include "tst_reference.moc"
