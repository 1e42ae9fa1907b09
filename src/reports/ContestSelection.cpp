/*
 * Drives contest choice without a window. ReadGroups scans the data folder's *.xml files into a
 * list of file names and group names, and records each file's version in the config store. The
 * look-ups by group (FindFileByGroup, TitlesOfGroup, Params) read that list and fill it on first
 * use. Confirm checks the operator's entries through Params and CheckEntries. If the log holds
 * QSOs it asks before exporting them to an ADIF backup, then stores the choice and clears the log
 * together through the eraseLog service, reloads the rules and may ask for a restart; each refusal
 * or failure returns before the choice is stored.
 */
#include "ContestSelection.h"

#include "Adif.h"
#include "ConfigStore.h"
#include "ContestReportInfo.h"
#include "Database.h"
#include "Errors.h"
#include "LogStore.h"
#include "Prompts.h"
#include "ReportFiles.h"
#include "RulesHolder.h"
#include "RulesText.h"
#include "XmlTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

namespace {

// The value of the first attribute whose name, without regard to case, is name.
std::optional<QString> AttributeAnyCase(const TXmlElement &element, const QString &name)
{
    // Scans in stored order and returns the first match, so a later attribute with the same name
    // in another case is never seen.
    for (const TXmlAttribute &a : element.attributes)
        if (SameAsciiText(a.name, name))
            return a.value;
    return std::nullopt;
}

// A call sign that can name a log table and a file: Latin letters, digits and "/".
bool IsCallSign(const QString &call)
{
    // Static so the pattern is built once; anchored at both ends. CheckEntries upper-cases first,
    // so e.g. "UA3/DL1ABC" passes, "UA3-X" fails on the '-', and a 17-character call fails on
    // length.
    static const QRegularExpression pattern(QStringLiteral("^[A-Z0-9/]{1,16}$"));
    return pattern.match(call).hasMatch();
}

} // namespace

TContestFileGroup ReadFileGroup(const QString &path)
{
    TContestFileGroup result;
    TXmlElement root;
    // A read error leaves group and version empty and reports why in problem. A file that reads
    // but whose root is not contest_rules also returns an empty group and version, with no
    // problem, so ReadGroups lists it without a message.
    result.problem = ReadXmlFile(path, root);
    if (!result.problem.isEmpty() || root.name != QLatin1String("contest_rules"))
        return result;
    // Missing attributes become empty strings, not errors.
    result.group = AttributeAnyCase(root, QStringLiteral("name")).value_or(QString());
    result.version = AttributeAnyCase(root, QStringLiteral("version")).value_or(QString());
    return result;
}

QStringList ListContestTitles(const QString &path, QString *problem)
{
    TXmlElement root;
    // The error is handed back even when empty, so any earlier text in *problem is always
    // overwritten.
    const QString error = ReadXmlFile(path, root);
    if (problem)
        *problem = error;
    QStringList titles;
    if (!error.isEmpty())
        return titles;
    // Only direct children of the root are looked at.
    for (const TXmlElement &entry : root.children)
        if (const std::optional<QString> title = entry.Attribute(QStringLiteral("title")))
            titles << *title;
    return titles;
}

TContestInfo GetContestInfo(const QString &path, const QString &title)
{
    TXmlElement root;
    if (!ReadXmlFile(path, root).isEmpty())
        return {};
    // Each entry starts with a fresh info and all its attributes are scanned, so ID and URL are
    // picked up whether they come before or after the title.
    for (const TXmlElement &entry : root.children) {
        bool matches = false;
        TContestInfo info;
        for (const TXmlAttribute &a : entry.attributes) {
            const QString name = AsciiUpper(a.name);
            // Attribute names are compared upper-cased but the title value exactly. If an entry
            // has several title attributes, any matching one makes the entry match; a repeated ID
            // or URL keeps its last value.
            if (name == QLatin1String("TITLE") && a.value == title)
                matches = true;
            else if (name == QLatin1String("ID"))
                info.id = a.value;
            else if (name == QLatin1String("URL"))
                info.url = a.value;
        }
        if (matches)
            return info;
    }
    // No readable file or no matching title gives an empty id and url, which Params passes on
    // unchanged.
    return {};
}

QString TContestSelection::NoContestText()
{
    return QCoreApplication::translate("TContestSelection", "Не выбран контест");
}

QString TContestSelection::BackupQuestion()
{
    //: Followed by the name of the backup file
    return QCoreApplication::translate("TContestSelection",
                                       "Журнал связей будет очищен и сохранен в файле\r");
}

QString TContestSelection::RestartText()
{
    return QCoreApplication::translate("TContestSelection",
                                       "Программу надо выключить и\r\n включить заново");
}

TContestSelection::TContestSelection(TContestSelectionServices services, TPrompts &prompts)
    : m_services(std::move(services))
    , m_prompts(prompts)
{
    // A default clock is filled in here, so Confirm can call localNow without checking it.
    if (!m_services.localNow)
        m_services.localNow = [] { return QDateTime::currentDateTime(); };
}

QStringList TContestSelection::ReadGroups()
{
    QStringList problems;
    // The list is emptied and marked read before scanning, so EnsureGroups never scans again after
    // a scan that found nothing.
    m_groups.clear();
    m_groupsRead = true;
    // By name, as the directory listing of the original platform gives them: the order is the
    // same on every computer.
    const QStringList files =
        QDir(m_services.dataFolder)
            .entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &fileName : files) {
        // A file that fails to read still gets a line with an empty group, so there is one line
        // per *.xml file.
        const TContestFileGroup file = ReadFileGroup(Path(fileName));
        if (!file.problem.isEmpty())
            problems << file.problem;
        m_groups.append({fileName, file.group});
        if (file.version.isEmpty())
            continue;
        // E.g. "Rules.XML" with version "2" is kept under "rules.xml_version"; an unchanged
        // version causes no write.
        const QString key = fileName.toLower() + QStringLiteral("_version");
        // A config failure for one file is collected and the scan goes on with the next file.
        try {
            if (m_services.config->ConfigGet(key) != file.version)
                m_services.config->ConfigSet(key, file.version);
        } catch (const TKordvexError &error) {
            problems << error.Text();
        }
    }
    return problems;
}

void TContestSelection::EnsureGroups()
{
    // The first look-up scans the folder; later ones use the kept list until ReadGroups is called
    // again.
    if (!m_groupsRead)
        ReadGroups();
}

QStringList TContestSelection::GroupNames() const
{
    QStringList names;
    // Does not scan by itself: before ReadGroups or a look-up it returns an empty list.
    for (const TContestGroupLine &line : m_groups)
        names << line.group;
    return names;
}

QString TContestSelection::FindFileByGroup(const QString &group)
{
    EnsureGroups();
    // The first match wins, so of two files that declare the same group, only the earlier by name
    // is ever used.
    for (const TContestGroupLine &line : m_groups)
        if (line.group == group)
            return line.fileName;
    return {};
}

std::optional<QStringList> TContestSelection::TitlesOfGroup(const QString &group)
{
    if (group.isEmpty())
        return std::nullopt;
    const QString fileName = FindFileByGroup(group);
    if (fileName.isEmpty())
        return std::nullopt;
    QString problem;
    const QStringList titles = ListContestTitles(Path(fileName), &problem);
    // A read problem is shown, but the (empty) list is still returned, so a caller can tell "file
    // found, nothing read" from "no file" (nullopt).
    if (!problem.isEmpty())
        m_prompts.Inform(problem);
    return titles;
}

std::optional<TContestParams> TContestSelection::Params(const QString &group, const QString &title)
{
    if (group.isEmpty())
        return std::nullopt;
    TContestParams params;
    params.fileName = FindFileByGroup(group);
    if (params.fileName.isEmpty())
        return std::nullopt;
    // A title not found in the file still yields params, with an empty id and url; only a group
    // without a file gives nullopt.
    const TContestInfo info = GetContestInfo(Path(params.fileName), title);
    params.id = info.id;
    params.url = info.url;
    // The constant's caption and the mixed mode come from the rules holder, looked up by file and
    // id.
    params.txText = m_services.rules->GetTxText(params.fileName, params.id);
    params.mixedMode = m_services.rules->IsMixedMode(params.fileName, params.id);
    return params;
}

QString TContestSelection::BackupFileName(const QString &oldCall, const QString &oldContest,
                                          const QDateTime &when) const
{
    return LogBackupFileName(m_services.programFolder, oldCall, oldContest, when);
}

QString TContestSelection::CheckEntries(const TContestChoice &choice, const TContestParams &params,
                                        QString &call) const
{
    // call is filled before any check, so the caller always gets the normalised form, e.g. "
    // ua3abc " becomes "UA3ABC".
    call = choice.call.trimmed().toUpper();
    if (call.isEmpty())
        return QCoreApplication::translate("TContestSelection", "Не указан позывной (CALL).");
    if (!IsCallSign(call))
        return QCoreApplication::translate(
                   "TContestSelection",
                   "Позывной \"%1\" недопустим: в нем могут быть только латинские "
                   "буквы, цифры и знак /, не больше 16 знаков.")
            .arg(call);
    // Only this dialog sets the constant, and it clears the log: an empty one is caught here.
    if (!params.txText.isEmpty() && choice.constant.value_or(QString()).trimmed().isEmpty())
        return QCoreApplication::translate("TContestSelection", "Не заполнено поле \"%1\".")
            .arg(params.txText);
    // A constant the score functions cannot read would score every QSO of the contest wrong.
    if (choice.constant) {
        // Checked only when the field was shown, on the trimmed text that StoreChoice stores, so
        // the check and the stored value agree.
        const QString problem = m_services.rules->ConstantProblem(params.fileName, params.id,
                                                                  choice.constant->trimmed());
        if (!problem.isEmpty())
            return problem;
    }
    // The date and time matter only for typing in a finished log. This check comes before the mode
    // check, so writeLog 1 with a bad date reports the date.
    if (choice.writeLog == 1 && (!choice.firstQsoDate.isValid() || !choice.firstQsoTime.isValid()))
        return QCoreApplication::translate("TContestSelection",
                                           "Неверные дата и время первого QSO.");
    // Any writeLog other than 0 or 1 is refused here.
    if (choice.writeLog != 0 && choice.writeLog != 1)
        return QCoreApplication::translate("TContestSelection", "Не выбран режим работы.");
    // An empty text means every entry passed.
    return {};
}

void TContestSelection::StoreChoice(const TContestChoice &choice, const TContestParams &params,
                                    const QString &call)
{
    TConfigStore &config = *m_services.config;
    // Runs inside eraseLog's work, so a throwing write here is reported by Confirm as a failure
    // with the log kept.
    config.ConfigSet(QStringLiteral("MyCall"), call);
    config.ConfigSet(QStringLiteral("MyContest"), params.id);
    config.ConfigSet(QStringLiteral("MyContestName"), choice.title);
    config.ConfigSet(QStringLiteral("MyFileContest"), params.fileName);
    config.ConfigSetInt(QStringLiteral("MyWriteLog"), choice.writeLog);
    // When the field was not shown, the earlier MyConstanta stays. MyWorkMode is always
    // overwritten, with an empty value when no mode choice was shown.
    if (choice.constant)
        config.ConfigSet(QStringLiteral("MyConstanta"), choice.constant->trimmed());
    config.ConfigSet(QStringLiteral("MyWorkMode"), choice.workMode.value_or(QString()));
    // The first QSO's moment is stored as one text, date as yyyy.MM.dd and time as HH:mm joined by
    // a space, only for writeLog 1.
    if (choice.writeLog == 1)
        config.ConfigSet(QStringLiteral("MyWriteLogTime"),
                         choice.firstQsoDate.toString(QStringLiteral("yyyy.MM.dd")) +
                             QLatin1Char(' ') +
                             choice.firstQsoTime.toString(QStringLiteral("HH:mm")));
}

TContestSelection::Outcome TContestSelection::Confirm(const TContestChoice &choice)
{
    // Checked first, so no file is read for an incomplete choice.
    if (choice.title.isEmpty() || choice.group.isEmpty()) {
        m_prompts.Inform(NoContestText());
        return Outcome::Refused;
    }
    const std::optional<TContestParams> params = Params(choice.group, choice.title);
    // Params fails only when the group has no file in the list; the message names the data folder
    // in native separators.
    if (!params) {
        m_prompts.Inform(QCoreApplication::translate("TContestSelection",
                                                     "Файл группы \"%1\" не найден в папке %2.")
                             .arg(choice.group, QDir::toNativeSeparators(m_services.dataFolder)));
        return Outcome::Refused;
    }
    QString call;
    if (const QString problem = CheckEntries(choice, *params, call); !problem.isEmpty()) {
        m_prompts.Inform(problem);
        return Outcome::Refused;
    }

    TConfigStore &config = *m_services.config;
    TLogStore &log = *m_services.log;
    // The old call and contest name the backup file and the ADIF station; a setting never stored
    // reads as UnsetSettingText.
    const QString oldContest =
        config.ConfigGet(QStringLiteral("MyContest")).value_or(UnsetSettingText);
    const QString oldCall = config.ConfigGet(QStringLiteral("MyCall")).value_or(UnsetSettingText);
    // One moment is taken, used for the backup's name.
    const QDateTime now = m_services.localNow();

    // A log with QSOs is never cleared without asking, whatever the old call was; Cancel and a
    // backup that cannot be written both leave everything as it was, and so does a log that
    // cannot even be counted.
    int count = 0;
    try {
        count = log.QsoCount();
    } catch (const TKordvexError &error) {
        m_prompts.Inform(error.Text() +
                         QCoreApplication::translate("TContestSelection",
                                                     "\nКонтест не изменен, журнал сохранен."));
        return Outcome::Failed;
    }
    // An empty log is cleared without a question or a backup.
    if (count > 0) {
        const QString backup = BackupFileName(oldCall, oldContest, now);
        // Cancel is the default button; declining returns before anything is written.
        if (!m_prompts.ConfirmOkCancel(TPrompts::Kind::Warning, BackupQuestion() + backup,
                                       TPrompts::Default::Cancel))
            return Outcome::Cancelled;
        try {
            // The backup uses the old settings, including the previous MyFileContest, because
            // StoreChoice has not run yet.
            ExportAdif(log, backup, m_services.version,
                       AdifStationOf(Path(config.ConfigText(QStringLiteral("MyFileContest"))),
                                     oldContest, oldCall));
        } catch (const TKordvexError &error) {
            m_prompts.Inform(
                error.Text() +
                QCoreApplication::translate("TContestSelection",
                                            "\nЖурнал связей не сохранен и не очищен, контест не "
                                            "изменен."));
            return Outcome::Failed;
        }
    }

    // The settings and the cleared log go together or not at all.
    try {
        // StoreChoice runs as the work done along with the erase; a throw from either is reported
        // as Failed.
        m_services.eraseLog([&] { StoreChoice(choice, *params, call); });
    } catch (const TKordvexError &error) {
        m_prompts.Inform(error.Text() +
                         QCoreApplication::translate("TContestSelection",
                                                     "\nКонтест не изменен, журнал сохранен."));
        return Outcome::Failed;
    }

    // Rules are reloaded after the new settings are stored; a load problem is shown but the
    // outcome stays Chosen.
    const QString problem = m_services.rules->LoadContestRules();
    if (!problem.isEmpty())
        m_prompts.Inform(problem);
    // Without a restartNeeded service the restart text is always shown; with one, only when it
    // says the call change needs it.
    if (!m_services.restartNeeded || m_services.restartNeeded(oldCall, call))
        m_prompts.Inform(RestartText());
    return Outcome::Chosen;
}
