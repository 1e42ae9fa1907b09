/*
 * A separate tool window with two lists fed from TCallPartial: the calls that contain what is
 * typed, and those one character away. ShowFor refills both lists on every change of the typed
 * text. Fill reuses the rows already there, makes calls from the log bold and greys those the
 * isRepeat callback reports as repeats. A row picked through TChoiceList's callback is emitted as
 * CallChosen. The window's geometry is restored when it is built and saved when it is destroyed.
 */
#include "ScpForm.h"

#include "CallPartial.h"
#include "ChoiceList.h"
#include "FormState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

const QString Section = QStringLiteral("SCP");
constexpr auto Stored = FormState::Left | FormState::Top | FormState::Width | FormState::Height;

} // namespace

TScpForm::TScpForm(const TCallPartial &calls, std::function<bool(const QString &)> isRepeat,
                   TIniStore &ini, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_calls(calls)
    , m_isRepeat(std::move(isRepeat))
    , m_ini(ini)
{
    setObjectName(QStringLiteral("ScpForm"));
    setWindowTitle(tr("Check partial"));
    setAttribute(Qt::WA_ShowWithoutActivating); // the keyboard stays in the entry window
    // The callback captures a pointer to the member, not the list: the list is built before the
    // member is assigned, and the member is read only when a row is chosen.
    auto makeList = [this](const char *name, QListWidget *TScpForm::*member) {
        auto *list =
            new TChoiceList([this, member](int row) { Choose((this->*member)->item(row)); }, this);
        list->setObjectName(QLatin1String(name));
        // Click focus only, so Tab never moves the keyboard into the lists.
        list->setFocusPolicy(Qt::ClickFocus);
        return list;
    };
    m_partial = makeList("lbPartial", &TScpForm::m_partial);
    m_nearMisses = makeList("lbNearMisses", &TScpForm::m_nearMisses);
    auto *columns = new QHBoxLayout(this);
    columns->setContentsMargins(4, 4, 4, 4);
    for (auto [title, list] : {std::pair{QStringLiteral("SCP"), m_partial},
                               std::pair{QStringLiteral("N+1"), m_nearMisses}}) {
        auto *column = new QVBoxLayout;
        column->addWidget(new QLabel(title, this));
        column->addWidget(list);
        columns->addLayout(column);
    }
    resize(300, 220);
    FormState::Restore(*this, m_ini, Section, Stored);
}

TScpForm::~TScpForm()
{
    FormState::Save(*this, m_ini, Section, Stored);
}

void TScpForm::ShowFor(const QString &typed)
{
    Fill(m_partial, typed, false);
    Fill(m_nearMisses, typed, true);
}

void TScpForm::Fill(QListWidget *list, const QString &typed, bool nearMisses)
{
    const QList<TPartialCall> calls =
        nearMisses ? m_calls.NearMisses(typed, Limit) : m_calls.Partial(typed, Limit);
    // Trims or pads the rows to the number of calls and keeps the rest for reuse. Example: 5 rows
    // and 3 calls delete the last 2 rows, then overwrite rows 0..2.
    while (list->count() > calls.size())
        delete list->takeItem(list->count() - 1);
    while (list->count() < calls.size())
        list->addItem(QString());
    for (int i = 0; i < calls.size(); ++i) {
        QListWidgetItem *item = list->item(i);
        item->setText(calls[i].call);
        QFont font = item->font();
        font.setBold(calls[i].inLog);
        item->setFont(font);
        // Only a call of the log can be a repeat.
        const bool repeat = calls[i].inLog && m_isRepeat && m_isRepeat(calls[i].call);
        item->setForeground(repeat ? QColor(150, 150, 150) : QColor(Qt::black));
        // The repeat flag also goes on the item itself, for whoever reads UserRole.
        item->setData(Qt::UserRole, repeat);
    }
}

void TScpForm::Choose(QListWidgetItem *item)
{
    // A null item, such as a row that is gone, emits nothing.
    if (item)
        emit CallChosen(item->text());
}
