/*
 * Shows the scoreboard settings from a TScoreboardSettings value and reads them back. The
 * constructor fills two group boxes, one for posting the score and one for the station's own score
 * page, each switched on and off by its own check box. ShowEnabled greys the fields of a group
 * whose box is off; it runs once at the start and again on every toggle. Settings gathers the
 * current values into a new struct, Problem checks the addresses only while posting is on, and
 * Controls lists the widgets in keyboard order.
 */
#include "ScoreSettingsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Builds a combo box of fixed choices with the stored one selected.
QComboBox *Choice(QWidget *parent, const char *name, const QStringList &items,
                  const QString &selected)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    // A stored value that is not among the items gives indexOf -1, and qMax turns it into 0, so
    // the first choice is shown.
    box->setCurrentIndex(qMax(0, int(items.indexOf(selected))));
    return box;
}

QLineEdit *Edit(QWidget *parent, const char *name, const QString &text)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QCheckBox *Check(QWidget *parent, const char *name, const QString &caption, bool on)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(on);
    return box;
}

// The label is made the field's buddy. It has no parent until addRow installs it in the form.
void AddRow(QFormLayout *form, const QString &caption, QWidget *field)
{
    auto *label = new QLabel(caption);
    label->setBuddy(field);
    form->addRow(label, field);
}

} // namespace

TScoreSettingsPage::TScoreSettingsPage(const TScoreboardSettings &s, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tsScoreboard"));
    auto *posts = new QGroupBox(tr("Табло результатов в реальном времени"), this);
    auto *postForm = new QFormLayout(posts);
    m_postOn = Check(posts, "cbScoreboardOn", tr("Отправлять счёт"), s.postOn);
    m_urls = Edit(posts, "edScoreboardUrl", s.urls);
    // Several addresses share the one field; Settings keeps the text whole, only trimmed at both
    // ends.
    m_urls->setToolTip(tr("Один или несколько адресов http:// или https:// через "
                          "пробел"));
    m_user = Edit(posts, "edScoreboardUser", s.user);
    m_password = Edit(posts, "edScoreboardPass", s.password);
    m_password->setEchoMode(QLineEdit::Password);
    const TScoreboardClass &c = s.category;
    m_ops = Choice(posts, "cbScoreOps", TScoreboardClass::OpsChoices(), c.ops);
    m_mode = Choice(posts, "cbScoreMode", TScoreboardClass::ModeChoices(), c.mode);
    m_power = Choice(posts, "cbScorePower", TScoreboardClass::PowerChoices(), c.power);
    m_bands = Choice(posts, "cbScoreBands", TScoreboardClass::BandsChoices(), c.bands);
    m_transmitter =
        Choice(posts, "cbScoreTransmitter", TScoreboardClass::TransmitterChoices(), c.transmitter);
    m_assisted = Choice(posts, "cbScoreAssisted", TScoreboardClass::AssistedChoices(), c.assisted);
    m_minutes = new QSpinBox(posts);
    m_minutes->setObjectName(QStringLiteral("seScoreboardMinutes"));
    m_minutes->setRange(TScoreboardSettings::MinMinutes, 60);
    // A stored interval under MinMinutes opens as MinMinutes; QSpinBox clamps one over 60 down to
    // 60.
    m_minutes->setValue(qMax(s.minutes, TScoreboardSettings::MinMinutes));
    m_minutes->setSuffix(tr(" мин"));
    postForm->addRow(m_postOn);
    AddRow(postForm, tr("Адрес:"), m_urls);
    AddRow(postForm, tr("Имя пользователя:"), m_user);
    AddRow(postForm, tr("Пароль:"), m_password);
    AddRow(postForm, QStringLiteral("CATEGORY-OPERATOR:"), m_ops);
    AddRow(postForm, QStringLiteral("CATEGORY-MODE:"), m_mode);
    AddRow(postForm, QStringLiteral("CATEGORY-POWER:"), m_power);
    AddRow(postForm, QStringLiteral("CATEGORY-BAND:"), m_bands);
    AddRow(postForm, QStringLiteral("CATEGORY-TRANSMITTER:"), m_transmitter);
    AddRow(postForm, QStringLiteral("CATEGORY-ASSISTED:"), m_assisted);
    AddRow(postForm, tr("Отправлять каждые:"), m_minutes);

    auto *page = new QGroupBox(tr("Страница счёта станции"), this);
    auto *pageForm = new QFormLayout(page);
    m_pageOn = Check(page, "cbScorePageOn", tr("Показывать страницу счёта"), s.pageOn);
    m_pagePort = new QSpinBox(page);
    m_pagePort->setObjectName(QStringLiteral("seScorePagePort"));
    // The range keeps every value within quint16, so the cast in Settings cannot overflow.
    m_pagePort->setRange(1, 65535);
    m_pagePort->setValue(s.pagePort);
    m_pageOpen = Check(page, "cbScorePageOpen", tr("Доступна в локальной сети"), s.pageOpen);
    m_pageOpen->setToolTip(tr("Без отметки страница видна только на этом компьютере"));
    pageForm->addRow(m_pageOn);
    AddRow(pageForm, tr("Порт:"), m_pagePort);
    pageForm->addRow(m_pageOpen);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(posts);
    layout->addWidget(page);
    layout->addStretch();
    // Focus given to the page goes to the posting check box, the first control.
    setFocusProxy(m_postOn);
    connect(m_postOn, &QCheckBox::toggled, this, &TScoreSettingsPage::ShowEnabled);
    connect(m_pageOn, &QCheckBox::toggled, this, &TScoreSettingsPage::ShowEnabled);
    // Sets the enabled state to match the stored switches before any toggle happens.
    ShowEnabled();
}

void TScoreSettingsPage::ShowEnabled()
{
    // The switch itself is not in the list, so it stays usable while its fields are greyed.
    for (QWidget *w : QList<QWidget *>{m_urls, m_user, m_password, m_ops, m_mode, m_power, m_bands,
                                       m_transmitter, m_assisted, m_minutes})
        w->setEnabled(m_postOn->isChecked());
    m_pagePort->setEnabled(m_pageOn->isChecked());
    m_pageOpen->setEnabled(m_pageOn->isChecked());
}

TScoreboardSettings TScoreSettingsPage::Settings() const
{
    TScoreboardSettings s;
    s.postOn = m_postOn->isChecked();
    // Only the addresses are trimmed; the user name and password are kept exactly as typed.
    s.urls = m_urls->text().trimmed();
    s.user = m_user->text();
    s.password = m_password->text();
    s.category.ops = m_ops->currentText();
    s.category.mode = m_mode->currentText();
    s.category.power = m_power->currentText();
    s.category.bands = m_bands->currentText();
    s.category.transmitter = m_transmitter->currentText();
    s.category.assisted = m_assisted->currentText();
    s.minutes = m_minutes->value();
    s.pageOn = m_pageOn->isChecked();
    s.pagePort = quint16(m_pagePort->value());
    s.pageOpen = m_pageOpen->isChecked();
    return s;
}

QString TScoreSettingsPage::Problem() const
{
    // With posting off, the addresses are not checked at all, even when they cannot be parsed.
    if (!m_postOn->isChecked())
        return {};
    QString problem;
    // ScoreboardUrls returns no list when the text cannot be parsed, and writes the reason into
    // problem.
    const std::optional<QList<QUrl>> urls = ScoreboardUrls(m_urls->text(), &problem);
    if (!urls)
        return problem;
    // Parsed but empty, for example a field left blank or only spaces: posting is on, yet there is
    // nowhere to post.
    if (urls->isEmpty())
        return tr("Не указан адрес табло.");
    return {};
}

QList<QWidget *> TScoreSettingsPage::Controls() const
{
    // Same order as the rows are laid out, top to bottom, posting group first.
    return {m_postOn, m_urls,        m_user,     m_password, m_ops,    m_mode,     m_power,
            m_bands,  m_transmitter, m_assisted, m_minutes,  m_pageOn, m_pagePort, m_pageOpen};
}
