/*
 * Keeps one TRules object alive for the program and rebuilds it from the configuration store and a
 * contest file in the data folder. The log sources set on the holder form a stack: the last one
 * set and not dropped is handed to the current rules and to every rules object built later.
 * LoadContestRules reads the station settings and the contest choice, then loads the definition.
 * It replaces the rules and emits RulesReplaced, gathering each problem into one text instead of
 * throwing. The selection dialog's look-ups read contest files directly, each behind the same
 * file-name check.
 */
#include "RulesHolder.h"

#include "CallLookup.h"
#include "ConfigStore.h"
#include "ContestFile.h"
#include "Errors.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// A contest file is a plain name inside the data folder: the setting must not lead elsewhere.
bool IsPlainFileName(const QString &name)
{
    // The pattern matches any slash, backslash or colon anywhere, or a whole name of "." or "..".
    // So "cq.txt" passes, while "../x.txt", "sub/x.txt", "C:x.txt" and ".." are refused, as is an
    // empty name.
    static const QRegularExpression forbidden(QStringLiteral(R"([/\\:]|^\.\.?$)"));
    return !name.isEmpty() && !forbidden.match(name).hasMatch();
}

} // namespace

TRulesHolder::TRulesHolder(const TConfigStore &config, const TCallLookup &lookup,
                           const QString &dataFolder, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_lookup(lookup)
    , m_dataFolder(dataFolder)
    , m_rules(std::make_unique<TRules>(TStationSettings{}, TContestDefinition{}, nullptr, lookup))
{}

TRulesHolder::~TRulesHolder() = default;

void TRulesHolder::SetLogSource(const TLogSource *log)
{
    // Removing first keeps each log in the list at most once. A log that is set again moves to the
    // end, where it becomes the one read.
    m_logs.removeAll(log);
    if (log)
        m_logs.append(log);
    // The rules read the newest remaining log; with none left they read an empty one.
    m_rules->SetLogSource(m_logs.isEmpty() ? nullptr : m_logs.constLast());
}

void TRulesHolder::DropLogSource(const TLogSource *log)
{
    // Dropping a log that is not the last leaves the log read unchanged; dropping the last falls
    // back to the one set before it.
    m_logs.removeAll(log);
    m_rules->SetLogSource(m_logs.isEmpty() ? nullptr : m_logs.constLast());
}

QString TRulesHolder::LoadContestRules()
{
    QStringList problems;
    // Absent settings read as empty texts; one that cannot be read is told, and read as empty.
    auto text = [&](const char *name) {
        try {
            return m_config.ConfigText(QLatin1String(name));
        } catch (const TStoreError &error) {
            problems << QStringLiteral("Настройка %1 не прочитана (%2).")
                            .arg(QLatin1String(name), error.Text());
            return QString();
        }
    };
    // An integer setting that cannot be read becomes 0, so a broken NetworkMode reads as no
    // network and a broken MyWriteLog as ordinary logging.
    auto integer = [&](const char *name) {
        try {
            return m_config.ConfigGetInt(QLatin1String(name));
        } catch (const TKordvexError &error) {
            problems << QCoreApplication::translate("TRulesHolder",
                                                    "Настройка %1 не прочитана (%2), взято 0.")
                            .arg(QLatin1String(name), error.Text());
            return 0;
        }
    };

    TStationSettings station;
    station.NetworkIpSrv = text("NetworkIpSrv");
    station.NetworkTrx = text("NetworkTrx");
    station.NetworkMode = integer("NetworkMode");
    station.WriteLogMode = quint8(integer("MyWriteLog"));
    station.Constant = text("MyConstanta");
    station.MyCall = text("MyCall");
    station.ContestName = text("MyContestName");
    station.WorkMode = text("MyWorkMode");

    std::optional<QString> file, id;
    bool readable = true;
    // If either read fails, the store failure is reported once, as an unreadable contest choice.
    try {
        file = m_config.ConfigGet(QStringLiteral("MyFileContest"));
        id = m_config.ConfigGet(QStringLiteral("MyContest"));
    } catch (const TStoreError &) {
        readable = false;
    }
    TContestDefinition contest;
    // A load is tried, or a failure reported, only when the store failed or when both settings
    // exist and a file name is given. With no contest chosen, the defaults stay and nothing is
    // reported.
    if (!readable || (file && id && !file->isEmpty())) {
        QString error;
        if (!readable) {
            error = QCoreApplication::translate(
                "TRulesHolder", "Не удалось прочитать из базы данных, какой контест выбран.");
        } else if (!IsPlainFileName(*file)) {
            error = QCoreApplication::translate("TRulesHolder",
                                                "Имя файла контеста \"%1\" недопустимо.")
                        .arg(*file);
        } else {
            // The own call's country supplies the continent, prefix and zones, which are passed to
            // LoadContestDefinition together with the operator's constant.
            const CountryInfo own = m_lookup.LookupCountry(station.MyCall);
            error = LoadContestDefinition(m_dataFolder + *file, *id,
                                          {own.Cont, own.Prefix, station.Constant, own.CQ, own.ITU},
                                          contest);
        }
        // Any error adds a second line telling the operator that points and multipliers are not
        // counted; the contest stays at its defaults.
        if (!error.isEmpty())
            problems << error
                     << QCoreApplication::translate(
                            "TRulesHolder", "Правила контеста не загружены: очки и множители не "
                                            "считаются.");
    }
    // The old rules object is replaced even when loading failed, so references to it become
    // invalid here. The worked values start empty, and listeners rebuild them on RulesReplaced.
    m_rules = std::make_unique<TRules>(std::move(station), std::move(contest),
                                       m_logs.isEmpty() ? nullptr : m_logs.constLast(), m_lookup);
    emit RulesReplaced();
    // Problems are joined one per line; an empty result means there is nothing to report.
    return problems.join(QLatin1Char('\n'));
}

QString TRulesHolder::GetTxText(const QString &fileName, const QString &id) const
{
    return IsPlainFileName(fileName) ? ::GetTxText(m_dataFolder + fileName, id) : QString();
}

bool TRulesHolder::IsMixedMode(const QString &fileName, const QString &id) const
{
    return IsPlainFileName(fileName) && ::IsMixedMode(m_dataFolder + fileName, id);
}

QString TRulesHolder::ConstantProblem(const QString &fileName, const QString &id,
                                      const QString &constant) const
{
    // The definition is loaded here without the own country data. A file that cannot be loaded
    // gives an empty answer.
    TContestDefinition contest;
    if (!IsPlainFileName(fileName) ||
        !LoadContestDefinition(m_dataFolder + fileName, id, {}, contest).isEmpty())
        return {};
    return contest.ScoreList.ConstantProblem(constant);
}
