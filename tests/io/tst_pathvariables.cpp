/*
 * Tests the functions that replace brace variables in output paths, list them as help text and add
 * them to a path by input alias. The table-driven tests pair a _data method, which supplies named
 * rows, with the method that Qt Test then runs once per row. The substitution functions change the
 * strings passed to them, so the tests compare those variables after the call. A fixed moment and
 * a fixed set of inputs make the expected strings constant, except where the real clock or the
 * current directory is the subject.
 */
#include "io/pathvariables.h"

#include <QDir>
#include <QtTest>

namespace {
// The month, day, hour, minute and second have one digit and the milliseconds two, so missing zero
// padding would show: the expected texts are 2024_03_05 and 07_08_09_012.
const QDateTime Now(QDate(2024, 3, 5), QTime(7, 8, 9, 12));

QHash<QString, QString> sampleInputs()
{
    // Maps alias to location. The entries differ in what makes them awkward to split: a sheet in
    // brackets, two extensions, a variable inside the file name, brackets in mid-name, and a space
    // in both alias and name.
    return {{"a", "/d/book.xlsx[Sheet1]"},
            {"b", "/data/archive.tar.gz"},
            {"r", "/in/r{date}.csv"},
            {"br", "/in/odd[x]name.csv"},
            {"s p", "/in/with space.txt"}};
}
}

class TestPathVariables : public QObject
{
    Q_OBJECT

private slots:
    void variableNames();
    void dateTimeVariables_data();
    void dateTimeVariables();
    void clockReadWhenNoneGiven();
    void pathVariables_data();
    void pathVariables();
    void relativeInputFolder();
    void aliasNamedDate();
    void locationsByAlias();
    void addAliasVariables_data();
    void addAliasVariables();
    void helpText();
};

void TestPathVariables::variableNames()
{
    // The lists are wrapped in parentheses because the preprocessor splits macro arguments at
    // commas inside bare braces.
    QCOMPARE(QStringList({datePathVariable(), timePathVariable(), dateTimePathVariable(), versionPathVariable()}),
             QStringList({"{date}", "{time}", "{datetime}", "{version}"}));
    QCOMPARE(QStringList({aliasPathVariable("sales"), aliasFileNamePathVariable("sales"),
                          aliasFolderPathVariable("sales"), aliasExtensionPathVariable("sales"),
                          aliasSheetPathVariable("sales")}),
             QStringList({"{sales}", "{sales.fname}", "{sales.folder}", "{sales.ext}", "{sales.sheet}"}));
}

void TestPathVariables::dateTimeVariables_data()
{
    // The column names and types must agree with the QFETCH calls in dateTimeVariables(), which
    // look them up by name at run time.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("date") << "out_{date}.csv" << "out_2024_03_05.csv";
    QTest::newRow("time, 24 hours and milliseconds") << "{time}" << "07_08_09_012";
    QTest::newRow("datetime") << "{datetime}" << "2024_03_05_07_08_09_012";
    QTest::newRow("version") << "{version}" << "v2_0_0";
    // The closing brace is part of the name, so {date} must not match the start of {datetime}.
    QTest::newRow("date and datetime each their own") << "{date}/{datetime}/{date}"
                                                      << "2024_03_05/2024_03_05_07_08_09_012/2024_03_05";
    QTest::newRow("letter case counts") << "{Date}{TIME}" << "{Date}{TIME}";
    // Only the inner {date} is a variable; the outer pair is plain text and survives around the
    // result.
    QTest::newRow("extra braces stay") << "{{date}}" << "{2024_03_05}";
    QTest::newRow("unclosed") << "{date" << "{date";
    QTest::newRow("no variables") << "plain.csv" << "plain.csv";
    QTest::newRow("alias variables untouched") << "{a}_{date}" << "{a}_2024_03_05";
}

void TestPathVariables::dateTimeVariables()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    substituteDateTimeVariables(text, Now);
    QCOMPARE(text, expected);
}

void TestPathVariables::clockReadWhenNoneGiven()
{
    // The date is taken before the call and again in the check, so the test still passes if
    // midnight falls in between.
    const QDate before = QDate::currentDate();
    QString text = QStringLiteral("{date}");
    substituteDateTimeVariables(text);
    QVERIFY(text == before.toString("yyyy_MM_dd") || text == QDate::currentDate().toString("yyyy_MM_dd"));
}

void TestPathVariables::pathVariables_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<QString>("expectedSecond");

    // {a} joins stem and sheet with an underscore: /d/book.xlsx[Sheet1] gives book_Sheet1, while
    // {a.fname} gives book alone.
    QTest::newRow("spreadsheet input")
        << "{a}|{a.fname}|{a.ext}|{a.sheet}|{a.folder}" << "" << "book_Sheet1|book|xlsx|Sheet1|/d" << "";
    // This input has no sheet, so {b.sheet} becomes empty text, leaving two plus signs together,
    // and {b} is the stem without a trailing underscore.
    QTest::newRow("last extension only") << "{b.fname}+{b.ext}+{b.sheet}+{b}" << ""
                                         << "archive.tar+gz++archive.tar" << "";
    // The two texts follow different rules: {date} in the second one stays as written, although a
    // moment is passed in.
    QTest::newRow("sheet text takes alias variables but no dates")
        << "/out/{b}.xlsx" << "{a}_{date}" << "/out/archive.tar.xlsx" << "book_Sheet1_{date}";
    QTest::newRow("unknown alias and misspelt names stay")
        << "{zz}{a.FNAME}{a.name}{A}" << "{zz}" << "{zz}{a.FNAME}{a.name}{A}" << "{zz}";
    // The stem of /in/r{date}.csv itself contains {date}, which must stay, while the {date} typed
    // after it is replaced. Replacing aliases first and then dates over the whole result would
    // wrongly expand both.
    QTest::newRow("what a variable puts in is not expanded again") << "{r.fname}_{date}" << ""
                                                                   << "r{date}_2024_03_05" << "";
    // For /in/odd[x]name.csv the stem is odd and the sheet is x; the text after the closing
    // bracket appears in none of the three results.
    QTest::newRow("brackets in an input path are taken for a sheet")
        << "{br}|{br.sheet}|{br.fname}" << "" << "odd_x|x|odd" << "";
    QTest::newRow("alias with a space") << "{s p.fname}" << "" << "with space" << "";
    QTest::newRow("no braces") << "/out/x.csv" << "Sheet" << "/out/x.csv" << "Sheet";
}

void TestPathVariables::pathVariables()
{
    QFETCH(QString, text);
    QFETCH(QString, second);
    QFETCH(QString, expectedText);
    QFETCH(QString, expectedSecond);

    substitutePathVariables(sampleInputs(), text, second, Now);
    QCOMPARE(text, expectedText);
    QCOMPARE(second, expectedSecond);
}

void TestPathVariables::relativeInputFolder()
{
    QString text = QStringLiteral("{a.folder}");
    QString second;
    substitutePathVariables({{"a", "sub/x.csv"}}, text, second, Now);
    // A relative folder comes out absolute, resolved against the current directory, so the
    // expected value is computed instead of written out.
    QCOMPARE(text, QDir::current().absoluteFilePath("sub"));
}

void TestPathVariables::aliasNamedDate()
{
    // The alias variables are an input's own: they win over the date of that name.
    QString text = QStringLiteral("{date}.{date.ext}_{time}");
    // A date is not normally replaced in the second text, so getting the stem here shows that the
    // alias was used. {time} in the first text still comes from the clock, as no input has that
    // alias.
    QString second = QStringLiteral("{date}");
    substitutePathVariables({{"date", "/in/dated.csv"}}, text, second, Now);
    QCOMPARE(text, QStringLiteral("dated.csv_07_08_09_012"));
    QCOMPARE(second, QStringLiteral("dated"));
}

void TestPathVariables::locationsByAlias()
{
    // A repeated alias keeps its first location, and the entry without an alias is dropped, as is
    // the one with an empty location and a false flag. The sheet suffix stays part of the
    // location.
    const QList<PathVariableInput> inputs{{"a", "/first.csv", true},
                                          {"clip", "", false},
                                          {"", "/noalias.csv", true},
                                          {"a", "/second.csv", true},
                                          {"b", "/b.xlsx[S]", true}};
    const QHash<QString, QString> expected{{"a", "/first.csv"}, {"b", "/b.xlsx[S]"}};
    // The leading :: is needed because this method has the same name as the function it tests and
    // would hide it.
    QCOMPARE(::locationsByAlias(inputs), expected);
}

void TestPathVariables::addAliasVariables_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QStringList>("aliases");
    QTest::addColumn<QString>("expected");

    // One _{alias} per input goes in before the extension, in list order. The rows below show this
    // for up to three inputs; with four the path is left alone.
    QTest::newRow("two inputs") << "/out/result.csv" << QStringList{"sales", "rates"}
                                << "/out/result_{sales}_{rates}.csv";
    QTest::newRow("three inputs") << "r.csv" << QStringList{"a", "b", "c"} << "r_{a}_{b}_{c}.csv";
    QTest::newRow("four inputs") << "/out/r.csv" << QStringList{"a", "b", "c", "d"} << "/out/r.csv";
    QTest::newRow("no inputs") << "/out/r.csv" << QStringList() << "/out/r.csv";
    // A path that already has a brace is returned unchanged.
    QTest::newRow("already holds a brace") << "/out/{date}.csv" << QStringList{"a"} << "/out/{date}.csv";
    QTest::newRow("no dot") << "/out/result" << QStringList{"a"} << "/out/result";
    // The dot must belong to the file name, after the last separator; otherwise the variable would
    // land inside a folder name. The next row asks the same of backslashes.
    QTest::newRow("dot only in a folder name") << "/out.d/result" << QStringList{"a"} << "/out.d/result";
    QTest::newRow("dot only in a Windows folder name") << "C:\\out.d\\result" << QStringList{"a"}
                                                       << "C:\\out.d\\result";
    QTest::newRow("last dot of the file name") << "/o/archive.tar.gz" << QStringList{"a"} << "/o/archive.tar_{a}.gz";
    // The last dot of the whole text is inside [v1.2], yet the variable goes before .xlsx, so the
    // sheet part must not count in the search for the extension.
    QTest::newRow("dot in the sheet name") << "/o/book.xlsx[v1.2]" << QStringList{"a"} << "/o/book_{a}.xlsx[v1.2]";
    QTest::newRow("sheet name only") << "[v1.2]" << QStringList{"a"} << "[v1.2]";
    QTest::newRow("empty alias adds nothing") << "/o/r.csv" << QStringList{"", "b"} << "/o/r_{b}.csv";
    QTest::newRow("only empty aliases") << "/o/r.csv" << QStringList{""} << "/o/r.csv";
}

void TestPathVariables::addAliasVariables()
{
    QFETCH(QString, location);
    QFETCH(QStringList, aliases);
    QFETCH(QString, expected);
    QCOMPARE(::addAliasVariables(location, aliases), expected);
}

void TestPathVariables::helpText()
{
    const QString dates = "\n  {date}, {time} and {datetime} are replaced by the processing date, time and datetime.";
    QCOMPARE(pathVariablesHelpText({}, {}), dates);

    const QString a = "\n  {a} is replaced with the file stem (and Excel sheet, if Excel) of the input with alias 'a'"
                      "\n  {a.fname} is replaced with the file stem of the input with alias 'a'"
                      "\n  {a.folder} is replaced with the folder of the input with alias 'a'"
                      "\n  {a.ext} is replaced with the file extension of the input with alias 'a'";
    // The true flag paired with an alias adds the {b.sheet} line, which the block for a, flagged
    // false, lacks.
    const QString bExcel = "\n  {b} is replaced with the file stem (and Excel sheet, if Excel) of the input with alias 'b'"
                           "\n  {b.fname} is replaced with the file stem of the input with alias 'b'"
                           "\n  {b.folder} is replaced with the folder of the input with alias 'b'"
                           "\n  {b.ext} is replaced with the file extension of the input with alias 'b'"
                           "\n  {b.sheet} is replaced with the Excel sheet of the input with alias 'b'";
    // Only the first two aliases are spelled out; the third is covered by the etc... line. The
    // date line comes last and is present even with no aliases.
    QCOMPARE(pathVariablesHelpText({"a", "b", "c"}, {{"a", false}, {"b", true}, {"c", true}}),
             a + bExcel + "\n  etc..." + dates);
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include has to follow
// the class, because a Q_OBJECT class declared in a .cpp file needs its generated code compiled
// here.
QTEST_GUILESS_MAIN(TestPathVariables)
#include "tst_pathvariables.moc"
