/*
 * Sends one score XML as a POST to every address of a TScorePost at once and gathers the failures.
 * Finished counts the replies down in m_open and emits Done when the last one is in. A Post
 * arriving while replies are open waits in m_waiting, and Finished starts it after Done.
 */
#include "ScoreboardPoster.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

TScoreboardPoster::TScoreboardPoster(QObject *parent)
    : QObject(parent)
{}

void TScoreboardPoster::Post(const TScorePost &post)
{
    if (m_open > 0) {
        // Overwrites any post already waiting, so only the newest goes out.
        m_waiting = post;
        return;
    }
    Start(post);
}

void TScoreboardPoster::Start(const TScorePost &post)
{
    if (!m_network)
        m_network = new QNetworkAccessManager(this); // on the thread this object lives on
    m_failures.clear();
    // With no addresses the post is done at once, with no failures.
    if (post.urls.isEmpty()) {
        emit Done({});
        return;
    }
    QByteArray authorization;
    if (!post.user.isEmpty())
        authorization =
            "Basic " + (post.user + QLatin1Char(':') + post.password).toUtf8().toBase64();
    // Set before any request goes out, so the replies count down from the full number.
    m_open = int(post.urls.size());
    for (const QUrl &url : post.urls) {
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("text/xml; charset=utf-8"));
        request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("kordvex"));
        request.setTransferTimeout(TimeoutMs);
        if (!authorization.isEmpty())
            request.setRawHeader(QByteArrayLiteral("Authorization"), authorization);
        QNetworkReply *reply = m_network->post(request, post.xml);
        connect(reply, &QNetworkReply::finished, this, [this, reply] { Finished(reply); });
    }
}

void TScoreboardPoster::Finished(QNetworkReply *reply)
{
    reply->deleteLater();
    // The status is 0 when no HTTP answer came; the network error's own text is reported then.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
        // The address without any user part, and the reply's own words (which never carry the
        // request's headers).
        const QString where = reply->url().adjusted(QUrl::RemoveUserInfo).toDisplayString();
        const QString why =
            status > 0 ? QStringLiteral("HTTP %1").arg(status) : reply->errorString();
        m_failures << where + QStringLiteral(": ") + why;
    }
    if (--m_open > 0)
        return;
    // Copied because a receiver called directly could Post again, and Start clears m_failures.
    const QStringList failures = m_failures;
    emit Done(failures);
    if (m_waiting) {
        const TScorePost next = *m_waiting;
        m_waiting.reset();
        Start(next);
    }
}
