#include "core/ui/desktopopener.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <QUrl>

#include <cstdio>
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

// The opener's error output, in a file rather than a pipe: the browser or mail
// program it starts may inherit it and write to it long after the opener has ended,
// which on a pipe closed by then could end that program. What reached the file is
// passed on to the program's own error output once the opener ends, as a forwarded
// channel would have shown it.
class ErrorOutput
{
public:
    ErrorOutput() : m_file(QDir::temp().filePath(QStringLiteral("quarrow-opener-XXXXXX.txt")))
    {
        // Without a file there is no name to remove either.
        if (!m_file.open())
            m_file.setAutoRemove(false);
    }
    bool isOpen() const { return m_file.isOpen(); }
    QString fileName() const { return m_file.fileName(); }
    // Once the opener holds the file, it needs no name: none is left behind by an
    // opener still running when the program ends, and this side reads on through
    // its own descriptor.
    void unlink()
    {
        if (!m_file.autoRemove())
            return;
        QFile::remove(m_file.fileName());
        // The name may be someone else's file by the time this object goes.
        m_file.setAutoRemove(false);
    }
    // The last line written, which says why the opener failed (before it, xdg-open
    // lists every browser it did not find).
    QString takeText()
    {
        if (!m_file.isOpen())
            return QString();
        m_file.seek(qMax<qint64>(0, m_file.size() - MaxReadBytes));
        const QByteArray bytes = m_file.readAll();
        m_file.close();
        if (!bytes.isEmpty())
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        const QStringList lines = QString::fromLocal8Bit(bytes).split(QLatin1Char('\n'));
        for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
            if (!line->trimmed().isEmpty())
                return line->trimmed();
        }
        return QString();
    }

private:
    static constexpr qint64 MaxReadBytes = 4096;
    QTemporaryFile m_file;
};

} // namespace

bool openDesktopUrl(const QUrl &url, const DesktopOpenFailed &failed)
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
    // As a detached start would: no input, and what the opener or the program it
    // starts prints goes where the program's own output goes; its error output is
    // kept to give the reason when it fails (see ErrorOutput).
    process->setStandardInputFile(QProcess::nullDevice());
    auto errors = std::make_shared<ErrorOutput>();
    if (errors->isOpen()) {
        process->setProcessChannelMode(QProcess::ForwardedOutputChannel);
        process->setStandardErrorFile(errors->fileName());
    } else {
        process->setProcessChannelMode(QProcess::ForwardedChannels);
    }
    runningOpeners().insert(process);
    // Reported once: a crash gives both an error and the end.
    auto reported = std::make_shared<bool>(false);
    const QString name = QFileInfo(opener).fileName();
    const auto end = [process, failed, reported, errors, name](const QString &outcome) {
        if (*reported)
            return;
        *reported = true;
        runningOpeners().remove(process);
        const QString output = errors->takeText();
        if (!outcome.isEmpty() && failed)
            failed(output.isEmpty() ? outcome + QLatin1Char('.') : outcome + QStringLiteral(":\n") + output);
        process->deleteLater();
    };
    QObject::connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), process,
                     [end, name](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit)
                             end(QStringLiteral("%1 crashed").arg(name));
                         else if (exitCode != 0)
                             end(QStringLiteral("%1 ended with exit status %2").arg(name).arg(exitCode));
                         else
                             end(QString());
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [end, name, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            end(QStringLiteral("%1 could not be started (%2)").arg(name, process->errorString()));
    });
    process->start();
    // QProcess opens the file by its name before it forks, so the child holds it
    // once start() returns. The name goes now, not on started(): that is reported
    // through the event loop, which no longer runs when the install page is opened
    // on the way out, and an opener that could not start never reports it.
    errors->unlink();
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
