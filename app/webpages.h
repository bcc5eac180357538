#pragma once

class QString;
class QWidget;

// The maker's web site, its pages opened from the Help menu, and the feedback mail.

QString webSiteAddress();
QString forumAddress();
// The address of a page of the web site ("faq.html").
QString webPageAddress(const QString &page);

// Each opens its page in the browser, with the program's tracking query; when
// there is no program to open it, or the one there fails, reports that over the
// parent.
void openIntroVideo(QWidget *parent);
void openFaq(QWidget *parent);
void openForum(QWidget *parent);
void openSupportPage(QWidget *parent);
void openNewsletterPage(QWidget *parent);
// The page welcoming the user of a newly installed version; opened as the
// window closes, so a missing browser is not reported.
void openInstallPage();

// Writes "Feedback" to the support address with the mail program; reports over the
// parent when no mail program could be started.
void sendFeedback(QWidget *parent);
