#pragma once

// A TCP relay on 127.0.0.1 between the clients of a team and their server that does what networks
// do to a byte stream: it hands bytes on one at a time, or gathers many messages into one write,
// and it cuts connections in the middle of a message.

#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

class TFaultyRelay : public QObject
{
public:
    enum class Mode { Pass, Split, Merge };

    explicit TFaultyRelay(quint16 upstreamPort)
        : m_upstreamPort(upstreamPort)
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { Accept(); });
        // The timer runs in every mode; outside Merge the buffers stay empty, so its ticks write
        // nothing.
        m_mergeTimer.setInterval(30);
        QObject::connect(&m_mergeTimer, &QTimer::timeout, this, [this] { FlushMerged(); });
        m_mergeTimer.start();
    }
    ~TFaultyRelay() override { CutAll(); }

    bool Listen() { return m_server.listen(QHostAddress::LocalHost); }
    quint16 Port() const { return m_server.serverPort(); }
    void SetMode(Mode mode) { m_mode = mode; }
    // The next piece from a client goes on only half-way; then both sides are cut off.
    void CutNextFromClient() { m_cutNext = true; }
    // Every piece, either way, cuts its connection half-way with this probability.
    void SetCutChance(double chance) { m_cutChance = chance; }
    int Cuts() const { return m_cuts; }
    void CutAll()
    {
        for (auto &pair : m_pairs)
            Cut(*pair);
        m_pairs.clear();
    }

private:
    // Held by shared_ptr in m_pairs so the raw pointer that the socket lambdas capture stays valid
    // while the pair is listed; the QPointers turn null once Cut's deleteLater has deleted the
    // sockets.
    struct TPair
    {
        QPointer<QTcpSocket> down; // the client
        QPointer<QTcpSocket> up;   // the server
        QByteArray waiting;        // from the client before the server's side is up
        QByteArray mergedDown, mergedUp;
        bool cut = false;
    };

    void Accept()
    {
        while (QTcpSocket *down = m_server.nextPendingConnection()) {
            auto pair = std::make_shared<TPair>();
            pair->down = down;
            pair->up = new QTcpSocket(this);
            m_pairs << pair;
            TPair *p = pair.get();
            QObject::connect(p->up, &QTcpSocket::connected, this, [this, p] {
                if (!p->waiting.isEmpty())
                    Forward(*p, p->waiting, true);
                p->waiting.clear();
            });
            QObject::connect(down, &QTcpSocket::readyRead, this, [this, p] {
                if (!p->down)
                    return;
                const QByteArray data = p->down->readAll();
                if (p->up && p->up->state() == QAbstractSocket::ConnectedState)
                    Forward(*p, data, true);
                else
                    p->waiting += data;
            });
            QObject::connect(p->up, &QTcpSocket::readyRead, this, [this, p] {
                if (p->up)
                    Forward(*p, p->up->readAll(), false);
            });
            for (QTcpSocket *side : {down, p->up.data()})
                QObject::connect(side, &QTcpSocket::disconnected, this, [this, p] { Cut(*p); });
            p->up->connectToHost(QHostAddress::LocalHost, m_upstreamPort);
        }
    }

    void Forward(TPair &pair, const QByteArray &data, bool fromClient)
    {
        QTcpSocket *to = fromClient ? pair.up : pair.down;
        if (pair.cut || !to || data.isEmpty())
            return;
        // Only client pieces take the forced cut, and taking it uses it up; the random chance
        // applies in both directions.
        if ((fromClient && m_cutNext) ||
            (m_cutChance > 0 && QRandomGenerator::global()->generateDouble() < m_cutChance)) {
            if (fromClient)
                m_cutNext = false;
            // At least one byte goes through: a 9-byte piece sends 4, and a 1-byte piece sends its
            // whole byte before the cut.
            to->write(data.left(std::max<qsizetype>(1, data.size() / 2)));
            // Flushed before Cut, because abort discards whatever is still in the write buffer.
            to->flush();
            Cut(pair);
            return;
        }
        switch (m_mode) {
        case Mode::Pass:
            to->write(data);
            break;
        case Mode::Split:
            for (const char c : data) {
                to->write(&c, 1);
                to->flush();
            }
            break;
        // Merge keeps each direction's pieces; FlushMerged writes everything gathered within one
        // tick as a single write.
        case Mode::Merge:
            (fromClient ? pair.mergedUp : pair.mergedDown) += data;
            break;
        }
    }

    void FlushMerged()
    {
        for (auto &pair : m_pairs) {
            if (pair->cut)
                continue;
            if (pair->up && !pair->mergedUp.isEmpty())
                pair->up->write(pair->mergedUp);
            if (pair->down && !pair->mergedDown.isEmpty())
                pair->down->write(pair->mergedDown);
            pair->mergedUp.clear();
            pair->mergedDown.clear();
        }
    }

    void Cut(TPair &pair)
    {
        if (pair.cut)
            return;
        pair.cut = true;
        ++m_cuts;
        for (QTcpSocket *side : {pair.down.data(), pair.up.data()})
            if (side) {
                // Disconnecting first keeps abort's disconnected signal, and any later read, from
                // reaching lambdas whose TPair CutAll may already have freed.
                side->disconnect(this);
                side->abort();
                side->deleteLater();
            }
    }

    quint16 m_upstreamPort;
    QTcpServer m_server;
    QTimer m_mergeTimer;
    QList<std::shared_ptr<TPair>> m_pairs;
    Mode m_mode = Mode::Pass;
    bool m_cutNext = false;
    double m_cutChance = 0;
    int m_cuts = 0;
};
