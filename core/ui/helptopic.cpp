#include "core/ui/helptopic.h"

#include "core/ui/desktopopener.h"
#include "core/ui/uihelpers.h"
#include "core/ui/waitcursor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

QString findHelpFolder(const QString &programDir, const QString &workingDir)
{
    const QString name = QStringLiteral("help");
    if (!programDir.isEmpty()) {
        const QDir program(programDir);
        for (const QString &relative : {name, QStringLiteral("../share/quarrow/") + name}) {
            const QString folder = QDir::cleanPath(program.absoluteFilePath(relative));
            if (QFileInfo(folder).isDir())
                return folder;
        }
    }
    return QDir(workingDir).absoluteFilePath(name);
}

QString helpFilePath()
{
    // The program's folder cannot change during a run.
    static const QString programDir = QCoreApplication::applicationDirPath();
    return findHelpFolder(programDir, QDir::currentPath());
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
    // The page is there but nothing shows it: no opener, or one that failed (the
    // report may come after the parent has gone). Say where the page is, to open it
    // by hand, and why the opener failed; without an opener, what to install.
    const QString path = QDir::toNativeSeparators(page.absoluteFilePath());
    const QPointer<QWidget> owner(parent);
    const auto report = [topic, path, owner](const QString &reason) {
        const QString text =
            reason.isEmpty()
                ? QStringLiteral("Unable to display topic '%1': there is no program to open the help page\n'%2'.\n"
                                 "Open the page with a web browser, or install xdg-utils and a web browser.")
                      .arg(topic, path)
                : QStringLiteral("Unable to display topic '%1': opening the help page\n'%2' failed.\n%3\n"
                                 "Open the page with a web browser.")
                      .arg(topic, path, reason);
        criticalBox(owner ? owner.data() : mainWindow(), text);
    };
    bool started = false;
    {
        WaitCursor wait;
        started = openDesktopUrl(QUrl::fromLocalFile(page.absoluteFilePath()), report);
    }
    if (!started)
        report(QString());
    return started;
}
