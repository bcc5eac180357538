/*
 * Checks how file paths are matched to file types through the stored extension maps, and how
 * unknown extensions are settled by asking the user. A lookup takes the extension from the path,
 * tries the map in force, and otherwise uses the answer or the default type, which it may write
 * back. The tests put a Question behind the file-type callback, so no dialog is needed and the
 * calls are counted. TestSettings keeps the maps in a temporary file, and reopen() shows what a
 * later run would read. The last tests cover dialog filter texts and the lists of blocked
 * extensions.
 */
#include "tests/settings/testsettings.h"

#include "core/filetype.h"
#include "settings/fileextensions.h"
#include "settings/settings.h"

#include <QtTest>

namespace {
using ExtensionMap = QMap<QString, int>;

// Answers the file-type question with a fixed reply and records what was asked.
struct Question
{
    // Empty stands for a user who declines to choose a type.
    std::optional<int> reply;
    int asked = 0;
    QString extension;
    QList<int> types;
};

// Installs a callback that keeps a reference to the question, so the question must outlive every
// later lookup that may ask. Changing reply afterwards changes the next answer, which lets one
// test play several answers.
void answerWith(Question &question)
{
    setFileTypeQuestion([&question](QWidget *, const QString &extension, const QList<int> &types) {
        ++question.asked;
        question.extension = extension;
        question.types = types;
        return question.reply;
    });
}
}

class TestFileExtensions : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void builtInMaps();
    void storedInputMapReplacesBuiltIn();
    void plainTextOutputAddedOnce();
    void inputTypeForPath_data();
    void inputTypeForPath();
    void answerAddsToTheMapInForce();
    void inputTypeAlsoBecomesOutputType();
    void outputTypeForPath();
    void dialogFilters();
    void blockedExtensions_data();
    void blockedExtensions();
    void defaultBlockedList();
};

// Qt Test runs this after each test function and each data row. The callback refers to a Question
// on the stack of the finished test, so it must be taken out before the next one starts.
void TestFileExtensions::cleanup()
{
    setFileTypeQuestion(nullptr);
}

void TestFileExtensions::builtInMaps()
{
    const ExtensionMap input = defaultInputExtensionTypes();
    QCOMPARE(input.size(), 11);
    QCOMPARE(input.value("csv"), int(FileTypeDelimited));
    QCOMPARE(input.value("tsv"), int(FileTypeDelimited));
    QCOMPARE(input.value("txt"), int(FileTypeFixedWidth));
    QCOMPARE(input.value("log"), int(FileTypePlainText));
    QCOMPARE(input.value("geojson"), int(FileTypeJson));
    QCOMPARE(input.value("opml"), int(FileTypeXml));
    QVERIFY(!input.contains("html"));
    const ExtensionMap output = defaultOutputExtensionTypes();
    QCOMPARE(output.size(), 12);
    QCOMPARE(output.value("txt"), int(FileTypePlainText));
    QCOMPARE(output.value("md"), int(FileTypeMarkdown));
    QCOMPARE(output.value("yaml"), int(FileTypeYaml));
    QCOMPARE(output.value("xlsx"), int(FileTypeExcelXlsx));
    QVERIFY(!output.contains("geojson"));
    QCOMPARE(fileTypeName(FileTypeVCard), QStringLiteral("vCard"));
    QCOMPARE(fileTypeName(FileTypeNone), QString());
    QCOMPARE(inputFileTypes(true), (QList<int>{0, 3, 4, 10, 5, 6}));
}

void TestFileExtensions::storedInputMapReplacesBuiltIn()
{
    TestSettings test;
    Settings &store = *test.store();
    QCOMPARE(store.inputFileExtensions(), defaultInputExtensionTypes());
    store.setInputFileExtensions({{"dat", FileTypeFixedWidth}});
    QCOMPARE(test.reopen()->inputFileExtensions(), (ExtensionMap{{"dat", FileTypeFixedWidth}}));
    // Written through the base class, so the store's own cache does not notice; a fresh store
    // finds text that is no map and falls back to the built-in one.
    store.QSettings::setValue("input_file_extensions", "not a map");
    QCOMPARE(test.reopen()->inputFileExtensions(), defaultInputExtensionTypes());
}

void TestFileExtensions::plainTextOutputAddedOnce()
{
    TestSettings test;
    Settings &store = *test.store();
    const ExtensionMap stored{{"csv", FileTypeDelimited}, {"log", FileTypeJson}};
    store.setOutputFileExtensions(stored);
    ExtensionMap expected = stored;
    expected.insert("txt", FileTypePlainText);
    // The first read adds txt to a stored map that lacks it, but only in the returned value: the
    // raw map is unchanged, and the second read gives it without txt. A reopened store does not
    // add it again either, so the step is remembered beyond this object.
    QCOMPARE(store.outputFileExtensions(), expected);
    QCOMPARE(store.readExtensionMap("output_file_extensions"), stored);
    QCOMPARE(store.outputFileExtensions(), stored);
    QCOMPARE(test.reopen()->outputFileExtensions(), stored);
}

// Type 0 is delimited text and 11 is no type. Where a reply is given but asked is false, the reply
// is there to show that it goes unused. A declined question returns the default without storing
// it, while a lookup that may not ask stores its default: /d/a.dat with default 3 leaves dat
// mapped to 3.
void TestFileExtensions::inputTypeForPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("defaultType");
    QTest::addColumn<bool>("ask");
    QTest::addColumn<QVariant>("reply"); // invalid: the user declines
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QVariant>("remembered"); // invalid: nothing stored
    QTest::newRow("known, lower case") << "/d/a.csv" << 3 << true << QVariant(4) << 0 << false << QVariant();
    QTest::newRow("known, capitals") << "/d/A.CSV" << 3 << true << QVariant(4) << 0 << false << QVariant();
    QTest::newRow("unknown, not asking") << "/d/a.dat" << 3 << false << QVariant(4) << 3 << false << QVariant(3);
    QTest::newRow("unknown, answered") << "/d/a.dat" << 0 << true << QVariant(5) << 5 << true << QVariant(5);
    QTest::newRow("unknown, declined") << "/d/a.dat" << 0 << true << QVariant() << 0 << true << QVariant();
    QTest::newRow("unknown, no type") << "/d/a.dat" << 11 << true << QVariant() << 11 << true << QVariant();
    QTest::newRow("answered no type") << "/d/a.dat" << 0 << true << QVariant(11) << 11 << true << QVariant();
    QTest::newRow("no extension") << "/d/README" << 10 << false << QVariant() << 10 << false << QVariant(10);
}

void TestFileExtensions::inputTypeForPath()
{
    QFETCH(QString, path);
    QFETCH(int, defaultType);
    QFETCH(bool, ask);
    QFETCH(QVariant, reply);
    QFETCH(int, expected);
    QFETCH(bool, asked);
    QFETCH(QVariant, remembered);
    TestSettings test;
    Question question;
    if (reply.isValid())
        question.reply = reply.toInt();
    answerWith(question);

    QCOMPARE(test.store()->inputFileTypeForPath(nullptr, path, defaultType, ask), expected);
    QCOMPARE(question.asked > 0, asked);
    if (asked) {
        QCOMPARE(question.extension, QStringLiteral("dat"));
        QCOMPARE(question.types, inputFileTypes(false));
    }
    // readExtensionMap gives what is stored without the built-in fallback, so a known csv leaves
    // this map empty. For README the suffix is empty, and the type 10 is stored under the empty
    // key.
    const ExtensionMap stored = test.store()->readExtensionMap("input_file_extensions");
    const QString extension = QFileInfo(path).suffix().toLower();
    QCOMPARE(stored.contains(extension), remembered.isValid());
    if (remembered.isValid()) {
        QCOMPARE(stored.value(extension), remembered.toInt());
        // Remembered: the next call neither asks nor falls back to its default.
        question.asked = 0;
        // The default 7 is none of the remembered values 3, 5 and 10, so a match can only come
        // from the stored map.
        QCOMPARE(test.reopen()->inputFileTypeForPath(nullptr, path, 7, true), remembered.toInt());
        QCOMPARE(question.asked, 0);
    }
}

void TestFileExtensions::answerAddsToTheMapInForce()
{
    TestSettings test;
    Settings &store = *test.store();
    Question question;
    question.reply = FileTypeXml;
    answerWith(question);

    // Nothing stored: the answer joins the built-in map instead of replacing it.
    QCOMPARE(store.inputFileTypeForPath(nullptr, "/d/a.dat", 0, true), int(FileTypeXml));
    ExtensionMap input = defaultInputExtensionTypes();
    input.insert("dat", FileTypeXml);
    QCOMPARE(test.reopen()->inputFileExtensions(), input);
    // The answer also goes into the output map, because XML can be written and dat had no output
    // type yet.
    ExtensionMap output = defaultOutputExtensionTypes();
    output.insert("dat", FileTypeXml);
    QCOMPARE(test.reopen()->outputFileExtensions(), output);
    // So a built-in extension is still known, in this run and the next.
    question.asked = 0;
    QCOMPARE(store.inputFileTypeForPath(nullptr, "/d/b.json", 0, true), int(FileTypeJson));
    QCOMPARE(test.reopen()->inputFileTypeForPath(nullptr, "/d/b.json", 0, true), int(FileTypeJson));
    QCOMPARE(test.reopen()->outputFileTypeForPath(nullptr, "/d/b.md", 0, true), int(FileTypeMarkdown));
    QCOMPARE(question.asked, 0);

    // A map the user edited keeps only its own entries and gains the answer.
    store.setInputFileExtensions({{"csv", FileTypeDelimited}});
    QCOMPARE(store.inputFileTypeForPath(nullptr, "/d/c.prn", 0, true), int(FileTypeXml));
    QCOMPARE(test.reopen()->inputFileExtensions(),
             (ExtensionMap{{"csv", FileTypeDelimited}, {"prn", FileTypeXml}}));
}

void TestFileExtensions::inputTypeAlsoBecomesOutputType()
{
    TestSettings test;
    Settings &store = *test.store();
    Question question;
    answerWith(question);

    // An entry of 11 counts as missing, so the type is asked for again.
    store.setInputFileExtensions({{"dat", FileTypeNone}, {"csv", FileTypeDelimited}});
    question.reply = FileTypeJson;
    QCOMPARE(store.inputFileTypeForPath(nullptr, "/d/a.dat", 0, true), int(FileTypeJson));
    QCOMPARE(question.asked, 1);
    ExtensionMap output = defaultOutputExtensionTypes();
    output.insert("dat", FileTypeJson);
    // Compared as a whole map: the built-in output entries must be saved along with dat, or they
    // would be lost once a stored map replaces the built-in one.
    QCOMPARE(store.readExtensionMap("output_file_extensions"), output);

    // Fixed width cannot be written, so the output map stays as it is.
    question.reply = FileTypeFixedWidth;
    QCOMPARE(store.inputFileTypeForPath(nullptr, "/d/a.prn", 0, true), int(FileTypeFixedWidth));
    QVERIFY(!store.readExtensionMap("output_file_extensions").contains("prn"));

    // An output type already known for the extension is kept.
    store.setOutputFileExtension("tab", FileTypeHtml);
    question.reply = FileTypeDelimited;
    QCOMPARE(store.inputFileTypeForPath(nullptr, "/d/a.tab", 0, true), int(FileTypeDelimited));
    QCOMPARE(store.readExtensionMap("output_file_extensions").value("tab"), int(FileTypeHtml));
}

void TestFileExtensions::outputTypeForPath()
{
    TestSettings test;
    Settings &store = *test.store();
    Question question;
    question.reply = FileTypeYaml;
    answerWith(question);
    QCOMPARE(store.outputFileTypeForPath(nullptr, "/d/out.MD", 0, true), int(FileTypeMarkdown));
    QCOMPARE(question.asked, 0);
    QCOMPARE(store.outputFileTypeForPath(nullptr, "/d/out.yml", 0, true), int(FileTypeYaml));
    QCOMPARE(question.types, outputFileTypes());
    ExtensionMap output = defaultOutputExtensionTypes();
    output.insert("yml", FileTypeYaml);
    QCOMPARE(store.readExtensionMap("output_file_extensions"), output);
    // The carry-over runs one way: an answer for an output path leaves the input map untouched.
    QVERIFY(store.readExtensionMap("input_file_extensions").isEmpty());
    // From here the user declines, so the default comes back and x is not stored.
    question.reply.reset();
    QCOMPARE(store.outputFileTypeForPath(nullptr, "/d/out.x", FileTypeNone, true), int(FileTypeNone));
    QVERIFY(!store.readExtensionMap("output_file_extensions").contains("x"));
}

void TestFileExtensions::dialogFilters()
{
    TestSettings test;
    Settings &store = *test.store();
    store.setInputFileExtensions({{"tsv", 0}, {"csv", 0}});
    // QMap keeps its keys sorted, so csv comes before tsv although it was added second.
    QCOMPARE(store.inputFileDialogFilter(), QStringLiteral("Input data files (*.csv *.tsv);;All Files (*.*)"));

    const QStringList entries = store.outputFileDialogFilter().split(";;");
    QCOMPARE(entries.size(), defaultOutputExtensionTypes().size());
    const int xlsx = entries.indexOf("Excel XLSX file (*.xlsx)");
    const int xls = entries.indexOf("Excel XLS file (*.xls)");
    // Plain sorting would put XLS ahead of XLSX, because a space sorts before S. XLSX is wanted
    // first, so it is taken out below and only the rest must be in order.
    QVERIFY(xlsx >= 0 && xls == xlsx + 1);
    QStringList others = entries;
    others.removeAt(xlsx);
    QStringList sorted = others;
    sorted.sort();
    QCOMPARE(others, sorted);
    QCOMPARE(entries.first(), QStringLiteral("Delimited text file (*.csv)"));
}

void TestFileExtensions::blockedExtensions_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("blocked");
    QTest::newRow("exe") << "/d/setup.exe" << true;
    QTest::newRow("BAT") << "/d/run.BAT" << true;
    QTest::newRow("csv") << "/d/data.csv" << false;
    QTest::newRow("com inside a name") << "/d/data.com.csv" << false;
}

void TestFileExtensions::blockedExtensions()
{
    QFETCH(QString, path);
    QFETCH(bool, blocked);
    const QString list = QStringLiteral(" ,.,Exe,,, bat");
    // Entries are trimmed, lower-cased and stripped of dots. The blank, the lone dot and the empty
    // pieces all end as the empty string, which the set holds once.
    QCOMPARE(extensionSet(list), (QSet<QString>{"", "exe", "bat"}));
    QCOMPARE(Settings::isExtensionInList(path, list), blocked);
    // Inner dots go too, so .J.S becomes js and x.y becomes xy.
    QCOMPARE(extensionSet(".J.S , x.y"), (QSet<QString>{"js", "xy"}));

    TestSettings test;
    test.store()->setBlockedOutputExtensions(list);
    QCOMPARE(test.store()->isOutputExtensionBlocked(path), blocked);
}

void TestFileExtensions::defaultBlockedList()
{
    TestSettings test;
    QStringList list = Settings::defaultBlockedExtensions().split(',');
    QCOMPARE(list.size(), 27);
    QStringList sorted = list;
    sorted.sort();
    QCOMPARE(list, sorted);
    // Input and output have separate lists, each with its own default when nothing is stored.
    QVERIFY(test.store()->isInputExtensionBlocked("/d/tool.EXE"));
    QVERIFY(test.store()->isOutputExtensionBlocked("/d/photo.jpeg"));
    QVERIFY(!test.store()->isInputExtensionBlocked("/d/data.xlsx"));
}

QTEST_MAIN(TestFileExtensions)
#include "tst_fileextensions.moc"
