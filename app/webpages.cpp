/*
 * Builds the web site's addresses and opens them, or a feedback mail, for the user. The page
 * functions that take a parent go through openSitePage(), which turns either kind of failure into
 * a message box; openInstallPage() calls the opener directly.
 */
#include "app/webpages.h"

#include "app/application.h"
#include "core/ui/uihelpers.h"

#include <QPointer>
#include <QString>

QString webSiteAddress()
{
    return QStringLiteral("https://www.quarrow.example/");
}

QString forumAddress()
{
    return QStringLiteral("https://forum.quarrow.example/");
}

QString webPageAddress(const QString &page)
{
    // Plain joining: the site address ends with a slash, so the page name must not begin with one.
    return webSiteAddress() + page;
}

namespace {

// Where the desktop has no program for web links, or the one it has fails (it finds
// no browser, say), a click would otherwise do nothing at all. The opener's failure
// may be reported after the parent has gone.
void openSitePage(const QString &address, QWidget *parent)
{
    const QPointer<QWidget> owner(parent);
    // The address is captured by value, since the opener may call this after openSitePage() has
    // returned.
    const auto report = [address, owner](const QString &reason) {
        const QString text =
            reason.isEmpty()
                ? QStringLiteral("Unable to open the web page '%1': there is no program to open web links.\n"
                                 "Open the address with a web browser, or install xdg-utils and a web browser.")
                      .arg(address)
                : QStringLiteral("Unable to open the web page '%1': the program that opens web links failed.\n%2\n"
                                 "Open the address with a web browser.")
                      .arg(address, reason);
        // A null owner, whether the parent was destroyed or none was given, falls back to the main
        // window.
        criticalBox(owner ? owner.data() : mainWindow(), text);
    };
    // A false result comes without a reason, and the empty text selects the "no program" wording;
    // a later failure with a reason selects the other.
    if (!openWebPage(address, report))
        report(QString());
}

} // namespace

void openIntroVideo(QWidget *parent)
{
    openSitePage(webPageAddress(QStringLiteral("intro-video-1-25-0.html")), parent);
}

void openFaq(QWidget *parent)
{
    openSitePage(webPageAddress(QStringLiteral("faq.html")), parent);
}

void openForum(QWidget *parent)
{
    openSitePage(forumAddress(), parent);
}

void openSupportPage(QWidget *parent)
{
    openSitePage(webPageAddress(QStringLiteral("support.html")), parent);
}

void openNewsletterPage(QWidget *parent)
{
    openSitePage(webPageAddress(QStringLiteral("subscribe.html")), parent);
}

void openInstallPage()
{
    openWebPage(webPageAddress(QStringLiteral("install.html")));
}

void sendFeedback(QWidget *parent)
{
    const QString address = supportEmailAddress();
    const QPointer<QWidget> owner(parent);
    // The same callback covers a failure reported later and, through its default argument, the
    // immediate one below.
    const auto cannotOpen = [address, owner](const QString & = QString()) {
        criticalBox(owner ? owner.data() : mainWindow(),
                    QStringLiteral("%1 is unable to interface with your email. Please email your feedback to %2.")
                        .arg(productName(), address));
    };
    if (!openMailTo(address, QString(), QString(), QStringLiteral("Feedback"), QString(), cannotOpen))
        cannotOpen();
}
