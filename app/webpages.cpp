#include "app/webpages.h"

#include "app/application.h"
#include "core/ui/uihelpers.h"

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
    return webSiteAddress() + page;
}

void openIntroVideo()
{
    openWebPage(webPageAddress(QStringLiteral("intro-video-1-25-0.html")));
}

void openFaq()
{
    openWebPage(webPageAddress(QStringLiteral("faq.html")));
}

void openForum()
{
    openWebPage(forumAddress());
}

void openSupportPage()
{
    openWebPage(webPageAddress(QStringLiteral("support.html")));
}

void openNewsletterPage()
{
    openWebPage(webPageAddress(QStringLiteral("subscribe.html")));
}

void openInstallPage()
{
    openWebPage(webPageAddress(QStringLiteral("install.html")));
}

void sendFeedback(QWidget *parent)
{
    const QString address = supportEmailAddress();
    if (!openMailTo(address, QString(), QString(), QStringLiteral("Feedback"), QString()))
        criticalBox(parent, QStringLiteral("%1 is unable to interface with your email. Please email your feedback to %2.")
                                .arg(productName(), address));
}
