/*
 * Shows a TInfoBoard's figures in a tabbed window: the score table, a sub-round grid for the
 * current band and mode, and QSO counts per band and mode. Lines for the rate, operating time,
 * backup, country file and scoreboard sit below the tabs. The score and grid pages are filled only
 * for the page in front and only while the window is shown, on the board's Changed signal, tab
 * changes and rule changes. The band and mode table follows each log change directly. TPodturModel
 * maps the board's grid-row signals to model rows, and a timer that runs only while the window is
 * shown recounts the rate.
 */
#include "BoardForm.h"

#include "Bands.h"
#include "Errors.h"
#include "FormState.h"
#include "InfoBoard.h"
#include "LogBook.h"
#include "Prompts.h"
#include "QsoClock.h"
#include "QsoRate.h"
#include "RulesHolder.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString Section = QStringLiteral("BOARD");
constexpr auto Stored = FormState::Left | FormState::Top | FormState::Width | FormState::Height;
constexpr int CallColumnWidth = 100;
constexpr int PodturColumnWidth = 20;

} // namespace

// The sub-round grid: row 0 holds "CALL" and the sub-round numbers, then one row per call with
// "+" on grey where the call was worked. It shows the board's kept grid and follows it row by row:
// one QSO is one row told to the view, never the whole grid read or laid out again.
class TPodturModel : public QAbstractTableModel
{
public:
    // Board row r is always model row r + 1, since row 0 holds the headers. The size is taken once
    // here and afterwards only counted up or down per signal, so it must stay in step with the
    // grid the board keeps.
    TPodturModel(const TInfoBoard &board, QObject *parent)
        : QAbstractTableModel(parent)
        , m_board(board)
    {
        Take();
        connect(&board, &TInfoBoard::PodturGridReset, this, [this] {
            beginResetModel();
            Take();
            endResetModel();
        });
        connect(&board, &TInfoBoard::PodturRowInserted, this, [this](int row) {
            beginInsertRows({}, row + 1, row + 1); // row 0 holds the headers
            ++m_calls;
            endInsertRows();
        });
        connect(&board, &TInfoBoard::PodturRowRemoved, this, [this](int row) {
            beginRemoveRows({}, row + 1, row + 1);
            --m_calls;
            endRemoveRows();
        });
        connect(&board, &TInfoBoard::PodturRowChanged, this, [this](int row) {
            // Columns 0 to m_podturs make up the whole row: the call and every sub-round.
            emit dataChanged(index(row + 1, 0), index(row + 1, m_podturs));
        });
    }

    int rowCount(const QModelIndex &parent) const override
    {
        // With no sub-rounds the grid is empty, without even the header row.
        return parent.isValid() || m_podturs == 0 ? 0 : m_calls + 1;
    }
    int columnCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : m_podturs + 1;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const QString text = Text(index.row(), index.column());
        if (role == Qt::DisplayRole)
            return text;
        // Only worked cells, marked "+", get the grey background; every other role and cell
        // returns nothing.
        if (role == Qt::BackgroundRole && text == QLatin1String("+"))
            return QColor(0x80, 0x80, 0x80);
        return {};
    }

private:
    // The size of the kept grid, which the view knows until the next row is told.
    void Take()
    {
        // When there is no kept grid, the model reads zero sub-rounds and zero calls, which
        // empties the view.
        const TPodturGrid *grid = m_board.KeptPodturGrid();
        m_podturs = grid ? grid->podturs : 0;
        m_calls = grid ? int(grid->rows.size()) : 0;
    }

    QString Text(int row, int column) const
    {
        // Header numbers start at 1 while Worked counts sub-rounds from 0, so column 3 shows
        // sub-round index 2.
        if (row == 0)
            return column == 0 ? QStringLiteral("CALL") : QString::number(column);
        const TPodturGrid *grid = m_board.KeptPodturGrid();
        // Rows past the grid's end, and any row when there is no grid, give empty text.
        if (!grid || row > grid->rows.size())
            return {};
        const TPodturRow &r = grid->rows[row - 1];
        if (column == 0)
            return r.call;
        return r.Worked(column - 1) ? QStringLiteral("+") : QString();
    }

    const TInfoBoard &m_board;
    int m_podturs = 0, m_calls = 0;
};

// Delegates with a board made on the heap; the setParent call below gives it to this window, so Qt
// deletes it with the form.
TBoardForm::TBoardForm(const TLogBook &log, const TRulesHolder &rules, TIniStore &ini,
                       TPrompts &prompts, QWidget *parent)
    : TBoardForm(*new TInfoBoard(log), log, rules, ini, prompts, parent)
{
    // A board of this window's own, following the log for it alone.
    m_board.setParent(this);
    // Without this connection the window's own board would never see log changes.
    connect(&log, &TLogBook::LogChanged, &m_board, &TInfoBoard::LogChanged);
}

// The page order built below is score, repeat, then band and mode; the tab indices 0 and 1 in
// RefreshBoard and ShowRepeatPage depend on it.
TBoardForm::TBoardForm(TInfoBoard &board, const TLogBook &log, const TRulesHolder &rules,
                       TIniStore &ini, TPrompts &prompts, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_log(log)
    , m_rules(rules)
    , m_ini(ini)
    , m_prompts(prompts)
    , m_board(board)
    , m_pages(new QTabWidget(this))
    , m_score(new QTableWidget(ScoreTableRows, ScoreTableColumns, this))
    , m_band(new QLabel(this))
    , m_mode(new QLabel(this))
    , m_podturModel(new TPodturModel(board, this))
    , m_podtur(new QTableView(this))
    , m_rate(new QLabel(this))
    , m_backup(new QLabel(this))
    , m_countryFile(new QLabel(this))
    , m_scoreboard(new QLabel(this))
    , m_now([] { return TQsoClock().CurrentQsoClock(); })
{
    setObjectName(QStringLiteral("BoardForm"));
    setWindowTitle(tr("Information board"));
    m_pages->setObjectName(QStringLiteral("pgInfo"));
    QFont bold = font();
    bold.setBold(true);

    auto *scorePage = new QWidget;
    scorePage->setObjectName(QStringLiteral("tsScore"));
    m_score->setObjectName(QStringLiteral("sgScore"));
    m_score->setFont(bold);
    m_score->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_score->horizontalHeader()->hide();
    m_score->verticalHeader()->hide();
    // The whole table in view at any window size: a glance must be enough.
    m_score->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_score->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_score->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_score->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Row 0 and column 0 are the table's headings, drawn in the button colour. Each cell gets an
    // item now so that FillScoreTable can set text without creating any.
    for (int r = 0; r < ScoreTableRows; ++r)
        for (int c = 0; c < ScoreTableColumns; ++c) {
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            if (r == 0 || c == 0)
                item->setBackground(palette().color(QPalette::Button));
            m_score->setItem(r, c, item);
        }
    auto *scoreLayout = new QVBoxLayout(scorePage);
    scoreLayout->addWidget(m_score);
    m_pages->addTab(scorePage, tr("Score/Multi"));

    auto *repeatPage = new QWidget;
    repeatPage->setObjectName(QStringLiteral("tsRepeat"));
    m_band->setObjectName(QStringLiteral("lbBand"));
    m_mode->setObjectName(QStringLiteral("lbMode"));
    m_podtur->setObjectName(QStringLiteral("sgPodtur"));
    m_podtur->setFont(bold);
    m_podtur->setModel(m_podturModel);
    m_podtur->horizontalHeader()->hide();
    m_podtur->horizontalHeader()->setMinimumSectionSize(PodturColumnWidth);
    m_podtur->verticalHeader()->hide();
    m_podtur->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_podtur->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    auto *labels = new QHBoxLayout;
    labels->addWidget(m_band);
    labels->addWidget(m_mode);
    labels->addStretch();
    auto *repeatLayout = new QVBoxLayout(repeatPage);
    repeatLayout->addLayout(labels);
    repeatLayout->addWidget(m_podtur);
    m_pages->addTab(repeatPage, tr("Repeat/Time"));

    m_rate->setObjectName(QStringLiteral("lbRate"));
    m_rate->setContentsMargins(6, 2, 6, 4);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    layout->addWidget(m_rate);
    m_backup->setObjectName(QStringLiteral("lbBackup"));
    m_backup->setContentsMargins(6, 0, 6, 4);
    m_backup->setWordWrap(true);
    layout->addWidget(m_backup);
    m_countryFile->setObjectName(QStringLiteral("lbCountryFile"));
    m_countryFile->setContentsMargins(6, 0, 6, 4);
    layout->addWidget(m_countryFile);
    m_operating = new QLabel(this);
    m_operating->setObjectName(QStringLiteral("lbOperTime"));
    m_operating->setContentsMargins(6, 0, 6, 4);
    // Placed just under the rate line rather than at the end of the layout.
    layout->insertWidget(layout->indexOf(m_rate) + 1, m_operating);
    // Must run before ShowOperatingFigures, which writes into this table's items.
    BuildBandModePage();
    auto isRepeat = [this](int index) { return m_log.IsRepeat(index + 1); };
    // The figures are counted once from the whole log; after that, each change is applied to them
    // instead of counting again.
    m_figures.Reset(log.Qsos(), isRepeat);
    connect(&log, &TLogBook::LogChanged, this, [this, isRepeat](const TLogChange &change) {
        m_figures.Apply(change, m_log.Qsos(), isRepeat);
        ShowOperatingFigures();
    });
    ShowOperatingFigures();
    m_scoreboard->setObjectName(QStringLiteral("lbScoreboard"));
    m_scoreboard->setContentsMargins(6, 0, 6, 4);
    m_scoreboard->setWordWrap(true);
    m_scoreboard->setTextInteractionFlags(Qt::TextSelectableByMouse); // the page's address
    m_scoreboard->hide();
    layout->addWidget(m_scoreboard);
    // The timer is started in showEvent and stopped in hideEvent, so the rate is recounted every
    // RateMs only while the window is visible.
    m_rateTimer.setInterval(RateMs);
    connect(&m_rateTimer, &QTimer::timeout, this, &TBoardForm::RefreshRate);
    // The default size comes first so that stored geometry, when there is any, overrides it.
    resize(360, 470);
    FormState::Restore(*this, m_ini, Section, Stored);

    connect(m_pages, &QTabWidget::currentChanged, this, &TBoardForm::RefreshBoard);
    // The rate follows the log before the board repaints.
    m_rateCounter.Reset(log.Qsos());
    connect(&log, &TLogBook::LogChanged, this, [this](const TLogChange &change) {
        // A change the counter cannot follow step by step makes it recount the whole log.
        if (!m_rateCounter.Follow(change))
            m_rateCounter.Reset(m_log.Qsos());
    });
    connect(&m_board, &TInfoBoard::Changed, this, &TBoardForm::RefreshBoard);
    connect(&rules, &TRulesHolder::RulesReplaced, this, [this] {
        ShowRepeatPage();
        RefreshBoard();
    });
    // Runs once now so the tabs match the rules before the first fill.
    ShowRepeatPage();
    RefreshBoard();
}

TBoardForm::~TBoardForm()
{
    // Left, top, width and height go back to the same section they were restored from.
    FormState::Save(*this, m_ini, Section, Stored);
    FormState::SaveOpen(*this, m_ini, Section);
}

void TBoardForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_rateTimer.start();
    // RefreshBoard skips hidden windows, so changes made while the window was hidden show up here.
    RefreshBoard();
}

void TBoardForm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_rateTimer.stop();
}

void TBoardForm::ShowBackupState(const QString &text, bool failed)
{
    m_backup->setText(text);
    // An empty style sheet returns the label to its normal colour.
    m_backup->setStyleSheet(failed ? QStringLiteral("color: red") : QString());
}

void TBoardForm::ShowScoreboardState(const QString &text, bool failed)
{
    m_scoreboard->setText(text);
    m_scoreboard->setStyleSheet(failed ? QStringLiteral("color: red") : QString());
    m_scoreboard->setVisible(!text.isEmpty());
}

void TBoardForm::ShowCountryFile(const QString &version)
{
    // When no version is given, a fixed note is shown in its place.
    m_countryFile->setText(tr("Файл стран: ") +
                           (version.isEmpty() ? tr("версия не указана") : version));
}

void TBoardForm::RefreshRate()
{
    // m_now supplies the time, so replacing the clock changes the moment the rate is counted at.
    m_rate->setText(QsoRateText(m_rateCounter.At(m_now())));
}

void TBoardForm::ShowRepeatPage()
{
    const quint8 kind = m_rules.Rules().RepeatKind();
    const bool subRounds = kind == RepeatBandPodtur || kind == RepeatBandModePodtur;
    // Switching to page 0 before hiding tab 1 keeps the hidden page from staying in front.
    if (!subRounds)
        m_pages->setCurrentIndex(0);
    m_pages->setTabVisible(1, subRounds);
}

void TBoardForm::RefreshBoard()
{
    if (!isVisible())
        return;
    RefreshRate();
    // Page 2, the band and mode table, is not filled here; ShowOperatingFigures keeps it current
    // on each log change.
    if (m_pages->currentIndex() == 0)
        FillScoreTable();
    else if (m_pages->currentIndex() == 1)
        FillPodturGrid();
}

void TBoardForm::FillScoreTable()
{
    // A failure while building the table is handled by RunShowingFailure with the prompts. The
    // loops rely on ScoreTable returning at least ScoreTableRows rows of ScoreTableColumns texts
    // each.
    RunShowingFailure(m_prompts, [&] {
        const QList<QStringList> table =
            ScoreTable(m_board.ScoreTotals(), m_rules.Rules().ScoreFormula());
        for (int r = 0; r < ScoreTableRows; ++r)
            for (int c = 0; c < ScoreTableColumns; ++c)
                m_score->item(r, c)->setText(table[r][c]);
    });
}

void TBoardForm::FillPodturGrid()
{
    const TRules &rules = m_rules.Rules();
    m_band->setText(BandName(rules.CurBand()));
    m_mode->setText(ModeName(rules.CurMode()));
    // Without sub-rounds, only the band and mode labels are set.
    if (rules.PodturCount() == 0)
        return;
    // Made anew only for another band or mode; the model follows its rows by itself.
    m_board.PodturGrid(rules);
    // Column widths are set after PodturGrid, since the model's column count can change with a new
    // grid.
    m_podtur->setColumnWidth(0, CallColumnWidth);
    for (int c = 1; c < m_podturModel->columnCount({}); ++c)
        m_podtur->setColumnWidth(c, PodturColumnWidth);
}

void TBoardForm::BuildBandModePage()
{
    // Bands down, modes across, with the sums: the QSO counts a score report asks for.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsBandMode"));
    // Rows are one per band, one for QSOs outside every band, and one for totals; columns are one
    // per mode plus a total.
    m_bandMode = new QTableWidget(BandCount + 2, ModeCount + 1, page);
    m_bandMode->setObjectName(QStringLiteral("sgBandMode"));
    m_bandMode->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_bandMode->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_bandMode->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    QStringList modes;
    for (int mode = 0; mode < ModeCount; ++mode)
        modes << ModeName(mode).trimmed();
    m_bandMode->setHorizontalHeaderLabels(modes << tr("Всего"));
    QStringList bands;
    for (int band = 0; band < BandCount; ++band)
        bands << BandName(band).trimmed();
    //: The row of QSOs made on no band of the contest.
    m_bandMode->setVerticalHeaderLabels(bands << tr("вне") << tr("Всего"));
    // Every cell gets an item now, since ShowOperatingFigures sets text through item() without
    // checking for null.
    for (int r = 0; r < m_bandMode->rowCount(); ++r)
        for (int c = 0; c < m_bandMode->columnCount(); ++c) {
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            m_bandMode->setItem(r, c, item);
        }
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(m_bandMode);
    m_pages->addTab(page, tr("QSO по диапазонам"));
}

void TBoardForm::ShowOperatingFigures()
{
    m_operating->setText(m_figures.OperatingText());
    // Rows: the bands, then the QSOs outside every band, then the sums.
    std::array<int, ModeCount + 1> sums{};
    for (int row = 0; row <= BandCount; ++row) {
        // Row BandCount is counted under NoBand, which holds the QSOs made on no contest band.
        const int band = row < BandCount ? row : NoBand;
        int bandSum = 0;
        for (int mode = 0; mode < ModeCount; ++mode) {
            const int n = m_figures.Count(band, mode);
            // A zero shows as an empty cell in the body, while the totals row below shows 0.
            // Example: 3 CW and 2 SSB QSOs on band 0 give 3, 2 and a row total of 5, each also
            // added to the column sums.
            m_bandMode->item(row, mode)->setText(n ? QString::number(n) : QString());
            bandSum += n;
            sums[size_t(mode)] += n;
        }
        m_bandMode->item(row, ModeCount)->setText(bandSum ? QString::number(bandSum) : QString());
        sums[ModeCount] += bandSum;
    }
    for (int c = 0; c <= ModeCount; ++c)
        m_bandMode->item(BandCount + 1, c)->setText(QString::number(sums[size_t(c)]));
}
