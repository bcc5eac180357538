/*
 * Checks the text and file helpers of core/paths.h: sheet names in square brackets after a
 * workbook path, moves between relative and absolute paths, file extensions, and free names for
 * new files. Most cases are table rows of input and expected text, and pathTexts() picks the
 * function to call by a name in its row. Files are created just in the two uniqueFilePath tests,
 * each in its own temporary folder. The expected paths assume forward slashes as the native
 * separator.
 */
#include "core/paths.h"

#include <QtTest>

class TestPaths : public QObject
{
    Q_OBJECT

private slots:
    void sheetLocations_data();
    void sheetLocations();
    void appendSheets();
    void pathTexts_data();
    void pathTexts();
    void trailingSeparator_data();
    void trailingSeparator();
    void samePath();
    void uniqueFilePath();
    void uniqueFilePathCountsPastNinetyNine();
    void fileFilterForPath_data();
    void fileFilterForPath();
    void withFilterExtension_data();
    void withFilterExtension();
};

void TestPaths::sheetLocations_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QStringList>("sheets");
    QTest::newRow("one sheet") << "/d/book.xlsx[Sheet1]" << "/d/book.xlsx" << "Sheet1" << QStringList{"Sheet1"};
    // The text between the brackets loses its outer blanks, then is split at the commas and each
    // part trimmed. A blank part stays as an empty name, so the positions of the others do not
    // shift.
    QTest::newRow("several, blanks and an empty name")
        << "book.xlsx[ A , ,B]" << "book.xlsx" << "A , ,B" << QStringList{"A", "", "B"};
    // Without the closing bracket the text counts as part of the file name, and no sheet is found.
    QTest::newRow("no closing bracket") << "book.xlsx[Sheet1" << "book.xlsx[Sheet1" << "" << QStringList();
    QTest::newRow("no sheet") << "/d/data.csv" << "/d/data.csv" << "" << QStringList();
    // Empty brackets are cut off the path and give a list with one empty name; a path without
    // brackets gives an empty list.
    QTest::newRow("empty brackets") << "book.xlsx[]" << "book.xlsx" << "" << QStringList{""};
}

void TestPaths::sheetLocations()
{
    QFETCH(QString, location);
    QFETCH(QString, path);
    QFETCH(QString, sheet);
    QFETCH(QStringList, sheets);
    QCOMPARE(pathWithoutSheet(location), path);
    QCOMPARE(sheetNameFromPath(location), sheet);
    QCOMPARE(sheetNamesFromPath(location), sheets);
}

void TestPaths::appendSheets()
{
    QCOMPARE(appendSheetName("book.xlsx", "Sheet1"), QStringLiteral("book.xlsx[Sheet1]"));
    // No name means no brackets, so the path comes back unchanged rather than as "book.xlsx[]".
    QCOMPARE(appendSheetName("book.xlsx", ""), QStringLiteral("book.xlsx"));
    QCOMPARE(appendSheetNames("book.xlsx", {"A", "B"}), QStringLiteral("book.xlsx[A,B]"));
    QCOMPARE(appendSheetNames("book.xlsx", {}), QStringLiteral("book.xlsx"));
    const QString location = appendSheetNames("/d/book.xlsx", {"One", "Two"});
    // The extra parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    QCOMPARE(sheetNamesFromPath(location), (QStringList{"One", "Two"}));
    QCOMPARE(pathWithoutSheet(location), QStringLiteral("/d/book.xlsx"));
}

// Each row: the function, its arguments and the result.
void TestPaths::pathTexts_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    const auto row = [](const char *tag, const char *function, const QStringList &arguments, const char *expected) {
        QTest::newRow(tag) << QString::fromLatin1(function) << arguments << QString::fromUtf8(expected);
    };
    // In these rows toWindowsPath trims outer blanks and tabs and turns backslashes into forward
    // slashes; a drive letter stays as it is.
    row("native: trimmed", "toWindowsPath", {"  /data/x.csv \t"}, "/data/x.csv");
    row("native: backslashes", "toWindowsPath", {"in\\sub\\a.csv"}, "in/sub/a.csv");
    row("native: nothing put in front", "toWindowsPath", {"C:\\data\\x.csv"}, "C:/data/x.csv");
    row("relative: below base", "relativePath", {"/docs/in/a.csv", "/docs"}, "in/a.csv");
    row("relative: beside base", "relativePath", {"/docs/a.csv", "/docs/in"}, "../a.csv");
    row("relative: already relative", "relativePath", {"in\\a.csv", "/docs"}, "in/a.csv");
    // A relative base gives no fixed point to measure from, so the path is returned unchanged;
    // absolutePath treats such a base the same way.
    row("relative: relative base", "relativePath", {"/docs/a.csv", "docs"}, "/docs/a.csv");
    row("absolute: from a Windows document", "absolutePath", {"in\\a.csv", "/moved"}, "/moved/in/a.csv");
    row("absolute: parent folder", "absolutePath", {"../a.csv", "/docs/in/"}, "/docs/a.csv");
    row("absolute: already absolute", "absolutePath", {"/x/a.csv", "/moved"}, "/x/a.csv");
    row("absolute: relative base", "absolutePath", {"a.csv", "moved"}, "a.csv");
    row("absolute: empty", "absolutePath", {"", "/moved"}, "");
    // The path is taken relative to the old base and joined to the new one: /docs/in/a.csv below
    // /docs is in/a.csv, which becomes /moved/in/a.csv. A path outside the old base stays where it
    // is.
    row("rebase", "rebasePath", {"/docs/in/a.csv", "/docs", "/moved"}, "/moved/in/a.csv");
    row("rebase: outside old base", "rebasePath", {"/other/a.csv", "/docs", "/moved"}, "/other/a.csv");
    row("rebase: relative path", "rebasePath", {"in/a.csv", "/docs", "/moved"}, "/moved/in/a.csv");
    row("rebase: network path", "rebasePath", {"//server/share/a.csv", "/docs", "/moved"}, "//server/share/a.csv");
    // A network path is returned as given, with even its backslashes kept.
    row("rebase: Windows network path", "rebasePath", {"\\\\server\\a.csv", "/docs", "/moved"}, "\\\\server\\a.csv");
    row("rebase: empty old base", "rebasePath", {"/docs/a.csv", "", "/moved"}, "/docs/a.csv");
    row("rebase: empty path", "rebasePath", {"", "/docs", "/moved"}, "");
    row("directory: slashes", "directoryPart", {"C:/x/y.csv"}, "C:/x/");
    row("directory: backslashes", "directoryPart", {"C:\\x\\y.csv"}, "C:\\x\\");
    // Without a separator the whole text comes back, not an empty one, so a caller cannot take the
    // result to be a folder.
    row("directory: none", "directoryPart", {"y.csv"}, "y.csv");
    row("directory: ends with separator", "directoryPart", {"/x/"}, "/x/");
    row("extension: capitals", "fileExtension", {"/d/data.CSV"}, "csv");
    row("extension: last dot", "fileExtension", {"archive.tar.GZ"}, "gz");
    row("extension: none", "fileExtension", {"/d/README"}, "");
    // The dot has to be in the file name itself: the one in "d.x" does not make an extension.
    row("extension: dot in folder", "fileExtension", {"/d.x/README"}, "");
}

void TestPaths::pathTexts()
{
    QFETCH(QString, function);
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    // Some rows expect an empty text, which is also what this starts as. A misspelt function name
    // must therefore end in QFAIL, or such a row would pass without calling anything.
    QString actual;
    if (function == QLatin1String("toWindowsPath"))
        actual = toWindowsPath(arguments.at(0));
    else if (function == QLatin1String("relativePath"))
        actual = relativePath(arguments.at(0), arguments.at(1));
    else if (function == QLatin1String("absolutePath"))
        actual = absolutePath(arguments.at(0), arguments.at(1));
    else if (function == QLatin1String("rebasePath"))
        actual = rebasePath(arguments.at(0), arguments.at(1), arguments.at(2));
    else if (function == QLatin1String("directoryPart"))
        actual = directoryPart(arguments.at(0));
    else if (function == QLatin1String("fileExtension"))
        actual = fileExtension(arguments.at(0));
    else
        QFAIL("unknown function");
    QCOMPARE(actual, expected);
}

void TestPaths::trailingSeparator_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("added") << "/d/x" << "/d/x/";
    QTest::newRow("slash kept") << "/d/x/" << "/d/x/";
    QTest::newRow("backslash kept") << "d\\x\\" << "d\\x\\";
    // A slash added to an empty path would turn it into the root folder.
    QTest::newRow("empty stays empty") << "" << "";
}

void TestPaths::trailingSeparator()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    // The function changes its argument in place; QFETCH made a local copy, so the table keeps its
    // value.
    ensureTrailingSeparator(path);
    QCOMPARE(path, expected);
}

void TestPaths::samePath()
{
    // The slot has the same name as the function under test, so :: is needed: plain samePath would
    // find the member, which takes no arguments. Other slots here use :: for the same reason.
    QVERIFY(::samePath(QDir::currentPath() + "/a.csv", "a.csv"));
    QVERIFY(::samePath("/d/x/../a.csv", "/d/a.csv"));
    QVERIFY(!::samePath("/d/A.csv", "/d/a.csv"));
    QVERIFY(hasWildcard("/d/*.csv"));
    QVERIFY(hasWildcard("/d/a?.csv"));
    QVERIFY(!hasWildcard("/d/a.csv"));
}

void TestPaths::uniqueFilePath()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The call returns a name and leaves creating the file to the caller. With out.csv and
    // out1.csv taken, the next answer is out2.csv.
    QCOMPARE(::uniqueFilePath(dir.path(), "out", "csv"), dir.filePath("out.csv"));
    for (const char *name : {"out.csv", "out1.csv"}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(::uniqueFilePath(dir.path(), "out", "csv"), dir.filePath("out2.csv"));
    QCOMPARE(::uniqueFilePath(dir.path() + "/", "out", "csv"), dir.filePath("out2.csv"));
    // The extension is part of the name compared, so the .csv files do not push the .tsv name to a
    // number.
    QCOMPARE(::uniqueFilePath(dir.path(), "out", "tsv"), dir.filePath("out.tsv"));
}

void TestPaths::uniqueFilePathCountsPastNinetyNine()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Takes out.csv and out1.csv to out100.csv, 101 files, so that the first free number has three
    // digits.
    for (int n = 0; n <= 100; ++n) {
        QFile file(dir.filePath(n == 0 ? QStringLiteral("out.csv") : QStringLiteral("out%1.csv").arg(n)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString path = ::uniqueFilePath(dir.path(), "out", "csv");
    QCOMPARE(path, dir.filePath("out101.csv"));
    QVERIFY(!QFileInfo::exists(path));
}

void TestPaths::fileFilterForPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("capitals") << "/d/data.CSV" << "CSV files (*.csv)";
    // The filter list used has an "All files" entry, but it is not taken as a match: the result is
    // empty.
    QTest::newRow("no entry") << "/d/data.xlsx" << "";
    QTest::newRow("no extension") << "/d/data" << "";
}

void TestPaths::fileFilterForPath()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(::fileFilterForPath(path, QStringLiteral("CSV files (*.csv);;All files (*.*)")), expected);
}

void TestPaths::withFilterExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("added") << "/d/report" << "CSV files (*.csv)" << "/d/report.csv";
    // The final dot is reused, so the result does not become "report..csv".
    QTest::newRow("after a final dot") << "/d/report." << "CSV files (*.csv)" << "/d/report.csv";
    QTest::newRow("typed extension kept") << "/d/report.txt" << "CSV files (*.csv)" << "/d/report.txt";
    QTest::newRow("first of several patterns") << "/d/report" << "Data (*.csv *.tsv)" << "/d/report.csv";
    // The pattern *.* names no extension, so nothing is added.
    QTest::newRow("any file") << "/d/report" << "All files (*.*)" << "/d/report";
    QTest::newRow("no pattern") << "/d/report" << "" << "/d/report";
}

void TestPaths::withFilterExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(::withFilterExtension(name, filter), expected);
}

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
