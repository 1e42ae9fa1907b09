#pragma once

#include "BandMapView.h"
#include "ClusterClient.h"
#include "SpotStore.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class TIniStore;
class TQsoClock;
class TRulesHolder;

// The DX cluster window: logs in to a cluster, keeps its recent spots (in memory) and
// shows those of the chosen bands as a list by frequency and, beside it, drawn on the band's
// scale in the colours of what they are worth. A spot chosen there (double-click or Enter) is
// handed on as SpotChosen.
class TClusterForm : public QWidget
{
    Q_OBJECT

public:
    // Eight public clusters; five name their port.
    static const QStringList Presets;
    // Spots are stored and the band map redrawn at most this often while they pour in.
    static constexpr int GatherMs = 20;

    TClusterForm(const TRulesHolder &rules, const TQsoClock &clock, TIniStore &ini,
                 QWidget *parent = nullptr);
    ~TClusterForm() override;

    TClusterClient &Client() { return m_client; }
    TSpotStore &Store() { return m_store; }
    TBandMapView *BandMap() const { return m_bandMap; }

    void btConnectClick();
    void BandItemClick(int index);
    void cbSkimmerClick();
    void btClearClick();
    // Stores the spots gathered so far and, while connected, rebuilds the list and the drawing.
    // Only while connected, unless asked to redraw from the store anyway.
    void RebuildBandMap(bool disconnectedToo = false);

public slots:
    // The entry window's band or mode changed: the drawing follows it when no band is chosen
    // here, and what the spots are worth may differ.
    void StationBandChanged();

signals:
    void SpotChosen(const QString &call, int freq);
    // New reports went into the spot store.
    void SpotsStored();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildControls();
    void TakeSpots(const QList<TSpot> &spots);
    void ShowConnected(bool connected);
    void ChooseListLine(int row);
    int DrawnBand() const;
    void SaveAddress();

    TSpotStore m_store;
    const TRulesHolder &m_rules;
    const TQsoClock &m_clock;
    TIniStore &m_ini;
    TClusterClient m_client;
    TBandFilter m_filter;
    QList<TSpot> m_gathered;
    QTimer m_gather;
    QList<TSpotRow> m_rows; // the list's lines, in order

    QComboBox *m_url = nullptr;
    QPushButton *m_connect = nullptr;
    QPushButton *m_clear = nullptr;
    std::array<QCheckBox *, 1 + SpotBands.size()> m_bandItems{};
    QListWidget *m_spots = nullptr;
    QCheckBox *m_skimmer = nullptr;
    QCheckBox *m_off = nullptr;
    QCheckBox *m_map = nullptr;
    QLabel *m_status = nullptr;
    TBandMapView *m_bandMap = nullptr;
};
