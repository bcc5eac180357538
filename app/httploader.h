#pragma once

#include <QMap>
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// One GET at a time, answered through the event loop: the caller is never blocked.
// A reply that has not arrived within the time limit, or that is larger than any
// answer of the update service, counts as a failure.
class HttpLoader : public QObject
{
    Q_OBJECT

public:
    explicit HttpLoader(QObject *parent = nullptr);
    ~HttpLoader() override;

    // The address followed by the parameters in key order, each key and value
    // percent-encoded (everything but letters, digits and "-._~").
    static QString requestText(const QString &url, const QMap<QString, QString> &params);

    // Issues the request, dropping one still pending; false when none could be made
    // (done() is then emitted from the event loop all the same).
    bool start(const QString &url, const QMap<QString, QString> &params, int timeLimitMs);
    bool isDone() const { return m_done; }
    // The body as UTF-8 text; empty after an error, a time-out or before the end.
    QString result() const { return m_result; }

signals:
    void done();

private slots:
    void onSlotFinished(QNetworkReply *reply);
    void onTimeout();

private:
    void finish(const QString &result);

    QNetworkAccessManager *m_manager = nullptr;
    QTimer *m_timer;
    QString m_result;
    bool m_done = false;
};
