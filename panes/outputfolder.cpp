/*
 * Asks the running application for the last output folder, or tells it a new one, by invoking its
 * methods by name, and falls back to one static string when there is no application object or the
 * call fails.
 */
#include "panes/outputfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

namespace {

// Used only while the running application does not keep the folder itself.
QString &folderOfThisRun()
{
    static QString folder;
    return folder;
}

} // namespace

QString lastOutputFolder()
{
    QString folder;
    QObject *application = QCoreApplication::instance();
    if (application
        && QMetaObject::invokeMethod(application, "lastOutputDataDir", Qt::DirectConnection,
                                     Q_RETURN_ARG(QString, folder)))
        return folder;
    return folderOfThisRun();
}

void rememberOutputFolder(const QString &filePath)
{
    QObject *application = QCoreApplication::instance();
    if (application
        && QMetaObject::invokeMethod(application, "setLastOutputDataDir", Qt::DirectConnection,
                                     Q_ARG(QString, filePath)))
        return;
    // Only this fallback cuts the file name off: "/data/out/a.csv" becomes "/data/out/", while a
    // root folder already ends with its separator and gets no second one.
    QString folder = QDir::toNativeSeparators(QFileInfo(filePath).absolutePath());
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    folderOfThisRun() = folder;
}
