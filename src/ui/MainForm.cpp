#include "MainForm.h"

#include "Adif.h"
#include "CabrilioForm.h"
#include "ContestReportInfo.h"
#include "ErmakForm.h"
#include "Errors.h"
#include "FormState.h"
#include "IniStore.h"
#include "LogBook.h"
#include "LogStore.h"
#include "Prompts.h"
#include "ReportFiles.h"
#include "ToolIcons.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

const QString Section = QStringLiteral("MAIN");
constexpr auto Stored = FormState::Left | FormState::Top | FormState::Width;

} // namespace

TMainForm::TMainForm(const QString &version, TIniStore &ini, TPrompts &prompts,
                     TMainFormServices services, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint)
    , m_ini(ini)
    , m_prompts(prompts)
    , m_services(std::move(services))
    , m_log(m_services.log)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("KORDVEX ver-") + version);
    BuildFileMenu();
    BuildToolBar();
    resize(MinimumWidth, sizeHint().height());
    FormState::Restore(*this, m_ini, Section, Stored);
    if (width() < MinimumWidth)
        resize(MinimumWidth, height());
}

TMainForm::~TMainForm()
{
    SaveFormState();
}

void TMainForm::BuildToolBar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(20, 20));
    auto add = [&](const char *name, const QString &caption, const QString &hint,
                   TToolPicture picture) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setToolTip(hint);
        button->setIcon(ToolIcon(picture));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setFixedSize(40, 40);
        // Reachable with Tab, and showing it: the tool bar works without a mouse.
        button->setFocusPolicy(Qt::StrongFocus);
        QFont small = button->font();
        small.setPointSizeF(small.pointSizeF() * 0.75);
        button->setFont(small);
        bar->addWidget(button);
        return button;
    };
    QToolButton *file = add("sbFile", tr("File"), tr("Contest, Save, Load"), TToolPicture::File);
    m_fileButton = file;
    connect(file, &QToolButton::clicked, this, &TMainForm::sbFileClick);
    QToolButton *setup =
        add("sbSetup", tr("Setup"), tr("Setup. \r\nНастройка программы"), TToolPicture::Setup);
    setup->setEnabled(bool(m_services.setupDialog));
    connect(setup, &QToolButton::clicked, this, &TMainForm::sbSetupClick);
    QToolButton *board =
        add("sbBoard", tr("Board"), tr("Score board.\r\nОкно Информации."), TToolPicture::Board);
    connect(board, &QToolButton::clicked, this, &TMainForm::BoardRequested);
    QToolButton *cluster = add("sbCluster", QStringLiteral("DX"), tr("DX Cluster.\r\nКластер."),
                               TToolPicture::Cluster);
    connect(cluster, &QToolButton::clicked, this, &TMainForm::ClusterRequested);
    add("sbGrayLine", tr("Gray"), tr("Grayline"), TToolPicture::GrayLine)->setEnabled(false);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
}

void TMainForm::BuildFileMenu()
{
    m_fileMenu = new QMenu(this);
    m_fileMenu->setObjectName(QStringLiteral("FileMenu"));
    auto item = [](QMenu *menu, const char *name, const QString &caption) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    QAction *newContest = item(m_fileMenu, "MenuNewContest", tr("Новый контест"));
    newContest->setEnabled(bool(m_services.newContestDialog));
    connect(newContest, &QAction::triggered, this, &TMainForm::MenuNewContestClick);

    const bool haveLog = m_log != nullptr;
    auto command = [&](QMenu *menu, const char *name, const QString &caption,
                       void (TMainForm::*handler)()) {
        QAction *action = item(menu, name, caption);
        action->setEnabled(haveLog);
        connect(action, &QAction::triggered, this, handler);
    };
    QMenu *save = m_fileMenu->addMenu(tr("Сохранить журнал в ..."));
    save->menuAction()->setObjectName(QStringLiteral("MenuItem2"));
    command(save, "LogToCbr", tr("Cabrilio"), &TMainForm::LogToCbrClick);
    command(save, "LogToAdif", tr("ADIF файл"), &TMainForm::LogToAdifClick);

    QMenu *load = m_fileMenu->addMenu(tr("Загрузить в журнал из ..."));
    load->menuAction()->setObjectName(QStringLiteral("MenuItem1"));
    command(load, "AdifToLog", tr("из ADIF файла"), &TMainForm::AdifToLogClick);
    command(load, "AddAdifFile", tr("добавить из ADIF файла"), &TMainForm::AddAdifFileClick);

    command(m_fileMenu, "MenuClearLog", tr("Очистить журнал"), &TMainForm::ClearLogClick);

    QAction *needed = item(m_fileMenu, "MenuNeeded", tr("Недостающие множители"));
    needed->setEnabled(haveLog);
    connect(needed, &QAction::triggered, this, &TMainForm::NeededRequested);
    QAction *history = item(m_fileMenu, "MenuCallHistory", tr("Файл истории позывных ..."));
    history->setEnabled(haveLog);
    connect(history, &QAction::triggered, this, &TMainForm::CallHistoryRequested);

    QAction *exit = item(m_fileMenu, "MenuExit", tr("Выход"));
    connect(exit, &QAction::triggered, this, &TMainForm::ExitRequested);

    // The File menu from the keyboard: Alt+F from any of the program's windows (the tool bar
    // hands the keyboard to the entry window), and F10 on the tool bar as in most programs.
    auto shortcut = [&](const char *name, const QKeySequence &keys, Qt::ShortcutContext context) {
        auto *open = new QAction(this);
        open->setObjectName(QLatin1String(name));
        open->setShortcut(keys);
        open->setShortcutContext(context);
        connect(open, &QAction::triggered, this, &TMainForm::ShowFileMenuUnderButton);
        addAction(open);
    };
    shortcut("acFileMenu", QKeySequence(Qt::ALT | Qt::Key_F), Qt::ApplicationShortcut);
    shortcut("acFileMenuF10", QKeySequence(Qt::Key_F10), Qt::WindowShortcut);
}

void TMainForm::sbFileClick()
{
    // A click opens the menu at the mouse; Space on the focused button under the button.
    if (!m_fileButton->rect().contains(m_fileButton->mapFromGlobal(QCursor::pos())))
        return ShowFileMenuUnderButton();
    emit FileMenuOpening();
    m_fileMenu->popup(QCursor::pos());
}

void TMainForm::ShowFileMenuUnderButton()
{
    emit FileMenuOpening();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    m_fileMenu->popup(m_fileButton->mapToGlobal(QPoint(0, m_fileButton->height())));
    m_fileMenu->setActiveAction(m_fileMenu->actions().value(0));
}

void TMainForm::ShowDialog(QDialog *dialog)
{
    // Wherever it was kept, a dialog never hides the tool bar's buttons.
    FormState::KeepClearOf(*dialog, *this);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void TMainForm::MenuNewContestClick()
{
    if (!m_services.newContestDialog)
        return;
    // A new dialog on every command, shown without blocking the other windows.
    if (QDialog *dialog = m_services.newContestDialog(this))
        ShowDialog(dialog);
}

void TMainForm::sbSetupClick()
{
    if (!m_services.setupDialog)
        return;
    if (QDialog *dialog = m_services.setupDialog(this))
        ShowDialog(dialog);
}

void TMainForm::LogToCbrClick()
{
    if (!m_log)
        return;
    const TReportContext context = m_services.reportContext();
    QDialog *dialog = nullptr;
    // Written on the report worker, after the exports asked for before.
    if (context.ermakReport)
        dialog = new TErmakForm(context, *m_log, m_reports, *m_services.operators, m_prompts);
    else
        dialog = new TCabrilioForm(context, *m_log, m_reports, m_prompts, m_ini);
    ShowDialog(dialog);
}

void TMainForm::LogToAdifClick()
{
    if (!m_log)
        return;
    const TReportContext context = m_services.reportContext();
    const QString fileName = ConfirmedReportFile(context, m_prompts, QStringLiteral(".adi"), false);
    if (fileName.isEmpty())
        return;
    // From the log as it is now, on the worker thread: the windows go on meanwhile.
    m_reports.Run(
        m_log->Qsos(),
        [fileName, version = context.version,
         station = AdifStationOf(context.contestFile, context.contestId, context.configuredCall)](
            const QList<TQso> &qsos) { ExportAdif(qsos, fileName, version, station); },
        [this](const QString &error) {
            if (!error.isEmpty())
                m_prompts.Inform(error);
        });
}

void TMainForm::WriteAdif(const TReportContext &context, const QString &fileName) const
{
    ExportAdif(m_log->Qsos(), fileName, context.version,
               AdifStationOf(context.contestFile, context.contestId, context.configuredCall));
}

QString TMainForm::ChooseAdifFile()
{
    return m_prompts.ChooseOpenFile(m_services.reportContext().programFolder,
                                    tr("Файлы ADIF|*.adi"));
}

QString TMainForm::BackupFileName() const
{
    if (m_log->Count() == 0)
        return {};
    const TReportContext context = m_services.reportContext();
    const QDateTime now =
        m_services.localNow ? m_services.localNow() : QDateTime::currentDateTime();
    return LogBackupFileName(context.programFolder, context.configuredCall, context.contestId, now);
}

bool TMainForm::BackupLog(const QString &fileName)
{
    if (fileName.isEmpty())
        return true;
    try {
        WriteAdif(m_services.reportContext(), fileName);
    } catch (const TKordvexError &error) {
        m_prompts.Inform(error.Text() + tr("\nЖурнал не сохранен в файле и не изменен."));
        return false;
    }
    return true;
}

void TMainForm::AdifToLogClick()
{
    if (!m_log)
        return;
    const QString fileName = ChooseAdifFile();
    if (fileName.isEmpty())
        return;
    // The file is read and checked whole before the one question; the old log is saved before it
    // is replaced in one step.
    RunShowingFailure(m_prompts, [&] {
        const QString backup = BackupFileName();
        QString question = tr("Журнал связей будет очищен");
        if (!backup.isEmpty())
            question += tr("\rи сохранен в файле\r") + backup;
        const std::optional<QList<TQso>> records = ReadAdifAsking(fileName, question, true);
        if (records && BackupLog(backup))
            m_log->ReplaceAll(*records);
    });
}

std::optional<QList<TQso>> TMainForm::ReadAdifAsking(const QString &fileName,
                                                     const QString &question, bool erases)
{
    TAdifRead read = ReadAdifFile(fileName);
    constexpr qsizetype Shown = 5;
    QString text = question + tr("\n\nПрочитано связей: %1, не прочитано: %2.")
                                  .arg(read.records.size())
                                  .arg(read.refused.size());
    if (!read.refused.isEmpty()) {
        text += QLatin1Char('\n') + read.refused.mid(0, Shown).join(QLatin1Char('\n'));
        if (read.refused.size() > Shown)
            text += QStringLiteral("\n...");
    }
    // Enter alone goes on only where nothing is lost: no log erased, no record left out.
    const TPrompts::Default button =
        erases || !read.refused.isEmpty() ? TPrompts::Default::Cancel : TPrompts::Default::Confirm;
    if (!m_prompts.ConfirmOkCancel(TPrompts::Kind::Warning, text, button))
        return std::nullopt;
    return std::move(read.records);
}

void TMainForm::AddAdifFileClick()
{
    if (!m_log)
        return;
    const QString fileName = ChooseAdifFile();
    if (fileName.isEmpty())
        return;
    RunShowingFailure(m_prompts, [&] {
        const QString question = tr("Добавить связи из файла ") + fileName + QLatin1Char('?');
        if (const std::optional<QList<TQso>> records = ReadAdifAsking(fileName, question, false))
            m_log->Merge(*records);
    });
}

void TMainForm::ClearLogClick()
{
    if (!m_log)
        return;
    // The log is saved before it is erased: the question says where.
    const QString backup = BackupFileName();
    const QString question =
        backup.isEmpty() ? tr("Журнал связей будет очищен")
                         : tr("Журнал связей будет сохранен в файле\r") + backup + tr("\rи очищен");
    if (!m_prompts.ConfirmOkCancel(TPrompts::Kind::Warning, question, TPrompts::Default::Cancel))
        return;
    if (BackupLog(backup))
        RunShowingFailure(m_prompts, [&] { m_log->Erase(); });
}

void TMainForm::FormActivate()
{
    // The keyboard starts at File whenever the tool bar is brought forward: Tab walks on from
    // there, the same way every time.
    m_fileButton->setFocus(Qt::ActiveWindowFocusReason);
    ++m_activationCount;
    if (m_entryWindowPresent && m_activationCount > 1) {
        emit FocusEntryWindowRequested();
        m_activationCount = 0;
    }
}

void TMainForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_entryWindowPresent)
        emit FocusEntryWindowRequested();
}

void TMainForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    SaveFormState();
    QWidget::closeEvent(event);
    // The tool bar is the program: closing it ends the run, whatever other windows are open.
    if (event->isAccepted())
        emit ExitRequested();
}

void TMainForm::SaveFormState()
{
    FormState::Save(*this, m_ini, Section, Stored);
}
