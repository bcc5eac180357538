/*
 * Checks the application object: its fonts, temporary file names, last used folders, codec list,
 * the move of its settings to a portable file and back, and how an exception in an event handler
 * ends the event loop. The slots share the one application built in main, so whatever one slot
 * stores in it is still there for the next. Each slot compares what app() hands out with the file
 * system, with Qt's own view or with fixed rows.
 */
#include "tests/support/scripteddialogs.h"
#include "tests/app/isolatedapplication.h"
#include "tests/app/testdocuments.h"

#include "app/application.h"
#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

namespace {
// Throws what it is told from its event handler.
class Thrower : public QObject
{
public:
    // 0 throws a std::runtime_error; any other value throws an int, which a catch of
    // std::exception does not see.
    int kind = 0;
    // Throws on whatever event arrives, so the test sends it exactly one.
    bool event(QEvent *) override
    {
        if (kind == 0)
            throw std::runtime_error("boom");
        throw 42;
    }
};

// Where captureWarning puts its text. A message handler is a plain function and can't carry a
// pointer of its own; while this is null, nothing is recorded.
QStringList *warnings = nullptr;

// While installed it replaces Qt's output: warnings are collected and messages of other types are
// dropped.
void captureWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (warnings && type == QtWarningMsg)
        warnings->append(message);
}

}

class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    void uiFontIsOnePointLargerBelowTen_data();
    void uiFontIsOnePointLargerBelowTen();
    void applicationFontIsTheMessageFont();
    void tempFilePathSkipsExistingFiles();
    void lastFolders();
    void codecNamesListEachCodecOnce();
    void settingsMoveToThePortableFileAndBack();
    void exceptionInAnEventHandlerEndsTheProgram_data();
    void exceptionInAnEventHandlerEndsTheProgram();
};

// 9 and 10 lie on either side of the limit: 9 grows to 10, while 10 stays as it is.
void TestApplication::uiFontIsOnePointLargerBelowTen_data()
{
    QTest::addColumn<int>("messagePoints");
    QTest::addColumn<int>("uiPoints");
    QTest::newRow("8") << 8 << 9;
    QTest::newRow("9") << 9 << 10;
    QTest::newRow("10") << 10 << 10;
    QTest::newRow("12") << 12 << 12;
}

void TestApplication::uiFontIsOnePointLargerBelowTen()
{
    QFETCH(int, messagePoints);
    QFETCH(int, uiPoints);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(messagePoints);
    const QFont ui = uiFontFor(font);
    QCOMPARE(ui.pointSize(), uiPoints);
    QCOMPARE(ui.family(), font.family());
}

void TestApplication::applicationFontIsTheMessageFont()
{
    // Qt's application font keeps the message size, while defaultFont() has the enlarged one: with
    // a 9 point message font they are 9 and 10.
    QCOMPARE(QApplication::font().pointSizeF(), systemMessageFont().pointSizeF());
    QCOMPARE(app()->defaultFont(), uiFontFor(systemMessageFont()));
    QCOMPARE(app()->monospaceFont().pointSizeF(), app()->defaultFont().pointSizeF());
    QCOMPARE(app()->style()->objectName().toLower(), QStringLiteral("fusion"));
}

void TestApplication::tempFilePathSkipsExistingFiles()
{
    // IsolatedApplication points TMPDIR at a fresh folder, so numbering can be expected to start
    // at 1.
    const QString first = QDir::toNativeSeparators(QDir::tempPath() + "/quarrow_1.csv");
    const QString second = QDir::toNativeSeparators(QDir::tempPath() + "/quarrow_2.csv");
    writeFile(first, "");
    writeFile(second, "");
    const QString third = QDir::toNativeSeparators(QDir::tempPath() + "/quarrow_3.csv");
    QCOMPARE(app()->tempFilePath(QStringLiteral("csv")), third);
    // Not created, so asked again before it is written, it is handed out again.
    QCOMPARE(app()->tempFilePath(QStringLiteral("csv")), third);
    QVERIFY(!QFile::exists(third));
    // Numbers are counted per extension: quarrow_1.csv being taken does not push the first xlsx
    // file to 2.
    QCOMPARE(app()->tempFilePath(QStringLiteral("xlsx")),
             QDir::toNativeSeparators(QDir::tempPath() + "/quarrow_1.xlsx"));
    QFile::remove(first);
    QFile::remove(second);
}

void TestApplication::lastFolders()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data.csv"));
    // The file itself is never created; only its folder has to exist for the folder to be
    // returned, with a slash at its end.
    app()->setLastDataDir(file);
    QCOMPARE(app()->lastDataDir(), dir.path() + "/");
    // A path ending in a separator names that folder.
    app()->setLastOutputDataDir(dir.path() + "/");
    QCOMPARE(app()->lastOutputDataDir(), dir.path() + "/");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The folder "gone" does not exist, so reading the setting back falls back to the documents
    // folder.
    app()->setLastDocumentDir(dir.filePath(QStringLiteral("gone/doc.transform")));
    QCOMPARE(app()->lastDocumentDir(), documents + "/");
}

void TestApplication::codecNamesListEachCodecOnce()
{
    const QStringList names = app()->codecNames();
    QVERIFY(names.contains(QStringLiteral("UTF-8")));
    QStringList sorted = names;
    // Plain QString order, by code unit: capitals come before small letters.
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(names, sorted);
    // Compared by codec object, not by name, so one codec listed under two aliases is caught.
    QSet<QTextCodec *> codecs;
    for (const QString &name : names) {
        QTextCodec *codec = QTextCodec::codecForName(name.toLatin1());
        QVERIFY2(codec, qPrintable(name));
        QVERIFY2(!codecs.contains(codec), qPrintable(name));
        codecs.insert(codec);
    }
}

void TestApplication::settingsMoveToThePortableFileAndBack()
{
    const QString ini = app()->portableIniPath();
    QVERIFY(!QFile::exists(ini));
    QCOMPARE(app()->settings()->portable(), 0);
    // The switch may replace the settings object, so the free function is checked against app()
    // again after it.
    QCOMPARE(settings(), app()->settings());
    app()->settings()->setValue(QStringLiteral("test_key"), 17);

    QVERIFY(app()->usePortableSettings());
    QCOMPARE(app()->settings()->portable(), 1);
    QCOMPARE(settings(), app()->settings());
    QVERIFY(QFile::exists(ini));
    // 17 was stored before the switch, so finding it here shows that existing values are carried
    // over.
    QCOMPARE(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("test_key")).toInt(), 17);
    // Changed while portable: 18 at the end can only have come from the portable file, as the
    // user's own store was left with 17.
    app()->settings()->setValue(QStringLiteral("test_key"), 18);

    app()->useRegistrySettings();
    QCOMPARE(app()->settings()->portable(), 0);
    QVERIFY(!QFile::exists(ini));
    QCOMPARE(app()->settings()->value(QStringLiteral("test_key")).toInt(), 18);
}

void TestApplication::exceptionInAnEventHandlerEndsTheProgram_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("message");
    // The exception's own text goes to the warning only; the message box leaves it out.
    QTest::newRow("standard exception")
        << 0 << 2 << QStringLiteral("exception: boom")
        << QStringLiteral("Quarrow has to close due to an exception. Please contact support at %1.")
               .arg(supportEmailAddress());
    QTest::newRow("anything else") << 1 << 3 << QStringLiteral("exception")
                                   << QStringLiteral("Quarrow has to close. Please contact support at %1.")
                                          .arg(supportEmailAddress());
}

void TestApplication::exceptionInAnEventHandlerEndsTheProgram()
{
    QFETCH(int, kind);
    QFETCH(int, exitCode);
    QFETCH(QString, warning);
    QFETCH(QString, message);

    ScriptedDialogs dialogs;
    QStringList captured;
    warnings = &captured;
    const QtMessageHandler previous = qInstallMessageHandler(captureWarning);
    Thrower thrower;
    thrower.kind = kind;
    // Queued, so that the throw happens once exec() is running and there is a loop to end.
    QTimer::singleShot(0, [&] {
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&thrower, &event);
    });
    // The event loop ends with the exception's code.
    QCOMPARE(QCoreApplication::exec(), exitCode);
    qInstallMessageHandler(previous);
    warnings = nullptr;

    // The code stays readable after the loop has returned.
    QCOMPARE(app()->fatalExitCode(), exitCode);
    QVERIFY(captured.contains(warning));
    QCOMPARE(dialogs.texts(), QStringList{message});
}

int main(int argc, char *argv[])
{
    // Built before the tests run, since their slots reach it through app(). With a count of 1 it
    // sees the program name alone, so a slot name given to the test runner is not taken as an
    // argument of the application.
    IsolatedApplication application(1, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
