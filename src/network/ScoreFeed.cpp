/*
 * Builds the score as XML and as an HTML page from the board's totals, the rules and the log book,
 * posts the XML on a timer and serves both pages on request. Apply turns the timer and the page
 * server on or off from the settings and writes a status text for each. A post is built on the
 * feed's thread and handed to the poster on its own thread; the poster's Done comes back through
 * Posted. ShowStatus then joins both texts into the Status signal.
 */
#include "ScoreFeed.h"

#include "LogBook.h"
#include "QsoClock.h"
#include "QsoRate.h"
#include "RulesHolder.h"
#include "ScorePage.h"
#include "ScorePageServer.h"
#include "ScoreboardPoster.h"

#include <QCoreApplication>

namespace {

// The page's refresh interval in seconds, handed to ScorePageHtml with the content.
constexpr int PageRefreshSeconds = 30;

// Converting to UTC first makes a local time show the same instant, e.g. "14:05:09 UTC".
QString UtcTime(const QDateTime &utc)
{
    return utc.toUTC().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" UTC");
}

} // namespace

TScoreFeed::TScoreFeed(const TLogBook &book, const TRulesHolder &rules, TInfoBoard &board,
                       TStation station, QObject *parent)
    : QObject(parent)
    , m_book(book)
    , m_rules(rules)
    , m_station(std::move(station))
    , m_board(board)
    , m_poster(new TScoreboardPoster)
    , m_page(new TScorePageServer(this))
    , m_utc([] { return QDateTime::currentDateTimeUtc(); })
    , m_rateNow([] { return TQsoClock().CurrentQsoClock(); })
{
    m_thread.setObjectName(QStringLiteral("scoreboard"));
    // The poster is moved before the thread starts, so its slots run there from the first post;
    // deleteLater on finished deletes it on that thread, and the feed never deletes it itself.
    m_poster->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_poster, &QObject::deleteLater);
    // Done is emitted on the poster's thread, so the connection is queued and Posted runs on the
    // feed's thread.
    connect(m_poster, &TScoreboardPoster::Done, this, &TScoreFeed::Posted);
    m_thread.start();
    // The default interval holds until Apply sets the settings' minutes.
    m_timer.setInterval(std::chrono::minutes(TScoreboardSettings::DefaultMinutes));
    connect(&m_timer, &QTimer::timeout, this, &TScoreFeed::PostNow);

    // Both pages are produced anew at each request through these callbacks.
    m_page->SetPage("/", {"text/html; charset=utf-8", [this] { return PageHtml(); }});
    m_page->SetPage("/score.xml", {"text/xml; charset=utf-8", [this] { return Xml(); }});
}

TScoreFeed::~TScoreFeed()
{
    // The timer is stopped first so that no new post is queued; waiting lets the poster's thread
    // end before the feed's members go.
    m_timer.stop();
    m_thread.quit();
    m_thread.wait();
}

bool TScoreFeed::Apply(const TScoreboardSettings &settings)
{
    m_settings = settings;
    // Minutes below MinMinutes are raised to MinMinutes.
    m_timer.setInterval(
        std::chrono::minutes(qMax(settings.minutes, TScoreboardSettings::MinMinutes)));
    QString problem;
    const std::optional<QList<QUrl>> urls = ScoreboardUrls(settings.urls, &problem);
    // ScoreboardUrls gives no list for unusable text (and sets problem), or an empty list, which
    // gets its own problem text here.
    if (urls && urls->isEmpty())
        problem = QCoreApplication::translate("TScoreFeed", "не указан адрес");
    const bool addresses = urls && !urls->isEmpty();
    if (settings.postOn && addresses) {
        // A running timer is left alone, so applying the same settings again does not push back
        // the next post; the first post comes one interval from now.
        if (!m_timer.isActive()) {
            m_timer.start();
            m_postText = QCoreApplication::translate("TScoreFeed", "Табло: первая отправка в ") +
                         UtcTime(m_utc().addMSecs(m_timer.interval()));
            m_postFailed = false;
        }
    } else {
        m_timer.stop();
        // With posting off there is no post text; with posting on but no usable address the status
        // is a failure naming the problem.
        m_postText = settings.postOn
                         ? QCoreApplication::translate("TScoreFeed", "Табло: ") + problem
                         : QString();
        m_postFailed = settings.postOn;
    }

    bool served = true;
    // An address set through SetPageAddress wins; otherwise pageOpen listens on every interface
    // and its absence only on localhost.
    const QHostAddress address =
        m_pageAddress.value_or(settings.pageOpen ? QHostAddress(QHostAddress::Any)
                                                 : QHostAddress(QHostAddress::LocalHost));
    if (!settings.pageOn) {
        m_page->Stop();
        m_pageText.clear();
        m_pageFailed = false;
    } else if (!m_page->Listening() || m_page->Address() != address ||
               (settings.pagePort != 0 && m_page->Port() != settings.pagePort)) {
        QString error;
        served = m_page->Listen(address, settings.pagePort, &error);
        // An address of every interface has no single host to show, so a placeholder stands in the
        // link.
        const QString host = address == QHostAddress(QHostAddress::Any)
                                 ? QCoreApplication::translate("TScoreFeed", "<адрес компьютера>")
                                 : address.toString();
        m_pageText =
            served ? QCoreApplication::translate("TScoreFeed", "Страница счёта: http://%1:%2/")
                         .arg(host)
                         .arg(m_page->Port())
                   : QCoreApplication::translate("TScoreFeed",
                                                 "Страница счёта не открыта (порт %1): %2")
                         .arg(settings.pagePort)
                         .arg(error);
        m_pageFailed = !served;
    }
    ShowStatus();
    return served;
}

void TScoreFeed::SetInterval(std::chrono::milliseconds interval)
{
    m_timer.setInterval(interval);
}

std::chrono::milliseconds TScoreFeed::Interval() const
{
    return m_timer.intervalAsDuration();
}

quint16 TScoreFeed::PagePort() const
{
    return m_page->Port();
}

QHostAddress TScoreFeed::PageAddress() const
{
    return m_page->Address();
}

bool TScoreFeed::Serving() const
{
    return m_page->Listening();
}

QByteArray TScoreFeed::Xml()
{
    // Without a station callback the entry is default-built; the category always comes from the
    // settings.
    TScoreboardEntry entry = m_station ? m_station() : TScoreboardEntry();
    entry.category = m_settings.category;
    if (m_minutes)
        entry.operatingMinutes = m_minutes();
    return ScoreXml(entry, m_board.ScoreTotals(), m_rules.Rules().ScoreFormula(), m_utc());
}

QByteArray TScoreFeed::PageHtml()
{
    const TRules &rules = m_rules.Rules();
    TScorePageContent content;
    content.title = rules.MyCall() + QStringLiteral(" :: ") + rules.ContestName();
    content.table = ScoreTable(m_board.ScoreTotals(), rules.ScoreFormula());
    const QList<TQso> &qsos = m_book.Qsos();
    content.rate = QsoRateText(QsoRateAt(qsos, m_rateNow()));
    // The last ScorePageQsos QSOs, or all of them when the log is shorter.
    content.lastQsos = qsos.mid(qMax<qsizetype>(0, qsos.size() - ScorePageQsos));
    content.updated = QCoreApplication::translate("TScoreFeed", "Обновлено ") + UtcTime(m_utc());
    content.refreshSeconds = PageRefreshSeconds;
    return ScorePageHtml(content);
}

void TScoreFeed::PostNow()
{
    // The URLs are read again at each post; nothing is posted when posting is off or no address
    // remains.
    const std::optional<QList<QUrl>> urls = ScoreboardUrls(m_settings.urls);
    if (!m_settings.postOn || !urls || urls->isEmpty())
        return;
    TScorePost post;
    post.xml = Xml();
    post.urls = *urls;
    post.user = m_settings.user;
    post.password = m_settings.password;
    // The XML is built here on the feed's thread; the post is copied into the queued call, so Post
    // runs on the poster's thread with its own copy.
    TScoreboardPoster *poster = m_poster;
    QMetaObject::invokeMethod(
        m_poster, [poster, post] { poster->Post(post); }, Qt::QueuedConnection);
}

void TScoreFeed::Posted(const QStringList &failures)
{
    if (!m_settings.postOn)
        return; // switched off meanwhile: nothing to tell
    const QString when = UtcTime(m_utc());
    // The retry time in whole minutes, at least 1: a 90-second interval gives 1.
    const int minutes = qMax(1, int(Interval().count() / 60000));
    if (failures.isEmpty())
        m_postText = QCoreApplication::translate("TScoreFeed", "Табло: счёт отправлен в ") + when;
    else
        m_postText = QCoreApplication::translate(
                         "TScoreFeed", "Табло: не отправлено в %1 (%2); повтор через %3 мин")
                         .arg(when, failures.join(QStringLiteral("; ")))
                         .arg(minutes);
    m_postFailed = !failures.isEmpty();
    ShowStatus();
}

void TScoreFeed::ShowStatus()
{
    QStringList lines;
    if (!m_postText.isEmpty())
        lines << m_postText;
    if (!m_pageText.isEmpty())
        lines << m_pageText;
    // The status counts as failed when either the post or the page went wrong.
    emit Status(lines.join(QLatin1Char('\n')), m_postFailed || m_pageFailed);
}
