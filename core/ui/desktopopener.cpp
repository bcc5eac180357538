#include "core/ui/desktopopener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

#include <memory>

namespace {

QSet<QString> &handledSchemes()
{
    static QSet<QString> schemes;
    return schemes;
}

// Never freed: an opener still running when the program ends must not be killed
// by its QProcess's destructor, since it may have become the browser.
QSet<QProcess *> &runningOpeners()
{
    static auto *const openers = new QSet<QProcess *>;
    return *openers;
}

} // namespace

bool openDesktopUrl(const QUrl &url, const std::function<void()> &failed)
{
    if (!url.isValid())
        return false;
    if (handledSchemes().contains(url.scheme()))
        return QDesktopServices::openUrl(url);
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return QDesktopServices::openUrl(url);

    auto *process = new QProcess;
    process->setProgram(opener);
    process->setArguments({QString::fromLatin1(url.toEncoded())});
    // As a detached start would: no input, and whatever the opener or the program it
    // starts prints goes where the program's own output goes.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    runningOpeners().insert(process);
    // Reported once: a crash gives both an error and the end.
    auto reported = std::make_shared<bool>(false);
    const auto end = [process, failed, reported](bool ok) {
        if (*reported)
            return;
        *reported = true;
        runningOpeners().remove(process);
        if (!ok && failed)
            failed();
        process->deleteLater();
    };
    QObject::connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), process,
                     [end](int exitCode, QProcess::ExitStatus status) {
                         end(status == QProcess::NormalExit && exitCode == 0);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [end](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            end(false);
    });
    process->start();
    return true;
}

void setDesktopUrlHandler(const QString &scheme, QObject *receiver, const char *method)
{
    handledSchemes().insert(scheme);
    QDesktopServices::setUrlHandler(scheme, receiver, method);
}

void unsetDesktopUrlHandler(const QString &scheme)
{
    handledSchemes().remove(scheme);
    QDesktopServices::unsetUrlHandler(scheme);
}

int runningDesktopOpeners()
{
    return runningOpeners().size();
}
