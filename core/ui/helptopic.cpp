#include "core/ui/helptopic.h"

#include "core/ui/uihelpers.h"
#include "core/ui/waitcursor.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

QString helpFilePath()
{
    // The program's folder cannot change during a run.
    static const QString programDir = QCoreApplication::applicationDirPath();
    const QString name = QStringLiteral("help");
    const QString besideProgram = QDir(programDir).filePath(name);
    if (!programDir.isEmpty() && QFileInfo(besideProgram).isDir())
        return besideProgram;
    return QDir::current().absoluteFilePath(name);
}

bool showHelpTopic(const QString &topic, QWidget *parent)
{
    const QString folder = helpFilePath();
    const QFileInfo page(QDir(folder).filePath(topic + QStringLiteral(".html")));
    // A topic is a page name, never a path out of the help folder.
    const bool plainName = !topic.isEmpty() && !topic.contains(QLatin1Char('/'))
                           && !topic.contains(QLatin1Char('\\')) && topic != QLatin1String("..");
    if (!plainName || !page.isFile()) {
        criticalBox(parent, QStringLiteral("Unable to display topic '%1' in Help file '%2'.\nThis can be due to unusual "
                                           "characters (such as '%') in the name of the folder where %3 is installed.")
                                .arg(topic, QDir::toNativeSeparators(folder), QStringLiteral("Quarrow")));
        return false;
    }
    bool opened = false;
    {
        WaitCursor wait;
        opened = QDesktopServices::openUrl(QUrl::fromLocalFile(page.absoluteFilePath()));
    }
    if (opened)
        return true;
    // The page is there: the desktop found no program to show it (no xdg-open and
    // no known browser), so say that and where the page is, to open it by hand.
    criticalBox(parent, QStringLiteral("Unable to display topic '%1': there is no program to open the help page\n'%2'.\n"
                                       "Open the page with a web browser, or install xdg-utils and a web browser.")
                            .arg(topic, QDir::toNativeSeparators(page.absoluteFilePath())));
    return false;
}
