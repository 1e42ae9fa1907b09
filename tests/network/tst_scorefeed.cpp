// The score going out: posts to a scoreboard of the test on 127.0.0.1 (every interval, retried
// after a failure, none while off, the password in no text), the station's score page fetched over
// HTTP (the board's figures, escaped texts, only GET of its own paths), and the settings.

#include "ConfigStore.h"
#include "ContestStation.h"
#include "InfoBoard.h"
#include "ScoreFeed.h"
#include "ScoreboardServer.h"
#include "ScoreboardSettings.h"

#include <QDomDocument>
#include <QEventLoop>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

const QString Password = QStringLiteral("Zx9-secret-Qw");
constexpr int WaitMs = 10000;

// Everything the program says through Qt's message handler while a test runs.
QStringList g_messages;
void Record(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_messages << text;
}

// One HTTP exchange with the page server: the request as given, the whole answer until the server
// closes (at most WaitMs).
QByteArray Exchange(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    QByteArray answer;
    QEventLoop loop;
    QTimer::singleShot(WaitMs, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] { socket.write(request); });
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] { answer += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    socket.connectToHost(QHostAddress::LocalHost, port);
    loop.exec();
    answer += socket.readAll();
    return answer;
}

QByteArray Get(quint16 port, const QByteArray &path)
{
    return Exchange(port, "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
}

int Status(const QByteArray &answer)
{
    return answer.mid(answer.indexOf(' ') + 1, 3).toInt();
}

QByteArray Body(const QByteArray &answer)
{
    return answer.mid(answer.indexOf("\r\n\r\n") + 4);
}

// The cells of the page's score table, row by row, unescaped.
QList<QStringList> PageTable(const QString &html)
{
    const qsizetype start = html.indexOf(QStringLiteral("<table id=\"score\">"));
    const QString table = html.mid(start, html.indexOf(QStringLiteral("</table>"), start) - start);
    static const QRegularExpression rowPattern(QStringLiteral("<tr[^>]*>(.*?)</tr>"));
    static const QRegularExpression cellPattern(QStringLiteral("<t[dh]>(.*?)</t[dh]>"));
    QList<QStringList> rows;
    for (const auto &row : rowPattern.globalMatch(table)) {
        QStringList cells;
        for (const auto &cell : cellPattern.globalMatch(row.captured(1))) {
            QString text = cell.captured(1);
            text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"");
            cells << text.replace("&amp;", "&");
        }
        rows << cells;
    }
    return rows;
}

QString ScoreOf(const QByteArray &xml)
{
    QDomDocument document;
    if (!document.setContent(xml))
        return QStringLiteral("<not XML>");
    return document.documentElement().firstChildElement("score").text();
}

} // namespace

class TestScoreFeed : public QObject
{
    Q_OBJECT

    std::unique_ptr<TContestStation> m_station;
    // The figures the feed sends, following the log as the station's board does.
    std::unique_ptr<TInfoBoard> m_board;
    TScoreboardServer *m_server = nullptr;

    TScoreboardSettings Posting(const QString &urls)
    {
        TScoreboardSettings s;
        s.postOn = true;
        s.urls = urls;
        s.user = QStringLiteral("ra3dx");
        s.password = Password;
        s.category.mode = QStringLiteral("CW");
        return s;
    }

    std::unique_ptr<TScoreFeed> NewFeed()
    {
        auto feed = std::make_unique<TScoreFeed>(m_station->book, m_station->holder, *m_board, [] {
            TScoreboardEntry entry;
            entry.contest = QStringLiteral("CQ-WW-CW");
            entry.call = QStringLiteral("RA3DX");
            return entry;
        });
        feed->SetPageAddress(QHostAddress::LocalHost);
        return feed;
    }

    // The final score as the board shows it.
    QString BoardScore()
    {
        TInfoBoard board(m_station->book);
        return ScoreTable(board.ScoreTotals(), m_station->Rules().ScoreFormula())[14][2];
    }

private slots:
    void initTestCase()
    {
        m_station = std::make_unique<TContestStation>();
        m_board = std::make_unique<TInfoBoard>(m_station->book);
        connect(&m_station->book, &TLogBook::LogChanged, m_board.get(), &TInfoBoard::LogChanged);
        m_station->LogGolden(QStringLiteral("cq-ww-cw.golden"));
        QVERIFY(BoardScore().toInt() > 0);
    }

    void init()
    {
        m_server = new TScoreboardServer;
        g_messages.clear();
        qInstallMessageHandler(Record);
    }

    void cleanup()
    {
        qInstallMessageHandler(nullptr);
        delete m_server;
    }

    // Every interval a post with the board's score in the XML form, the login as basic
    // authentication; the next post carries what the log has become.
    void postsEveryInterval()
    {
        auto feed = NewFeed();
        QSignalSpy status(feed.get(), &TScoreFeed::Status);
        feed->Apply(Posting(m_server->Url().toString()));
        QCOMPARE(feed->Interval(), std::chrono::milliseconds(2 * 60 * 1000));
        QVERIFY(feed->Posting());
        feed->SetInterval(std::chrono::milliseconds(100));
        QTRY_VERIFY_WITH_TIMEOUT(m_server->posts.size() >= 2, WaitMs);
        const TReceivedPost &post = m_server->posts.first();
        QCOMPARE(post.method, QByteArray("POST"));
        QCOMPARE(post.path, QByteArray("/post"));
        QVERIFY(post.headers.value("content-type").startsWith("text/xml"));
        QCOMPARE(post.headers.value("authorization"),
                 "Basic " + QByteArray("ra3dx:" + Password.toUtf8()).toBase64());
        QCOMPARE(ScoreOf(post.body), BoardScore());
        QVERIFY(post.body.contains("<call>RA3DX</call>"));
        QVERIFY(post.body.contains("mode=\"CW\""));
        QTRY_VERIFY_WITH_TIMEOUT(!status.isEmpty() && status.last().at(0).toString().contains(
                                                          QStringLiteral("счёт отправлен")),
                                 WaitMs);
        QCOMPARE(status.last().at(1).toBool(), false);

        // One more QSO: a later post has the new score.
        const QString before = BoardScore();
        TQso qso;
        qso.DT = EncodeDateTime(2024, 11, 23, 1, 30);
        qso.FREQ = 21010;
        qso.MODE = 1;
        qso.CALS = QStringLiteral("JA1ZZZ");
        qso.RXNR = QStringLiteral("599 25");
        m_station->Log(qso);
        const QString after = BoardScore();
        QVERIFY(after != before);
        QTRY_VERIFY_WITH_TIMEOUT(ScoreOf(m_server->posts.last().body) == after, WaitMs);
    }

    // A post the server refuses is shown as a failure on the status line and sent again at the
    // next interval; once it is taken the line says so.
    void retryAfterARefusedPost_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::newRow("connection closed unanswered") << true;
        QTest::newRow("server error") << false;
    }
    void retryAfterARefusedPost()
    {
        QFETCH(bool, drop);
        m_server->drop = drop;
        m_server->status = drop ? 200 : 503;
        auto feed = NewFeed();
        QSignalSpy status(feed.get(), &TScoreFeed::Status);
        feed->Apply(Posting(m_server->Url().toString()));
        feed->SetInterval(std::chrono::milliseconds(100));
        QTRY_VERIFY_WITH_TIMEOUT(!status.isEmpty() && status.last().at(1).toBool(), WaitMs);
        const QString failure = status.last().at(0).toString();
        QVERIFY2(failure.contains(QStringLiteral("не отправлено")), qPrintable(failure));
        QVERIFY2(failure.contains(m_server->Url().host()), qPrintable(failure));
        if (!drop)
            QVERIFY2(failure.contains("503"), qPrintable(failure));
        // Tried again while it keeps failing, and taken once the server takes it.
        QTRY_VERIFY_WITH_TIMEOUT(m_server->dropped + m_server->posts.size() >= 2, WaitMs);
        m_server->drop = false;
        m_server->status = 200;
        const qsizetype taken = m_server->posts.size();
        QTRY_VERIFY_WITH_TIMEOUT(m_server->posts.size() > taken && !status.last().at(1).toBool(),
                                 WaitMs);
        QVERIFY(status.last().at(0).toString().contains(QStringLiteral("счёт отправлен")));
    }

    // Off: no timer runs and a post asked for sends nothing; switched off while on, it stops.
    void nothingWhileOff()
    {
        auto feed = NewFeed();
        TScoreboardSettings settings = Posting(m_server->Url().toString());
        settings.postOn = false;
        QSignalSpy status(feed.get(), &TScoreFeed::Status);
        feed->Apply(settings);
        QVERIFY(!feed->Posting());
        feed->SetInterval(std::chrono::milliseconds(20));
        feed->PostNow();
        QTest::qWait(300); // a while for anything that was sent to arrive
        QCOMPARE(m_server->posts.size(), 0);
        QCOMPARE(status.last().at(0).toString(), QString());

        settings.postOn = true;
        feed->Apply(settings);
        feed->SetInterval(std::chrono::milliseconds(20));
        QTRY_VERIFY_WITH_TIMEOUT(!m_server->posts.isEmpty(), WaitMs);
        settings.postOn = false;
        feed->Apply(settings);
        QVERIFY(!feed->Posting());
        QTest::qWait(300); // a post under way when it was switched off may still arrive
        const qsizetype sent = m_server->posts.size();
        feed->PostNow();
        QTest::qWait(300);
        QCOMPARE(m_server->posts.size(), sent);
    }

    // Switched on without an address that can be used: no timer, and the board says why.
    void onWithoutAUsableAddress_data()
    {
        QTest::addColumn<QString>("urls");
        QTest::addColumn<QString>("why");
        QTest::newRow("none") << " " << QStringLiteral("не указан адрес");
        QTest::newRow("not http") << "ftp://127.0.0.1/" << QStringLiteral("http://");
    }
    void onWithoutAUsableAddress()
    {
        QFETCH(QString, urls);
        QFETCH(QString, why);
        auto feed = NewFeed();
        QSignalSpy status(feed.get(), &TScoreFeed::Status);
        feed->Apply(Posting(urls));
        QVERIFY(!feed->Posting());
        QVERIFY(status.last().at(1).toBool());
        QVERIFY2(status.last().at(0).toString().contains(why),
                 qPrintable(status.last().at(0).toString()));
    }

    // Failing and succeeding posts, the XML and the page: the password shows in none of the texts
    // the program gives out, nor in its messages.
    void thePasswordInNoText()
    {
        auto feed = NewFeed();
        QSignalSpy status(feed.get(), &TScoreFeed::Status);
        // A refusing server, a server that does not listen, and one that takes the post.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 closedPort = closed.serverPort();
        closed.close();
        m_server->status = 401;
        TScoreboardServer taking;
        TScoreboardSettings settings =
            Posting(m_server->Url().toString() + ' ' +
                    QStringLiteral("http://127.0.0.1:%1/post").arg(closedPort) + '\n' +
                    taking.Url().toString());
        settings.pageOn = true;
        settings.pagePort = 0;
        QVERIFY(feed->Apply(settings));
        feed->SetInterval(std::chrono::milliseconds(100));
        QTRY_VERIFY_WITH_TIMEOUT(
            !taking.posts.isEmpty() && !status.isEmpty() && status.last().at(1).toBool(), WaitMs);
        const QString failure = status.last().at(0).toString();
        QVERIFY2(failure.contains("401"), qPrintable(failure));
        QVERIFY2(failure.contains(QString::number(closedPort)), qPrintable(failure));

        QStringList texts;
        for (const QList<QVariant> &signal : status)
            texts << signal.at(0).toString();
        texts << QString::fromUtf8(feed->Xml()) << QString::fromUtf8(Get(feed->PagePort(), "/"))
              << QString::fromUtf8(Get(feed->PagePort(), "/score.xml"));
        for (const TReceivedPost &post : taking.posts)
            texts << QString::fromUtf8(post.body);
        texts << g_messages;
        // An address with a login in it is refused without repeating it.
        QString problem;
        QVERIFY(!ScoreboardUrls("http://ra3dx:" + Password + "@127.0.0.1/post", &problem));
        texts << problem;
        QVERIFY(!problem.isEmpty());
        for (const QString &text : texts)
            QVERIFY2(!text.contains(Password), qPrintable(text));
    }

    // The page: the board's score table, the rate and the newest QSOs first, refreshing itself.
    void thePageShowsTheBoard()
    {
        auto feed = NewFeed();
        TScoreboardSettings settings;
        settings.pageOn = true;
        settings.pagePort = 0;
        QSignalSpy status(feed.get(), &TScoreFeed::Status);
        QVERIFY(feed->Apply(settings));
        QVERIFY(feed->Serving());
        QCOMPARE(feed->PageAddress(), QHostAddress(QHostAddress::LocalHost));
        QVERIFY(status.last().at(0).toString().contains(
            QStringLiteral("http://127.0.0.1:%1/").arg(feed->PagePort())));

        const QByteArray answer = Get(feed->PagePort(), "/");
        QCOMPARE(Status(answer), 200);
        QVERIFY(answer.contains("Content-Type: text/html; charset=utf-8"));
        const QString html = QString::fromUtf8(Body(answer));
        TLogBook &book = m_station->book;
        TInfoBoard board(book);
        const QList<QStringList> table =
            ScoreTable(board.ScoreTotals(), m_station->Rules().ScoreFormula());
        QCOMPARE(PageTable(html), table);
        QVERIFY(html.contains("<meta http-equiv=\"refresh\""));
        QVERIFY(html.contains(QStringLiteral("Темп:")));
        // The newest QSO first.
        const QString last = book.Qsos().last().CALS;
        const QString before = book.Qsos().at(book.Count() - 2).CALS;
        QVERIFY(html.indexOf("<td>" + last + "</td>") < html.indexOf("<td>" + before + "</td>"));

        // The XML the scoreboards get, from the same figures.
        const QByteArray xml = Get(feed->PagePort(), "/score.xml");
        QCOMPARE(Status(xml), 200);
        QCOMPARE(ScoreOf(Body(xml)), table[14][2]);
    }

    // Calls come from peers and the cluster: a call with markup is shown as text.
    void textsOnThePageAreEscaped()
    {
        TQso qso;
        qso.DT = EncodeDateTime(2024, 11, 23, 2, 0);
        qso.FREQ = 7012;
        qso.MODE = 1;
        qso.CALS = QStringLiteral("<b>X&Y\"</b>");
        m_station->book.Append(qso);
        auto feed = NewFeed();
        TScoreboardSettings settings;
        settings.pageOn = true;
        settings.pagePort = 0;
        QVERIFY(feed->Apply(settings));
        const QByteArray body = Body(Get(feed->PagePort(), "/"));
        QVERIFY(body.contains("<td>&lt;b&gt;X&amp;Y&quot;&lt;/b&gt;</td>"));
        QVERIFY(!body.contains("<b>X"));
        m_station->book.Delete(m_station->book.Count());
    }

    // Only GET (and HEAD) of the page's own paths; nothing else is taken.
    void onlyReadingRequests_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::newRow("post") << QByteArray("POST / HTTP/1.0\r\nContent-Length: 4\r\n\r\nDELE")
                              << 405;
        QTest::newRow("delete") << QByteArray("DELETE / HTTP/1.0\r\n\r\n") << 405;
        QTest::newRow("get with a body")
            << QByteArray("GET / HTTP/1.0\r\nContent-Length: 3\r\n\r\nabc") << 413;
        QTest::newRow("oversized request")
            << QByteArray("GET / HTTP/1.0\r\nX-Fill: " + QByteArray(5000, 'a') + "\r\n\r\n") << 431;
        QTest::newRow("unknown path") << QByteArray("GET /../etc/passwd HTTP/1.0\r\n\r\n") << 404;
        QTest::newRow("not HTTP") << QByteArray("hello\r\n\r\n") << 400;
        QTest::newRow("head") << QByteArray("HEAD / HTTP/1.0\r\n\r\n") << 200;
    }
    void onlyReadingRequests()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        auto feed = NewFeed();
        TScoreboardSettings settings;
        settings.pageOn = true;
        settings.pagePort = 0;
        QVERIFY(feed->Apply(settings));
        const int count = m_station->book.Count();
        const QByteArray answer = Exchange(feed->PagePort(), request);
        QCOMPARE(Status(answer), status);
        if (status != 200)
            QVERIFY(!Body(answer).contains("<table"));
        else
            QCOMPARE(Body(answer), QByteArray()); // HEAD: the head only
        QCOMPARE(m_station->book.Count(), count);
        // The server goes on serving.
        QCOMPARE(Status(Get(feed->PagePort(), "/")), 200);
    }

    // Off by default, on 127.0.0.1 unless opened to the network, and off again when switched off.
    void whereThePageListens()
    {
        TScoreFeed feed(m_station->book, m_station->holder, *m_board, {});
        TScoreboardSettings settings;
        feed.Apply(settings);
        QVERIFY(!feed.Serving());
        settings.pageOn = true;
        settings.pagePort = 0;
        QVERIFY(feed.Apply(settings));
        QCOMPARE(feed.PageAddress(), QHostAddress(QHostAddress::LocalHost));
        settings.pageOpen = true;
        QVERIFY(feed.Apply(settings));
        QCOMPARE(feed.PageAddress(), QHostAddress(QHostAddress::Any));
        settings.pageOn = false;
        feed.Apply(settings);
        QVERIFY(!feed.Serving());
    }

    // A port another program holds: the status line says so, in red.
    void aPortInUse()
    {
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
        auto feed = NewFeed();
        QSignalSpy status(feed.get(), &TScoreFeed::Status);
        TScoreboardSettings settings;
        settings.pageOn = true;
        settings.pagePort = holder.serverPort();
        QVERIFY(!feed->Apply(settings));
        QVERIFY(!feed->Serving());
        QVERIFY(status.last().at(1).toBool());
        QVERIFY(status.last().at(0).toString().contains(QString::number(holder.serverPort())));
    }

    void settingsAsStored_data()
    {
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("power");
        QTest::addColumn<int>("expectedMinutes");
        QTest::addColumn<int>("expectedPort");
        QTest::addColumn<QString>("expectedPower");
        QTest::newRow("absent") << "{}"
                                << "{}"
                                << "{}" << 2 << 8073 << "HIGH";
        QTest::newRow("as set") << "5"
                                << "8100"
                                << "QRP" << 5 << 8100 << "QRP";
        QTest::newRow("below the floor") << "0"
                                         << "0"
                                         << "low" << 1 << 8073 << "HIGH";
        QTest::newRow("not numbers") << "x"
                                     << "70000"
                                     << "" << 2 << 8073 << "HIGH";
    }
    void settingsAsStored()
    {
        QFETCH(QString, minutes);
        QFETCH(QString, port);
        QFETCH(QString, power);
        QFETCH(int, expectedMinutes);
        QFETCH(int, expectedPort);
        QFETCH(QString, expectedPower);
        TTestStation station;
        for (const auto &[key, value] : {std::pair{"ScoreboardMinutes", minutes},
                                         {"ScorePagePort", port},
                                         {"ScoreboardPower", power}})
            if (value != QLatin1String("{}")) // not set
                station.config->ConfigSet(key, value);
        const TScoreboardSettings s = TScoreboardSettings::Read(*station.config);
        QCOMPARE(s.minutes, expectedMinutes);
        QCOMPARE(int(s.pagePort), expectedPort);
        QCOMPARE(s.category.power, expectedPower);
        QVERIFY(!s.postOn);
        QVERIFY(!s.pageOn);
        QVERIFY(!s.pageOpen);

        // What is stored is read back as it was.
        TScoreboardSettings changed = s;
        changed.postOn = changed.pageOn = changed.pageOpen = true;
        changed.urls = "http://a.example/x https://b.example/";
        changed.user = "ra3dx";
        changed.password = Password;
        changed.category = {"MULTI-OP", "CW", "LOW", "20M", "TWO", "NON-ASSISTED"};
        for (const auto &[key, value] : changed.Values())
            station.config->ConfigSet(key, value);
        QCOMPARE(TScoreboardSettings::Read(*station.config), changed);
        // Kept where the program keeps its other secrets.
        QCOMPARE(station.config->ConfigGet("ScoreboardPass"), Password);
    }

    void scoreboardAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count"); // -1: refused
        QTest::newRow("one") << "http://127.0.0.1:8080/post" << 1;
        QTest::newRow("several") << " http://a.example/x\nhttps://b.example/ ,http://c.example "
                                 << 3;
        QTest::newRow("none") << "  " << 0;
        QTest::newRow("another scheme") << "ftp://a.example/" << -1;
        QTest::newRow("a file") << "file:///etc/passwd" << -1;
        QTest::newRow("no scheme") << "a.example/post" << -1;
        QTest::newRow("no host") << "http:///post" << -1;
        QTest::newRow("login in the address") << "https://u:p@a.example/" << -1;
        QTest::newRow("one bad of two") << "http://a.example/ gopher://b.example/" << -1;
    }
    void scoreboardAddresses()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QString problem;
        const auto urls = ScoreboardUrls(text, &problem);
        QCOMPARE(urls ? int(urls->size()) : -1, count);
        QCOMPARE(problem.isEmpty(), count >= 0);
    }
};

QTEST_GUILESS_MAIN(TestScoreFeed)
#include "tst_scorefeed.moc"
