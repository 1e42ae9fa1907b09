#pragma once

#include "Rules.h"
#include "SpotStore.h"

#include <QList>
#include <QRect>
#include <QWidget>

// The band drawn as a frequency scale, top to bottom, with each spot's call beside its
// frequency, coloured by what it is worth in the contest: a new multiplier, a new QSO, a repeat.
// Calls that would overlap are moved down until they do not. A double-click on a call chooses it.
class TBandMapView : public QWidget
{
    Q_OBJECT

public:
    struct TMark
    {
        TSpotRow spot;
        TRules::TWorth worth = TRules::TWorth::NewQso;
    };

    explicit TBandMapView(QWidget *parent = nullptr);

    // The band (index into SpotBands) and its spots.
    void SetBand(int band, const QList<TMark> &marks);
    int Band() const { return m_band; }
    const QList<TMark> &Marks() const { return m_marks; }
    // Where a mark's call is drawn; for clicks and tests.
    QRect MarkRect(int i) const;

    static QColor WorthColour(TRules::TWorth worth);

signals:
    void SpotChosen(const QString &call, int freq);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int YOf(int freq) const;
    void Layout();

    int m_band = 3;
    QList<TMark> m_marks;
    QList<QRect> m_rects;
};
