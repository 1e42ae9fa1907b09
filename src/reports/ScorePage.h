#pragma once

// The station's own score page: a small HTML page that shows the board's score table, the rate
// and the last QSOs, and asks the browser to load it again every few seconds. Every text on it is
// escaped: calls and exchanges come from peers and the cluster.

#include "Qso.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct TScorePageContent
{
    QString title;            // "call :: contest"
    QList<QStringList> table; // the board's score table as ScoreTable gives it
    QString rate;             // the board's rate line
    QList<TQso> lastQsos;     // newest last, as in the log
    QString updated;          // when the page was made, as shown
    int refreshSeconds = 30;
};

// How many of the newest QSOs the page lists.
constexpr int ScorePageQsos = 10;

// The whole page, UTF-8.
QByteArray ScorePageHtml(const TScorePageContent &content);
