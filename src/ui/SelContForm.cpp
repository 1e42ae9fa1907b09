/*
 * A non-modal dialog that deletes itself on close and leads the operator through choosing a
 * contest on two pages of a stacked widget. The first page holds a group combo and its list of
 * contests. The second holds the parameters: work the contest or write a report, the first QSO's
 * date and time, the mode, a contest constant and the call. TContestSelection reads the groups,
 * looks up a contest's parameters and confirms the final choice; this class shows its results and
 * gathers the input. Each show by the program reruns FormShow, which reads the groups again. The
 * >>> button looks up the chosen contest, and OK closes only when Confirm reports Chosen.
 */
#include "SelContForm.h"

#include "ConfigStore.h"
#include "FormState.h"
#include "IniStore.h"
#include "Prompts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// INI section for this dialog; only its position is kept, and adjustSize decides its size.
const QString Section = QStringLiteral("SELECTCONTEST");
constexpr auto Stored = FormState::Top | FormState::Left;

// autoDefault is off, so Enter does not go to whichever button has focus; ShowPage sets the
// default button for each page.
QPushButton *Button(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

TSelContForm::TSelContForm(TContestSelectionServices services, TPrompts &prompts, TIniStore &ini,
                           QWidget *parent, UrlOpener openUrl)
    : QDialog(parent)
    , m_prompts(prompts)
    , m_ini(ini)
    , m_openUrl(std::move(openUrl))
{
    setObjectName(QStringLiteral("SelContForm"));
    setWindowTitle(tr("Select contest"));
    // Closing destroys the dialog, so the destructor, which saves the position, runs on every
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // Callers may pass their own opener; without one, links open through the desktop.
    if (!m_openUrl)
        m_openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };

    // FormCreate: the configured call, or nothing when none is stored.
    const QString call = services.config->ConfigText(QStringLiteral("MyCall"));
    m_selection = std::make_unique<TContestSelection>(std::move(services), m_prompts);

    // A page control whose tabs are hidden: the buttons move between the pages.
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    m_tabContest = BuildContestPage();
    m_tabParam = BuildParamPage();
    m_pages->addWidget(m_tabContest);
    m_pages->addWidget(m_tabParam);
    // m_call exists only once BuildParamPage has run.
    m_call->setText(call);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    adjustSize();

    // Centred on the screen until a position has been stored.
    FormState::CentreOnScreen(*this);
    FormState::Restore(*this, m_ini, Section, Stored);
}

TSelContForm::~TSelContForm()
{
    FormState::Save(*this, m_ini, Section, Stored);
}

QWidget *TSelContForm::BuildContestPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabContest"));
    m_group = new QComboBox(page);
    m_group->setObjectName(QStringLiteral("CbGroup"));
    m_group->setEditable(false);
    // Every change of group refills the contest list.
    connect(m_group, &QComboBox::currentIndexChanged, this, [this] { CbGroupChange(); });
    m_contests = new QListWidget(page);
    m_contests->setObjectName(QStringLiteral("LBCnt"));
    m_contests->setSelectionMode(QAbstractItemView::SingleSelection);
    // The filter handles the first arrow key on a list with nothing selected (see eventFilter).
    m_contests->installEventFilter(this);
    // A double-click on a contest does the same as >>>.
    connect(m_contests, &QListWidget::itemDoubleClicked, this, [this] { btNextClick(); });
    QPushButton *next = Button(page, "btNext", QStringLiteral(">>>"));
    connect(next, &QPushButton::clicked, this, [this] { btNextClick(); });
    m_nextButton = next;
    QWidget::setTabOrder(m_group, m_contests);
    QWidget::setTabOrder(m_contests, next);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_group);
    layout->addWidget(m_contests, 1);
    layout->addWidget(next, 0, Qt::AlignRight);
    return page;
}

QGroupBox *TSelContForm::RadioGroup(const char *name, const QString &caption,
                                    const QStringList &items, QButtonGroup *&buttons)
{
    auto *box = new QGroupBox(caption);
    box->setObjectName(QLatin1String(name));
    buttons = new QButtonGroup(box);
    buttons->setObjectName(QLatin1String(name) + QStringLiteral("Items"));
    auto *grid = new QGridLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items[i], box);
        radio->setObjectName(QLatin1String(name) + QString::number(i));
        buttons->addButton(radio, i);
        // Two columns: with items 0..3, items 0 and 1 fill row 0 and items 2 and 3 fill row 1.
        grid->addWidget(radio, i / 2, i % 2); // two columns
    }
    // One button is always checked, so checkedButton and checkedId never come back empty in later
    // code.
    buttons->button(0)->setChecked(true);
    return box;
}

QWidget *TSelContForm::BuildParamPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabParam"));

    m_rgContest = RadioGroup("rgContest", QStringLiteral("Contest"),
                             {tr("Работа в контесте"), tr("Писать отчет")}, m_contestButtons);
    // Choosing a radio button shows or hides the first QSO's date and time.
    connect(m_contestButtons, &QButtonGroup::idClicked, this, [this] { rgContestClick(); });

    m_firstQsoLabel = new QLabel(tr("Дата и время  первого QSO"), page);
    m_firstQsoLabel->setObjectName(QStringLiteral("lbFirstQso"));
    m_firstQsoDate = new QDateEdit(QDate::currentDate(), page);
    m_firstQsoDate->setObjectName(QStringLiteral("dtFirstQsoDate"));
    m_firstQsoDate->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
    m_firstQsoDate->setCalendarPopup(true);
    m_firstQsoTime = new QTimeEdit(QTime(0, 0), page);
    m_firstQsoTime->setObjectName(QStringLiteral("dtFirstQsoTime"));
    m_firstQsoTime->setDisplayFormat(QStringLiteral("HH:mm"));
    // Hidden until rgContestClick sees the second choice, writing a report.
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_firstQsoLabel, m_firstQsoDate, m_firstQsoTime})
        w->setVisible(false);

    m_rgMode = RadioGroup("rgMode", QStringLiteral("Mode contest"),
                          {QStringLiteral("CW"), QStringLiteral("SSB")}, m_modeButtons);
    // Shown only by TabParamShow, for a contest worked in mixed mode.
    m_rgMode->setVisible(false);

    // Labelled edits: the caption above the field.
    m_promptLabel = new QLabel(page);
    m_promptLabel->setObjectName(QStringLiteral("lbPromptLabel"));
    m_prompt = new QLineEdit(page);
    m_prompt->setObjectName(QStringLiteral("lbPrompt"));
    m_promptLabel->setBuddy(m_prompt);
    m_promptLabel->setVisible(false);
    m_prompt->setVisible(false);

    auto *callLabel = new QLabel(tr("CALL:"), page);
    callLabel->setObjectName(QStringLiteral("lbCallLabel"));
    m_call = new QLineEdit(page);
    m_call->setObjectName(QStringLiteral("lbCall"));
    // The call may be at most 16 characters long.
    m_call->setMaxLength(16);
    callLabel->setBuddy(m_call);

    m_urlLabel = new QLabel(tr("Прочитать положение"), page);
    m_urlLabel->setObjectName(QStringLiteral("lbURL"));
    m_urlLabel->setStyleSheet(QStringLiteral("color: blue;"));
    QFont link = m_urlLabel->font();
    link.setBold(true);
    link.setUnderline(true);
    m_urlLabel->setFont(link);
    m_urlLabel->setCursor(Qt::PointingHandCursor);
    m_urlLabel->setMouseTracking(true);
    // Mouse tracking lets MouseMove reach the filter without a button pressed, so the label is
    // struck out while hovered. A click opens the link.
    m_urlLabel->installEventFilter(this);
    m_urlLabel->setVisible(false);

    QPushButton *ok = Button(page, "btOK", QStringLiteral("OK"));
    connect(ok, &QPushButton::clicked, this, [this] { btOKClick(); });
    QPushButton *last = Button(page, "btLast", QStringLiteral("<<<"));
    connect(last, &QPushButton::clicked, this, [this] { btLastClick(); });

    auto *firstQso = new QHBoxLayout;
    firstQso->addWidget(m_firstQsoDate);
    firstQso->addWidget(m_firstQsoTime);
    firstQso->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(last);
    buttons->addStretch(1);
    buttons->addWidget(ok);

    m_okButton = ok;

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_rgContest);
    layout->addWidget(m_firstQsoLabel);
    layout->addLayout(firstQso);
    layout->addWidget(m_rgMode);
    layout->addWidget(m_promptLabel);
    layout->addWidget(m_prompt);
    layout->addWidget(callLabel);
    layout->addWidget(m_call);
    layout->addWidget(m_urlLabel);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // Tab goes down the page as it reads, the buttons last. Set once the layout has put the radio
    // groups into the page: before that their buttons are in a window of their own.
    QList<QWidget *> order;
    for (QAbstractButton *b : m_contestButtons->buttons())
        order << b;
    order << m_firstQsoDate << m_firstQsoTime;
    for (QAbstractButton *b : m_modeButtons->buttons())
        order << b;
    order << m_prompt << m_call << last << ok;
    // Links each control to the next in the list, so Tab follows the list from first to last.
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    return page;
}

void TSelContForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shown by the program, not restored from a minimised state.
    if (!event->spontaneous())
        FormShow();
}

void TSelContForm::FormShow()
{
    // The groups are read again on every show; problems come back as texts, to be shown once the
    // lists are filled.
    const QStringList problems = m_selection->ReadGroups();
    {
        // The blocker stops clear and addItems from firing CbGroupChange for each passing index;
        // one explicit call follows below.
        const QSignalBlocker quiet(m_group);
        m_group->clear();
        m_group->addItems(m_selection->GroupNames());
    }
    // Cleared even when no group was found, so the list is empty and the page is not changed.
    m_contests->clear();
    if (m_group->count() > 0) {
        {
            const QSignalBlocker quiet(m_group);
            m_group->setCurrentIndex(0);
        }
        CbGroupChange();
        ShowPage(m_tabContest);
        m_contests->setFocus();
    }
    if (!problems.isEmpty())
        m_prompts.Inform(problems.join(QLatin1Char('\n')));
}

void TSelContForm::CbGroupChange()
{
    // A line that names no group (a file that is no contest file) lists nothing.
    if (const std::optional<QStringList> titles =
            m_selection->TitlesOfGroup(m_group->currentText())) {
        m_contests->clear();
        m_contests->addItems(*titles);
        ShowWholeTitles();
    } else if (m_group->currentText().isEmpty()) {
        m_contests->clear();
    }
}

void TSelContForm::ShowWholeTitles()
{
    // The list grows to its longest title, as far as the screen allows; a title still too long
    // shows whole in its tooltip.
    for (int i = 0; i < m_contests->count(); ++i)
        m_contests->item(i)->setToolTip(m_contests->item(i)->text());
    // Example: a title width of 300, a 1-pixel frame on each side, a 16-pixel scroll bar and 8
    // more give 326, capped at three quarters of the screen, 1440 on a screen 1920 wide.
    int wanted = m_contests->sizeHintForColumn(0) + 2 * m_contests->frameWidth() +
                 m_contests->verticalScrollBar()->sizeHint().width() + 8;
    if (const QScreen *screen = this->screen())
        wanted = std::min(wanted, screen->availableGeometry().width() * 3 / 4);
    // The list only grows; a shorter group later leaves it at its width.
    if (wanted > m_contests->width()) {
        m_contests->setMinimumWidth(wanted);
        adjustSize();
    }
}

void TSelContForm::ShowPage(QWidget *page)
{
    // Enter goes on from the list and confirms on the parameters.
    m_pages->setCurrentWidget(page);
    // Enter presses >>> on the list page and OK on the parameter page.
    m_nextButton->setDefault(page == m_tabContest);
    m_okButton->setDefault(page == m_tabParam);
}

void TSelContForm::btNextClick()
{
    // A current row that is not selected does not count as a choice.
    if (!m_contests->currentItem() || !m_contests->currentItem()->isSelected()) {
        m_prompts.Inform(TContestSelection::NoContestText());
        return;
    }
    ShowPage(m_tabParam);
    TabParamShow();
    // One contest button is always checked, so this is never null.
    m_contestButtons->checkedButton()->setFocus();
}

void TSelContForm::btLastClick()
{
    ShowPage(m_tabContest);
    m_contests->setFocus();
}

std::optional<TContestParams> TSelContForm::GetIDContest(const QString &group, const QString &title)
{
    std::optional<TContestParams> params = m_selection->Params(group, title);
    // A failed lookup clears the link as well, so a link from an earlier contest is never opened.
    m_url = params ? params->url : QString();
    m_urlLabel->setVisible(!m_url.isEmpty());
    return params;
}

void TSelContForm::TabParamShow()
{
    const QListWidgetItem *item = m_contests->currentItem();
    if (!item || !item->isSelected())
        return;
    const std::optional<TContestParams> params = GetIDContest(m_group->currentText(), item->text());
    if (!params)
        return;
    // Once shown, the constant's field and the mode choice stay shown while the dialog lives.
    if (!params->txText.isEmpty()) {
        m_promptLabel->setText(params->txText);
        m_promptLabel->setVisible(true);
        m_prompt->setVisible(true);
    }
    if (params->mixedMode)
        m_rgMode->setVisible(true);
}

void TSelContForm::rgContestClick()
{
    // Button 1 is "write the report": only then are the first QSO's date and time asked for.
    const bool typingIn = m_contestButtons->checkedId() == 1;
    m_firstQsoLabel->setVisible(typingIn);
    m_firstQsoDate->setVisible(typingIn);
    m_firstQsoTime->setVisible(typingIn);
}

void TSelContForm::lbURLClick()
{
    // fromUserInput also accepts an address written without a scheme.
    if (!m_url.isEmpty())
        m_openUrl(QUrl::fromUserInput(m_url));
}

void TSelContForm::SetUrlStruckOut(bool on)
{
    QFont f = m_urlLabel->font();
    // MouseMove arrives many times while the pointer is over the label; the font is set only when
    // it actually changes.
    if (f.strikeOut() == on)
        return;
    f.setStrikeOut(on);
    m_urlLabel->setFont(f);
}

bool TSelContForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_urlLabel) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::MouseMove: // lbURLMouseMove
            SetUrlStruckOut(true);
            break;
        case QEvent::Leave: // lbURLMouseLeave
            SetUrlStruckOut(false);
            break;
        case QEvent::MouseButtonRelease:
            // Only a release of the left button opens the link.
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                lbURLClick();
            break;
        default:
            break;
        }
    }
    // Nothing chosen yet: the first arrow key chooses the line the list stands on (the first),
    // instead of passing over it.
    if (watched == m_contests && event->type() == QEvent::KeyPress &&
        m_contests->selectedItems().isEmpty() && m_contests->count() > 0) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            // A current row of -1 becomes 0. Returning true eats the key, so the list does not
            // move past the row it just selected.
            m_contests->setCurrentRow(std::max(m_contests->currentRow(), 0));
            m_contests->currentItem()->setSelected(true);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TSelContForm::btOKClick()
{
    TContestChoice choice;
    choice.group = m_group->currentText();
    const QListWidgetItem *item = m_contests->currentItem();
    if (item && item->isSelected())
        choice.title = item->text();
    // Step 1 looks the contest up again; this also shows or hides the link.
    GetIDContest(choice.group, choice.title);
    choice.call = m_call->text();
    // The checked id: 0 to work the contest, 1 to write a report.
    choice.writeLog = m_contestButtons->checkedId();
    choice.firstQsoDate = m_firstQsoDate->date();
    choice.firstQsoTime = m_firstQsoTime->time();
    // isHidden follows the explicit show and hide of TabParamShow, whatever the visibility of the
    // page around the field.
    if (!m_prompt->isHidden())
        choice.constant = m_prompt->text();
    if (!m_rgMode->isHidden())
        choice.workMode = m_modeButtons->checkedButton()->text();
    // Any outcome other than Chosen leaves the dialog open.
    if (m_selection->Confirm(choice) != TContestSelection::Outcome::Chosen)
        return false;
    setResult(QDialog::Accepted);
    // Emitted by hand before close, while the dialog, which is deleted on close, still exists.
    emit accepted(); // whoever waits for the contest (the entry window takes the keyboard)
    close();
    return true;
}
