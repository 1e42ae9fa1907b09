#include "LogQsoForm.h"

#include "FormState.h"
#include "LogBook.h"
#include "LogLines.h"
#include "LogMemo.h"
#include "Prompts.h"
#include "QsoEditForm.h"
#include "QsoEditor.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString Section = QStringLiteral("LOG");
constexpr auto Stored = FormState::Left | FormState::Top | FormState::Width | FormState::Height;

} // namespace

TLogQsoForm::TLogQsoForm(TLogBook &log, TRulesHolder &rules, TIniStore &ini, TPrompts &prompts,
                         QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint |
                          Qt::CustomizeWindowHint)
    , m_log(log)
    , m_ini(ini)
    , m_prompts(prompts)
    , m_lines(new TLogLines(log, this))
    , m_editor(new TQsoEditor(log, rules, prompts, this))
    , m_memo(new TLogMemo(*m_lines, this))
{
    setObjectName(QStringLiteral("LogQsoForm"));
    setWindowTitle(tr("Log QSO"));
    connect(m_memo, &TLogMemo::Clicked, this, &TLogQsoForm::LogMemoClick);
    connect(m_memo, &TLogMemo::AddRequested, this, &TLogQsoForm::btAddClick);
    connect(m_memo, &TLogMemo::EditRequested, this, &TLogQsoForm::btEditClick);
    connect(m_memo, &TLogMemo::DeleteRequested, this, &TLogQsoForm::btRemoveClick);
    connect(m_lines, &TLogLines::LineAppended, this, &TLogQsoForm::LineAppended);

    auto shortcut = [&](const char *name, const QList<QKeySequence> &keys,
                        void (TLogQsoForm::*run)()) {
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(name));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, run);
        addAction(action);
    };
    shortcut("acUndo", {QKeySequence(Qt::CTRL | Qt::Key_Z)}, &TLogQsoForm::UndoClick);
    shortcut("acRedo",
             {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
             &TLogQsoForm::RedoClick);

    auto *buttons = new QHBoxLayout;
    auto button = [&](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
        return b;
    };
    connect(button("btAdd", tr("Добавить")), &QPushButton::clicked, this, &TLogQsoForm::btAddClick);
    connect(button("btEdit", tr("Изменить")), &QPushButton::clicked, this,
            &TLogQsoForm::btEditClick);
    QPushButton *remove = button("btRemove", tr("Удалить"));
    QFont bold = remove->font();
    bold.setBold(true);
    remove->setFont(bold);
    connect(remove, &QPushButton::clicked, this, &TLogQsoForm::btRemoveClick);
    button("smButton", QStringLiteral("S/M")); // no command of its own
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_memo, 1);
    layout->addLayout(buttons);
    resize(620, 400);
    FormState::Restore(*this, m_ini, Section, Stored);
    LoadLogView();
}

TLogQsoForm::~TLogQsoForm()
{
    FormState::Save(*this, m_ini, Section, Stored);
}

void TLogQsoForm::LoadLogView()
{
    m_lines->LoadLogView();
}

TQsoEditForm *TLogQsoForm::QsoEditForm()
{
    if (!m_editForm)
        m_editForm = new TQsoEditForm(*m_editor, m_ini, this);
    return m_editForm;
}

void TLogQsoForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    m_memo->CaretToEnd();
    LogMemoClick();
}

void TLogQsoForm::closeEvent(QCloseEvent *event)
{
    // The log view lives as long as the program: a close box the window manager draws anyway,
    // or its Alt+F4, must not take it away for the rest of the run.
    if (event->spontaneous())
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void TLogQsoForm::LineAppended()
{
    // The new QSO is the line the caret and the highlight are on.
    m_memo->CaretToEnd();
    LogMemoClick();
}

void TLogQsoForm::LogMemoClick()
{
    m_lines->SelectLine(m_memo->CaretLine());
}

void TLogQsoForm::btAddClick()
{
    m_editor->BeginInsert(m_memo->CaretLine());
    QsoEditForm()->Execute();
}

void TLogQsoForm::btEditClick()
{
    if (m_editor->BeginEdit(m_memo->CaretLine()))
        QsoEditForm()->Execute();
}

void TLogQsoForm::btRemoveClick()
{
    m_editor->DeleteQso(m_memo->CaretLine());
}

void TLogQsoForm::UndoClick()
{
    if (const QString problem = m_log.Undo(); !problem.isEmpty())
        m_prompts.Inform(problem);
}

void TLogQsoForm::RedoClick()
{
    if (const QString problem = m_log.Redo(); !problem.isEmpty())
        m_prompts.Inform(problem);
}
