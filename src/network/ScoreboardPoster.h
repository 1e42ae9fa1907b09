#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// One sending of the score: the XML to every address, with the login when there is one.
struct TScorePost
{
    QByteArray xml;
    QList<QUrl> urls;
    QString user;
    QString password;
};

// Posts the score to the scoreboards. It lives on a thread of its own (its network access is made
// there, at the first post), so a slow or silent server never holds up the windows: Post() is
// reached by a queued call and the outcome comes back as a signal. The login goes as HTTP basic
// authentication; no text this object gives out holds the password. A post that comes while one
// is under way waits, and only the newest such one is sent when it ends.
class TScoreboardPoster : public QObject
{
    Q_OBJECT

public:
    // A server that does not answer within this time counts as failed.
    static constexpr int TimeoutMs = 30000;

    explicit TScoreboardPoster(QObject *parent = nullptr);

    void Post(const TScorePost &post);

signals:
    // Every address was tried: failures lists one text for each address that did not take it.
    void Done(const QStringList &failures);

private:
    void Start(const TScorePost &post);
    void Finished(QNetworkReply *reply);

    QNetworkAccessManager *m_network = nullptr;
    int m_open = 0; // replies still to come
    QStringList m_failures;
    std::optional<TScorePost> m_waiting;
};
