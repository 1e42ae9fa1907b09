#include "Station.h"

#include "Adif.h"
#include "BoardForm.h"
#include "CallPartial.h"
#include "CatControl.h"
#include "ClusterForm.h"
#include "ContestReportInfo.h"
#include "CwGenForm.h"
#include "CwMessages.h"
#include "Errors.h"
#include "HamlibRig.h"
#include "LogBackups.h"
#include "LogQsoForm.h"
#include "MainForm.h"
#include "Network.h"
#include "NewQsoForm.h"
#include "Prompts.h"
#include "ScpForm.h"
#include "SelContForm.h"
#include "SetupForm.h"
#include "SqlFollow.h"
#include "SqlServer.h"
#include "UpdateFiles.h"
#include "UpdateForm.h"
#include "Version.h"

#include <QCoreApplication>
#include <QDir>
#include <QScreen>

TStation::TStation(const TFolders &folders, TPrompts &prompts)
    : m_folders(folders)
    , m_prompts(prompts)
    , m_ini(folders.programFolder + QStringLiteral("kordvex.ini"))
    , m_database(folders)
    , m_config(m_database)
    , m_log(m_database)
    , m_operators(m_database)
    , m_lookup(m_database)
    , m_rules(m_config, m_log, m_lookup, folders.dataFolder)
    , m_book(m_database, m_log, m_rules)
{}

TStation::~TStation()
{
    // A last copy of the log, while everything it needs is there.
    if (m_backups)
        m_backups->BackupNow();
    // Windows first: they keep their places in the INI file and hold the log and the rules.
    m_updateForm.reset(); // stops a check under way
    m_scpForm.reset();
    m_mainForm.reset();
    m_boardForm.reset();
    m_clusterForm.reset();
    m_logForm.reset();
    m_cwGenForm.reset();
    m_newQsoForm.reset();
    m_cat.reset();
    m_sqlFollow.reset();
    m_network.reset();
    m_backups.reset();
    m_ini.Sync();
}

bool TStation::Start()
{
    const QString version = ProgramVersion();
    const bool placed = m_ini.Value(QStringLiteral("NEWQSO"), QStringLiteral("Left")).isValid();
    m_databaseOpen = m_database.OpenDatabase(m_prompts);
    if (m_databaseOpen) {
        const QString problem = m_rules.LoadContestRules();
        if (!problem.isEmpty())
            m_prompts.Inform(problem);
        if (m_config.ConfigGet(QStringLiteral("NetworkMode")) == QLatin1String("3"))
            ConnectSqlServerLog();
        // The log and what the rules have worked from it; a log that cannot be read whole is
        // reported, and no change is taken until it can be.
        RunShowingFailure(m_prompts, [&] { m_book.Load(); });
        // The group's log takes the place of the station's own: a copy of that first, or the
        // station stays on its own log.
        if (m_sqlFollow && m_sqlFollow->StartReplacesBook() &&
            !RunShowingFailure(m_prompts, [&] { BackupLogBeside(); }))
            m_sqlFollow.reset();
        CreateEntryWindow();
        if (m_sqlFollow) {
            m_network->SetSqlServerReached(true);
            TNewQsoForm *entry = m_newQsoForm.get();
            QObject::connect(m_sqlFollow.get(), &TSqlFollow::Problem, entry,
                             [this](const QString &text) {
                                 m_network->SetSqlServerReached(false);
                                 emit m_network->Status(text);
                             });
            QObject::connect(m_sqlFollow.get(), &TSqlFollow::Restored, entry,
                             [this] { m_network->SetSqlServerReached(true); });
            m_sqlFollow->Start();
        }
        CreateCwWindow();
        m_logForm = std::make_unique<TLogQsoForm>(m_book, m_rules, m_ini, m_prompts);
        m_logForm->show();
        CreateScpWindow();
        RunShowingFailure(
            m_prompts, [&] { m_config.ConfigSet(QStringLiteral("kordvex.exe_version"), version); });
    }
    TMainFormServices services;
    if (m_databaseOpen) {
        services.log = &m_book;
        services.operators = &m_operators;
        services.newContestDialog = [this](QWidget *owner) -> QDialog * {
            TContestSelectionServices selection;
            selection.database = &m_database;
            selection.config = &m_config;
            selection.log = &m_log;
            selection.eraseLog = [this](const std::function<void()> &alongWith) {
                m_book.Erase(alongWith);
            };
            selection.rules = &m_rules;
            selection.programFolder = m_folders.programFolder;
            selection.dataFolder = m_folders.dataFolder;
            selection.version = ProgramVersion();
            return new TSelContForm(selection, m_prompts, m_ini, owner);
        };
        services.setupDialog = [this](QWidget *owner) -> QDialog * {
            TSetupServices setup;
            setup.trxNames = CatTrxNames();
            auto *dialog = new TSetupForm(m_config, m_rules, m_ini, m_prompts, setup, owner);
            if (m_newQsoForm)
                QObject::connect(dialog, &TSetupForm::NetworkUpdate, m_newQsoForm.get(),
                                 &TNewQsoForm::NetworkUpdate);
            return dialog;
        };
    }
    services.reportContext = [this] { return ReportContext(); };
    m_mainForm = std::make_unique<TMainForm>(version, m_ini, m_prompts, std::move(services));
    QObject::connect(m_mainForm.get(), &TMainForm::ExitRequested, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    QObject::connect(m_mainForm.get(), &TMainForm::FileMenuOpening, m_mainForm.get(),
                     [this] { RestoreMinimisedWindows(); });
    if (m_newQsoForm) {
        m_mainForm->SetEntryWindowPresent(true);
        QObject::connect(m_mainForm.get(), &TMainForm::FocusEntryWindowRequested,
                         m_newQsoForm.get(), &TNewQsoForm::TakeFocus);
        QObject::connect(m_newQsoForm.get(), &TNewQsoForm::Activated, m_newQsoForm.get(),
                         [this] { RestoreMinimisedWindows(); });
    }
    if (m_databaseOpen) {
        // The board waits hidden until the operator asks for it.
        m_boardForm = std::make_unique<TBoardForm>(m_book, m_rules, m_ini, m_prompts);
        TBoardForm *board = m_boardForm.get();
        board->SetClock([this] { return m_clock.CurrentQsoClock(); });
        StartBackups(*board);
        QObject::connect(m_mainForm.get(), &TMainForm::BoardRequested, board, [board] {
            board->show();
            board->raise();
            board->activateWindow();
        });
        // The rules' current band and mode tell no one when they change: the entry window does.
        QObject::connect(m_newQsoForm.get(), &TNewQsoForm::BandModeChanged, board,
                         &TBoardForm::RefreshBoard);
        CreateClusterWindow();
    }
    if (!placed)
        PlaceWindowsFirstTime();
    return m_databaseOpen;
}

void TStation::StartBackups(TBoardForm &board)
{
    m_backups = std::make_unique<TLogBackups>(
        m_book, m_folders.dataFolder + QStringLiteral("backups"), ProgramVersion());
    // A full data disk must not cost the last copy at exit: the home folder is usually on
    // another file system, or has room kept for its user.
    m_backups->SetFallbackFolder(QDir::homePath() + QStringLiteral("/kordvex-backups"));
    auto name = [this] {
        m_backups->SetNames(m_rules.Rules().MyCall(),
                            m_config.ConfigText(QStringLiteral("MyContest")));
    };
    name();
    QObject::connect(&m_rules, &TRulesHolder::RulesReplaced, m_backups.get(), name);
    QObject::connect(m_backups.get(), &TLogBackups::BackedUp, &board,
                     [&board](const QString &, const QDateTime &when) {
                         board.ShowBackupState(BackupStatusText(when), false);
                     });
    QObject::connect(m_backups.get(), &TLogBackups::Failed, &board,
                     [&board](const QString &text) { board.ShowBackupState(text, true); });
    // Minutes between copies: the setting, ten when it is not set or not a number.
    bool ok = false;
    const int minutes = m_config.ConfigGet(QStringLiteral("BackupMinutes")).toInt(&ok);
    m_backups->Start(ok ? minutes : TLogBackups::DefaultMinutes);
}

void TStation::StartUpdateCheck()
{
    if (!m_databaseOpen)
        return;
    // The program's own version under the name of its file on this system, besides the key
    // that start-up keeps for every system.
    RunShowingFailure(
        m_prompts, [&] { m_config.ConfigSet(VersionKeyOf(ProgramFileName()), ProgramVersion()); });
    TUpdateOptions options;
    options.myCall = m_rules.Rules().MyCall();
    options.server = m_updateServer;
    m_updateForm = std::make_unique<TUpdateForm>(m_config, m_folders, m_prompts, options);
    QObject::connect(m_updateForm.get(), &TUpdateForm::RestartRequested, qApp,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    // At the left edge, 1000 pixels down, or as low as the screen allows.
    const QRect screen = m_updateForm->screen()->availableGeometry();
    m_updateForm->move(
        screen.left(),
        std::min(screen.top() + 1000, screen.bottom() - m_updateForm->frameGeometry().height()));
    m_updateForm->show();
    m_updateForm->Start();
}

void TStation::CreateScpWindow()
{
    // The known calls: the call list of the data folder (a newer one dropped there is read at
    // the next start) and the log's calls, kept up with every change.
    m_callPartial = std::make_unique<TCallPartial>();
    m_callPartial->LoadCallList(m_folders.dataFolder + CallListFileName);
    auto logCalls = [this] {
        QStringList calls;
        for (const TQso &q : m_book.Qsos())
            calls << q.CALS;
        m_callPartial->SetLogCalls(calls);
    };
    logCalls();
    QObject::connect(&m_book, &TLogBook::LogChanged, m_newQsoForm.get(),
                     [this, logCalls](const TLogChange &change) {
                         if (change.kind == TLogChange::Kind::Appended)
                             m_callPartial->AddLogCall(change.after.CALS);
                         else
                             logCalls();
                     });
    auto isRepeat = [this](const QString &call) {
        TQso q;
        q.CALS = call;
        q.DT = m_clock.QsoNow();
        q.FREQ = BandFrequency(m_rules.Rules().CurBand());
        q.MODE = quint8(m_rules.Rules().CurMode());
        return m_rules.Rules().FindRepeat(q) != 0;
    };
    m_scpForm = std::make_unique<TScpForm>(*m_callPartial, isRepeat, m_ini);
    QObject::connect(m_newQsoForm.get(), &TNewQsoForm::CallTyped, m_scpForm.get(),
                     &TScpForm::ShowFor);
    QObject::connect(m_scpForm.get(), &TScpForm::CallChosen, m_newQsoForm.get(),
                     &TNewQsoForm::TakeCall);
    m_scpForm->show();
}

void TStation::CreateClusterWindow()
{
    // The cluster window waits hidden too; a spot chosen there goes to the entry window.
    m_clusterForm = std::make_unique<TClusterForm>(m_database, m_rules, m_clock, m_ini);
    TClusterForm *cluster = m_clusterForm.get();
    QObject::connect(m_mainForm.get(), &TMainForm::ClusterRequested, cluster, [cluster] {
        cluster->show();
        cluster->raise();
        cluster->activateWindow();
    });
    TNewQsoForm *entry = m_newQsoForm.get();
    QObject::connect(cluster, &TClusterForm::SpotChosen, entry, &TNewQsoForm::TakeSpot);
    // What a spot is worth follows the band, the mode and the log.
    QObject::connect(entry, &TNewQsoForm::BandModeChanged, cluster,
                     &TClusterForm::StationBandChanged);
    QObject::connect(&m_book, &TLogBook::LogChanged, cluster, &TClusterForm::StationBandChanged);
}

void TStation::RestoreMinimisedWindows()
{
    for (QWidget *window : std::initializer_list<QWidget *>{m_mainForm.get(), m_newQsoForm.get(),
                                                            m_logForm.get(), m_boardForm.get(),
                                                            m_cwGenForm.get(), m_clusterForm.get()})
        if (window && window->isVisible() && window->isMinimized())
            window->showNormal();
}

void TStation::PlaceWindowsFirstTime()
{
    // Until the operator has put them somewhere, the windows stand beside and below each other
    // instead of on top of each other: tool bar, entry window and log view down the left; the CW
    // generator and below it the board to their right.
    constexpr int Gap = 36; // room for a title bar
    const int top = m_mainForm->frameGeometry().height() + Gap;
    int y = top;
    int right = m_mainForm->width();
    for (QWidget *window :
         std::initializer_list<QWidget *>{m_newQsoForm.get(), m_logForm.get(), m_scpForm.get()}) {
        if (!window)
            continue;
        window->move(0, y);
        y += window->height() + Gap;
        right = std::max(right, window->width());
    }
    y = top;
    for (QWidget *window : std::initializer_list<QWidget *>{m_cwGenForm.get(), m_boardForm.get()}) {
        if (!window)
            continue;
        window->move(right + 10, y);
        y += window->height() + Gap;
    }
    // The cluster window beside the CW generator where the screen has room, else below it.
    if (m_clusterForm && m_cwGenForm) {
        const QRect screen = m_cwGenForm->screen()->availableGeometry();
        const int x = m_cwGenForm->x() + m_cwGenForm->frameGeometry().width() + 10;
        if (x + m_clusterForm->frameGeometry().width() <= screen.right())
            m_clusterForm->move(x, top);
        else
            m_clusterForm->move(right + 10, std::min(m_cwGenForm->y() + m_cwGenForm->height() + Gap,
                                                     screen.bottom() - m_clusterForm->height()));
    }
}

void TStation::CreateCwWindow()
{
    m_cwGenForm = std::make_unique<TCwGenForm>(m_config, m_ini, m_prompts);
    TCwGenForm *cw = m_cwGenForm.get();
    TNewQsoForm *entry = m_newQsoForm.get();
    cw->SetMyCall(m_rules.Rules().MyCall());
    QObject::connect(&m_rules, &TRulesHolder::RulesReplaced, cw,
                     [this, cw] { cw->SetMyCall(m_rules.Rules().MyCall()); });
    // The entry window's CW requests, and the cut-number switches both windows use.
    QObject::connect(entry, &TNewQsoForm::CwRequested, cw, &TCwGenForm::CwRequest);
    QObject::connect(cw, &TCwGenForm::CutNumbersChanged, entry, &TNewQsoForm::SetCutNumbers);
    entry->SetCutNumbers(cw->Messages().CutNumbers());
    cw->show();
}

void TStation::CreateEntryWindow()
{
    m_newQsoForm = std::make_unique<TNewQsoForm>(m_rules, m_book, m_lookup, m_config, m_clock,
                                                 m_ini, m_prompts);
    TNewQsoForm *form = m_newQsoForm.get();
    // A new contest brings its own title and exchange.
    QObject::connect(&m_rules, &TRulesHolder::RulesReplaced, form, [form] {
        form->ReOpen();
        form->RefreshTxText();
    });
    m_network = std::make_unique<TNetwork>(m_book, m_database, m_networkPort);
    m_network->SetListenAddress(m_listenAddress);
    // A log is never erased for a reception without a copy of it beside the program.
    m_network->SetBackup([this] { return BackupLogBeside(); });
    form->AttachNetwork(*m_network);
    form->show();
    StartCat();
}

QString TStation::BackupLogBeside()
{
    const TReportContext context = ReportContext();
    const QString fileName = LogBackupFileName(context.programFolder, context.configuredCall,
                                               context.contestId, QDateTime::currentDateTime());
    ExportAdif(m_log, fileName, context.version,
               AdifStationOf(context.contestFile, context.contestId, context.configuredCall));
    return fileName;
}

void TStation::StartCat()
{
    m_cat = std::make_unique<TCatControl>();
    m_newQsoForm->AttachCat(*m_cat);
    const QString port = m_config.ConfigGet(QStringLiteral("CatPortName"));
    if (port == TConfigStore::Absent || port == TConfigStore::Failed ||
        port == QLatin1String("..."))
        return;
    m_cat->Start(m_config.ConfigGet(QStringLiteral("CatTRXName")), port,
                 CatPortSettingsOf(m_config));
}

void TStation::ConnectSqlServerLog()
{
    // Only what is stored is used; the server's address may carry its port ("host:3307").
    auto stored = [this](const char *key) { return m_config.ConfigText(QLatin1String(key)); };
    TSqlServerLogin login;
    login.host = stored("NetworkIpSrv").trimmed();
    const qsizetype colon = login.host.lastIndexOf(QLatin1Char(':'));
    if (colon > 0) {
        bool ok = false;
        const int port = login.host.mid(colon + 1).toInt(&ok);
        if (ok && port > 0 && port < 65536) {
            login.port = port;
            login.host.truncate(colon);
        }
    }
    login.user = stored("NetworkUser");
    login.password = stored("NetworkPass");
    // Every statement to the server runs on the follower's own thread; only this first
    // connection is waited for, before the windows exist, and no longer than its time-outs.
    auto follow = std::make_unique<TSqlFollow>(login, stored("MyCall"), m_book);
    QString problem;
    if (!follow->Open(problem)) {
        // The station goes on with its own log; the indicator shows "SQL" in red.
        m_prompts.Inform(problem);
        return;
    }
    m_sqlFollow = std::move(follow);
}

TReportContext TStation::ReportContext() const
{
    const TRules &rules = m_rules.Rules();
    TReportContext context;
    context.version = ProgramVersion();
    context.programFolder = m_folders.programFolder;
    context.configuredCall = m_config.ConfigGet(QStringLiteral("MyCall"));
    context.rulesCall = rules.MyCall();
    context.contestName = rules.ContestName();
    context.contestFile =
        m_folders.dataFolder + m_config.ConfigGet(QStringLiteral("MyFileContest"));
    context.contestId = m_config.ConfigGet(QStringLiteral("MyContest"));
    context.networkMode = rules.NetworkMode();
    context.ermakReport = rules.ErmakFlag();
    return context;
}
