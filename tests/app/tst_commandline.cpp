/*
 * Tests how the program reads its command line, first inside the test and then with the built
 * program. The parsing tests hand argument lists to parseCommandLine with a RunLog, and compare
 * the options it returns and the Qt messages that MessageCapture collects meanwhile. The last two
 * tests start the program through QuarrowProcess and compare its messages and exit code. Tests
 * inside the process share one temporary folder, which initTestCase makes the current one, since
 * most arguments name files without a folder.
 */
#include "tests/app/quarrowprocess.h"
#include "tests/app/testdocuments.h"

#include "app/commandline.h"
#include "app/runlog.h"
#include "core/systeminfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The console messages of the code under test, in order.
QStringList *capturedMessages = nullptr;

// Keeps the text alone, so a warning and an info message with the same words look alike to the
// tests. Without a list set, the message is dropped.
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (capturedMessages)
        capturedMessages->append(message);
}

// Collects messages for as long as it lives. The list pointer is shared by the whole process, so
// captures must not be nested: the end of the inner one would leave the outer one collecting
// nothing more.
class MessageCapture
{
public:
    MessageCapture() : m_previous(qInstallMessageHandler(captureMessage)) { capturedMessages = &messages; }
    ~MessageCapture()
    {
        // Cleared first, so that a late message cannot be appended to a list about to be
        // destroyed.
        capturedMessages = nullptr;
        qInstallMessageHandler(m_previous);
    }
    QStringList messages;

private:
    QtMessageHandler m_previous;
};

QString versionLine()
{
    return QStringLiteral("Quarrow ") + versionString();
}
}

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void parse_data();
    void parse();
    void documentThatCannotBeOpenedIsLeftToTheWindow_data();
    void documentThatCannotBeOpenedIsLeftToTheWindow();
    void logFileTakesMessagesOnlyInCommandLineMode();
    void logFileThatCannotBeOpened();
    void logLinesEndInCrLf();
    void headlessPlatformIsChosenOnlyForCommandLineRuns();
    void run_data();
    void run();
    void windowWithoutADisplay_data();
    void windowWithoutADisplay();

private:
    QTemporaryDir m_dir;
    QString m_previousDir;
};

// The files are empty because parsing looks only at whether a document exists and at its suffix;
// reading it comes later, as the row of run_data with empty.transform shows.
void TestCommandLine::initTestCase()
{
    QVERIFY(m_dir.isValid());
    writeFile(m_dir.filePath(QStringLiteral("doc.transform")), "");
    writeFile(m_dir.filePath(QStringLiteral("upper.TRANSFORM")), "");
    writeFile(m_dir.filePath(QStringLiteral("notes.xml")), "");
    m_previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
}

void TestCommandLine::cleanupTestCase()
{
    QDir::setCurrent(m_previousDir);
}

// A row's values must come in the order and the exact types of the columns, hence the typed empty
// list 'none' and QString() where nothing is expected.
void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("commandLineMode");
    QTest::addColumn<QString>("document"); // file name in the test folder
    QTest::addColumn<QStringList>("aliases");
    QTest::addColumn<QStringList>("messages");

    const QString doc = QStringLiteral("doc.transform");
    const QStringList none;
    QTest::newRow("program name only") << QStringList{"quarrow"} << QString() << false << QString() << none << none;
    QTest::newRow("one dash") << QStringList{"quarrow", "-cli", doc} << QString() << true << doc << none << none;
    // Options are matched without regard to case, with one dash or two, and may follow the
    // document.
    QTest::newRow("two dashes, mixed case")
        << QStringList{"quarrow", doc, "--CLi"} << QString() << true << doc << none << none;
    QTest::newRow("three dashes") << QStringList{"quarrow", "---cli", doc}
                                  << QStringLiteral("Unrecognized argument: ---cli") << false << QString() << none
                                  << none;
    QTest::newRow("lone dash") << QStringList{"quarrow", "-"} << QStringLiteral("Unrecognized argument: -") << false
                               << QString() << none << none;
    // Reading stops at the first error. Here -cli came before it, so the mode is already on; in
    // the row 'other suffix' below, -cli comes after it and the mode stays off.
    QTest::newRow("unknown after cli") << QStringList{"quarrow", "-cli", "-Run"}
                                       << QStringLiteral("Unrecognized argument: -Run") << true << QString() << none
                                       << none;
    QTest::newRow("log without value") << QStringList{"quarrow", "-cli", doc, "-Log"}
                                       << QStringLiteral("No value following -Log argument") << true << doc << none
                                       << none;
    QTest::newRow("file without value") << QStringList{"quarrow", doc, "--FILE"}
                                        << QStringLiteral("No value following --FILE argument") << false << doc
                                        << none << none;
    // The word after -file is its value whatever it looks like: '-cli=a.csv' becomes an alias
    // entry and turns nothing on, and 'Out=B.csv' keeps its capitals.
    QTest::newRow("values taken verbatim")
        << QStringList{"quarrow", "-file", "-cli=a.csv", "--File", "Out=B.csv", doc} << QString() << false << doc
        << QStringList{"-cli=a.csv", "Out=B.csv"} << none;
    QTest::newRow("document not found") << QStringList{"quarrow", "-cli", "none.transform"}
                                        << QStringLiteral("'none.transform' not found") << true << QString() << none
                                        << none;
    // The later -cli still matters: because of it the wrong suffix is an error, while without it
    // the same file gives a documentError, as in the next test.
    QTest::newRow("other suffix") << QStringList{"quarrow", "notes.xml", "-cli"}
                                  << QStringLiteral("Unrecognized file suffix 'xml' in 'notes.xml'") << false
                                  << QString() << none << none;
    QTest::newRow("suffix in capitals") << QStringList{"quarrow", "-cli", "upper.TRANSFORM"} << QString() << true
                                        << QStringLiteral("upper.TRANSFORM") << none << none;
    QTest::newRow("second document not checked")
        << QStringList{"quarrow", doc, "none.transform", "-cli"} << QString() << true << doc << none << none;
    QTest::newRow("cli without document") << QStringList{"quarrow", "-verbose", "-cli"}
                                          << QStringLiteral("No .transform file specified.") << true << QString()
                                          << none << none;
    // Version and build are printed in this fixed order, not in that of the arguments. The missing
    // document does not hold them back, whereas the unknown argument in the last row does.
    QTest::newRow("version and build, then the missing document")
        << QStringList{"quarrow", "-build", "-cli", "-VERSION"} << QStringLiteral("No .transform file specified.")
        << true << QString() << none << QStringList{versionLine(), buildTimestamp()};
    QTest::newRow("version without cli") << QStringList{"quarrow", "--version"} << QString() << false << QString()
                                         << none << QStringList{versionLine()};
    QTest::newRow("an error comes before the version")
        << QStringList{"quarrow", "-version", "-bogus"} << QStringLiteral("Unrecognized argument: -bogus") << false
        << QString() << none << none;
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QFETCH(bool, commandLineMode);
    QFETCH(QString, document);
    QFETCH(QStringList, aliases);
    QFETCH(QStringList, messages);

    RunLog log;
    MessageCapture capture;
    const CommandLineOptions options = parseCommandLine(arguments, log);
    QCOMPARE(options.error, error);
    QCOMPARE(options.commandLineMode, commandLineMode);
    QCOMPARE(log.commandLineMode(), commandLineMode);
    // A document given by its bare name comes back with its full path. The empty case is kept
    // apart because filePath would turn an empty name into the folder's own path.
    QCOMPARE(options.document, document.isEmpty() ? QString() : m_dir.filePath(document));
    QCOMPARE(options.fileAliases, aliases);
    QCOMPARE(capture.messages, messages);
}

// Without -cli, a document that is missing or has another suffix goes into documentError and
// reading goes on; error stays for what ends the start.
void TestCommandLine::documentThatCannotBeOpenedIsLeftToTheWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("documentError");
    QTest::addColumn<QStringList>("messages");

    const QString notFound = QStringLiteral("'none.transform' not found");
    const QStringList none;
    QTest::newRow("not found") << QStringList{"quarrow", "none.transform"} << QString() << notFound << none;
    QTest::newRow("other suffix, options read on")
        << QStringList{"quarrow", "notes.xml", "-version"} << QString()
        << QStringLiteral("Unrecognized file suffix 'xml' in 'notes.xml'") << QStringList{versionLine()};
    QTest::newRow("a later document is not taken instead")
        << QStringList{"quarrow", "none.transform", "doc.transform"} << QString() << notFound << none;
    // Both fields are set at once here: the document failed first, and reading on then met the
    // unknown argument.
    QTest::newRow("an argument in error still ends the start")
        << QStringList{"quarrow", "none.transform", "-bogus"} << QStringLiteral("Unrecognized argument: -bogus")
        << notFound << none;
    QTest::newRow("command-line mode ends with it")
        << QStringList{"quarrow", "none.transform", "-cli"} << notFound << QString() << none;
}

// Without -cli the window opens and tells it.
void TestCommandLine::documentThatCannotBeOpenedIsLeftToTheWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QFETCH(QString, documentError);
    QFETCH(QStringList, messages);

    RunLog log;
    MessageCapture capture;
    const CommandLineOptions options = parseCommandLine(arguments, log);
    QCOMPARE(options.error, error);
    QCOMPARE(options.documentError, documentError);
    QVERIFY(options.document.isEmpty());
    QCOMPARE(capture.messages, messages);
}

// Giving -log is not enough for the file to get lines: the mode must be on as well. The version
// line and 'before cli' therefore reach the console alone, and 'after cli' reaches both.
void TestCommandLine::logFileTakesMessagesOnlyInCommandLineMode()
{
    const QString path = m_dir.filePath(QStringLiteral("modes.log"));
    QFile::remove(path);
    {
        RunLog log;
        MessageCapture capture;
        parseCommandLine({"quarrow", "-log", path, "-version"}, log);
        log.warning(QStringLiteral("before cli"));
        log.setCommandLineMode(true);
        log.warning(QStringLiteral("after cli"));
        QCOMPARE(capture.messages, QStringList({versionLine(), "before cli", "after cli"}));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("after cli\r\n"));
}

// A log file that cannot be opened is reported once and does not stop the run: no error is set,
// and the document after it is still accepted.
void TestCommandLine::logFileThatCannotBeOpened()
{
    const QString path = m_dir.filePath(QStringLiteral("no such folder/run.log"));
    RunLog log;
    MessageCapture capture;
    const CommandLineOptions options = parseCommandLine({"quarrow", "-cli", "-log", path, "doc.transform"}, log);
    QVERIFY(options.error.isEmpty());
    QVERIFY(!log.hasLogFile());
    QCOMPARE(capture.messages, QStringList{QStringLiteral("Could not open log file at '%1'").arg(path)});
}

void TestCommandLine::logLinesEndInCrLf()
{
    const QString path = m_dir.filePath(QStringLiteral("lines.log"));
    QFile::remove(path);
    {
        MessageCapture capture;
        RunLog log;
        log.setCommandLineMode(true);
        QVERIFY(log.openLogFile(path));
        log.info(QStringLiteral("one"));
        // The bare line feed is written as CR LF, and the accented letter as UTF-8. The next text
        // already has CR LF and must not gain a second CR.
        log.warning(QStringLiteral("two\nlines \u00e9"));
        log.info(QStringLiteral("already\r\nwindows"));
    }
    {
        // Appends to what is there.
        RunLog log;
        log.setCommandLineMode(true);
        QVERIFY(log.openLogFile(path));
        log.info(QStringLiteral("again"));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Four messages give six lines: 'one', the two halves of the second, the two of the third, and
    // 'again' from the second RunLog, each with its own CR LF.
    QCOMPARE(QString::fromUtf8(file.readAll()),
             QStringLiteral("one\r\ntwo\r\nlines \u00e9\r\nalready\r\nwindows\r\nagain\r\n"));
}

// Only the option itself counts, in any case and with one or two dashes, and not a '-cli' that is
// the value of -log or -file. That x.transform does not exist makes no difference.
void TestCommandLine::headlessPlatformIsChosenOnlyForCommandLineRuns()
{
    QVERIFY(argumentsAskForCommandLineMode({"quarrow", "x.transform", "--CLI"}));
    QVERIFY(!argumentsAskForCommandLineMode({"quarrow", "-log", "-cli", "x.transform"}));
    QVERIFY(!argumentsAskForCommandLineMode({"quarrow", "-file", "-cli"}));
    QVERIFY(!argumentsAskForCommandLineMode({"quarrow", "---cli"}));
    QVERIFY(!argumentsAskForCommandLineMode({"-cli"})); // the program's own name
}

// The arguments here go to a real process and so leave out the program's name. An empty log column
// covers runs without -log too, where readFile gives nothing back.
void TestCommandLine::run_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("messages"); // %1 stands for the run's folder
    QTest::addColumn<QByteArray>("log");       // the file run.log after the run

    const QString aborted = QStringLiteral("Aborted processing");
    const QString noDocument = QStringLiteral("No .transform file specified.");
    QTest::newRow("cli alone") << QStringList{"-cli"} << QStringList{noDocument, aborted} << QByteArray();
    // The version line is in the file although -log precedes --CLI: it is printed after the
    // arguments are read, when the mode is on.
    QTest::newRow("log, then cli in capitals")
        << QStringList{"-log", "run.log", "--CLI", "-version"} << QStringList{versionLine(), noDocument, aborted}
        << (versionLine() + "\r\n" + noDocument + "\r\n" + aborted + "\r\n").toUtf8();
    // Reading stops at -bogus, so -cli is not reached and run.log gets nothing. 'Aborted
    // processing' still ends the output.
    QTest::newRow("error before cli reaches the console only")
        << QStringList{"-log", "run.log", "-bogus", "-cli"}
        << QStringList{QStringLiteral("Unrecognized argument: -bogus"), aborted} << QByteArray();
    QTest::newRow("log without value") << QStringList{"-cli", "-log", "run.log", "doc.transform", "-LOG"}
                                       << QStringList{QStringLiteral("No value following -LOG argument"), aborted}
                                       << QByteArray("No value following -LOG argument\r\nAborted processing\r\n");
    QTest::newRow("document not found") << QStringList{"-cli", "missing.transform"}
                                        << QStringList{QStringLiteral("'missing.transform' not found"), aborted}
                                        << QByteArray();
    QTest::newRow("other suffix")
        << QStringList{"-cli", "notes.xml"}
        << QStringList{QStringLiteral("Unrecognized file suffix 'xml' in 'notes.xml'"), aborted} << QByteArray();
    // Passes parsing by its suffix and fails only when it is read. Its path occurs twice in the
    // text, and one arg call fills in both places.
    QTest::newRow("document that cannot be read")
        << QStringList{"-cli", "empty.transform"}
        << QStringList{QStringLiteral("Unable to open '%1/empty.transform': File '%1/empty.transform' is empty "
                                      "(size=0)."),
                       aborted}
        << QByteArray();
    // The value must have exactly one equals sign: 'in=a=b.csv' has two, and 'in' in the next row
    // has none.
    QTest::newRow("alias value with two equals signs")
        << QStringList{"-cli", "doc.transform", "-log", "run.log", "-file", "in=a=b.csv"}
        << QStringList{QStringLiteral("Expected <alias>=<value> for in=a=b.csv argument"), aborted}
        << QByteArray("Expected <alias>=<value> for in=a=b.csv argument\r\nAborted processing\r\n");
    QTest::newRow("alias without equals sign")
        << QStringList{"-cli", "doc.transform", "-file", "in"}
        << QStringList{QStringLiteral("Expected <alias>=<value> for in argument"), aborted} << QByteArray();
    QTest::newRow("alias that no item has")
        << QStringList{"-cli", "doc.transform", "-file", "nobody=notes.xml"}
        << QStringList{QStringLiteral("Alias 'nobody' not recognized. No input or output of the document has an "
                                      "alias: set one in the item's Alias option."),
                       aborted}
        << QByteArray();
}

void TestCommandLine::run()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, messages);
    QFETCH(QByteArray, log);

    QuarrowProcess quarrow;
    writeEmptyDocument(quarrow.path(QStringLiteral("doc.transform")));
    writeFile(quarrow.path(QStringLiteral("empty.transform")), "");
    writeFile(quarrow.path(QStringLiteral("notes.xml")), "");
    QVERIFY(quarrow.run(arguments));
    QVERIFY(!quarrow.crashed());
    for (QString &message : messages)
        message = message.arg(quarrow.dir());
    QCOMPARE(quarrow.messages(), messages);
    QCOMPARE(quarrow.exitCode(), 255);
    QCOMPARE(quarrow.readFile(QStringLiteral("run.log")), log);
}

// Two exit codes are told apart: 1 when only the display is missing, 255 when the arguments or the
// command-line run are at fault. Version and build still come before the message about the
// display.
void TestCommandLine::windowWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("environment"); // name=value, in an otherwise empty one
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("exitCode");

    const QString noDisplay =
        QStringLiteral("No display is available to show the window; to run a document without it, use -cli.");
    QTest::newRow("no display, version and build")
        << QStringList() << QStringList{"-version", "-build"} << QStringList{versionLine(), buildTimestamp(), noDisplay}
        << 1;
    QTest::newRow("a display that cannot be reached")
        << QStringList{"DISPLAY=:65535"} << QStringList{"--VERSION"} << QStringList{versionLine(), noDisplay} << 1;
    QTest::newRow("a platform that does not exist")
        << QStringList{"QT_QPA_PLATFORM=nonesuch"} << QStringList() << QStringList{noDisplay} << 1;
    QTest::newRow("arguments in error are reported first")
        << QStringList() << QStringList{"-version", "-bogus"}
        << QStringList{"Unrecognized argument: -bogus", "Aborted processing"} << 255;
    // No window to tell it in.
    QTest::newRow("a document that cannot be opened")
        << QStringList() << QStringList{"none.transform"}
        << QStringList{"'none.transform' not found", "Aborted processing"} << 255;
    // A platform that is set is not overridden, even for a run that needs no window, so a valid
    // document fails here too.
    QTest::newRow("a command-line run on a platform that does not exist")
        << QStringList{"QT_QPA_PLATFORM=nonesuch"} << QStringList{"-cli", "doc.transform"}
        << QStringList{"The Qt platform 'nonesuch' cannot start; leave QT_QPA_PLATFORM unset to run without a "
                       "display."}
        << 255;
}

void TestCommandLine::windowWithoutADisplay()
{
    // One line of the program's own in place of Qt's messages and abort.
    QFETCH(QStringList, environment);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, messages);
    QFETCH(int, exitCode);

    QuarrowProcess quarrow;
    writeEmptyDocument(quarrow.path(QStringLiteral("doc.transform")));
    // Keeps a DISPLAY or QT_QPA_PLATFORM of the machine running the tests from reaching the
    // program and giving it a display after all.
    quarrow.useEmptyEnvironment();
    // Splits at the first equals sign alone, so a value may hold more of them: 'DISPLAY=:65535'
    // gives the name DISPLAY and the value ':65535'.
    for (const QString &variable : environment)
        quarrow.setVariable(variable.section('=', 0, 0), variable.section('=', 1));
    QVERIFY(quarrow.run(arguments));
    QVERIFY(!quarrow.crashed());
    QCOMPARE(quarrow.messages(), messages);
    QCOMPARE(quarrow.exitCode(), exitCode);
}

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
