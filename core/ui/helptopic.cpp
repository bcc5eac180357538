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
    bool opened = false;
    if (plainName && page.isFile()) {
        WaitCursor wait;
        opened = QDesktopServices::openUrl(QUrl::fromLocalFile(page.absoluteFilePath()));
    }
    if (opened)
        return true;
    criticalBox(parent, QStringLiteral("Unable to display topic '%1' in Help file '%2'.\nThis can be due to unusual "
                                       "characters (such as '%') in the name of the folder where %3 is installed.")
                            .arg(topic, QDir::toNativeSeparators(folder), QStringLiteral("Quarrow")));
    return false;
}
