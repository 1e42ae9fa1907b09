/*
 * Shows, for each band and each multiplier kind of the contest, what is worked, plus the spotted
 * calls that would bring a needed multiplier. Refresh computes m_needed from the rules, the spot
 * source and the QSO clock. FillGrid then builds the table and FillSpots the list, both from
 * m_needed and the current band. FillSpots keeps m_listed in the list's row order, so ChooseSpot
 * can turn a row back into a call and frequency. Log and rule changes only start a timer while the
 * window is visible; showing the window refreshes at once.
 */
#include "NeededForm.h"

#include "Errors.h"
#include "FormState.h"
#include "LogBook.h"
#include "QsoClock.h"
#include "RulesHolder.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString Section = QStringLiteral("NEEDED");
constexpr auto Stored = FormState::Left | FormState::Top | FormState::Width | FormState::Height;
// Band b sits in row FirstBandRow + b, below the title row and the row of values.
constexpr int TitleRow = 0;
constexpr int ValueRow = 1;
constexpr int FirstBandRow = 2;
const QColor WorkedColour(0x80, 0x80, 0x80);
const QColor NeededColour(255, 220, 220);

// "14025.0" for 140250 (100 Hz units).
QString KhzText(int freq)
{
    // Puts a dot before the last digit, so 140250 becomes "14025.0".
    QString text = QString::number(freq);
    text.insert(text.size() - 1, QLatin1Char('.'));
    return text;
}

} // namespace

TNeededForm::TNeededForm(const TRulesHolder &rules, const TLogBook &log, const TQsoClock &clock,
                         TIniStore &ini, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_rules(rules)
    , m_clock(clock)
    , m_ini(ini)
{
    setObjectName(QStringLiteral("NeededForm"));
    setWindowTitle(tr("Недостающие множители"));
    m_band = new QLabel(this);
    m_band->setObjectName(QStringLiteral("lbBand"));
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("sgNeeded"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->horizontalHeader()->hide();
    m_grid->horizontalHeader()->setMinimumSectionSize(22);
    m_grid->horizontalHeader()->setDefaultSectionSize(26);
    m_grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    m_spots = new QListWidget(this);
    m_spots->setObjectName(QStringLiteral("lbNeededSpots"));
    m_spots->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), font().pointSize()));
    // Lets Enter in the spot list choose a spot (see eventFilter).
    m_spots->installEventFilter(this);
    connect(m_spots, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { ChooseSpot(m_spots->row(item)); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_band);
    layout->addWidget(m_grid, 3);
    layout->addWidget(new QLabel(tr("Нужные множители из кластера:"), this));
    layout->addWidget(m_spots, 2);
    resize(640, 420);
    FormState::Restore(*this, m_ini, Section, Stored);

    // A single-shot timer with interval 0 fires once the event loop is idle again. Each start()
    // restarts it, so many LogChanged signals in one pass give only one Refresh.
    m_logChanged.setSingleShot(true);
    m_logChanged.setInterval(0);
    connect(&m_logChanged, &QTimer::timeout, this, &TNeededForm::Refresh);
    auto later = [this] {
        // Changes while hidden are dropped; showEvent refreshes when the window comes back.
        if (isVisible())
            m_logChanged.start();
    };
    connect(&log, &TLogBook::LogChanged, this, later);
    connect(&rules, &TRulesHolder::RulesReplaced, this, later);
}

TNeededForm::~TNeededForm()
{
    FormState::Save(*this, m_ini, Section, Stored);
    FormState::SaveOpen(*this, m_ini, Section);
}

void TNeededForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Refreshes here because changes made while the window was hidden were never counted.
    Refresh();
}

bool TNeededForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_spots && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ChooseSpot(m_spots->currentRow());
            // Consumes the key so the list does not act on Enter itself.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TNeededForm::Refresh()
{
    // Stops a pending timer run, since this call already covers it.
    m_logChanged.stop();
    if (!isVisible())
        return;
    try {
        const QList<TSpottedCall> spots = m_spotSource ? m_spotSource() : QList<TSpottedCall>();
        m_needed = NeededMultipliers(m_rules.Rules(), spots, m_clock.CurrentQsoClock());
    } catch (const TKordvexError &error) {
        // On failure m_needed keeps its previous value, and the grid and list stay as they were;
        // only the label shows the error.
        m_band->setText(error.Text());
        return;
    }
    FillGrid();
    FillSpots();
}

void TNeededForm::FillGrid()
{
    const int band = m_rules.Rules().CurBand();
    QStringList neededText;
    int columns = 0;
    // A kind with no list of values takes one column, for a count; otherwise it takes one column
    // per value. For example, 40 zones plus one counted kind give 41 columns.
    for (const TNeededKind &kind : m_needed.kinds)
        columns += kind.whole.isEmpty() ? 1 : int(kind.whole.size());
    // Spans from an earlier fill would otherwise stay over the new columns.
    m_grid->clearSpans();
    m_grid->setRowCount(FirstBandRow + BandCount);
    m_grid->setColumnCount(columns);
    // Empty labels for the title row and the value row, then one label per band.
    QStringList rows{QString(), QString()};
    for (int b = 0; b < BandCount; ++b)
        rows << BandName(b).trimmed();
    m_grid->setVerticalHeaderLabels(rows);
    QFont bold = m_grid->font();
    bold.setBold(true);
    auto cell = [&](int row, int column, const QString &text) {
        auto *item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        // The current band's row is in bold.
        if (row == FirstBandRow + band)
            item->setFont(bold);
        m_grid->setItem(row, column, item);
        return item;
    };

    int column = 0;
    for (const TNeededKind &kind : m_needed.kinds) {
        const int width = kind.whole.isEmpty() ? 1 : int(kind.whole.size());
        cell(TitleRow, column, kind.title)->setFont(bold);
        if (width > 1)
            m_grid->setSpan(TitleRow, column, 1, width);
        for (int b = 0; b < BandCount; ++b) {
            const QStringList &worked = kind.worked[size_t(b)];
            const int row = FirstBandRow + b;
            if (kind.whole.isEmpty()) {
                cell(row, column,
                     kind.counts[size_t(b)] ? QString::number(worked.size()) : QStringLiteral("·"));
                continue;
            }
            for (int i = 0; i < width; ++i) {
                // Worked values match the kind's list of values ignoring case.
                const bool done = worked.contains(kind.whole[i], Qt::CaseInsensitive);
                QTableWidgetItem *item = cell(row, column + i,
                                              !kind.counts[size_t(b)] ? QStringLiteral("·")
                                              : done                  ? QStringLiteral("+")
                                                                      : QString());
                if (kind.counts[size_t(b)])
                    item->setBackground(done ? WorkedColour : NeededColour);
            }
        }
        if (kind.whole.isEmpty()) {
            //: Short for "worked": the multipliers of this band already in the log.
            cell(ValueRow, column, tr("сраб."));
            m_grid->setColumnWidth(column, 60);
        } else {
            for (int i = 0; i < width; ++i)
                cell(ValueRow, column + i, kind.whole[i]);
            // Only kinds with a list of values that count on the current band add "title: нужно N"
            // to the label.
            const int needed = int(kind.Needed(band).size());
            if (kind.counts[size_t(band)])
                neededText << tr("%1: нужно %2").arg(kind.title).arg(needed);
        }
        column += width;
    }
    const QString bandText = tr("Диапазон %1").arg(BandName(band).trimmed());
    // The label shows the band name, then a note when the contest has no multipliers, or else the
    // needed counts joined by commas.
    m_band->setText(m_needed.kinds.isEmpty() ? bandText + tr(": в этом контесте множителей нет")
                    : neededText.isEmpty()
                        ? bandText
                        : bandText + QStringLiteral(" · ") + neededText.join(QStringLiteral(", ")));
}

void TNeededForm::FillSpots()
{
    // The current band's first, then the others in band order.
    const int band = m_rules.Rules().CurBand();
    m_listed = m_needed.spots;
    std::stable_sort(m_listed.begin(), m_listed.end(),
                     [band](const TNeededSpot &a, const TNeededSpot &b) {
                         // false sorts before true, so spots on the current band come first. The
                         // stable sort keeps the incoming order inside each group.
                         return (a.band != band) < (b.band != band);
                     });
    // Remembers the selected line's text so it can be selected again after the list is rebuilt. If
    // that text is gone, the first row is selected, or none when the list is empty.
    const QString current = m_spots->currentItem() ? m_spots->currentItem()->text() : QString();
    m_spots->clear();
    for (const TNeededSpot &spot : m_listed) {
        const QString title =
            spot.kind < m_needed.kinds.size() ? m_needed.kinds[spot.kind].title : QString();
        m_spots->addItem(QStringLiteral("%1  %2 %3  %4  %5")
                             .arg(BandName(spot.band), title, spot.value,
                                  spot.call.leftJustified(12), KhzText(spot.freq)));
    }
    const auto again = m_spots->findItems(current, Qt::MatchExactly);
    m_spots->setCurrentRow(again.isEmpty() ? (m_spots->count() > 0 ? 0 : -1)
                                           : m_spots->row(again.front()));
}

void TNeededForm::ChooseSpot(int row)
{
    // The row is -1 when nothing is selected, so the bounds check also covers an empty list.
    if (row >= 0 && row < m_listed.size())
        emit SpotChosen(m_listed[row].call, m_listed[row].freq);
}
