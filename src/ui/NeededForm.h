#pragma once

#include "NeededMultipliers.h"

#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;
class QListWidget;
class QTableWidget;
class TIniStore;
class TLogBook;
class TQsoClock;
class TRulesHolder;

// The multipliers still needed: a grid with one row per band and, for each multiplier kind of the
// contest, what is worked there (the zones one by one, the others as a count), and below it the
// spotted calls that would bring a needed multiplier. It follows the log, the band and the spots
// by itself while it is shown (after a change of the log as soon as the program is idle again).
// Enter or a double-click on a spotted call chooses it.
class TNeededForm : public QWidget
{
    Q_OBJECT

public:
    TNeededForm(const TRulesHolder &rules, const TLogBook &log, const TQsoClock &clock,
                TIniStore &ini, QWidget *parent = nullptr);
    ~TNeededForm() override;

    // Where the cluster's spots come from; none until set.
    void SetSpots(std::function<QList<TSpottedCall>()> spots) { m_spotSource = std::move(spots); }

    QTableWidget *Grid() const { return m_grid; }
    QListWidget *SpotList() const { return m_spots; }
    const TNeededMultipliers &Needed() const { return m_needed; }

public slots:
    // Counts again from the rules' worked values and the spots; nothing while hidden.
    void Refresh();

signals:
    void SpotChosen(const QString &call, int freq);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillGrid();
    void FillSpots();
    void ChooseSpot(int row);

    const TRulesHolder &m_rules;
    const TQsoClock &m_clock;
    TIniStore &m_ini;
    std::function<QList<TSpottedCall>()> m_spotSource;
    // Many changes of the log at once (a log received whole) count once, when they are done.
    QTimer m_logChanged;
    TNeededMultipliers m_needed;
    QList<TNeededSpot> m_listed; // the list's lines, in order

    QLabel *m_band = nullptr;
    QTableWidget *m_grid = nullptr;
    QListWidget *m_spots = nullptr;
};
