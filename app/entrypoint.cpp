#include "app/entrypoint.h"

#include "app/application.h"
#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/runlog.h"

#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <new>

void outOfMemoryHandler()
{
    qWarning("Out of memory");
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

int runQuarrow(int argc, char *argv[])
{
    std::set_new_handler(outOfMemoryHandler);
    // Results that follow hash order must repeat from run to run.
    qSetGlobalQHashSeed(0);
    attachParentConsole();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    chooseHeadlessPlatform(arguments);

    Application application(argc, argv);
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
