// The contest selection without a window: the group and contest look-ups in the
// contest files, and the confirmation with its backup, settings, erase and new rules.

#include "Adif.h"
#include "SelectionFixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Titles exactly as they appear in the shipped files. Params and Confirm match titles in full and
// with case, so a changed dash or letter would no longer find the contest.
const QString CqWwCw = QStringLiteral("CQ World Wide DX Contest — CW");
const QString CqWpxCw = QStringLiteral("CQ WW WPX Contest — CW");
const QString IaruHf = QStringLiteral("IARU HF World Championship");
const QString CqM = QStringLiteral("CQ-M International DX Contest");

// Fills only the group, title and call. Constant, write-log mode, start time and work mode keep
// the defaults of TContestChoice.
TContestChoice Choice(const QString &group, const QString &title, const QString &call = "R1ABC")
{
    TContestChoice choice;
    choice.group = group;
    choice.title = title;
    choice.call = call;
    return choice;
}

} // namespace

// Each private slot is one test. The _data slots supply the rows that QFETCH reads in the slot of
// the same name.
class TestContestSelection : public QObject
{
    Q_OBJECT

private slots:
    void groupsOfTheShippedFiles()
    {
        TSelectionStation st;
        TContestSelection selection(st.Services(), st.s.prompts);
        // ReadGroups returns the problems it found, and there are none with the shipped files.
        QCOMPARE(selection.ReadGroups(), QStringList());
        // Groups follow the file names in sorted order, cq.xml, international.xml and then
        // russian.xml, not the order of the group names.
        QCOMPARE(selection.GroupNames(), (QStringList{CqGroup, InternationalGroup, RussianGroup}));
        QCOMPARE(selection.Groups().first().fileName, QStringLiteral("cq.xml"));
        // Every file's version is recorded under its lower-case name.
        for (const QString &name : TSelectionStation::ShippedFiles())
            QCOMPARE(st.s.config->ConfigGet(name + "_version"), QStringLiteral("2025.1"));
        // A group name that no file carries gives an empty file name.
        QCOMPARE(selection.FindFileByGroup(RussianGroup), QStringLiteral("russian.xml"));
        QCOMPARE(selection.FindFileByGroup("Nothing"), QString());
        QCOMPARE(selection.TitlesOfGroup(CqGroup).value(),
                 (QStringList{CqWwCw, QStringLiteral("CQ World Wide DX Contest — SSB"), CqWpxCw,
                              QStringLiteral("CQ WW WPX Contest — SSB")}));
        // The Russian group lists eight titles in the shipped file.
        QCOMPARE(selection.TitlesOfGroup(RussianGroup).value().size(), 8);
        // Reading the groups shows no prompt, even when a file is broken; problems come back only
        // in the returned list.
        QVERIFY(st.s.prompts.shown.isEmpty());
    }

    void groupListFromSeveralFilesWithABrokenOne()
    {
        TSelectionStation st;
        // The score element is never closed, so this file is malformed XML.
        st.WriteDataFile("broken.xml", "<contest_rules name=\"Сломанный\"><contest ID=\"X\">"
                                       "<score qso=\"1\"></contest_rules>");
        // A file whose root is not contest_rules still takes a line in the group list, an empty
        // one, but is not reported.
        st.WriteDataFile("other.xml", "<?xml version=\"1.0\"?><update name=\"Обновление\"/>");
        // NAME and Version in other letter cases are still read: the group name matches, and the
        // version is recorded as 7.
        st.WriteDataFile("dup.xml", "<contest_rules NAME=\"Российские соревнования\" Version=\"7\">"
                                    "<contest ID=\"D1\" title=\"Второй файл\"/></contest_rules>");
        // Only .xml files are read, with the extension in any case, as Zed.XML shows; readme.txt
        // is skipped.
        st.WriteDataFile("readme.txt", "<contest_rules name=\"not listed\"/>");
        st.WriteDataFile("Zed.XML", "<contest_rules name=\"Заглавные\">"
                                    "<c ID=\"Z\" title=\"Z title\"/></contest_rules>");
        TContestSelection selection(st.Services(), st.s.prompts);
        const QStringList problems = selection.ReadGroups();
        // The malformed file is reported and listed as an empty line; the file with another root
        // is an empty line too, without a report.
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().contains("broken.xml"), qPrintable(problems.first()));
        // Sorted without regard to case: broken, cq, dup, international, other, russian, Zed. The
        // broken and other files give empty lines, and dup shares its group with russian.
        QCOMPARE(selection.GroupNames(),
                 (QStringList{"", CqGroup, RussianGroup, InternationalGroup, "", RussianGroup,
                              QStringLiteral("Заглавные")}));
        QCOMPARE(st.s.config->ConfigGet("dup.xml_version"), QStringLiteral("7"));
        // The version key uses the lower-case file name. Zed.XML has no version attribute and
        // broken.xml could not be read, so neither gets a key.
        QCOMPARE(st.s.config->ConfigGet("zed.xml_version"), std::nullopt);
        QCOMPARE(st.s.config->ConfigGet("broken.xml_version"), std::nullopt);
        // Two files of one group: the first one wins.
        QCOMPARE(selection.FindFileByGroup(RussianGroup), QStringLiteral("dup.xml"));
        // Titles of a group that two files share are read from the first file, dup.xml.
        QCOMPARE(selection.TitlesOfGroup(RussianGroup).value(), QStringList{"Второй файл"});
        // An empty line lists nothing.
        QVERIFY(!selection.TitlesOfGroup(QString()).has_value());
        QCOMPARE(selection.TitlesOfGroup(QStringLiteral("Заглавные")).value(),
                 QStringList{"Z title"});
    }

    void emptyDataFolder()
    {
        TSelectionStation st;
        for (const QString &name : TSelectionStation::ShippedFiles())
            QVERIFY(QFile::remove(st.s.folders.dataFolder + name));
        TContestSelection selection(st.Services(), st.s.prompts);
        QCOMPARE(selection.ReadGroups(), QStringList());
        QVERIFY(selection.GroupNames().isEmpty());
        // With nothing to choose from, an empty group and title are refused, with a single "no
        // contest chosen" prompt.
        QCOMPARE(selection.Confirm(Choice(QString(), QString())),
                 TContestSelection::Outcome::Refused);
        QCOMPARE(st.s.prompts.Texts(), QStringList{"Не выбран контест"});
    }

    void titlesAndContestInfo()
    {
        TSelectionStation st;
        // B writes TITLE, Id and url in other cases, C has no title, and D repeats A's title. Each
        // of these tests one rule of the look-ups.
        st.WriteDataFile("cases.xml", "<contest_rules name=\"g\">"
                                      "<contest ID=\"A\" title=\"First\" URL=\"http://a\"/>"
                                      "<contest TITLE=\"Upper\" Id=\"B\" url=\"http://b\"/>"
                                      "<contest ID=\"C\"/>"
                                      "<contest ID=\"D\" title=\"First\" URL=\"http://d\"/>"
                                      "</contest_rules>");
        const QString path = st.s.folders.dataFolder + "cases.xml";
        // Titles are listed only from the attribute spelled exactly "title". B's TITLE and C are
        // left out, and the duplicate "First" is kept.
        QCOMPARE(ListContestTitles(path), (QStringList{"First", "First"}));
        // The look-up compares the attribute names without regard to case; the first match wins.
        QCOMPARE(GetContestInfo(path, "Upper").id, QStringLiteral("B"));
        QCOMPARE(GetContestInfo(path, "Upper").url, QStringLiteral("http://b"));
        QCOMPARE(GetContestInfo(path, "First").id, QStringLiteral("A"));
        // Attribute names are matched in any case, but the title value must match exactly, so
        // "first" finds nothing and every field stays empty.
        QCOMPARE(GetContestInfo(path, "first").id, QString());
        QCOMPARE(GetContestInfo(path, "Nothing").url, QString());

        TContestSelection selection(st.Services(), st.s.prompts);
        // Params finds the file for the group, the ID and URL of the title in that file, the
        // transmit text and the mixed-mode flag from the contest entry.
        const TContestParams cqww = selection.Params(CqGroup, CqWwCw).value();
        QCOMPARE(cqww.fileName, QStringLiteral("cq.xml"));
        QCOMPARE(cqww.id, QStringLiteral("CQ-WW-CW"));
        QCOMPARE(cqww.url, QStringLiteral("https://www.cqww.com/rules.htm"));
        QCOMPARE(cqww.txText, QStringLiteral("Ваша зона CQ (например 16)"));
        QVERIFY(!cqww.mixedMode);
        const TContestParams wpx = selection.Params(CqGroup, CqWpxCw).value();
        // WPX has no transmit text, which also means its choice needs no constant, as
        // contestWithAConstant shows.
        QCOMPARE(wpx.txText, QString());
        const TContestParams iaru = selection.Params(InternationalGroup, IaruHf).value();
        QVERIFY(iaru.mixedMode);
        QCOMPARE(iaru.txText, QStringLiteral("Ваша зона ITU (например 29)"));
        // An unknown group gives no params at all, not an empty set.
        QVERIFY(!selection.Params("Nothing", CqWwCw).has_value());
    }

    void backupFileName()
    {
        TSelectionStation st;
        TContestSelection selection(st.Services(), st.s.prompts);
        const QString folder = st.s.folders.programFolder;
        // Name is program folder + call_contest_time.adi, with the time from the fixture's fixed
        // clock st.now. The slash in "R1ABC/3" becomes "_".
        QCOMPARE(selection.BackupFileName("R1ABC/3", "T1", st.now),
                 folder + "R1ABC_3_T1_20240511-210509.adi");
        // "{}" passes through unchanged; only characters that would form a path are replaced.
        QCOMPARE(selection.BackupFileName("{}", "{}", st.now),
                 folder + "{}_{}_20240511-210509.adi");
        // Nothing can lead the file out of the program folder.
        QCOMPARE(selection.BackupFileName("..\\X", "a/b:c", st.now),
                 folder + ".._X_a_b_c_20240511-210509.adi");
    }

    void choosingWritesTheSettingsAndLoadsTheRules()
    {
        TSelectionStation st;
        // Preset so the snapshot shows that a contest needing no constant keeps the stored value.
        st.s.config->ConfigSet("MyConstanta", "OLD");
        QSignalSpy replaced(&st.holder, &TRulesHolder::RulesReplaced);
        QSignalSpy reset(&st.book, &TLogBook::LogChanged);
        TContestSelection selection(st.Services(), st.s.prompts);
        // The call is trimmed and upper-cased before it is stored: " r1abc/p " becomes "R1ABC/P".
        TContestChoice choice = Choice(CqGroup, CqWpxCw, " r1abc/p ");
        QCOMPARE(selection.Confirm(choice), TContestSelection::Outcome::Chosen);
        // An empty log: no question, the restart message only.
        QCOMPARE(st.s.prompts.Texts(),
                 QStringList{"Программу надо выключить и\r\n включить заново"});
        // MyWorkMode is written empty because this choice has no work mode.
        QCOMPARE(st.ConfigSnapshot(),
                 (QStringList{"MyCall=R1ABC/P", "MyContest=CQ-WPX-CW", "MyContestName=" + CqWpxCw,
                              "MyFileContest=cq.xml", "MyWriteLog=0", "MyWriteLogTime={}",
                              "MyConstanta=OLD", "MyWorkMode="}));
        QCOMPARE(replaced.count(), 1);
        // LogChanged is emitted once even though the log was already empty.
        QCOMPARE(reset.count(), 1);
        const TRules &rules = st.holder.Rules();
        QCOMPARE(rules.MyCall(), QStringLiteral("R1ABC/P"));
        QCOMPARE(rules.ContestName(), CqWpxCw);
        QCOMPARE(rules.RepeatKind(), quint8(1));
        QCOMPARE(rules.Contest().TxCodes[1], quint8(2)); // RST and serial number
        QVERIFY(!rules.Contest().ScoreList.items.empty());
        QCOMPARE(rules.Constant(), QStringLiteral("OLD"));
        // An empty log is not backed up, so no .adi file appears.
        QVERIFY(QDir(st.s.folders.programFolder).entryList({"*.adi"}).isEmpty());
    }

    void backupOfTheOldLog()
    {
        TSelectionStation st;
        // The stored call and contest form the backup name, not the ones being chosen.
        st.s.config->ConfigSet("MyCall", "R1ABC/3");
        st.s.config->ConfigSet("MyContest", "T1");
        st.AddQsos(5);
        // Copies of the five QSOs are taken before Confirm erases them, to compare with the backup
        // afterwards.
        const QList<TQso> old = [&] {
            QList<TQso> qsos;
            for (int guid = 1; guid <= 5; ++guid)
                qsos << st.s.log->SelectQso(guid);
            return qsos;
        }();
        TContestSelection selection(st.Services(), st.s.prompts);
        // Answers yes to the question about clearing the log.
        st.s.prompts.confirmAnswers = {true};
        QCOMPARE(selection.Confirm(Choice(RussianGroup, CqM, "UA3ABC")),
                 TContestSelection::Outcome::Chosen);
        const QString backup = st.s.folders.programFolder + "R1ABC_3_T1_20240511-210509.adi";
        QCOMPARE(st.s.prompts.Texts(),
                 (QStringList{"Журнал связей будет очищен и сохранен в файле\r" + backup,
                              "Программу надо выключить и\r\n включить заново"}));
        QCOMPARE(st.s.prompts.shown.first().kind, QStringLiteral("okcancel"));
        QVERIFY(st.s.prompts.shown.first().cancelByDefault); // Enter alone never erases
        QVERIFY(QFile::exists(backup));
        // The backup is read back as ADIF. It holds the five records in their original order, with
        // call, time and frequency unchanged.
        const QList<TQso> saved = ReadAdifFile(backup).records;
        QCOMPARE(saved.size(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(saved[i].CALS, old[i].CALS);
            QCOMPARE(saved[i].DT, old[i].DT);
            QCOMPARE(saved[i].FREQ, old[i].FREQ);
        }
        // Only after the backup succeeds is the log cleared and the new contest and call stored.
        QCOMPARE(st.s.log->QsoCount(), 0);
        QCOMPARE(st.s.config->ConfigGet("MyContest"), QStringLiteral("CQ-M"));
        QCOMPARE(st.s.config->ConfigGet("MyCall"), QStringLiteral("UA3ABC"));
        QCOMPARE(st.holder.Rules().ContestName(), CqM);
    }

    void cancelAtTheBackupQuestionChangesNothing_data()
    {
        QTest::addColumn<QString>("storedCall");
        QTest::addColumn<QString>("backupName");
        // The backup name is built before asking. A stored call gives "R1ABC_3", and a call never
        // stored appears as "{}".
        QTest::newRow("call with a slash") << "R1ABC/3"
                                           << "R1ABC_3_T1_20240511-210509.adi";
        QTest::newRow("no call stored") << ""
                                        << "{}_T1_20240511-210509.adi";
    }

    void cancelAtTheBackupQuestionChangesNothing()
    {
        QFETCH(QString, storedCall);
        QFETCH(QString, backupName);
        TSelectionStation st;
        if (!storedCall.isEmpty())
            st.s.config->ConfigSet("MyCall", storedCall);
        st.s.config->ConfigSet("MyContest", "T1");
        st.s.config->ConfigSet("MyConstanta", "MO");
        st.AddQsos(3);
        const QStringList before = st.ConfigSnapshot();
        QSignalSpy replaced(&st.holder, &TRulesHolder::RulesReplaced);
        QSignalSpy reset(&st.book, &TLogBook::LogChanged);
        TContestSelection selection(st.Services(), st.s.prompts);
        // Cancel at the only question: nothing after it may run.
        st.s.prompts.confirmAnswers = {false}; // Cancel
        TContestChoice choice = Choice(CqGroup, CqWwCw, "UA3ABC");
        // Constant, write-log mode and start time are set so that any premature write would show
        // in the snapshot.
        choice.constant = "16";
        choice.writeLog = 1;
        choice.firstQsoDate = QDate(2024, 5, 11);
        choice.firstQsoTime = QTime(8, 0);
        QCOMPARE(selection.Confirm(choice), TContestSelection::Outcome::Cancelled);
        QCOMPARE(st.s.prompts.Texts(),
                 QStringList{"Журнал связей будет очищен и сохранен в файле\r" +
                             st.s.folders.programFolder + backupName});
        // Every setting is unchanged, MyConstanta included, and no signal is sent and no backup
        // file is written.
        QCOMPARE(st.ConfigSnapshot(), before);
        QCOMPARE(st.s.log->QsoCount(), 3);
        QCOMPARE(replaced.count(), 0);
        QCOMPARE(reset.count(), 0);
        QVERIFY(QDir(st.s.folders.programFolder).entryList({"*.adi"}).isEmpty());
    }

    void aLogWithQsosIsNeverClearedUnasked()
    {
        // An own call stored empty does not skip the question (the log has QSOs).
        TSelectionStation st;
        // Stored as an empty string, not absent, so the backup name starts with "_" instead of
        // "{}".
        st.s.config->ConfigSet("MyCall", "");
        st.s.config->ConfigSet("MyContest", "T1");
        st.AddQsos(2);
        TContestSelection selection(st.Services(), st.s.prompts);
        // No answer is queued, so the question ends as Cancelled and the log keeps its QSOs.
        QCOMPARE(selection.Confirm(Choice(CqGroup, CqWpxCw)),
                 TContestSelection::Outcome::Cancelled);
        QCOMPARE(st.s.prompts.Texts(),
                 QStringList{"Журнал связей будет очищен и сохранен в файле\r" +
                             st.s.folders.programFolder + "_T1_20240511-210509.adi"});
        QCOMPARE(st.s.log->QsoCount(), 2);
        QCOMPARE(st.s.config->ConfigGet("MyContest"), QStringLiteral("T1"));
    }

    void aFailedBackupKeepsTheLog()
    {
        TSelectionStation st;
        st.s.config->ConfigSet("MyCall", "R1ABC");
        st.s.config->ConfigSet("MyContest", "T1");
        st.AddQsos(3);
        const QStringList before = st.ConfigSnapshot();
        // The program folder is a file: the backup cannot be created.
        QFile blocker(st.s.folders.programFolder + "blocker");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        TContestSelectionServices services = st.Services();
        // The program folder now lies below a plain file, so creating the backup fails while
        // everything else works.
        services.programFolder = blocker.fileName() + "/";
        QSignalSpy replaced(&st.holder, &TRulesHolder::RulesReplaced);
        TContestSelection selection(services, st.s.prompts);
        st.s.prompts.confirmAnswers = {true};
        QCOMPARE(selection.Confirm(Choice(CqGroup, CqWpxCw)), TContestSelection::Outcome::Failed);
        // The prompts are the yes/no question and the failure report. Nothing is erased or stored
        // after a failed backup.
        QCOMPARE(st.s.prompts.shown.size(), 2);
        const QString report = st.s.prompts.shown[1].text;
        QVERIFY2(report.contains("R1ABC_T1_20240511-210509.adi") && report.contains("не очищен"),
                 qPrintable(report));
        QCOMPARE(st.ConfigSnapshot(), before);
        QCOMPARE(st.s.log->QsoCount(), 3);
        QCOMPARE(replaced.count(), 0);
    }

    void aLogThatCannotBeCountedIsKept()
    {
        TSelectionStation st;
        st.s.config->ConfigSet("MyContest", "T1");
        st.AddQsos(3);
        const QStringList before = st.ConfigSnapshot();
        // Unreadable for the moment: it must not pass for an empty log, which needs no backup.
        st.s.database->Exec("ALTER TABLE LOG RENAME TO LOGAWAY");
        TContestSelection selection(st.Services(), st.s.prompts);
        // Two yes answers are queued, but only one prompt appears. The count failure is reported
        // before any question, so an unreadable log is never taken for an empty one that could be
        // replaced without a backup.
        st.s.prompts.confirmAnswers = {true, true};
        QCOMPARE(selection.Confirm(Choice(CqGroup, CqWpxCw)), TContestSelection::Outcome::Failed);
        QCOMPARE(st.s.prompts.shown.size(), 1);
        QVERIFY2(st.s.prompts.shown[0].text.contains("журнал сохранен"),
                 qPrintable(st.s.prompts.shown[0].text));
        // The table is renamed back so the count of three QSOs can be checked.
        st.s.database->Exec("ALTER TABLE LOGAWAY RENAME TO LOG");
        QCOMPARE(st.ConfigSnapshot(), before);
        QCOMPARE(st.s.log->QsoCount(), 3);
    }

    void contestWithAConstant()
    {
        TSelectionStation st;
        TContestSelection selection(st.Services(), st.s.prompts);
        TContestChoice choice = Choice(CqGroup, CqWwCw, "UA3ABC");

        // The contest needs its constant: an empty field is refused, nothing is written.
        choice.constant = "  ";
        // A constant of only blanks counts as empty. The prompt quotes the contest's transmit text
        // as the name of the field.
        QCOMPARE(selection.Confirm(choice), TContestSelection::Outcome::Refused);
        QCOMPARE(st.s.prompts.Texts(),
                 QStringList{"Не заполнено поле \"Ваша зона CQ (например 16)\"."});
        // Nothing is written on refusal, so MyContest is still absent.
        QCOMPARE(st.s.config->ConfigGet("MyContest"), std::nullopt);

        // Cleared so the prompts of the next Confirm are checked on their own.
        st.s.prompts.shown.clear();
        choice.constant = "16";
        QCOMPARE(selection.Confirm(choice), TContestSelection::Outcome::Chosen);
        QCOMPARE(st.s.config->ConfigGet("MyConstanta"), QStringLiteral("16"));
        QCOMPARE(st.holder.Rules().Constant(), QStringLiteral("16"));
        QCOMPARE(st.holder.Rules().Contest().TxCodes[1], quint8(8)); // ZONECQ

        // A contest without a constant leaves the stored one as it was.
        QCOMPARE(selection.Confirm(Choice(CqGroup, CqWpxCw, "UA3ABC")),
                 TContestSelection::Outcome::Chosen);
        // WPX has no transmit text, so the constant stored for CQ WW stays.
        QCOMPARE(st.s.config->ConfigGet("MyConstanta"), QStringLiteral("16"));
    }

    // A constant the contest's score functions cannot read is refused before anything changes.
    void constantForTheScoreFunctions_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("constant");
        QTest::addColumn<QString>("message"); // empty: chosen
        const QString raem = QStringLiteral("Мемориал Э.Т. Кренкеля (RAEM)");
        const QString squares = QStringLiteral("Чемпионат России по радиосвязи на КВ — квадраты");
        const QString zones = QStringLiteral("Чемпионат России по радиосвязи на КВ — телеграф");
        const QString cup = QStringLiteral("Кубок России по радиосвязи на КВ — телеграф");
        // Values each score function cannot read are refused with a message that starts by quoting
        // them. 2147483647 and -2147483648 are the 32-bit integer limits. " 55n37o " passes in
        // lower case with blanks.
        QTest::newRow("raem, absurd latitude")
            << raem << "2147483647N1O"
            << "Координаты \"2147483647N1O\" не подходят для подсчета очков";
        QTest::newRow("raem, locator") << raem << "KO85"
                                       << "Координаты \"KO85\"";
        QTest::newRow("raem, coordinates") << raem << " 55n37o "
                                           << "";
        QTest::newRow("squares, absurd row") << squares << "1-2147483648"
                                             << "Номер квадрата \"1-2147483648\"";
        QTest::newRow("squares, square") << squares << "512"
                                         << "";
        QTest::newRow("zones, zone 8") << zones << "8"
                                       << "Номер зоны \"8\"";
        QTest::newRow("zones, zone 7") << zones << "7"
                                       << "";
        QTest::newRow("cup, short locator") << cup << "KO8"
                                            << "QTH-локатор \"KO8\"";
        QTest::newRow("cup, locator") << cup << "KO85"
                                      << "";
    }
    void constantForTheScoreFunctions()
    {
        QFETCH(QString, title);
        QFETCH(QString, constant);
        QFETCH(QString, message);
        TSelectionStation st;
        st.s.config->ConfigSet("MyConstanta", "OLD");
        // One QSO, so a refusal that came after the clearing question would show as a second
        // prompt.
        st.AddQsos(1);
        const QStringList before = st.ConfigSnapshot();
        TContestSelection selection(st.Services(), st.s.prompts);
        st.s.prompts.confirmAnswers = {true};
        TContestChoice choice = Choice(RussianGroup, title, "UA3ABC");
        choice.constant = constant;
        if (message.isEmpty()) {
            QCOMPARE(selection.Confirm(choice), TContestSelection::Outcome::Chosen);
            // The constant is stored trimmed.
            QCOMPARE(st.holder.Rules().Constant(), constant.trimmed());
            return;
        }
        QCOMPARE(selection.Confirm(choice), TContestSelection::Outcome::Refused);
        QCOMPARE(st.s.prompts.shown.size(), 1);
        QCOMPARE(st.s.prompts.shown[0].kind, QStringLiteral("inform"));
        QVERIFY2(st.s.prompts.shown[0].text.startsWith(message),
                 qPrintable(st.s.prompts.shown[0].text));
        QCOMPARE(st.ConfigSnapshot(), before);
        QCOMPARE(st.s.log->QsoCount(), 1);
    }

    void mixedModeContest()
    {
        TSelectionStation st;
        TContestSelection selection(st.Services(), st.s.prompts);
        TContestChoice choice = Choice(InternationalGroup, IaruHf, "UA3ABC");
        choice.constant = "29";
        // Only a mixed-mode contest is given a work mode here; it is stored as chosen.
        choice.workMode = "SSB";
        QCOMPARE(selection.Confirm(choice), TContestSelection::Outcome::Chosen);
        QCOMPARE(st.s.config->ConfigGet("MyWorkMode"), QStringLiteral("SSB"));
        QCOMPARE(st.s.config->ConfigGet("MyContest"), QStringLiteral("IARU-HF"));
        QCOMPARE(st.s.config->ConfigGet("MyFileContest"), QStringLiteral("international.xml"));
        // Without the mode choice the value is emptied.
        choice.workMode.reset();
        // Resetting the optional mode writes an empty MyWorkMode instead of keeping SSB.
        QCOMPARE(selection.Confirm(choice), TContestSelection::Outcome::Chosen);
        QCOMPARE(st.s.config->ConfigGet("MyWorkMode"), QString());
    }

    void writeLogModeWithItsStartTime()
    {
        TSelectionStation st;
        TContestSelection selection(st.Services(), st.s.prompts);
        TContestChoice choice = Choice(CqGroup, CqWpxCw, "UA3ABC");
        // Write-log mode 1 stores the first QSO's date and time as year.month.day hours:minutes.
        choice.writeLog = 1;
        choice.firstQsoDate = QDate(2024, 5, 11);
        choice.firstQsoTime = QTime(8, 0);
        QCOMPARE(selection.Confirm(choice), TContestSelection::Outcome::Chosen);
        QCOMPARE(st.s.config->ConfigGet("MyWriteLog"), QStringLiteral("1"));
        QCOMPARE(st.s.config->ConfigGet("MyWriteLogTime"), QStringLiteral("2024.05.11 08:00"));
        QCOMPARE(st.holder.Rules().WriteLogMode(), quint8(1));

        // Back to a live contest: the start time is left as it was.
        choice.writeLog = 0;
        // With write-log mode 0 the new time is not stored, and the earlier value stays.
        choice.firstQsoTime = QTime(9, 30);
        QCOMPARE(selection.Confirm(choice), TContestSelection::Outcome::Chosen);
        QCOMPARE(st.s.config->ConfigGet("MyWriteLog"), QStringLiteral("0"));
        QCOMPARE(st.s.config->ConfigGet("MyWriteLogTime"), QStringLiteral("2024.05.11 08:00"));
        QCOMPARE(st.holder.Rules().WriteLogMode(), quint8(0));
    }

    void entriesAreChecked_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("message");
        // Every row must be refused with one inform prompt containing the given text. An unknown
        // group is named in the message, as is a call with a blank, an apostrophe or Cyrillic
        // letters. The 17-character call gets a message naming the limit of 16.
        QTest::newRow("no contest") << CqGroup << ""
                                    << "UA3ABC"
                                    << "Не выбран контест";
        QTest::newRow("no group") << "" << CqWpxCw << "UA3ABC"
                                  << "Не выбран контест";
        QTest::newRow("unknown group") << "Nothing" << CqWpxCw << "UA3ABC"
                                       << "Nothing";
        QTest::newRow("no call") << CqGroup << CqWpxCw << "  "
                                 << "Не указан позывной (CALL).";
        QTest::newRow("blank in call") << CqGroup << CqWpxCw << "UA3 ABC"
                                       << "UA3 ABC";
        QTest::newRow("apostrophe") << CqGroup << CqWpxCw << "UA3'"
                                    << "UA3'";
        QTest::newRow("cyrillic") << CqGroup << CqWpxCw << "УА3АБЦ"
                                  << "УА3АБЦ";
        QTest::newRow("too long") << CqGroup << CqWpxCw << "UA3ABCDEFGHIJKLMN"
                                  << "16";
    }

    void entriesAreChecked()
    {
        QFETCH(QString, group);
        QFETCH(QString, title);
        QFETCH(QString, call);
        QFETCH(QString, message);
        TSelectionStation st;
        // One QSO, so a check that ran after the clearing question would show a second prompt.
        st.AddQsos(1);
        const QStringList before = st.ConfigSnapshot();
        TContestSelection selection(st.Services(), st.s.prompts);
        st.s.prompts.confirmAnswers = {true};
        QCOMPARE(selection.Confirm(Choice(group, title, call)),
                 TContestSelection::Outcome::Refused);
        QCOMPARE(st.s.prompts.shown.size(), 1);
        QCOMPARE(st.s.prompts.shown[0].kind, QStringLiteral("inform"));
        QVERIFY2(st.s.prompts.shown[0].text.contains(message),
                 qPrintable(st.s.prompts.shown[0].text));
        QCOMPARE(st.ConfigSnapshot(), before);
        QCOMPARE(st.s.log->QsoCount(), 1);
    }

    void aContestFileThatBreaksIsReportedAfterTheChoice()
    {
        // The file was read for the lists, then broke before the rules were loaded: the choice is
        // stored and the rules say what went wrong.
        TSelectionStation st;
        // The group and title are read from the file, but the invalid hour 25 only fails when the
        // rules are loaded.
        st.WriteDataFile("late.xml", "<contest_rules name=\"Поздний\">"
                                     "<contest ID=\"L\" title=\"Late\"><time p1=\"25:00/26:00\"/>"
                                     "</contest></contest_rules>");
        TContestSelection selection(st.Services(), st.s.prompts);
        // The choice is still stored and ends as Chosen. The load error is shown first, then the
        // restart text.
        QCOMPARE(selection.Confirm(Choice("Поздний", "Late")), TContestSelection::Outcome::Chosen);
        const QStringList texts = st.s.prompts.Texts();
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts[0].contains("late.xml"), qPrintable(texts[0]));
        QCOMPARE(texts[1], TContestSelection::RestartText());
        QCOMPARE(st.s.config->ConfigGet("MyContest"), QStringLiteral("L"));
    }
};

// Runs the tests without a GUI. The moc include is needed for the Q_OBJECT class declared in this
// file.
QTEST_GUILESS_MAIN(TestContestSelection)
#include "tst_contestselection.moc"
