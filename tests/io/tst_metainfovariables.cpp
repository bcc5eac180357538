/*
 * Checks how variables of the form $(Name) are listed and replaced in a text, with values taken
 * from a file path, a sheet name, a table and the clock. The tests pass these in directly, so no
 * diagram is needed; the file tokens are read against a real temporary file of known size.
 */
#include "core/dataset.h"
#include "io/metainfovariables.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TestMetaInfoVariables : public QObject
{
    Q_OBJECT

private slots:
    void tokens();
    void substitution();
    void dataCountsUseTheLocale();
};

void TestMetaInfoVariables::tokens()
{
    QCOMPARE(metaInfoVariableToken(QStringLiteral("FilePath")), QStringLiteral("$(FilePath)"));
    const QStringList all = metaInfoVariableNames(true);
    QCOMPARE(all.size(), 15);
    QCOMPARE(all.first(), QStringLiteral("$(ComputerName)"));
    QCOMPARE(all.last(), QStringLiteral("$(UserName)"));
    QCOMPARE(metaInfoVariableNames(false),
             (QStringList{"$(ComputerName)", "$(CurrentDate)", "$(CurrentDateTime)", "$(DataColumns)", "$(DataRows)",
                          "$(DataValues)", "$(UserName)"}));
}

void TestMetaInfoVariables::substitution()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("12345");
    file.close();
    const Dataset empty;

    const QString text = QStringLiteral("Read $(CurrentDateTime) from $(FileName)");
    const QRegularExpression read(QStringLiteral("^Read \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d from (.*)$"));
    // A text whose date part did not match would capture nothing, so comparing the captured tail
    // checks the whole line.
    QCOMPARE(read.match(substituteMetaInfoVariables(text, path, QString(), empty)).captured(1), QStringLiteral("a.csv"));
    // Without a path (clipboard) the file tokens stay.
    QCOMPARE(read.match(substituteMetaInfoVariables(text, QString(), QString(), empty)).captured(1),
             QStringLiteral("$(FileName)"));
    // The file holds the five bytes written above. Names are case-sensitive: the lower-case one is
    // no token and stays in the text.
    QCOMPARE(substituteMetaInfoVariables(QStringLiteral("$(FileSizeBytes) $(FileSheetName) $(currentdate)"), path,
                                         QStringLiteral("S1"), empty),
             QStringLiteral("5 S1 $(currentdate)"));
    // The folder exists, but no file "no" in it.
    QCOMPARE(substituteMetaInfoVariables(QStringLiteral("$(FileName)/$(FilePath)"), dir.filePath(QStringLiteral("no")),
                                         QString(), empty),
             QStringLiteral("(file not found)/(file not found)"));
    // Asked for directly, a file token without a path has an empty value; the substitution leaves
    // the token standing instead.
    QCOMPARE(metaInfoVariableValue(QStringLiteral("$(FileName)"), QString(), QString(), empty), QString());
}

void TestMetaInfoVariables::dataCountsUseTheLocale()
{
    // The default locale is shared by the whole process, so it is kept here and put back at the
    // end.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Dataset data;
    data.resize(1234, 5);
    // 1234 rows of 5 columns hold 6170 values; the comma is the group separator of the locale set
    // above.
    QCOMPARE(substituteMetaInfoVariables(QStringLiteral("$(DataRows) $(DataColumns) $(DataValues)"), QString(),
                                         QString(), data),
             QStringLiteral("1,234 5 6,170"));
    QLocale::setDefault(previous);
}

QTEST_GUILESS_MAIN(TestMetaInfoVariables)
#include "tst_metainfovariables.moc"
