#include "app/entrypoint.h"

#include "app/application.h"
#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/runlog.h"

#include <QList>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler qtHandler = nullptr;
QStringList programArguments;
bool commandLineRun = false;
// While the application is made, which starts the platform: Qt's messages wait,
// so that a platform that cannot start ends with one line of the program's own.
bool startingPlatform = false;
QList<HeldMessage> heldMessages;

void writeLine(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

[[noreturn]] void endAfterPlatformFailure()
{
    int exitCode = -1;
    if (commandLineRun) {
        writeLine(QStringLiteral("The Qt platform '%1' cannot start; leave QT_QPA_PLATFORM unset to run without a "
                                 "display.")
                      .arg(QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM"))));
    } else {
        exitCode = reportNoDisplay(programArguments);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // The application is half made: nothing of it may be destroyed.
    std::_Exit(exitCode);
}

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && qstrcmp(context.category, programMessages().categoryName()) == 0) {
        writeLine(message);
        return;
    }
    if (startingPlatform) {
        if (type == QtFatalMsg)
            endAfterPlatformFailure();
        heldMessages.append({type, QByteArray(context.category), message});
        return;
    }
    // A fatal message still goes out: the process ends with it.
    if (commandLineRun && type != QtFatalMsg)
        return;
    qtHandler(type, context, message);
}

void releaseHeldMessages()
{
    startingPlatform = false;
    const QList<HeldMessage> held = heldMessages;
    heldMessages.clear();
    if (commandLineRun)
        return;
    for (const HeldMessage &message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qtHandler(message.type, context, message.text);
    }
}

} // namespace

void outOfMemoryHandler()
{
    qCWarning(programMessages, "Out of memory");
    std::abort();
}

bool attachParentConsole()
{
    return true;
}

void chooseHeadlessPlatform(const QStringList &arguments)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && argumentsAskForCommandLineMode(arguments))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

bool displayAvailable()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

int reportNoDisplay(const QStringList &arguments)
{
    RunLog log;
    const CommandLineOptions options = parseCommandLine(arguments, log);
    // Without a window to tell it, a document that cannot be opened ends the start.
    const QString error = options.error.isEmpty() ? options.documentError : options.error;
    if (!error.isEmpty()) {
        log.warning(error);
        log.warning(QStringLiteral("Aborted processing"));
        return -1;
    }
    log.warning(QStringLiteral("No display is available to show the window; to run a document without it, use "
                               "-cli."));
    return 1;
}

void installMessageHandler(const QStringList &arguments)
{
    programArguments = arguments;
    commandLineRun = argumentsAskForCommandLineMode(arguments);
    QtMessageHandler previous = qInstallMessageHandler(handleMessage);
    if (!qtHandler)
        qtHandler = previous;
}

int runQuarrow(int argc, char *argv[])
{
    std::set_new_handler(outOfMemoryHandler);
    // A write past the file size limit that the user's shell may set fails with
    // the system's reason ("File too large"), as one on a full disk does, instead
    // of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // Results that follow hash order must repeat from run to run.
    qSetGlobalQHashSeed(0);
    attachParentConsole();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    installMessageHandler(arguments);
    chooseHeadlessPlatform(arguments);
    if (!displayAvailable())
        return reportNoDisplay(arguments);

    startingPlatform = true;
    Application application(argc, argv);
    releaseHeldMessages();
    int exitCode = 0;
    try {
        MainWindow window;
        QObject::connect(&application, &QGuiApplication::lastWindowClosed, &application, &QCoreApplication::quit);
        // An exception while the window was made ended the program before the loop.
        exitCode = application.fatalExitCode() ? application.fatalExitCode() : application.exec();
    } catch (const RunEnded &end) {
        exitCode = end.exitCode();
    }
    std::fflush(stdout);
    std::fflush(stderr);
    return exitCode;
}
