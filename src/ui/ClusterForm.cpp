/*
 * Runs the DX cluster window. Spots from TClusterClient collect in m_gathered, and a single-shot
 * timer merges bursts of them into one RebuildBandMap call. That call moves them into m_store and,
 * while connected or when asked, refills the list (m_rows) through the band filter and redraws the
 * band map for one band. The band check boxes keep m_filter. The constructor and destructor read
 * and write the chosen address and the window's place and size in the ini store. A line chosen in
 * the list is mapped back through m_rows and emitted as SpotChosen.
 */
#include "ClusterForm.h"

#include "Bands.h"
#include "ChoiceList.h"
#include "Errors.h"
#include "FormState.h"
#include "IniStore.h"
#include "QsoClock.h"
#include "RulesHolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The ini section for the address and the window's geometry; the constructor reads from it and the
// destructor writes to it.
const QString Section = QStringLiteral("CLUSTER");
// Only the window's position and size are restored and saved.
constexpr auto Stored = FormState::Left | FormState::Top | FormState::Width | FormState::Height;

} // namespace

// A saved ItemIndex points into this list, so reordering or removing entries changes which address
// a stored index brings back.
const QStringList TClusterForm::Presets = {
    QStringLiteral("dxc.ve7cc.net"),
    QStringLiteral("dxc.w3lpl.net:7373"),
    QStringLiteral("telnet.reversebeacon.net:7000"),
    QStringLiteral("telnet.reversebeacon.net:7001"),
    QStringLiteral("dxc.nc7j.com:7373"),
    QStringLiteral("dxc.ab5k.net"),
    QStringLiteral("dx.k3lr.com"),
    QStringLiteral("cluster.dl9gtb.de:8000"),
};

TClusterForm::TClusterForm(const TRulesHolder &rules, const TQsoClock &clock, TIniStore &ini,
                           QWidget *parent)
    : QWidget(parent)
    , m_rules(rules)
    , m_clock(clock)
    , m_ini(ini)
{
    setObjectName(QStringLiteral("ClusterForm"));
    setWindowTitle(tr("DX Cluster"));
    BuildControls();
    // Single-shot, and started only when idle, so spots and band changes arriving within GatherMs
    // (20 ms) of the first give one rebuild instead of one for each.
    m_gather.setSingleShot(true);
    m_gather.setInterval(GatherMs);
    connect(&m_gather, &QTimer::timeout, this, [this] { RebuildBandMap(); });
    // Focus moves from the button to the spots only if the button held it, so Enter then chooses a
    // spot rather than disconnecting.
    connect(&m_client, &TClusterClient::Connected, this, [this] {
        ShowConnected(true);
        m_status->setText(tr("Connected"));
        if (m_connect->hasFocus())
            m_spots->setFocus();
    });
    connect(&m_client, &TClusterClient::Disconnected, this, [this] {
        ShowConnected(false);
        m_status->setText(tr("Disconnected"));
    });
    connect(&m_client, &TClusterClient::Failed, this, [this](const QString &text) {
        ShowConnected(false);
        m_status->setText(text);
    });
    // Any other text from the cluster simply replaces the status line.
    connect(&m_client, &TClusterClient::TextReceived, m_status, &QLabel::setText);
    connect(&m_client, &TClusterClient::SpotsReceived, this, &TClusterForm::TakeSpots);
    connect(m_bandMap, &TBandMapView::SpotChosen, this, &TClusterForm::SpotChosen);

    // The address last used: a preset by its place in the list, or what the operator typed.
    const QString typed = m_ini.Value(Section, QStringLiteral("Address")).toString();
    // Defaults to the first preset when nothing has been saved.
    const int index = m_ini.Value(Section, QStringLiteral("ItemIndex"), 0).toInt();
    // A typed address that is not a preset is brought back as text. Otherwise the saved index is
    // used: -1 leaves nothing selected, and an out-of-range value gives 0. For example, a saved 12
    // with eight presets shows the first preset.
    if (!typed.isEmpty() && !Presets.contains(typed))
        m_url->setEditText(typed);
    else
        m_url->setCurrentIndex(index >= -1 && index < Presets.size() ? index : 0);
    // This is the size for a first run; Restore below replaces it with a saved size when there is
    // one.
    resize(480, 420);
    FormState::Restore(*this, m_ini, Section, Stored);
    // A size saved when a long line had stretched the window is not brought back.
    if (const QScreen *screen = this->screen()) {
        // The size is clamped to the screen's free area: a saved 2000x900 on a 1920x1040 area
        // becomes 1920x900.
        const QSize room = screen->availableGeometry().size();
        if (width() > room.width() || height() > room.height())
            resize(std::min(width(), room.width()), std::min(height(), room.height()));
    }
}

TClusterForm::~TClusterForm()
{
    // The address is saved here too, so an address typed but never connected to is still
    // remembered.
    SaveAddress();
    FormState::Save(*this, m_ini, Section, Stored);
    FormState::SaveOpen(*this, m_ini, Section);
}

void TClusterForm::BuildControls()
{
    m_url = new QComboBox(this);
    m_url->setObjectName(QStringLiteral("cbUrl"));
    m_url->setEditable(true);
    m_url->addItems(Presets);
    m_url->setMinimumWidth(230);
    // Typed text is never added as an item, so the combo's indices stay equal to Presets' indices,
    // which SaveAddress and the constructor rely on.
    m_url->setInsertPolicy(QComboBox::NoInsert);
    m_connect = new QPushButton(tr("Connect"), this);
    m_connect->setObjectName(QStringLiteral("btConnect"));
    connect(m_connect, &QPushButton::clicked, this, &TClusterForm::btConnectClick);
    m_clear = new QPushButton(QStringLiteral("X"), this);
    m_clear->setObjectName(QStringLiteral("btClear"));
    m_clear->setFixedWidth(28);
    connect(m_clear, &QPushButton::clicked, this, &TClusterForm::btClearClick);

    auto *bands = new QGroupBox(this);
    bands->setObjectName(QStringLiteral("Band"));
    auto *bandLayout = new QVBoxLayout(bands);
    bandLayout->setContentsMargins(4, 4, 4, 4);
    // Box i stands for band i-1 of SpotBands, and box 0 is ALL; BandItemClick and the filter
    // depend on this order.
    const QStringList names = {QStringLiteral("ALL"), QStringLiteral("160M"), QStringLiteral("80M"),
                               QStringLiteral("40M"), QStringLiteral("20M"),  QStringLiteral("15M"),
                               QStringLiteral("10M")};
    for (int i = 0; i < names.size(); ++i) {
        auto *item = new QCheckBox(names[i], bands);
        item->setObjectName(QStringLiteral("BandItem%1").arg(i));
        // Only ALL starts checked.
        item->setChecked(i == 0);
        // The index is captured so each box tells BandItemClick which one it is.
        connect(item, &QCheckBox::clicked, this, [this, i] { BandItemClick(i); });
        bandLayout->addWidget(item);
        m_bandItems[size_t(i)] = item;
    }
    bandLayout->addStretch();
    m_skimmer = new QCheckBox(tr("skimmer"), this);
    m_skimmer->setObjectName(QStringLiteral("cbSkimmer"));
    connect(m_skimmer, &QCheckBox::clicked, this, &TClusterForm::cbSkimmerClick);
    m_off = new QCheckBox(tr("off qso"), this);
    m_off->setObjectName(QStringLiteral("cbOff"));
    m_map = new QCheckBox(tr("Bandmap"), this);
    m_map->setObjectName(QStringLiteral("cbMap"));

    // TChoiceList hands over the row of a double-click, or the current row on Enter;
    // ChooseListLine checks it against m_rows.
    m_spots = new TChoiceList([this](int row) { ChooseListLine(row); }, this);
    m_spots->setObjectName(QStringLiteral("lbSpots"));
    // A fixed-width font keeps the characters of the spot lines in columns.
    QFont fixed = m_spots->font();
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFamilies({QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans Mono")});
    m_spots->setFont(fixed);
    m_bandMap = new TBandMapView(this);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lbStatus"));
    // The cluster's own lines come here: shown as plain text, and however long, they never
    // widen the window (the label takes the width it is given).
    m_status->setTextFormat(Qt::PlainText);
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_status->setMinimumWidth(0);

    auto *top = new QHBoxLayout;
    top->addWidget(m_url, 1);
    top->addWidget(m_connect);
    top->addWidget(m_clear);
    auto *side = new QVBoxLayout;
    side->addWidget(bands);
    side->addWidget(m_skimmer);
    side->addWidget(m_off);
    side->addWidget(m_map);
    auto *middle = new QHBoxLayout;
    middle->addLayout(side);
    middle->addWidget(m_spots, 2);
    middle->addWidget(m_bandMap, 1);
    // The drawing never takes the keyboard, so Tab and Enter stay with the list.
    m_bandMap->setFocusPolicy(Qt::NoFocus);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addWidget(m_status);
    // The keyboard goes from the address to the button and on to the spots; the filters come
    // after them, and X, which empties the store, last (set once the layout has put the controls
    // into this window).
    QWidget *order[] = {m_url, m_connect, m_spots};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    QWidget *previous = m_spots;
    for (QWidget *next : std::initializer_list<QWidget *>{
             m_bandItems[0], m_bandItems[1], m_bandItems[2], m_bandItems[3], m_bandItems[4],
             m_bandItems[5], m_bandItems[6], m_skimmer, m_off, m_map, m_clear}) {
        setTabOrder(previous, next);
        previous = next;
    }
}

void TClusterForm::SaveAddress()
{
    // A preset stores its index and an empty Address. A typed entry that is not a preset stores
    // ItemIndex -1 and its text, which is what the constructor tests for.
    const QString text = m_url->currentText().trimmed();
    const int index = int(Presets.indexOf(text));
    m_ini.SetValue(Section, QStringLiteral("ItemIndex"), index);
    m_ini.SetValue(Section, QStringLiteral("Address"), index < 0 ? text : QString());
}

void TClusterForm::ShowConnected(bool connected)
{
    m_connect->setText(connected ? tr("Disconnect") : tr("Connect"));
}

void TClusterForm::btConnectClick()
{
    // The same button both connects and disconnects.
    if (m_client.IsConnected()) {
        m_client.Disconnect();
        return;
    }
    const TClusterAddress address = TClusterAddress::Of(m_url->currentText());
    // An address without a host is refused in the status line, and no connection is tried.
    if (address.host.isEmpty()) {
        m_status->setText(tr("Не выбран адрес кластера."));
        return;
    }
    SaveAddress();
    // The old lines and rows are dropped together, so a stale row number cannot choose a spot from
    // the last session.
    m_spots->clear();
    m_rows.clear();
    m_status->setText(tr("Connecting to %1:%2").arg(address.host).arg(address.port));
    // The cluster is logged in to with the station call from the rules.
    m_client.Connect(address, m_rules.Rules().MyCall());
}

void TClusterForm::BandItemClick(int index)
{
    // ALL clears the bands; a band clears ALL.
    if (index == 0) {
        // The loop starts at 1 to skip ALL itself.
        for (size_t i = 1; i < m_bandItems.size(); ++i)
            m_bandItems[i]->setChecked(false);
    } else {
        m_bandItems[0]->setChecked(false);
    }
    // The filter is read back from the boxes: bands[b] takes box b+1.
    m_filter.all = m_bandItems[0]->isChecked();
    for (size_t b = 0; b < SpotBands.size(); ++b)
        m_filter.bands[b] = m_bandItems[b + 1]->isChecked();
    // The operator's own choice redraws at once, connected or not: the spots of the last minutes
    // are in the store.
    RebuildBandMap(true);
}

void TClusterForm::cbSkimmerClick()
{
    m_client.ClusterSend(m_skimmer->isChecked() ? QStringLiteral("SET/SKIMMER")
                                                : QStringLiteral("SET/NOSKIMMER"));
}

void TClusterForm::btClearClick()
{
    // Spots not yet stored are dropped as well. The list and the drawing keep their lines until
    // the next rebuild. A store error is shown, not thrown.
    m_gathered.clear();
    try {
        m_store.ClearSpots();
    } catch (const TKordvexError &error) {
        m_status->setText(error.Text());
    }
}

void TClusterForm::TakeSpots(const QList<TSpot> &spots)
{
    // The first batch starts the timer; batches arriving before it fires only join m_gathered.
    m_gathered << spots;
    if (!m_gather.isActive())
        m_gather.start();
}

int TClusterForm::DrawnBand() const
{
    // With a band filter on, the lowest checked band is drawn. With 40M and 20M checked, that is b
    // = 2. Otherwise the entry window's current band is drawn.
    if (m_filter.Filters())
        for (size_t b = 0; b < SpotBands.size(); ++b)
            if (m_filter.bands[b])
                return int(b);
    return m_rules.Rules().CurBand();
}

void TClusterForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The scale of the band in use, before any spot has come.
    if (m_bandMap->Marks().isEmpty())
        m_bandMap->SetBand(DrawnBand(), {});
}

void TClusterForm::StationBandChanged()
{
    // Many changes at once (a log received whole) redraw once.
    if (!m_gather.isActive())
        m_gather.start();
}

void TClusterForm::RebuildBandMap(bool disconnectedToo)
{
    // Stopped so that a direct call with true is not followed by a second, timed rebuild.
    m_gather.stop();
    try {
        const TDateTime now = m_clock.CurrentQsoClock();
        // Spots are stored even while disconnected. If storing throws, m_gathered is kept and
        // tried again at the next rebuild.
        m_store.StoreSpots(m_gathered, now);
        if (!m_gathered.isEmpty())
            emit SpotsStored();
        m_gathered.clear();
        // Disconnected and not asked: the spots are stored, but the list and drawing stay as they
        // were.
        if (!m_client.IsConnected() && !disconnectedToo)
            return;
        m_rows = m_store.Spots(m_filter);

        // The drawing: the spots of its band with what they are worth now.
        const int band = DrawnBand();
        const TRules &rules = m_rules.Rules();
        QList<TBandMapView::TMark> marks;
        QHash<QString, TRules::TWorth> worth; // by call and frequency, for the list's colours
        // The drawing uses its own filter of the single drawn band, independent of the list's
        // filter.
        TBandFilter drawn;
        drawn.all = false;
        drawn.bands[size_t(band)] = true;
        for (const TSpotRow &row : m_store.Spots(drawn)) {
            const TRules::TWorth w = rules.SpotWorth(row.call, row.freq / 10, now);
            marks << TBandMapView::TMark{row, w};
            // Keyed by call and frequency, so list rows can find their worth. Rows outside the
            // drawn band find no entry and stay black.
            worth.insert(row.call + QLatin1Char('@') + QString::number(row.freq), w);
        }
        m_bandMap->SetBand(band, marks);

        // The list: as many lines as spots, and only the lines that differ rewritten.
        while (m_spots->count() < m_rows.size())
            m_spots->addItem(QString());
        while (m_spots->count() > m_rows.size())
            delete m_spots->takeItem(m_spots->count() - 1);
        for (int i = 0; i < m_rows.size(); ++i) {
            QListWidgetItem *item = m_spots->item(i);
            const QString line = TSpotStore::SpotLine(m_rows[i]);
            // Only changed text and colours are set, so unchanged lines are not touched.
            if (item->text() != line)
                item->setText(line);
            const auto w = worth.constFind(m_rows[i].call + QLatin1Char('@') +
                                           QString::number(m_rows[i].freq));
            const QColor colour =
                w == worth.constEnd() ? QColor(Qt::black) : TBandMapView::WorthColour(*w);
            if (item->foreground().color() != colour)
                item->setForeground(colour);
        }
        // A current row is set so Enter works at once; TChoiceList ignores Enter without one.
        if (m_spots->currentRow() < 0 && m_spots->count() > 0)
            m_spots->setCurrentRow(0);
    } catch (const TKordvexError &error) {
        m_status->setText(error.Text());
    }
}

void TClusterForm::ChooseListLine(int row)
{
    // Rows outside m_rows, such as those after a reconnect has emptied it, are ignored.
    if (row >= 0 && row < m_rows.size())
        emit SpotChosen(m_rows[row].call, m_rows[row].freq);
}
