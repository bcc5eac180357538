/*
 * Runs one update check at a time, from the request to the service through to the message the user
 * sees. checkForUpdates() notes the date, shows a progress dialog and starts a loader;
 * onLoaderDone() takes the loader's result, clears both and hands the text to report(), which
 * parses it, compares versions and may open a download page. A non-null m_loader marks a check as
 * running. m_automatic and m_serviceAddress are set when a check starts and read again when it is
 * reported. The static functions use no checker state.
 */
#include "app/updatechecker.h"

#include "app/application.h"
#include "app/checkupdatesdlg.h"
#include "app/httploader.h"
#include "app/webpages.h"
#include "core/systeminfo.h"
#include "core/ui/uihelpers.h"
#include "core/ui/waitcursor.h"
#include "document/documentxml.h"
#include "settings/settings.h"

#include <QDebug>
#include <QDomDocument>
#include <QHostAddress>
#include <QTimer>
#include <QVersionNumber>

#include <memory>

namespace {
// The parts of a version text "2.1.0"; empty parts are skipped, so "2..1.0" is 2.1.0.
bool parseVersion(const QString &text, int numbers[3])
{
    const QStringList parts = text.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // On failure the array may be partly filled, so callers may read it only after a true
        // result.
        numbers[i] = parts.at(i).toInt(&ok);
        if (!ok)
            return false;
    }
    return true;
}

QDomElement firstChild(const QDomElement &parent, const QString &tagName)
{
    // A null parent gives a null element, so lookups can be nested without a check between them.
    return parent.isNull() ? QDomElement() : parent.firstChildElement(tagName);
}
}

UpdateChecker::UpdateChecker(QWidget *window) : QObject(window), m_window(window) {}

UpdateChecker::~UpdateChecker()
{
    // The QPointer is null if the dialog has already been destroyed, and deleting null does
    // nothing.
    delete m_progress;
}

UpdateChecker::Reply UpdateChecker::parseReply(const QString &xml)
{
    Reply reply;
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(xml, &message, &line, &column)) {
        qWarning() << "errMsg=" << message;
        qWarning() << "errLine=" << line;
        qWarning() << "errCol=" << column;
        // The status is still its default, Malformed, which report() tells apart from a readable
        // reply without a version.
        return reply;
    }
    // The path is root, "windows", "latest"; the root element's own name is not checked.
    const QDomElement latest = firstChild(firstChild(document.documentElement(), QStringLiteral("windows")),
                                          QStringLiteral("latest"));
    reply.versionText = decodedAttribute(latest, QStringLiteral("version"), QString());
    reply.url = decodedAttribute(latest, QStringLiteral("url"), QString());
    int numbers[3];
    if (!parseVersion(reply.versionText, numbers)) {
        reply.status = Reply::NoVersion;
        return reply;
    }
    reply.status = Reply::Valid;
    reply.major = numbers[0];
    reply.minor = numbers[1];
    reply.patch = numbers[2];
    return reply;
}

bool UpdateChecker::isAutomaticCheckDue(const Settings *store, const QDate &today)
{
    // A session count of 0 or 1 rules out a check, whatever the interval.
    if (!store || store->sessions() <= 1)
        return false;
    const int interval = store->autoUpdateInterval();
    // Interval 3 turns automatic checks off, so it must return before the number of days is looked
    // up.
    if (interval == 3)
        return false;
    const QDate last = store->lastUpdatedCheck();
    // With no valid earlier date a check is due at once. With an interval of 7 days, a check on
    // the 1st makes the next one due on the 8th.
    return !last.isValid() || last.daysTo(today) >= Settings::autoUpdateIntervalDays(interval);
}

bool UpdateChecker::isTrustedDownloadUrl(const QUrl &url, const QUrl &serviceAddress)
{
    if (!url.isValid() || url.scheme() != QLatin1String("https") || !url.userInfo().isEmpty())
        return false;
    const QString host = url.host().toLower();
    QString domain = serviceAddress.host().toLower();
    if (domain.startsWith(QLatin1String("www.")))
        domain.remove(0, 4);
    if (host.isEmpty() || domain.isEmpty())
        return false;
    // The added dot makes the match end at a label boundary: "mysite.example" ends with
    // "site.example" but not with ".site.example".
    return host == domain || host.endsWith(QLatin1Char('.') + domain);
}

bool UpdateChecker::isAcceptableServiceAddress(const QUrl &address)
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    if (address.scheme() == QLatin1String("https"))
        return true;
    return address.scheme() == QLatin1String("http") && QHostAddress(address.host()).isLoopback();
}

QMap<QString, QString> UpdateChecker::queryParameters(bool automatic, const Settings *store)
{
    const int interval = store ? store->autoUpdateInterval() : 1;
    // The first character is skipped, as the "v" of "v2.1.0" would stop the number from being
    // read. Parts that are absent count as 0 below.
    const QVersionNumber version = QVersionNumber::fromString(versionString().mid(1));
    // The value of "f" tells the two kinds of check apart: the interval in days for an automatic
    // one, the letter "m" for one the user asked for.
    return {
        {QStringLiteral("f"),
         automatic ? QString::number(Settings::autoUpdateIntervalDays(interval)) : QStringLiteral("m")},
        {QStringLiteral("m"), machineUniqueId()},
        {QStringLiteral("p"), osName()},
        {QStringLiteral("s"), QString::number(store ? store->sessions() : 0)},
        {QStringLiteral("v"), QStringLiteral("%1.%2.%3")
                                  .arg(version.majorVersion())
                                  .arg(version.minorVersion())
                                  .arg(version.microVersion())},
    };
}

void UpdateChecker::onAutoCheckForUpdates()
{
    // With this object as its context, the timer's call is dropped if the checker is destroyed
    // first.
    if (isAutomaticCheckDue(settings(), QDate::currentDate()))
        QTimer::singleShot(0, this, [this] { checkForUpdates(true); });
}

void UpdateChecker::checkForUpdates(bool automatic)
{
    // Returning before anything is changed leaves the running check's m_automatic and service
    // address as they were.
    if (m_loader)
        return;
    m_automatic = automatic;
    Settings *store = settings();
    // Recorded first, so that a failed check also waits for the next interval.
    if (store) {
        store->setLastUpdatedCheck(QDate::currentDate());
        store->sync();
    }
    // This may still be the "latest version" window of the previous check, which report() also
    // keeps in m_progress.
    delete m_progress;
    m_progress = new CheckUpdatesDlg(m_window);
    m_progress->setText((automatic ? QStringLiteral("Automatically checking for %1 software updates")
                                   : QStringLiteral("Checking for %1 software updates"))
                            .arg(productName()));
    m_progress->show();
    m_progress->setFixedSize(m_progress->size());

    // Without settings the address is empty, has no host and is refused below.
    m_serviceAddress = QUrl(store ? store->updateServiceAddress() : QString());
    m_loader = new HttpLoader(this);
    connect(m_loader, &HttpLoader::done, this, &UpdateChecker::onLoaderDone);
    if (!isAcceptableServiceAddress(m_serviceAddress)) {
        qWarning() << "Refusing the update service address" << m_serviceAddress.toString();
        // A refused address ends through the same slot as a finished load, so the dialog is
        // removed and finished() is emitted. The slot needs a non-null m_loader, which is why the
        // loader is created before the test.
        QTimer::singleShot(0, this, &UpdateChecker::onLoaderDone);
        return;
    }
    m_loader->start(m_serviceAddress.toString(), queryParameters(automatic, store), m_timeLimitMs);
}

void UpdateChecker::onLoaderDone()
{
    // A further call for the same check finds no loader and must not report twice.
    if (!m_loader)
        return;
    const QString result = m_loader->result();
    // This slot can be running inside the loader's own signal, so the loader must outlive the
    // call.
    m_loader->deleteLater();
    // Cleared before report(), so isChecking() is already false while a message box waits for the
    // user.
    m_loader = nullptr;
    delete m_progress;
    report(result);
    emit finished();
}

void UpdateChecker::reportFailure(const QString &message)
{
    // A check at start-up that fails (no network, most often) is no concern of a
    // user who did not ask for it.
    if (m_automatic)
        qWarning().noquote() << "Automatic update check failed:" << message;
    else
        criticalBox(m_window, message);
}

void UpdateChecker::report(const QString &result)
{
    QWidget *parent = m_window;
    if (result.isEmpty()) {
        reportFailure(QStringLiteral("Unable to retrieve updates information. Please ensure you have a working "
                                     "Internet connection and your firewall is not blocking %1. You can check "
                                     "for updates manually at:\n%2")
                          .arg(productName(), webSiteAddress()));
        return;
    }
    const Reply reply = parseReply(result);
    if (reply.status == Reply::Malformed) {
        reportFailure(QStringLiteral("Unable to retrieve update information."));
        return;
    }
    if (reply.status == Reply::NoVersion) {
        reportFailure(QStringLiteral("Unable to retrieve latest version information."));
        return;
    }
    // Both sides are rebuilt from three numbers because QVersionNumber ranks 2.1 below 2.1.0;
    // without this, a missing last part would count as a difference.
    const QVersionNumber ours = QVersionNumber::fromString(versionString().mid(1));
    const int order = QVersionNumber::compare(QVersionNumber(reply.major, reply.minor, reply.patch),
                                              QVersionNumber(ours.majorVersion(), ours.minorVersion(),
                                                             ours.microVersion()));
    if (order == 0) {
        // Shown for a moment without holding up the window.
        auto *latest = new CheckUpdatesDlg(m_window);
        // Closing deletes the window, whether the user or the timer below closes it.
        latest->setAttribute(Qt::WA_DeleteOnClose);
        latest->setText(QStringLiteral("You are using %1. This is the latest production version.").arg(versionString()));
        latest->show();
        latest->setFixedSize(latest->size());
        // Kept here so that the next check or the destructor can remove it early; the QPointer
        // becomes null once it is deleted.
        m_progress = latest;
        // If the window is closed and deleted first, the timer has no receiver left and does
        // nothing.
        QTimer::singleShot(m_confirmationMs, latest, &QWidget::close);
        return;
    }
    // The running program is newer than the reply, such as 2.2.0 against 2.1.0, so no download is
    // offered.
    if (order < 0) {
        informationBox(parent, QStringLiteral("You are using %1. The latest production version is v%2.")
                                   .arg(versionString(), reply.versionText));
        return;
    }
    const QString text = QStringLiteral("New version available!\nYou are using %1.").arg(versionString())
                         + QStringLiteral("\nThe latest production version is v%1.").arg(reply.versionText)
                         + QStringLiteral("\nClick \"OK\" to go to the download page and find out more.");
    if (informationBox(parent, text, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    QString page = reply.url;
    // The reply names the page; only a page of the update service's own site is
    // opened, never a local file, another site or a program.
    if (!isTrustedDownloadUrl(QUrl(page, QUrl::StrictMode), m_serviceAddress)) {
        qWarning() << "Ignoring the download address of the update reply" << page;
        // The user has already agreed to go on, so the web site's front page takes the place of
        // the refused address.
        page = webSiteAddress();
    }
    // The checker may be gone when the opener reports that it found no browser.
    const QPointer<QWidget> owner(parent);
    // The default argument lets one lambda serve both as the opener's callback, which passes a
    // text, and as the plain call below.
    const auto cannotOpen = [page, owner](const QString & = QString()) {
        criticalBox(owner ? owner.data() : mainWindow(),
                    QStringLiteral("Unable to access via web browser\n'%1'").arg(page));
    };
    if (!openWebPage(page, cannotOpen))
        cannotOpen();
}
