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
#include "FormState.h"
#include "HamlibRig.h"
#include "InfoBoard.h"
#include "LogBackups.h"
#include "LogQsoForm.h"
#include "LogWriter.h"
#include "MainForm.h"
#include "NeededForm.h"
#include "Network.h"
#include "NewQsoForm.h"
#include "Prompts.h"
#include "ReportFiles.h"
#include "ScoreFeed.h"
#include "ScpForm.h"
#include "SelContForm.h"
#include "SetupForm.h"
#include "SqlFollow.h"
#include "SqlServer.h"
#include "TeamLink.h"
#include "UpdateFiles.h"
#include "UpdateForm.h"
#include "Version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <QSysInfo>

TStation::TStation(const TFolders &folders, TPrompts &prompts)
    : m_folders(folders)
    , m_prompts(prompts)
    , m_ini(IniFileName(folders))
    , m_database(folders)
    , m_config(m_database)
    , m_log(m_database)
    , m_operators(m_database)
    , m_lookup(m_database)
    , m_rules(m_config, m_lookup, folders.dataFolder)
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
    m_neededForm.reset();
    m_clusterForm.reset();
    m_logForm.reset();
    m_cwGenForm.reset();
    m_newQsoForm.reset();
    m_cat.reset();
    m_teamLink.reset();
    m_backups.reset();
    // What the writer holds reaches the disk before the program ends.
    m_log.SetWriter(nullptr);
    m_writer.reset();
    m_ini.Sync();
}

bool TStation::Start()
{
    const QString version = ProgramVersion();
    const bool placed = m_ini.Value(QStringLiteral("NEWQSO"), QStringLiteral("Left")).isValid();
    // A file of an older schema keeps its log as ADIF beside it before it is brought up to date.
    m_database.SetLogCopyWriter(
        [this, version](const QString &fileName) { ExportAdif(m_log, fileName, version); });
    m_databaseOpen = m_database.OpenDatabase(m_prompts);
    if (m_databaseOpen) {
        m_writer = std::make_unique<TLogWriter>(m_database.FileName());
        m_infoBoard = std::make_unique<TInfoBoard>(m_book);
        QObject::connect(&m_book, &TLogBook::LogChanged, m_infoBoard.get(),
                         &TInfoBoard::LogChanged);
        m_log.SetWriter(m_writer.get());
        const QString problem = m_rules.LoadContestRules();
        if (!problem.isEmpty())
            m_prompts.Inform(problem);
        // The team link of the network setting; the group's log on a SQL server is connected
        // before the log is loaded.
        const bool sqlServer =
            m_config.ConfigText(QStringLiteral("NetworkMode")) == QLatin1String("3");
        m_teamLink = MakeTeamLink(sqlServer ? TTeamLink::ModeSqlServer : TTeamLink::ModeNone);
        bool following = sqlServer && ConnectSqlServerLog(*SqlFollow());
        // The log and what the rules have worked from it; a log that cannot be read whole is
        // reported, and no change is taken until it can be.
        RunShowingFailure(m_prompts, [&] { m_book.Load(); });
        // The group's log takes the place of the station's own: a copy of that first, or the
        // station stays on its own log (with a link that follows nothing).
        if (following && SqlFollow()->StartReplacesBook() &&
            !RunShowingFailure(m_prompts, [&] { BackupLogBeside(); })) {
            following = false;
            m_teamLink = MakeTeamLink(TTeamLink::ModeSqlServer);
        }
        CreateEntryWindow();
        if (following)
            SqlFollow()->Start();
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
            // The new contest works at once; only a log on a SQL server, which is the table of
            // the call the program started with, needs a restart for another call.
            selection.restartNeeded = [this](const QString &oldCall, const QString &newCall) {
                return SqlServerFlag() && oldCall.toUpper() != newCall.toUpper();
            };
            auto *dialog = new TSelContForm(selection, m_prompts, m_ini, owner);
            // A contest chosen: the operator goes on typing calls, not in the tool bar.
            if (m_newQsoForm)
                QObject::connect(dialog, &QDialog::accepted, m_newQsoForm.get(),
                                 &TNewQsoForm::TakeFocus);
            return dialog;
        };
        services.setupDialog = [this](QWidget *owner) -> QDialog * {
            TSetupServices setup;
            setup.trxNames = CatTrxNames();
            auto *dialog = new TSetupForm(m_config, m_rules, m_ini, m_prompts, setup, owner);
            if (m_newQsoForm) {
                QObject::connect(dialog, &TSetupForm::NetworkUpdate, m_newQsoForm.get(),
                                 [this] { NetworkUpdate(); });
                QObject::connect(dialog, &TSetupForm::EnterSendsUpdate, m_newQsoForm.get(),
                                 &TNewQsoForm::LoadEnterSends);
            }
            if (m_scoreFeed)
                QObject::connect(dialog, &TSetupForm::ScoreboardUpdate, m_scoreFeed.get(), [this] {
                    m_scoreFeed->Apply(TScoreboardSettings::Read(m_config));
                });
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
        m_boardForm = std::make_unique<TBoardForm>(*m_infoBoard, m_book, m_rules, m_ini, m_prompts);
        TBoardForm *board = m_boardForm.get();
        board->SetClock([this] { return m_clock.CurrentQsoClock(); });
        board->ShowCountryFile(m_lookup.CountryFileVersion());
        StartBackups(*board);
        StartScoreFeed(*board);
        QObject::connect(m_mainForm.get(), &TMainForm::BoardRequested, board, [board] {
            board->show();
            board->raise();
            board->activateWindow();
        });
        // The rules' current band and mode tell no one when they change: the entry window does.
        QObject::connect(m_newQsoForm.get(), &TNewQsoForm::BandModeChanged, board,
                         &TBoardForm::RefreshBoard);
        CreateClusterWindow();
        CreateNeededWindow();
        QObject::connect(m_mainForm.get(), &TMainForm::CallHistoryRequested, m_newQsoForm.get(),
                         [this] { ChooseCallHistory(); });
    }
    if (!placed)
        PlaceWindowsFirstTime();
    if (m_scpForm)
        m_scpForm->show();
    // The board and the cluster window come back if they were open when the program ended.
    if (m_boardForm && FormState::WasOpen(m_ini, QStringLiteral("BOARD")))
        m_boardForm->show();
    if (m_clusterForm && FormState::WasOpen(m_ini, QStringLiteral("CLUSTER")))
        m_clusterForm->show();
    if (m_neededForm && FormState::WasOpen(m_ini, QStringLiteral("NEEDED")))
        m_neededForm->show();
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
        // The contest and the call in every record, as the File menu's export writes them.
        const TReportContext context = ReportContext();
        m_backups->SetStation(
            AdifStationOf(context.contestFile, context.contestId, context.configuredCall));
    };
    name();
    QObject::connect(&m_rules, &TRulesHolder::RulesReplaced, m_backups.get(), name);
    QObject::connect(m_backups.get(), &TLogBackups::BackedUp, &board,
                     [&board](const QString &, const QDateTime &when) {
                         board.ShowBackupState(BackupStatusText(when), false);
                     });
    QObject::connect(m_backups.get(), &TLogBackups::Failed, &board,
                     [&board](const QString &text) { board.ShowBackupState(text, true); });
    // The newest copy on disk, from an earlier run, until this run writes one.
    if (const QDateTime newest = NewestBackup(m_backups->Folder()); newest.isValid()) {
        const QDateTime utc = newest.toUTC();
        board.ShowBackupState(utc.date() == QDateTime::currentDateTimeUtc().date()
                                  ? BackupStatusText(utc)
                                  : tr("Копия журнала: ") +
                                        utc.toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
                                        QStringLiteral(" UTC"),
                              false);
    }
    // Minutes between copies: the setting, ten when it is not set or not a number.
    bool ok = false;
    const int minutes = m_config.ConfigText(QStringLiteral("BackupMinutes")).toInt(&ok);
    m_backups->Start(ok ? minutes : TLogBackups::DefaultMinutes);
}

void TStation::StartScoreFeed(TBoardForm &board)
{
    // The contest's Cabrillo name is read from its file when the contest changes, not per post.
    auto contest = std::make_shared<QString>();
    auto readContest = [this, contest] {
        const QString file =
            m_folders.dataFolder + m_config.ConfigText(QStringLiteral("MyFileContest"));
        *contest = ReadCabrilioInfo(file, m_config.ConfigText(QStringLiteral("MyContest")))
                       .name.section(QLatin1Char('/'), 0, 0);
    };
    readContest();
    m_scoreFeed = std::make_unique<TScoreFeed>(m_book, m_rules, *m_infoBoard, [this, contest] {
        TScoreboardEntry entry;
        entry.contest = *contest;
        entry.call = m_rules.Rules().MyCall();
        entry.soft = QStringLiteral("KORDVEX");
        entry.version = ProgramVersion();
        return entry;
    });
    QObject::connect(&m_rules, &TRulesHolder::RulesReplaced, m_scoreFeed.get(), readContest);
    m_scoreFeed->SetRateClock([this] { return m_clock.CurrentQsoClock(); });
    // The board keeps the operating time (breaks of 30 minutes and more left out).
    m_scoreFeed->SetOperatingMinutes(
        [shown = QPointer<TBoardForm>(&board)]() -> std::optional<int> {
            if (!shown)
                return std::nullopt;
            return int(shown->Figures().OperatingSeconds() / 60);
        });
    QObject::connect(m_scoreFeed.get(), &TScoreFeed::Status, &board,
                     &TBoardForm::ShowScoreboardState);
    m_scoreFeed->Apply(TScoreboardSettings::Read(m_config));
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
    // A change of some QSOs brings and takes its calls; only a change of the whole log takes
    // the log's calls again.
    QObject::connect(&m_book, &TLogBook::LogChanged, m_newQsoForm.get(),
                     [this, logCalls](const TLogChange &change) {
                         using Kind = TLogChange::Kind;
                         if (change.kind == Kind::Reset)
                             return logCalls();
                         if ((change.kind == Kind::Replaced || change.kind == Kind::Deleted) &&
                             m_book.CallCount(change.before.CALS) == 0)
                             m_callPartial->RemoveLogCall(change.before.CALS);
                         if (change.kind != Kind::Deleted)
                             m_callPartial->AddLogCall(change.after.CALS);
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
    // Shown once it has its place (Start): a window manager may undo a size given to a window it
    // is still mapping.
}

void TStation::CreateClusterWindow()
{
    // The cluster window waits hidden too; a spot chosen there goes to the entry window.
    m_clusterForm = std::make_unique<TClusterForm>(m_rules, m_clock, m_ini);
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

void TStation::CreateNeededWindow()
{
    m_neededForm = std::make_unique<TNeededForm>(m_rules, m_book, m_clock, m_ini);
    TNeededForm *needed = m_neededForm.get();
    TClusterForm *cluster = m_clusterForm.get();
    needed->SetSpots([cluster] {
        QList<TSpottedCall> spots;
        for (const TSpotRow &row : cluster->Store().Spots(TBandFilter{}))
            spots << TSpottedCall{row.call, row.freq};
        return spots;
    });
    QObject::connect(m_mainForm.get(), &TMainForm::NeededRequested, needed, [needed] {
        needed->show();
        needed->raise();
        needed->activateWindow();
    });
    QObject::connect(m_newQsoForm.get(), &TNewQsoForm::BandModeChanged, needed,
                     &TNeededForm::Refresh);
    QObject::connect(cluster, &TClusterForm::SpotsStored, needed, &TNeededForm::Refresh);
    QObject::connect(needed, &TNeededForm::SpotChosen, m_newQsoForm.get(), &TNewQsoForm::TakeSpot);
}

QString TStation::LoadCallHistory()
{
    m_callHistory.Clear();
    const QString contest = m_config.ConfigText(QStringLiteral("MyContest"));
    const QString column =
        m_config.ConfigText(QStringLiteral("CallHistoryColumn_") + contest).trimmed();
    m_callHistory.SetExchangeColumn(column.isEmpty() ? m_rules.Rules().Contest().HistoryColumn
                                                     : column);
    const QString name =
        m_config.ConfigText(QStringLiteral("CallHistoryFile_") + contest).trimmed();
    if (name.isEmpty())
        return {};
    // Only a plain file name of the data folder: a setting never leads anywhere else.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.startsWith(QLatin1Char('.')))
        return tr("Файл истории позывных \"%1\" не из папки данных: не загружен.").arg(name);
    const TCallHistoryLoad load = m_callHistory.Load(m_folders.dataFolder + name);
    if (!load.error.isEmpty())
        return load.error;
    QString text = tr("История позывных %1: станций %2").arg(name).arg(load.stations);
    if (load.skipped > 0)
        text += tr(", пропущено строк %1 (первая: %2)").arg(load.skipped).arg(load.firstSkipped);
    if (m_callHistory.ExchangeColumn().isEmpty())
        text += tr("; столбец для номера не задан");
    else if (!m_callHistory.HasColumn(m_callHistory.ExchangeColumn()))
        text += tr("; столбца %1 в файле нет").arg(m_callHistory.ExchangeColumn());
    return text;
}

void TStation::ChooseCallHistory()
{
    const QString file = m_prompts.ChooseOpenFile(
        m_folders.dataFolder, tr("История позывных (*.txt *.csv *.ch *.dat);;Все файлы (*)"));
    if (file.isEmpty())
        return;
    const QFileInfo info(file);
    if (QDir(info.absolutePath()) != QDir(m_folders.dataFolder)) {
        m_prompts.Inform(
            tr("Файл истории позывных выбирается в папке данных %1").arg(m_folders.dataFolder));
        return;
    }
    const QString contest = m_config.ConfigText(QStringLiteral("MyContest"));
    // Which column fills the exchange box: the contest file's unless the operator names another.
    TCallHistory peek;
    peek.Load(file);
    const QString contestColumn = m_rules.Rules().Contest().HistoryColumn;
    QString column = m_config.ConfigText(QStringLiteral("CallHistoryColumn_") + contest).trimmed();
    const std::optional<QString> answer =
        m_prompts.AskText(tr("История позывных"),
                          tr("Столбец, который подставляется в принятый номер (в файле: %1):")
                              .arg(peek.Columns().join(QStringLiteral(", "))),
                          column.isEmpty() ? contestColumn : column);
    if (!answer)
        return;
    column = answer->trimmed();
    if (!RunShowingFailure(m_prompts, [&] {
            m_config.ConfigSet(QStringLiteral("CallHistoryFile_") + contest, info.fileName());
            m_config.ConfigSet(QStringLiteral("CallHistoryColumn_") + contest,
                               column.compare(contestColumn, Qt::CaseInsensitive) == 0 ? QString()
                                                                                       : column);
        }))
        return;
    m_prompts.Inform(LoadCallHistory());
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
    // Until the operator has put them somewhere, the windows stand beside and below each other,
    // none covering another, each whole on the screen the program starts on (a laptop's 1280x800
    // or 1366x768 takes them all): the tool bar, the entry window and the log view down the left,
    // the log view taking the height that is left; the CW generator and below it the board on the
    // right, the board taking the height that is left; check partial beside the board where there
    // is room, else between the entry window and the log view.
    constexpr int Gap = 4;
    constexpr int ScpMinimumWidth = 200;
    constexpr int ScpLowHeight = 130;
    const QRect area = FormState::ScreenAreaFor(m_mainForm->frameGeometry());
    auto outer = [](const QWidget &w) { return w.size().grownBy(FormState::FrameMargins(w)); };
    auto margins = [](const QWidget &w) {
        const QMargins m = FormState::FrameMargins(w);
        return QSize(m.left() + m.right(), m.top() + m.bottom());
    };
    // The inner height that makes a window's frame end at the bottom of the screen, from y.
    auto heightToBottom = [&](const QWidget &w, int y) {
        return std::max(w.minimumSizeHint().height(), area.bottom() + 1 - y - margins(w).height());
    };

    // The right-hand column first: it tells how much room is left for check partial.
    int column = area.left() + outer(*m_mainForm).width();
    for (QWidget *window : std::initializer_list<QWidget *>{m_newQsoForm.get(), m_logForm.get()})
        if (window)
            column = std::max(column, area.left() + outer(*window).width());
    column += Gap;
    int yRight = area.top();
    if (m_cwGenForm) {
        m_cwGenForm->adjustSize();
        const int x = std::min(column, area.right() + 1 - outer(*m_cwGenForm).width());
        FormState::MoveFrame(*m_cwGenForm, QPoint(x, yRight));
        yRight += outer(*m_cwGenForm).height() + Gap;
        column = std::min(column, x);
    }
    int boardRight = column;
    if (m_boardForm) {
        const int x = std::min(column, area.right() + 1 - outer(*m_boardForm).width());
        FormState::MoveFrame(*m_boardForm, QPoint(x, yRight));
        m_boardForm->resize(m_boardForm->width(), heightToBottom(*m_boardForm, yRight));
        boardRight = x + outer(*m_boardForm).width();
    }
    bool scpPlaced = false;
    if (m_scpForm) {
        const int room = area.right() + 1 - (boardRight + Gap) - margins(*m_scpForm).width();
        if (room >= ScpMinimumWidth) {
            m_scpForm->resize(std::min(m_scpForm->width(), room), m_scpForm->height());
            FormState::MoveFrame(*m_scpForm, QPoint(boardRight + Gap, yRight));
            m_scpForm->resize(m_scpForm->width(), heightToBottom(*m_scpForm, yRight));
            scpPlaced = true;
        }
    }

    int y = area.top();
    // A tool bar put somewhere before (by an older version) stays there.
    if (!m_ini.Value(QStringLiteral("MAIN"), QStringLiteral("Left")).isValid())
        FormState::MoveFrame(*m_mainForm, QPoint(area.left(), y));
    y += outer(*m_mainForm).height() + Gap;
    if (m_newQsoForm) {
        FormState::MoveFrame(*m_newQsoForm, QPoint(area.left(), y));
        y += outer(*m_newQsoForm).height() + Gap;
    }
    if (m_scpForm && !scpPlaced) {
        const int width = (m_logForm ? outer(*m_logForm).width() : outer(*m_scpForm).width()) -
                          margins(*m_scpForm).width();
        m_scpForm->resize(width, std::max(m_scpForm->minimumSizeHint().height(),
                                          ScpLowHeight - margins(*m_scpForm).height()));
        FormState::MoveFrame(*m_scpForm, QPoint(area.left(), y));
        y += outer(*m_scpForm).height() + Gap;
    }
    if (m_logForm) {
        FormState::MoveFrame(*m_logForm, QPoint(area.left(), y));
        m_logForm->resize(m_logForm->width(), heightToBottom(*m_logForm, y));
    }
    // The cluster window waits hidden; called, it comes up at the top right.
    if (m_clusterForm)
        FormState::MoveFrame(*m_clusterForm,
                             QPoint(area.right() + 1 - outer(*m_clusterForm).width(), area.top()));
    for (QWidget *window : std::initializer_list<QWidget *>{
             m_mainForm.get(), m_newQsoForm.get(), m_logForm.get(), m_scpForm.get(),
             m_cwGenForm.get(), m_boardForm.get(), m_clusterForm.get()})
        if (window)
            FormState::KeepOnScreen(*window);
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
    // Enter's messages, and the buttons of those it sends next.
    QObject::connect(entry, &TNewQsoForm::MessagesRequested, cw, &TCwGenForm::SendMessages);
    QObject::connect(entry, &TNewQsoForm::NextMessagesChanged, cw, &TCwGenForm::ShowNext);
    cw->ShowNext(entry->NextMessages());
    QObject::connect(cw, &TCwGenForm::CutNumbersChanged, entry, &TNewQsoForm::SetCutNumbers);
    entry->SetCutNumbers(cw->Messages().CutNumbers());
    // Nothing keyed, and why: in the entry window's status line too, where the operator looks.
    QObject::connect(cw, &TCwGenForm::CwNotSent, entry, &TNewQsoForm::ShowStatus);
    if (!cw->PortProblem().isEmpty())
        entry->ShowStatus(cw->PortProblem());
    // The radio's own keyer, when it is the one chosen, goes through the CAT link.
    if (m_cat)
        cw->UseCat(*m_cat);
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
    // And its own call history file.
    form->Entry().SetCallHistory(&m_callHistory);
    if (const QString loaded = LoadCallHistory(); !loaded.isEmpty())
        form->ShowStatus(loaded);
    QObject::connect(&m_rules, &TRulesHolder::RulesReplaced, form, [this, form] {
        if (const QString loaded = LoadCallHistory(); !loaded.isEmpty())
            form->ShowStatus(loaded);
    });
    form->AttachNetwork(*m_teamLink);
    form->show();
    StartCat();
}

QString TStation::BackupLogBeside()
{
    const TReportContext context = ReportContext();
    const QString fileName = LogBackupFileName(context.programFolder, context.configuredCall,
                                               context.contestId, QDateTime::currentDateTime());
    ExportAdif(m_book.Qsos(), fileName, context.version,
               AdifStationOf(context.contestFile, context.contestId, context.configuredCall));
    return fileName;
}

void TStation::StartCat()
{
    m_cat = std::make_unique<TCatControl>();
    m_newQsoForm->AttachCat(*m_cat);
    const QString port = m_config.ConfigText(QStringLiteral("CatPortName"));
    if (port.isEmpty() || port == QLatin1String("..."))
        return;
    m_cat->Start(m_config.ConfigText(QStringLiteral("CatTRXName")), port,
                 CatPortSettingsOf(m_config));
}

TNetwork *TStation::Network() const
{
    return qobject_cast<TNetwork *>(m_teamLink.get());
}

TSqlFollow *TStation::SqlFollow() const
{
    return qobject_cast<TSqlFollow *>(m_teamLink.get());
}

bool TStation::SqlServerFlag() const
{
    const TSqlFollow *follow = SqlFollow();
    return follow && follow->Following();
}

std::unique_ptr<TTeamLink> TStation::MakeTeamLink(int mode)
{
    if (TTeamLink::KindOf(mode) == TTeamLink::Kind::Tcp) {
        auto network = std::make_unique<TNetwork>(m_book, m_database, m_networkPort);
        network->SetListenAddress(m_listenAddress);
        // A log is never erased for a reception without a copy of it beside the program.
        network->SetBackup([this] { return BackupLogBeside(); });
        ConfigureNetwork(*network);
        return network;
    }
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
    return std::make_unique<TSqlFollow>(login, stored("MyCall"), m_book);
}

bool TStation::ConnectSqlServerLog(TSqlFollow &follow)
{
    // Every statement to the server runs on the follower's own thread; only this first
    // connection is waited for, before the windows exist, and no longer than its time-outs.
    QString problem;
    if (follow.Open(problem))
        return true;
    // The station goes on with its own log; the indicator shows "SQL" in red.
    m_prompts.Inform(problem);
    return false;
}

void TStation::ConfigureNetwork(TNetwork &network)
{
    const TRules &rules = m_rules.Rules();
    // The station's name for its server stays the same across restarts, so that the server can
    // send what it kept for it.
    if (!rules.NetworkTrx().trimmed().isEmpty())
        network.SetStationId(rules.NetworkTrx().trimmed() + QLatin1Char('@') +
                             QSysInfo::machineHostName());
    try {
        network.SetTeamKey(m_config.ConfigText(QStringLiteral("NetworkKey")));
    } catch (const TStoreError &) {
        // A failed read keeps the key in use.
    }
}

void TStation::NetworkUpdate()
{
    const int mode = m_rules.Rules().NetworkMode();
    if (TTeamLink::KindOf(mode) != m_teamLink->LinkKind()) {
        // The group's log on a SQL server is connected at start only: chosen now, its link shows
        // it is not followed until the restart. The link left goes once any question of it has
        // been answered, and hears no more of the log meanwhile.
        std::unique_ptr<TTeamLink> left = std::move(m_teamLink);
        QObject::disconnect(&m_book, nullptr, left.get(), nullptr);
        m_teamLink = MakeTeamLink(mode);
        m_newQsoForm->AttachNetwork(*m_teamLink);
        left.release()->deleteLater();
    } else if (TNetwork *network = Network()) {
        ConfigureNetwork(*network);
    }
    m_newQsoForm->NetworkUpdate();
}

TReportContext TStation::ReportContext() const
{
    const TRules &rules = m_rules.Rules();
    TReportContext context;
    context.version = ProgramVersion();
    context.programFolder = m_folders.programFolder;
    context.configuredCall =
        m_config.ConfigGet(QStringLiteral("MyCall")).value_or(UnsetSettingText);
    context.rulesCall = rules.MyCall();
    context.contestName = rules.ContestName();
    context.contestFile =
        m_folders.dataFolder + m_config.ConfigText(QStringLiteral("MyFileContest"));
    context.contestId = m_config.ConfigGet(QStringLiteral("MyContest")).value_or(UnsetSettingText);
    context.networkMode = rules.NetworkMode();
    context.ermakReport = rules.ErmakFlag();
    const int mode = rules.ContestMode();
    context.contestMode = mode == 0   ? QStringLiteral("SSB")
                          : mode == 1 ? QStringLiteral("CW")
                                      : QStringLiteral("MIXED");
    // What the board shows: the repeats, and the QSOs that count nothing, left out.
    const TScoreSums sums =
        m_infoBoard ? m_infoBoard->ScoreTotals().all : SumScoreTotals(m_book).all;
    context.claimedScore =
        rules.ScoreFormula() == 0
            ? sums.score
            : qint64(FinalScore(rules.ScoreFormula(), sums.score, sums.multi, sums.bonus));
    return context;
}
