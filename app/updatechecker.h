#pragma once

#include <QDate>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class CheckUpdatesDlg;
class HttpLoader;
class Settings;
class QWidget;

// Asks the update service whether a newer version exists, at start-up when the
// interval since the last check has passed and on request, and reports the answer.
// The request runs in the background: the window stays usable meanwhile.
class UpdateChecker : public QObject
{
    Q_OBJECT

public:
    // Messages and windows appear over the window.
    explicit UpdateChecker(QWidget *window);
    ~UpdateChecker() override;

    // What the service's reply says.
    struct Reply
    {
        enum Status { Malformed, NoVersion, Valid } status = Malformed;
        int major = 0;
        int minor = 0;
        int patch = 0;
        QString versionText;
        QString url;
    };
    static Reply parseReply(const QString &xml);
    // True when an automatic check is due today.
    static bool isAutomaticCheckDue(const Settings *store, const QDate &today);
    // The download page may be opened only when it is an https address on the update
    // service's own domain.
    static bool isTrustedDownloadUrl(const QUrl &url, const QUrl &serviceAddress);
    // The service address may be https, or plain http on a loopback address (tests).
    static bool isAcceptableServiceAddress(const QUrl &address);
    // The request's parameters.
    static QMap<QString, QString> queryParameters(bool automatic, const Settings *store);

    // Time allowed for the reply and how long "latest version" stays up.
    void setTimeLimit(int msecs) { m_timeLimitMs = msecs; }
    void setConfirmationTime(int msecs) { m_confirmationMs = msecs; }
    bool isChecking() const { return m_loader != nullptr; }

public slots:
    // Starts a check when one is due (see isAutomaticCheckDue); the check itself
    // starts from the event loop.
    void onAutoCheckForUpdates();
    // Starts a check unless one is running. Only a check the user asked for
    // (automatic false) reports a failure; an automatic one fails silently.
    void checkForUpdates(bool automatic);

signals:
    // After the check has been reported (or failed).
    void finished();

private slots:
    void onLoaderDone();

private:
    void report(const QString &result);
    void reportFailure(const QString &message);

    QPointer<QWidget> m_window;
    HttpLoader *m_loader = nullptr;
    QPointer<CheckUpdatesDlg> m_progress;
    QUrl m_serviceAddress;
    bool m_automatic = false;
    int m_timeLimitMs = 5000;
    int m_confirmationMs = 4000;
};
