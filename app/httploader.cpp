/*
 * Fetches one short text and tells of its end through done(). start() makes a new manager for each
 * request and sets the timer; the reply or the time-out, whichever comes first, ends in finish().
 * m_done keeps a later event from reporting a second time until start() clears it. A failure gives
 * an empty text, just as an empty body does.
 */
#include "app/httploader.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {
// The replies are a few lines of XML; anything far larger is not the service's.
constexpr qint64 MaxReplyBytes = 1 << 20;
}

HttpLoader::HttpLoader(QObject *parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &HttpLoader::onTimeout);
}

HttpLoader::~HttpLoader() = default;

QString HttpLoader::requestText(const QString &url, const QMap<QString, QString> &params)
{
    QString text = url;
    QChar separator = QLatin1Char('?');
    // The address must not hold a '?' of its own, as the first parameter adds one. With b = "2"
    // and a = "x y" the text ends in "?a=x%20y&b=2".
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        text += separator + QString::fromLatin1(QUrl::toPercentEncoding(it.key())) + QLatin1Char('=')
                + QString::fromLatin1(QUrl::toPercentEncoding(it.value()));
        separator = QLatin1Char('&');
    }
    return text;
}

bool HttpLoader::start(const QString &url, const QMap<QString, QString> &params, int timeLimitMs)
{
    // Deleting the manager aborts a reply still pending, which must not report.
    if (m_manager)
        m_manager->disconnect(this);
    delete m_manager;
    m_done = false;
    m_result.clear();
    m_manager = new QNetworkAccessManager(this);
    connect(m_manager, &QNetworkAccessManager::finished, this, &HttpLoader::onSlotFinished);
    QNetworkRequest request(QUrl(requestText(url, params), QUrl::TolerantMode));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_manager->get(request);
    if (!reply) {
        // Put off to the event loop, so that done() comes after start() has returned.
        QTimer::singleShot(0, this, [this] { finish(QString()); });
        return false;
    }
    // Aborting makes the reply finish with an error, so an oversized download ends in
    // onSlotFinished() like other failures.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > MaxReplyBytes)
            reply->abort();
    });
    m_timer->start(qMax(0, timeLimitMs));
    return true;
}

void HttpLoader::onSlotFinished(QNetworkReply *reply)
{
    if (m_done)
        return;
    if (!reply) {
        qWarning("Couldn't download url, no reply");
        finish(QString());
        return;
    }
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        qWarning("Couldn't download url, error code %d", int(reply->error()));
        finish(QString());
        return;
    }
    // One byte more than allowed is asked for: a body of exactly 1048576 bytes passes, while
    // 1048577 bytes read show that it is too large.
    const QByteArray body = reply->read(MaxReplyBytes + 1);
    if (body.size() > MaxReplyBytes) {
        qWarning("Couldn't download url, the reply is too large");
        finish(QString());
        return;
    }
    finish(QString::fromUtf8(body));
}

void HttpLoader::onTimeout()
{
    if (m_done)
        return;
    qWarning("Couldn't download url, no answer in time");
    m_manager->disconnect(this);
    m_manager->deleteLater();
    // Cleared, or the next start() would delete a manager already due for deletion.
    m_manager = nullptr;
    finish(QString());
}

void HttpLoader::finish(const QString &result)
{
    m_timer->stop();
    m_result = result;
    m_done = true;
    emit done();
}
