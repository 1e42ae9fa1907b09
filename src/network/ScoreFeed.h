#pragma once

#include "DateTime.h"
#include "InfoBoard.h"
#include "ScoreXml.h"
#include "ScoreboardSettings.h"

#include <QDateTime>
#include <QHostAddress>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

class TLogBook;
class TRulesHolder;
class TScoreboardPoster;
class TScorePageServer;

// The score goes out of the station: every few minutes to the real-time scoreboards (posted on a
// thread of its own, see TScoreboardPoster), and on request to a browser from the station's own
// score page. Both are made from the information board's own figures (the one TInfoBoard that
// follows the log book, its ScoreTable and FinalScore), so they show what the board shows.
class TScoreFeed : public QObject
{
    Q_OBJECT

public:
    // Who and what the score is of, asked at every post: the contest's Cabrillo name and the
    // call; the feed adds the category of the settings.
    using TStation = std::function<TScoreboardEntry()>;

    // board: the figures the board window shows, kept following the log by its owner.
    TScoreFeed(const TLogBook &book, const TRulesHolder &rules, TInfoBoard &board, TStation station,
               QObject *parent = nullptr);
    ~TScoreFeed() override;

    // Starts, changes or stops the posts and the page as the settings say. False when the page
    // could not be served (the status says why); the posts go on regardless.
    bool Apply(const TScoreboardSettings &settings);
    const TScoreboardSettings &Settings() const { return m_settings; }

    // The time between posts; Apply sets the settings' minutes. Tests set a shorter one after it.
    void SetInterval(std::chrono::milliseconds interval);
    std::chrono::milliseconds Interval() const;
    bool Posting() const { return m_timer.isActive(); }
    // The time of the scoreboards' timestamp (UTC); the system clock until set.
    void SetClock(std::function<QDateTime()> utc) { m_utc = std::move(utc); }
    // The clock the page's rate is counted by (the QSO clock); the system's UTC until set.
    void SetRateClock(std::function<TDateTime()> now) { m_rateNow = std::move(now); }
    // The time on the air in minutes, when something counts it; no optime element without it.
    void SetOperatingMinutes(std::function<std::optional<int>()> minutes)
    {
        m_minutes = std::move(minutes);
    }
    // The page's address and port (tests listen on port 0 and ask which port they got).
    void SetPageAddress(const QHostAddress &address) { m_pageAddress = address; }
    quint16 PagePort() const;
    QHostAddress PageAddress() const;
    bool Serving() const;

    const TInfoBoard &Board() const { return m_board; }

    // What is posted and served now.
    QByteArray Xml();
    QByteArray PageHtml();

    // Posts the score now (the timer does this every interval while posting is on).
    void PostNow();

signals:
    // For the board's status line: what became of the last post and where the page is served,
    // a line each; failed when either went wrong. Empty when both are off.
    void Status(const QString &text, bool failed);

private:
    void Posted(const QStringList &failures);
    void ShowStatus();

    const TLogBook &m_book;
    const TRulesHolder &m_rules;
    TStation m_station;
    TInfoBoard &m_board;
    TScoreboardSettings m_settings;
    std::optional<QHostAddress> m_pageAddress;
    QTimer m_timer;
    QThread m_thread;
    TScoreboardPoster *m_poster; // lives on m_thread
    TScorePageServer *m_page;
    std::function<QDateTime()> m_utc;
    std::function<TDateTime()> m_rateNow;
    std::function<std::optional<int>()> m_minutes;
    QString m_postText, m_pageText;
    bool m_postFailed = false, m_pageFailed = false;
};
