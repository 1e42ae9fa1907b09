#include "UpdateCheck.h"

#include "ConfigStore.h"
#include "Errors.h"
#include "Prompts.h"
#include "UpdateFiles.h"
#include "UpgradeThread.h"
#include "Version.h"

#include <QCoreApplication>
#include <QDir>
#include <utility>

QUrl UpdateServerUrl(const TConfigStore &config, const std::optional<QString> &instead)
{
    std::optional<QString> stored = instead;
    if (!stored) {
        try {
            stored = config.ConfigGet(QStringLiteral("UpdateUrl"));
        } catch (const TStoreError &) {
            return {}; // no check when the setting cannot be read
        }
    }
    const QString text = stored.value_or(DefaultUpdateUrl).trimmed();
    if (text.isEmpty())
        return {};
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return {};
    url.setQuery(QString());
    url.setFragment(QString());
    // The folder of update.xml: the files are named relative to it.
    if (!url.path().endsWith(QLatin1Char('/')))
        url.setPath(url.path() + QLatin1Char('/'));
    return url;
}

QString UpdateUserAgent(const QString &version, const QString &myCall)
{
    return QStringLiteral("KORDVEX ver-") + version + QStringLiteral(" [") + myCall +
           QStringLiteral("]");
}

TUpdateCheck::TUpdateCheck(TConfigStore &config, const TFolders &folders, TPrompts &prompts,
                           TUpdateOptions options, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_folders(folders)
    , m_prompts(prompts)
    , m_options(std::move(options))
{}

TUpdateCheck::~TUpdateCheck() = default;

bool TUpdateCheck::Start()
{
    if (m_worker)
        return false; // one check per run
    CleanUpdateLeftovers(m_folders);
    StoreContestVersions(m_config, m_folders.dataFolder);
    StoreCountryFileVersion(m_config, m_folders.dataFolder);
    const QUrl server = UpdateServerUrl(m_config, m_options.server);
    if (server.isEmpty())
        return false;

    TUpgradeSettings settings;
    settings.server = server;
    settings.userAgent = UpdateUserAgent(ProgramVersion(), m_options.myCall);
    settings.programFolder = m_folders.programFolder;
    settings.startDelayMs = m_options.startDelayMs;
    settings.fileDelayMs = m_options.fileDelayMs;
    settings.timeoutMs = m_options.timeoutMs;
    settings.maxFileBytes = m_options.maxFileBytes;
    m_worker = std::make_unique<TUpgradeThread>(settings);
    connect(m_worker.get(), &TUpgradeThread::ListRead, this, &TUpdateCheck::ListRead);
    connect(m_worker.get(), &TUpgradeThread::Status, this, &TUpdateCheck::Status);
    connect(m_worker.get(), &TUpgradeThread::FileFetched, this,
            [this](const QString &name, const QByteArray &sha256) {
                m_fileList << name;
                m_fileSha256 << sha256;
                emit FileFetched(name);
            });
    connect(m_worker.get(), &TUpgradeThread::Finished, this, &TUpdateCheck::WorkerFinished);
    m_running = true;
    m_worker->Start();
    return true;
}

qint64 TUpdateCheck::Progress() const
{
    return m_worker ? m_worker->Progress() : 0;
}

void TUpdateCheck::ListRead(const TUpdateList &list)
{
    const TUpdatePlan plan = PlanUpdate(list, m_config, m_folders);
    m_notices = plan.notices;
    m_noticeVersion = plan.noticeVersion;
    for (const QString &text : list.refused + plan.leftOut)
        emit Status(text);
    m_worker->Fetch(plan.fetch);
}

void TUpdateCheck::WorkerFinished()
{
    m_running = false;
    ShowNotices();
    emit Ended();
}

void TUpdateCheck::ShowNotices()
{
    if (m_notices.isEmpty())
        return;
    try {
        m_config.ConfigSet(QStringLiteral("message_version"), m_noticeVersion);
    } catch (const TKordvexError &) {
        // Shown again at the next start: better twice than never.
    }
    m_prompts.Inform(m_notices);
    m_notices.clear();
}

bool TUpdateCheck::InstallDialog()
{
    if (m_fileList.isEmpty())
        return false;
    const QStringList names = std::exchange(m_fileList, {});
    const QList<QByteArray> sums = std::exchange(m_fileSha256, {});
    if (!m_prompts.ConfirmOkCancel(
            TPrompts::Kind::Warning,
            QCoreApplication::translate("TUpdateCheck",
                                        "Загруженны обновления !\rБудем обновляться ?")))
        return false; // the downloads wait as .tmp files until the next start clears them
    bool installed = true;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString &name = names[i];
        if (InstallFile(m_folders, name, sums[i]))
            continue;
        installed = false;
        const QString shown = IsContestFileName(name)
                                  ? QDir::toNativeSeparators(InstalledPathOf(m_folders, name))
                                  : name;
        m_prompts.Inform(QCoreApplication::translate("TUpdateCheck", "Oops, ошибка обновления\r") +
                         shown);
    }
    return installed && m_prompts.ConfirmOkCancel(
                            TPrompts::Kind::Warning,
                            QCoreApplication::translate(
                                "TUpdateCheck",
                                "Обновления установленны.\rНеобходимо перезапустить программу."));
}
