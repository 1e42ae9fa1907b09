// The update check against a server of the test's own on 127.0.0.1: the server's list and the
// names it may give, the notices shown once, the versions compared as texts, downloads that must
// not be installed, a silent server, the install with its ".old" copies, a refused and a failed
// install, and the clean-up at the next start.

#include "CallLookup.h"
#include "UpdateFiles.h"
#include "UpdateList.h"
#include "UpdateStation.h"
#include "Version.h"

#include <QRegularExpression>

namespace {

// The country file with another version entry in place of its own.
QByteArray NewerCountryFile(const QByteArray &installed, const QByteArray &version)
{
    // Works on a copy, so the caller's bytes stay as they were.
    QByteArray newer = installed;
    // The pattern finds the first "=VER" followed by eight digits in the installed file.
    // QByteArray::replace then swaps every occurrence of that exact text for "=" plus the given
    // version, so the rest of the file stays byte for byte the same. countryFileUpdate_data checks
    // that "=VER2023" is present before it relies on this.
    return newer.replace(QRegularExpression("=VER\\d{8}")
                             .match(QString::fromLatin1(installed))
                             .captured(0)
                             .toLatin1(),
                         "=" + version);
}

} // namespace

// Each slot builds its own TUpdateStation in a fresh temporary folder with its own server, so no
// state carries over from one test or data row to the next.
class TestUpdate : public QObject
{
    Q_OBJECT

private slots:
    // ReadUpdateList takes notices and files from any root element. Only <message> elements
    // outside <update> count as notices, and only those at the root's own level: the one inside
    // <other> is expected to be skipped, which is why there are 2 notices and not 3.
    void readList()
    {
        // The checksum goes into the XML in upper case, so the reader must accept either case of
        // hexadecimal digits.
        const QString sha = Sha256Hex("x");
        const QByteArray xml =
            QStringLiteral("<?xml version=\"1.0\"?>\n<any>\n"
                           "  <message version=\"5\" text=\"Привет\"/>\n"
                           "  <update>\n"
                           "    <file name=\"cq.xml\" version=\"2025.2\"/>\n"
                           "    <program name=\"kordvex\" version=\"0.2\" sha256=\"%1\">\n"
                           "      <file name=\"nested.xml\" version=\"1\"/>\n"
                           "    </program>\n"
                           "    <file name=\"short.dll\" version=\"1\" sha256=\"abc\"/>\n"
                           "  </update>\n"
                           "  <message version=\"6\" text=\"Второе\"/>\n"
                           "  <other><message version=\"9\" text=\"deeper\"/></other>\n"
                           "</any>\n")
                .arg(sha.toUpper())
                .toUtf8();
        TUpdateList list;
        QString problem;
        QVERIFY2(ReadUpdateList(xml, list, problem), qPrintable(problem));
        // A notice after the <update> element is read as well as one before it, in document order.
        QCOMPARE(list.notices.size(), 2);
        QCOMPARE(list.notices[0].version, QStringLiteral("5"));
        QCOMPARE(list.notices[0].text, QStringLiteral("Привет"));
        QCOMPARE(list.notices[1].text, QStringLiteral("Второе"));
        QStringList names;
        for (const TUpdateFile &f : list.files)
            names << f.name;
        QCOMPARE(names, (QStringList{"cq.xml", "kordvex", "short.dll"}));
        QCOMPARE(list.files[0].version, QStringLiteral("2025.2"));
        QVERIFY(list.files[0].sha256.isEmpty());
        // The listed checksum is kept as the 32 raw digest bytes, not as hex text, so it compares
        // with QCryptographicHash::hash directly.
        QCOMPARE(list.files[1].sha256, QCryptographicHash::hash("x", QCryptographicHash::Sha256));
        // A sha256 attribute that is not a full hash is dropped rather than failing the whole
        // list, and the file stays listed, just without a checksum.
        QVERIFY(list.files[2].sha256.isEmpty()); // not 64 hexadecimal digits

        // The same list object is reused here: after the truncated XML the 3 files from the parse
        // above must be gone. An incomplete list therefore never leaves stale entries behind, and
        // the reason is given in problem.
        QVERIFY(!ReadUpdateList("<a><update><file name=\"x\"", list, problem));
        QVERIFY(list.files.isEmpty());
        QVERIFY(!problem.isEmpty());
    }

    // Each row pairs a name with whether IsPlainFileName accepts it. Only a bare name with no path
    // part, drive, dot run, trailing dot or control character passes.
    void plainNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("contest file") << "cq.xml" << true;
        QTest::newRow("program file") << "kordvex.exe" << true;
        QTest::newRow("no extension") << "kordvex" << true;
        QTest::newRow("parent") << "../cq.xml" << false;
        QTest::newRow("parent, Windows") << "..\\kordvex.exe" << false;
        QTest::newRow("only dots") << ".." << false;
        QTest::newRow("dots inside") << "a..xml" << false;
        QTest::newRow("subfolder") << "data/cq.xml" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("drive") << "C:kordvex.exe" << false;
        QTest::newRow("drive and root") << "C:\\Windows\\x.dll" << false;
        QTest::newRow("network share") << "\\\\host\\share\\x" << false;
        QTest::newRow("trailing dot") << "cq.xml." << false;
        QTest::newRow("control character") << "cq\n.xml" << false;
        QTest::newRow("empty") << "" << false;
        // 201 characters is expected to be too long, so a name of that length is refused even
        // though every character is plain.
        QTest::newRow("too long") << QString(201, QLatin1Char('a')) << false;
    }

    // A name that is not plain never reaches the station: the list refuses it.
    void plainNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(IsPlainFileName(name), plain);
        // The name goes into an XML attribute, so quotes, ampersands and angle brackets have to be
        // escaped first.
        QString attribute = name.toHtmlEscaped();
        // A literal newline in an attribute value would become a space under XML attribute
        // normalization. The character reference &#10; keeps the real newline, so the reader sees
        // the same name IsPlainFileName was given.
        attribute.replace(QLatin1Char('\n'), QLatin1String("&#10;"));
        TUpdateList list;
        QString problem;
        QVERIFY(ReadUpdateList(ListXml({}, {Entry(attribute, "2")}), list, problem));
        // A refused name does not make the whole list fail. It moves from files to refused, so the
        // list still parses and the other entries survive.
        QCOMPARE(list.files.size(), plain ? 1 : 0);
        QCOMPARE(list.refused.size(), plain ? 0 : 1);
        if (plain)
            QCOMPARE(list.files[0].name, name);
    }

    // Even with a stored version for each such name and a file where it would point, nothing is
    // asked for and nothing is written outside the station's folders.
    void traversalNamesWriteNothing()
    {
        // Every name below points outside the data and program folders, or into a subfolder of
        // them. The list includes both separators, a drive prefix, a bare ".." and a path that
        // climbs out and back in.
        TUpdateStation s;
        const QStringList names{"../evil.xml", "../../evil.xml", "..\\evil.xml", "/evil.xml",
                                "C:evil.xml",  "data/evil.xml",  "../evil",      "..",
                                "sub/../evil"};
        QStringList entries;
        for (const QString &name : names) {
            // Storing a version for each name rules out the other reason for skipping a file: the
            // versions test shows that a file the station lacks is never fetched.
            s.config->ConfigSet(VersionKeyOf(name), QStringLiteral("1"));
            entries << Entry(name.toHtmlEscaped(), "2", Sha256Hex("evil"));
        }
        // Real files are put where the names would lead, in the temporary root above the station
        // and in the program folder. A comparison of versions would then have something to compare
        // against.
        QVERIFY(Write(s.root.filePath("evil.xml"), OldContest));
        QVERIFY(Write(s.root.filePath("evil"), OldProgram));
        QVERIFY(Write(s.Program("evil.xml"), OldContest));
        s.server.Set("/update.xml", {ListXml({}, entries)});
        const QStringList before = FilesBelow(s.root.path());

        auto check = s.NewCheck();
        QSignalSpy status(check.get(), &TUpdateCheck::Status);
        QVERIFY(TUpdateStation::Run(*check));

        // Only the list itself is fetched: no GET and no HEAD for any refused name.
        QCOMPARE(s.server.Paths("GET"), QList<QByteArray>{"/update.xml"});
        QCOMPARE(s.server.Paths("HEAD"), QList<QByteArray>{});
        // Exactly one "Refused: " status is emitted for each of the 9 names, and nothing else is
        // emitted.
        QCOMPARE(status.size(), names.size());
        for (const QList<QVariant> &args : status)
            QVERIFY2(args[0].toString().startsWith(QLatin1String("Refused: ")),
                     qPrintable(args[0].toString()));
        QVERIFY(check->FileList().isEmpty());
        QCOMPARE(FilesBelow(s.root.path()), before);
        QCOMPARE(ReadAll(s.root.filePath("evil.xml")), OldContest);
        QCOMPARE(ReadAll(s.root.filePath("evil")), OldProgram);
    }

    // Each row gives the stored notice version, the notices on the server, the one box expected
    // (empty for none) and the version stored afterwards.
    void notices_data()
    {
        QTest::addColumn<QString>("stored"); // empty: none stored
        QTest::addColumn<QStringList>("versions");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("shown"); // empty: no box
        QTest::addColumn<QString>("storedAfter");

        // With no version stored, all notices are new. Their texts are joined with "\r\n" into a
        // single box, and the highest version, 3, is stored.
        QTest::newRow("first start: two notices in one box")
            << "" << QStringList{"2", "3"} << QStringList{"Первое", "Второе"} << "Первое\r\nВторое"
            << "3";
        QTest::newRow("both shown before")
            << "3" << QStringList{"2", "3"} << QStringList{"Первое", "Второе"} << ""
            << "3";
        QTest::newRow("one of them new")
            << "2" << QStringList{"2", "3"} << QStringList{"Первое", "Второе"} << "Второе"
            << "3";
        // Versions are compared as texts, and "10" sorts before "9", so nothing is shown and the
        // stored 9 stays.
        QTest::newRow("10 is not after 9: texts")
            << "9" << QStringList{"10"} << QStringList{"Десятое"} << ""
            << "9";
        // The notice with version 2 comes after version 3 in the list, and only "Новое" is
        // expected. The stored version stays 3 and does not drop to 2.
        QTest::newRow("an older one after a newer one")
            << "" << QStringList{"3", "2"} << QStringList{"Новое", "Старое"} << "Новое"
            << "3";
    }

    void notices()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, versions);
        QFETCH(QStringList, texts);
        QFETCH(QString, shown);
        QFETCH(QString, storedAfter);
        TUpdateStation s;
        // An empty row value means no row is written, which is not the same as storing an empty
        // version.
        if (!stored.isEmpty())
            s.config->ConfigSet(QStringLiteral("message_version"), stored);
        // The notices go in front of an empty <update> element, so this check has no files to
        // download.
        QString notices;
        for (qsizetype i = 0; i < versions.size(); ++i)
            notices += QStringLiteral("<message version=\"%1\" text=\"%2\"/>\n")
                           .arg(versions[i], texts[i]);
        s.server.Set("/update.xml", {ListXml(notices, {})});

        auto check = s.NewCheck();
        QVERIFY(TUpdateStation::Run(*check));
        // All the notices that are due appear in one prompt or in none, never one prompt per
        // notice.
        QCOMPARE(s.prompts.Texts(), shown.isEmpty() ? QStringList() : QStringList{shown});
        QCOMPARE(s.config->ConfigGet(QStringLiteral("message_version")), storedAfter);
    }

    // The stored notice version alone stops a repeat: the second check reads the same list again
    // and shows nothing.
    void noticeShownOnce()
    {
        TUpdateStation s;
        s.server.Set("/update.xml",
                     {ListXml(QStringLiteral("<message version=\"7\" text=\"Сервер\"/>"), {})});
        QVERIFY(TUpdateStation::Run(*s.NewCheck()));
        QCOMPARE(s.prompts.Texts(), QStringList{"Сервер"});
        // A notice is shown as an information box, not as a question that needs an answer.
        QCOMPARE(s.prompts.shown[0].kind, QStringLiteral("inform"));
        s.prompts.shown.clear();
        // A fresh check object is used on the same station, so the only thing shared with the
        // first run is what was stored in the config.
        QVERIFY(TUpdateStation::Run(*s.NewCheck()));
        QCOMPARE(s.prompts.Texts(), QStringList());
        QCOMPARE(s.server.Paths("GET").size(), 2); // the list was read both times
    }

    // Each row gives the version in the local cq.xml (empty for no file), a version stored without
    // any file, the version offered, and whether a download is expected.
    void versions_data()
    {
        QTest::addColumn<QString>("local");      // the version in data/cq.xml; empty: no such file
        QTest::addColumn<QString>("storedOnly"); // a version stored without the file
        QTest::addColumn<QString>("offered");
        QTest::addColumn<bool>("fetched");

        // As texts, "1.10" comes before "1.9", so the offer counts as older and nothing is
        // fetched.
        QTest::newRow("1.9 after 1.10: nothing") << "1.9"
                                                 << ""
                                                 << "1.10" << false;
        QTest::newRow("2.0 after 1.9") << "1.9"
                                       << ""
                                       << "2.0" << true;
        // The reverse of the first row: "1.9" sorts after "1.10", so it counts as newer and is
        // fetched, even though it is numerically lower.
        QTest::newRow("1.9 after 1.10") << "1.10"
                                        << ""
                                        << "1.9" << true;
        QTest::newRow("the same version") << "2025.1"
                                          << ""
                                          << "2025.1" << false;
        // A file missing on the station is never fetched, even when offered, so an update can only
        // replace files and never add them.
        QTest::newRow("a file the station does not have") << ""
                                                          << ""
                                                          << "9" << false;
        // A version left in the config with no file behind it does not count. The file's absence
        // decides, as in the row above.
        QTest::newRow("a stored version, the file gone") << ""
                                                         << "1"
                                                         << "9" << false;
    }

    // The versions that count are the files' own, read at every start.
    void versions()
    {
        QFETCH(QString, local);
        QFETCH(QString, storedOnly);
        QFETCH(QString, offered);
        QFETCH(bool, fetched);
        TUpdateStation s;
        if (!local.isEmpty())
            QVERIFY(Write(s.Data("cq.xml"), ContestText(local)));
        if (!storedOnly.isEmpty())
            s.config->ConfigSet(QStringLiteral("cq.xml_version"), storedOnly);
        s.server.Set("/update.xml", {ListXml({}, {Entry("cq.xml", offered)})});
        s.server.Set("/cq.xml", {ContestText(offered)});

        auto check = s.NewCheck();
        QVERIFY(TUpdateStation::Run(*check));
        // The stored version is overwritten with the one read from the file at this start, even
        // when nothing is fetched.
        if (!local.isEmpty())
            QCOMPARE(s.config->ConfigGet(QStringLiteral("cq.xml_version")), local);
        QCOMPARE(check->FileList(), fetched ? QStringList{"cq.xml"} : QStringList());
        // A fetch issues both a HEAD and a GET for the file, and a file that is not fetched gets
        // neither.
        QCOMPARE(s.server.Paths("GET").contains("/cq.xml"), fetched);
        QCOMPARE(s.server.Paths("HEAD").contains("/cq.xml"), fetched);
        // A fetched file waits as "<name>.tmp" in the program folder, whatever folder it will be
        // installed into.
        QCOMPARE(QFile::exists(s.Program("cq.xml.tmp")), fetched);
    }

    // Each row gives the file, the server's status, body and route mode, the checksum as listed,
    // and the start of the last status text (empty when the download should succeed).
    void downloads_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("sha256");  // as listed
        QTest::addColumn<QString>("problem"); // how the status text starts; empty: fetched

        const int whole = int(THttpRoute::Mode::Whole);
        const QString newSha = Sha256Hex(NewProgram);
        QTest::newRow("contest file") << "cq.xml" << 200 << NewContest << whole << ""
                                      << "";
        // A program file is accepted only with a matching checksum. The "no checksum" row below
        // shows that it is refused without one.
        QTest::newRow("program file") << "kordvex" << 200 << NewProgram << whole << newSha << "";
        // A contest file may carry a checksum too, and then it must match. Without one, it is
        // checked as a contest definition instead.
        QTest::newRow("contest file with its checksum")
            << "cq.xml" << 200 << NewContest << whole << Sha256Hex(NewContest) << "";
        QTest::newRow("404 page") << "cq.xml" << 404 << QByteArray("<html>Not Found</html>")
                                  << whole << ""
                                  << "Left out: cq.xml (the server answered 404)";
        QTest::newRow("server error") << "kordvex" << 500 << NewProgram << whole << newSha
                                      << "Left out: kordvex (the server answered 500)";
        QTest::newRow("broken transfer")
            << "cq.xml" << 200 << NewContest << int(THttpRoute::Mode::Cut) << ""
            << "Left out: cq.xml (";
        QTest::newRow("broken transfer of a program file")
            << "kordvex" << 200 << NewProgram << int(THttpRoute::Mode::Cut) << newSha
            << "Left out: kordvex (";
        // NewProgram is 27 bytes long. With no length announced, the report counts the 13 bytes
        // that arrived against that total.
        QTest::newRow("broken transfer without a length")
            << "kordvex" << 200 << NewProgram << int(THttpRoute::Mode::CutUnannounced) << newSha
            << "Left out: kordvex (13 of 27 bytes received)";
        QTest::newRow("no length")
            << "cq.xml" << 200 << NewContest << int(THttpRoute::Mode::NoLength) << ""
            << "Left out: cq.xml (the server gave no length)";
        QTest::newRow("an error page that answers 200")
            << "cq.xml" << 200 << QByteArray("<html><body>Sorry</body></html>") << whole << ""
            << "Left out: cq.xml (not a contest definition: ";
        // The file parses as XML and has the right version, but a time of 25:00 makes the contest
        // rules refuse it.
        QTest::newRow("a contest file the rules refuse")
            << "cq.xml" << 200 << ContestText("2025.2", "<time p1=\"08:00/25:00\"/>") << whole << ""
            << "Left out: cq.xml (not a contest definition: ";
        QTest::newRow("a contest file with another checksum")
            << "cq.xml" << 200 << NewContest << whole << Sha256Hex(OldContest)
            << "Left out: cq.xml (sha256 does not match)";
        QTest::newRow("wrong checksum")
            << "kordvex" << 200 << NewProgram << whole << Sha256Hex(OldProgram)
            << "Left out: kordvex (sha256 does not match)";
        // A program file with no sha256 is left out even though its body and status are fine.
        QTest::newRow("no checksum") << "kordvex" << 200 << NewProgram << whole << ""
                                     << "Left out: kordvex (no sha256 in update.xml)";
        // Sixty-four characters that are not hexadecimal count as no checksum at all, not as a
        // wrong one.
        QTest::newRow("a checksum that is none")
            << "kordvex" << 200 << NewProgram << whole << QString(64, QLatin1Char('z'))
            << "Left out: kordvex (no sha256 in update.xml)";
    }

    // Only a whole, verified download waits for the install; anything else is removed again and
    // the installed file stays as it was.
    void downloads()
    {
        QFETCH(QString, name);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, mode);
        QFETCH(QString, sha256);
        QFETCH(QString, problem);
        TUpdateStation s;
        s.InstallOldFiles();
        // InstalledPathOf and DownloadPathOf map a listed name to where it is installed and where
        // its download waits. cq.xml goes to the data folder and kordvex to the program folder.
        const QString installed = InstalledPathOf(s.folders, name);
        const QByteArray before = ReadAll(installed);
        // cq.xml is offered as 2025.2 over the installed 2025.1, and kordvex as 0.2 over the
        // stored 0.1. Both count as newer, so every row reaches the download.
        s.server.Set("/update.xml",
                     {ListXml({}, {Entry(name, name == "cq.xml" ? "2025.2" : "0.2", sha256)})});
        s.server.Set("/" + name.toLatin1(), {body, THttpRoute::Mode(mode), status});

        auto check = s.NewCheck();
        QSignalSpy texts(check.get(), &TUpdateCheck::Status);
        QVERIFY(TUpdateStation::Run(*check));
        QStringList statuses;
        for (const QList<QVariant> &args : texts)
            statuses << args[0].toString();

        const QString download = DownloadPathOf(s.folders, name);
        // On success the download stays for the install with exactly the body served. The only
        // status is the download line, showing 0 Kb for these small files.
        if (problem.isEmpty()) {
            QCOMPARE(check->FileList(), QStringList{name});
            QCOMPARE(ReadAll(download), body);
            QCOMPARE(statuses, QStringList{QStringLiteral("Download: %1 0 Kb").arg(name)});
        } else {
            QVERIFY(check->FileList().isEmpty());
            QVERIFY(!QFile::exists(download));
            // On failure the last status explains why. The join in the message lists all the
            // statuses when the check fails.
            QVERIFY2(!statuses.isEmpty() && statuses.last().startsWith(problem),
                     qPrintable(statuses.join(QLatin1Char('|'))));
        }
        // In every row the installed file is unchanged. A download that goes well or badly never
        // touches it before the install.
        QCOMPARE(ReadAll(installed), before);
        // Downloading never asks anything. Questions come only from InstallDialog.
        QVERIFY(s.prompts.shown.isEmpty());
    }

    // A download that never ends, with no length to refuse it by (or an error page that never
    // ends): taken block by block into the file and cut off at the limit, the file removed; the
    // client closes the connection instead of reading on.
    void endlessDownloadsAreCutOff_data()
    {
        // One row sends 200 with no length and the other an endless 404 page. Both must stop at
        // the limit, not when the server gives up.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("problem");
        QTest::newRow("200 without a length")
            << 200 << "Left out: kordvex (larger than 1048576 bytes)";
        QTest::newRow("an endless error page")
            << 404 << "Left out: kordvex (the server answered 404)";
    }
    void endlessDownloadsAreCutOff()
    {
        QFETCH(int, status);
        QFETCH(QString, problem);
        // A 1 MiB limit (1048576 bytes, the number in the expected text) keeps the run short.
        // NewCheck passes it on as maxFileBytes.
        constexpr qint64 Limit = 1024 * 1024;
        TUpdateStation s;
        s.InstallOldFiles();
        s.server.Set("/update.xml",
                     {ListXml({}, {Entry("kordvex", "0.2", Sha256Hex(NewProgram))})});
        // The route repeats a 64 KiB block with no end, so only the client's limit stops it.
        s.server.Set("/kordvex", {QByteArray(64 * 1024, 'k'), THttpRoute::Mode::Endless, status});
        // 20000 ms is the default timeout. Only the byte limit differs from a normal check.
        auto check = s.NewCheck(20000, Limit);
        QSignalSpy texts(check.get(), &TUpdateCheck::Status);
        QVERIFY(TUpdateStation::Run(*check));
        QStringList statuses;
        for (const QList<QVariant> &args : texts)
            statuses << args[0].toString();
        QVERIFY2(!statuses.isEmpty() && statuses.last() == problem,
                 qPrintable(statuses.join(QLatin1Char('|'))));
        QVERIFY(check->FileList().isEmpty());
        QVERIFY(!QFile::exists(DownloadPathOf(s.folders, "kordvex")));
        QCOMPARE(ReadAll(InstalledPathOf(s.folders, "kordvex")), OldProgram);
        // The connection ended with the limit, not with the server: what the server could hand
        // over is the limit and what the socket buffers hold.
        QTRY_VERIFY(s.server.findChildren<QTcpSocket *>().isEmpty());
        // Stopping well before 64 times the limit shows the client cut the connection itself
        // rather than reading on.
        QVERIFY2(s.server.endlessSent < 64 * Limit,
                 qPrintable(QString::number(s.server.endlessSent)));
    }

    // The row decides how the restart question is answered. InstallDialog is expected to return
    // that answer.
    void install_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::newRow("restart") << true;
        QTest::newRow("restart later") << false;
    }

    // Two files fetched (the one the server lacks is left out), installed with ".old" copies, and
    // the restart asked for. The next start clears what the update left.
    void install()
    {
        // Both rows install the same two files, so only the return value of InstallDialog differs.
        QFETCH(bool, restart);
        TUpdateStation s;
        s.InstallOldFiles();
        s.OfferNewFiles();
        auto check = s.NewCheck();
        QSignalSpy fetched(check.get(), &TUpdateCheck::FileFetched);
        QVERIFY(TUpdateStation::Run(*check));
        // russian.xml is offered as newer, but the server has no route for it. It is left out and
        // the other two are still fetched.
        QCOMPARE(check->FileList(), (QStringList{"cq.xml", "kordvex"}));
        QCOMPARE(fetched.size(), 2);
        // Progress reads 100 once the check has ended, even though one of the three listed files
        // was left out.
        QCOMPARE(check->Progress(), qint64(100));
        // Every request, list and files alike, carries the program version and the call sign set
        // in NewCheck, and asks for an uncompressed body.
        const QByteArray agent = "KORDVEX ver-" + ProgramVersion().toLatin1() + " [RA3DX]";
        for (const THttpRequest &r : s.server.requests) {
            QCOMPARE(r.userAgent, agent);
            QCOMPARE(r.acceptEncoding, QByteArray("identity"));
        }

        // The first answer confirms the install question and the second answers the restart
        // question, in that order.
        s.prompts.confirmAnswers = {true, restart};
        // The return value is the restart answer, not whether the files went in: the files are in
        // place in both rows.
        QCOMPARE(check->InstallDialog(), restart);
        QCOMPARE(s.prompts.Texts(), (QStringList{InstallQuestion, RestartQuestion}));
        QCOMPARE(ReadAll(s.Data("cq.xml")), NewContest);
        // The old contest file is kept as "cq.old", with its extension replaced.
        QCOMPARE(ReadAll(s.Data("cq.old")), OldContest);
        QCOMPARE(ReadAll(s.Program("kordvex")), NewProgram);
        // The program file has no extension, so ".old" is simply appended to its name.
        QCOMPARE(ReadAll(s.Program("kordvex.old")), OldProgram);
        // The new program stays executable for its owner, so the install does not lose the mode
        // set in InstallOldFiles.
        QVERIFY(QFile::permissions(s.Program("kordvex")) & QFile::ExeOwner);
        // The file that was not fetched is left exactly as it was.
        QCOMPARE(ReadAll(s.Data("russian.xml")), ContestText("1"));

        // The next start: the new contest version is the stored one, the copies are gone.
        s.config->ConfigSet(QStringLiteral("UpdateUrl"), QString());
        // With no update URL, Start returns false and no check runs. The start-up work still
        // happens: the scan of versions and the removal of copies.
        auto next = s.NewCheck();
        QVERIFY(!next->Start());
        QCOMPARE(s.config->ConfigGet(QStringLiteral("cq.xml_version")), QStringLiteral("2025.2"));
        // Neither ".old" copies nor ".tmp" downloads remain anywhere below the program folder
        // after the next start.
        QCOMPARE(FilesBelow(s.folders.programFolder).filter(QRegularExpression("\\.(old|tmp)$")),
                 QStringList());
    }

    // Cancel installs nothing; the downloads wait until the next start clears them and fetches
    // them again.
    void refusedInstall()
    {
        // Same setup as install: two files are fetched, and then Cancel is pressed on the install
        // question.
        TUpdateStation s;
        s.InstallOldFiles();
        s.OfferNewFiles();
        auto check = s.NewCheck();
        QVERIFY(TUpdateStation::Run(*check));
        QCOMPARE(check->FileList().size(), 2);
        // Only one answer is scripted, because a refused install must not go on to ask about a
        // restart.
        s.prompts.confirmAnswers = {false};
        QVERIFY(!check->InstallDialog());
        QCOMPARE(s.prompts.Texts(), QStringList{InstallQuestion});
        QCOMPARE(ReadAll(s.Data("cq.xml")), OldContest);
        QCOMPARE(ReadAll(s.Program("kordvex")), OldProgram);
        QVERIFY(!QFile::exists(s.Data("cq.old")));
        QVERIFY(!QFile::exists(s.Program("kordvex.old")));
        // The refused download stays in place until the next start.
        QCOMPARE(ReadAll(s.Program("cq.xml.tmp")), NewContest);

        s.server.Set("/cq.xml", {}); // the next start must not find the old download
        auto next = s.NewCheck();
        QSignalSpy ended(next.get(), &TUpdateCheck::Ended);
        // Start clears the leftovers before it returns. That is why the .tmp files can be checked
        // here, before Ended arrives.
        QVERIFY(next->Start());
        QVERIFY(!QFile::exists(s.Program("cq.xml.tmp")));
        QVERIFY(!QFile::exists(s.Program("kordvex.tmp")));
        QVERIFY(ended.wait(30000));
        // The empty route makes the next cq.xml download fail, so cq.xml is absent here. Its old
        // .tmp was not reused, while kordvex was fetched again.
        QCOMPARE(next->FileList(), QStringList{"kordvex"});
        // One GET of kordvex came from the first check and one from the second, so the refused
        // download was not kept as a shortcut.
        QCOMPARE(s.server.Paths("GET").count("/kordvex"), 2);
    }

    void failedInstall_data()
    {
        // true removes the installed cq.xml. false rewrites its waiting download with content
        // other than what the check verified.
        QTest::addColumn<bool>("removeInstalled"); // else the download is changed
        QTest::newRow("the installed file is gone") << true;
        QTest::newRow("the download changed after the check") << false;
    }

    // A file that cannot be replaced is reported; the others are installed; no restart question.
    void failedInstall()
    {
        QFETCH(bool, removeInstalled);
        TUpdateStation s;
        s.InstallOldFiles();
        s.OfferNewFiles();
        auto check = s.NewCheck();
        QVERIFY(TUpdateStation::Run(*check));
        QCOMPARE(check->FileList().size(), 2);
        // Either change happens after the check has ended but before the install. The install
        // itself has to notice it.
        if (removeInstalled)
            QVERIFY(QFile::remove(s.Data("cq.xml")));
        else
            QVERIFY(Write(s.Program("cq.xml.tmp"), ContestText("6.6.6")));

        // Two yes answers are scripted, but only the install question is expected. After a failure
        // no restart question is asked.
        s.prompts.confirmAnswers = {true, true};
        QVERIFY(!check->InstallDialog());
        // The error box names the file that failed, with the platform's native separators.
        QCOMPARE(s.prompts.Texts(),
                 (QStringList{InstallQuestion, QStringLiteral("Oops, ошибка обновления\r") +
                                                   QDir::toNativeSeparators(s.Data("cq.xml"))}));
        QCOMPARE(ReadAll(s.Program("kordvex")), NewProgram);
        QVERIFY(!QFile::exists(s.Data("cq.old")));
        // When the download was changed, the installed cq.xml is left as it was rather than
        // replaced with unverified content.
        if (!removeInstalled)
            QCOMPARE(ReadAll(s.Data("cq.xml")), OldContest);
    }

    // Each row names the path that never answers. An empty value stops the server, so nothing is
    // listening at all.
    void silentServer_data()
    {
        QTest::addColumn<QByteArray>("silent"); // the path that never answers; empty: no server
        QTest::newRow("no answer to the list") << QByteArray("/update.xml");
        QTest::newRow("no answer for a file") << QByteArray("/cq.xml");
        QTest::newRow("nobody listening") << QByteArray();
    }

    // A server that does not answer ends the check without a word and leaves nothing behind.
    void silentServer()
    {
        QFETCH(QByteArray, silent);
        TUpdateStation s;
        s.InstallOldFiles();
        s.OfferNewFiles();
        // Stop leaves the port closed, so the connection is refused rather than left waiting.
        if (silent.isEmpty())
            s.server.Stop();
        else
            s.server.Set(silent, {{}, THttpRoute::Mode::Silent});
        // A 1500 ms timeout, instead of 20000, keeps the silent rows quick. Run waits up to 30000
        // ms for Ended.
        auto check = s.NewCheck(1500);
        QSignalSpy status(check.get(), &TUpdateCheck::Status);
        QVERIFY(TUpdateStation::Run(*check));
        QVERIFY(check->FileList().isEmpty());
        // A silent server is not reported at all: no status and no prompt.
        QVERIFY(status.isEmpty());
        QVERIFY(s.prompts.shown.isEmpty());
        QCOMPARE(FilesBelow(s.folders.programFolder).filter(QRegularExpression("\\.tmp$")),
                 QStringList());
        // The last request went to the silent path, which shows the check got that far before it
        // gave up.
        if (!silent.isEmpty())
            QCOMPARE(s.server.requests.last().path, silent);
    }

    // The config value runs through UpdateServerUrl. An empty result means no check starts.
    void serverUrl_data()
    {
        QTest::addColumn<QString>("setting"); // "{}": not set
        QTest::addColumn<QString>("url");     // empty: no check
        // "{}" stands for a setting missing from the table, which is different from an empty
        // value. Only a missing one falls back to DefaultUpdateUrl.
        QTest::newRow("not set") << "{}" << DefaultUpdateUrl;
        QTest::newRow("off") << ""
                             << "";
        QTest::newRow("blanks") << "  "
                                << "";
        // A trailing slash is added so that names in the list resolve inside the folder rather
        // than beside it.
        QTest::newRow("a folder without its slash") << "http://127.0.0.1:8080/kordvex"
                                                    << "http://127.0.0.1:8080/kordvex/";
        QTest::newRow("https") << " https://example.org/upd/ "
                               << "https://example.org/upd/";
        QTest::newRow("query dropped") << "https://example.org/?x=1"
                                       << "https://example.org/";
        QTest::newRow("ftp") << "ftp://example.org/"
                             << "";
        QTest::newRow("a file path") << "/srv/update"
                                     << "";
        QTest::newRow("no host") << "http:///update/"
                                 << "";
    }

    void serverUrl()
    {
        QFETCH(QString, setting);
        QFETCH(QString, url);
        TUpdateStation s;
        // The station's constructor always sets UpdateUrl, so the row is deleted from the table
        // directly to get the not-set case.
        if (setting == QLatin1String("{}"))
            s.database->Exec(QStringLiteral("DELETE FROM CONFIG WHERE CONFNAME='UPDATEURL'"), {});
        else
            s.config->ConfigSet(QStringLiteral("UpdateUrl"), setting);
        QCOMPARE(UpdateServerUrl(*s.config).toString(), url);
        // For every row that yields no URL, Start also refuses, and the server sees no request.
        if (url.isEmpty()) {
            QVERIFY(!s.NewCheck()->Start());
            QVERIFY(s.server.requests.isEmpty());
        }
    }

    // A newer country file (the real one with a newer version entry) is fetched only when it
    // loads whole and carries the version it was offered with; installed, it fills the tables
    // at the next start, and the old file's tables stay until then.
    void countryFileUpdate_data()
    {
        // Each row gives the served country file and the start of the last status (empty when it
        // should be fetched).
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("problem"); // how the status text starts; empty: fetched
        // KORDVEX_COUNTRY_FILE is the path of the real country file. The test depends on it being
        // readable.
        QFile real(KORDVEX_COUNTRY_FILE);
        QVERIFY(real.open(QIODevice::ReadOnly));
        const QByteArray installed = real.readAll();
        // NewerCountryFile needs an "=VER" entry to rewrite. This check makes the rows below
        // meaningful.
        QVERIFY(installed.contains("=VER2023"));
        // The whole of the real file with only its version entry changed to the offered one.
        const QByteArray newer = NewerCountryFile(installed, "VER20250930");
        const QString leftOut = QStringLiteral("Left out: cty_wt.dat (not a whole country file: ");
        QTest::newRow("whole") << newer << "";
        QTest::newRow("cut in the middle") << newer.left(newer.size() / 2) << leftOut;
        QTest::newRow("cut before its last semicolon")
            << newer.left(newer.lastIndexOf(';')) << leftOut;
        QTest::newRow("empty") << QByteArray() << leftOut;
        QTest::newRow("an error page")
            << QByteArray("<html><body>Sorry</body></html>\n") << leftOut;
        // A whole file whose version entry differs from the one offered is refused, so the list's
        // version must match the content.
        QTest::newRow("another version than offered")
            << NewerCountryFile(installed, "VER20240101") << leftOut + "its version entry";
        // Removing the entry with its trailing comma leaves an otherwise whole file that has no
        // version.
        QTest::newRow("no version entry")
            << QByteArray(newer).replace("=VER20250930,", "") << leftOut + "no version entry";
    }
    void countryFileUpdate()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, problem);
        TUpdateStation s;
        // Starts from the real file, so the stored version and the tables come from real data.
        QVERIFY(QFile::copy(KORDVEX_COUNTRY_FILE, s.Data("cty_wt.dat")));
        const QByteArray before = ReadAll(s.Data("cty_wt.dat"));
        s.server.Set("/update.xml", {ListXml({}, {Entry("cty_wt.dat", "VER20250930")})});
        s.server.Set("/cty_wt.dat", {body});

        auto check = s.NewCheck();
        QSignalSpy texts(check.get(), &TUpdateCheck::Status);
        QVERIFY(TUpdateStation::Run(*check));
        // The stored version is the one read from the installed file at this start, whatever was
        // offered or downloaded.
        QCOMPARE(s.config->ConfigGet(QStringLiteral("cty_wt.dat_version")),
                 QStringLiteral("VER20230502"));
        QStringList statuses;
        for (const QList<QVariant> &args : texts)
            statuses << args[0].toString();
        // Every failed row ends the same way: nothing waits for the install and the installed file
        // is untouched.
        if (!problem.isEmpty()) {
            QVERIFY(check->FileList().isEmpty());
            QVERIFY(!QFile::exists(DownloadPathOf(s.folders, "cty_wt.dat")));
            QVERIFY2(!statuses.isEmpty() && statuses.last().startsWith(problem),
                     qPrintable(statuses.join(QLatin1Char('|'))));
            QCOMPARE(ReadAll(s.Data("cty_wt.dat")), before);
            return;
        }
        QCOMPARE(check->FileList(), QStringList{"cty_wt.dat"});
        s.prompts.confirmAnswers = {true, true};
        QVERIFY(check->InstallDialog());
        QCOMPARE(ReadAll(s.Data("cty_wt.dat")), body);
        // The country file gets the same copy treatment as a contest file: "cty_wt.old" holds what
        // was there before.
        QCOMPARE(ReadAll(s.Data("cty_wt.old")), before);

        // The next start reads the new file into the tables.
        s.config.reset();
        // The config store was built on *database, so it is reset first, then the database, before
        // a new one opens the same files.
        s.database.reset();
        // A fresh database on the same folders stands in for the next start.
        TDatabase database(s.folders);
        TScriptedPrompts prompts;
        QVERIFY(database.OpenDatabase(prompts));
        // No prompt: an existing database shows no first-start message.
        QVERIFY(prompts.shown.isEmpty());
        // The new version and the entries of the installed file are now in the tables.
        QCOMPARE(TCallLookup(database).CountryFileVersion(), QStringLiteral("VER20250930"));
        QCOMPARE(TCallLookup(database).LookupCountry("4U1ITU").Name, QStringLiteral("ITU HQ"));
    }

    // Every start clears the leftovers of the last update and stores the contest files'
    // versions, whether the check runs or not.
    void cleanUpAndVersionScan()
    {
        // No server is involved: this start does the clean-up and the scan only.
        TUpdateStation s;
        s.config->ConfigSet(QStringLiteral("UpdateUrl"), QString());
        // notes.txt is a program-folder file that is neither a download nor a copy, so it must
        // survive.
        for (const char *name : {"kordvex.tmp", "cq.xml.tmp", "kordvex.old", "notes.txt"})
            QVERIFY(Write(s.Program(name), "x"));
        for (const char *name : {"cq.old", "kept.dat"})
            QVERIFY(Write(s.Data(name), "x"));
        QVERIFY(Write(s.Data("cq.xml"), ContestText("2025.1")));
        QVERIFY(Write(s.Data("Mixed.Contest.xml"), ContestText("3")));
        QVERIFY(Write(s.Data("other.xml"), "<other version=\"5\"/>"));
        QVERIFY(Write(s.Data("broken.xml"), "<contest_rules version=\"5\">"));

        // Start returns false because the URL is empty, yet the clean-up and the scan of versions
        // have already happened.
        QVERIFY(!s.NewCheck()->Start());
        // The pattern keeps paths without a slash, so only files directly in the program folder
        // are compared.
        QCOMPARE(FilesBelow(s.folders.programFolder).filter(QRegularExpression("^[^/]*$")),
                 (QStringList{"notes.txt"}));
        QVERIFY(!QFile::exists(s.Data("cq.old")));
        QVERIFY(QFile::exists(s.Data("kept.dat")));
        auto stored = [&](const char *key) { return s.config->ConfigGet(QLatin1String(key)); };
        QCOMPARE(stored("cq.xml_version"), QStringLiteral("2025.1"));
        // The version key is the file name in lower case followed by "_version".
        QCOMPARE(stored("mixed.contest.xml_version"), QStringLiteral("3"));
        // Only a readable <contest_rules> file gets a stored version. A different root element or
        // an unfinished file gets none.
        QCOMPARE(stored("other.xml_version"), std::nullopt);
        QCOMPARE(stored("broken.xml_version"), std::nullopt);
    }
};

// Runs the tests with a QCoreApplication and no GUI. Its event loop drives the local server, the
// network requests and the QSignalSpy waits.
QTEST_GUILESS_MAIN(TestUpdate)
#include "tst_update.moc"
