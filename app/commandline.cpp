/*
 * Turns the argument list into CommandLineOptions in one pass from left to right, switching the
 * log as it goes, so options ahead of an error have already taken effect on it. A second, lighter
 * scan only looks for -cli. Both use the same name and value rules, so they agree on which
 * arguments are options.
 */
#include "app/commandline.h"

#include "app/application.h"
#include "app/runlog.h"
#include "core/systeminfo.h"

#include <QFileInfo>

namespace {
const QString OptionCli = QStringLiteral("cli");
const QString OptionLog = QStringLiteral("log");
const QString OptionVerbose = QStringLiteral("verbose");
const QString OptionNewWindow = QStringLiteral("new_window");
const QString OptionVersion = QStringLiteral("version");
const QString OptionBuild = QStringLiteral("build");
const QString OptionFile = QStringLiteral("file");

// Both scans skip the next argument by this test. The parse handles a value option other than -log
// as -file, so a new one needs its own branch there too.
bool takesValue(const QString &option)
{
    return option == OptionLog || option == OptionFile;
}

// Checks the named document; empty when it can be run.
QString documentError(const QString &argument)
{
    const QFileInfo info(argument);
    if (!info.exists())
        return QStringLiteral("'%1' not found").arg(argument);
    // Only the part after the last dot counts, in any case: "a.b.TRANSFORM" passes.
    if (info.suffix().trimmed().toLower() != documentSuffix())
        return QStringLiteral("Unrecognized file suffix '%1' in '%2'").arg(info.suffix(), argument);
    return QString();
}
}

QString documentSuffix()
{
    return QStringLiteral("transform");
}

QString commandLineOptionName(const QString &argument)
{
    if (!argument.startsWith(QLatin1Char('-')))
        return QString();
    // "--CLI" becomes "-cli", then "cli"; "---cli" keeps a dash and matches no option. A lone "-"
    // gives an empty name.
    QString name = argument.toLower().mid(1);
    if (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    return name;
}

bool argumentsAskForCommandLineMode(const QStringList &arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString option = commandLineOptionName(arguments.at(i));
        if (option == OptionCli)
            return true;
        // Steps over the value, so in "-log -cli" the second argument is a log file name and does
        // not ask for command-line mode.
        if (takesValue(option))
            ++i;
    }
    return false;
}

CommandLineOptions parseCommandLine(const QStringList &arguments, RunLog &log)
{
    CommandLineOptions options;
    if (arguments.size() < 2)
        return options;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // Tests the dash itself, not an empty option name, so a lone "-" is reported as
        // unrecognized and not taken for a document.
        if (!argument.startsWith(QLatin1Char('-'))) {
            // Only the first document counts; later ones are not even checked.
            if (options.document.isEmpty() && options.documentError.isEmpty()) {
                const QString error = documentError(argument);
                if (error.isEmpty()) {
                    // Opened from the folder in which it was found.
                    options.document = QFileInfo(argument).absoluteFilePath();
                } else if (argumentsAskForCommandLineMode(arguments)) {
                    // Scans the whole list because -cli may follow the document, when
                    // options.commandLineMode is still false.
                    options.error = error;
                    return options;
                } else {
                    // The window tells it: a user who opened a moved document, or
                    // another file, from a file manager sees no console.
                    options.documentError = error;
                }
            }
            continue;
        }
        const QString option = commandLineOptionName(argument);
        if (takesValue(option)) {
            if (i + 1 >= arguments.size()) {
                options.error = QStringLiteral("No value following %1 argument").arg(argument);
                return options;
            }
            // Advancing i here keeps the loop from reading the value again as a document or an
            // option.
            const QString value = arguments.at(++i);
            if (option == OptionLog)
                log.openLogFile(value);
            else
                options.fileAliases.append(value);
        } else if (option == OptionCli) {
            options.commandLineMode = true;
            log.setCommandLineMode(true);
        } else if (option == OptionVerbose) {
            options.verbose = true;
        } else if (option == OptionNewWindow) {
            options.newWindow = true;
        } else if (option == OptionVersion) {
            options.version = true;
        } else if (option == OptionBuild) {
            options.build = true;
        } else {
            options.error = QStringLiteral("Unrecognized argument: %1").arg(argument);
            return options;
        }
    }
    // Reported after the loop, so a -cli anywhere has already switched the log, and an error that
    // stops the parse leaves these lines out.
    if (options.version)
        log.info(QStringLiteral("%1 %2").arg(productName(), versionString()));
    if (options.build)
        log.info(buildTimestamp());
    // Reached only when the loop met no error, so no earlier message is overwritten.
    if (options.commandLineMode && options.document.isEmpty())
        options.error = QStringLiteral("No .%1 file specified.").arg(documentSuffix());
    return options;
}
