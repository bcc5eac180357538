#include "core/dataset.h"
#include "core/filetype.h"
#include "io/readreport.h"
#include "io/textinput.h"
#include "io/textreadoptions.h"
#include "io/textsource.h"
#include "readfixture.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(Rows)

class TestTextInput : public QObject
{
    Q_OBJECT

private slots:
    void plainText_data();
    void plainText();
    void clipboardDelimited();
    void unknownEncodingFallsBack();
    void invalidUtf8Warned();
    void progress();
    void guessHasHeader_data();
    void guessHasHeader();
};

void TestTextInput::plainText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ignoreEmptyRows");
    QTest::addColumn<int>("ignoredRows");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("infos");

    QTest::newRow("middle line empty, dropped") << "one\n\nthree\n" << true << 0 << Rows{{"one"}, {"three"}}
                                                << QStringList{"1 empty row(s) ignored"};
    QTest::newRow("middle line empty, kept") << "one\n\nthree\n" << false << 0 << Rows{{"one"}, {""}, {"three"}}
                                             << QStringList();
    QTest::newRow("old Macintosh line ends") << "a\rb\rc\r" << true << 0 << Rows{{"a"}, {"b"}, {"c"}}
                                             << QStringList();
    QTest::newRow("ignored rows count pieces, empty ones too") << "x\r\ry\nz" << true << 2 << Rows{{"y"}, {"z"}}
                                                               << QStringList();
    QTest::newRow("delimiters stay in the value") << "a,b;c\n" << true << 0 << Rows{{"a,b;c"}} << QStringList();
}

void TestTextInput::plainText()
{
    QFETCH(QString, text);
    QFETCH(bool, ignoreEmptyRows);
    QFETCH(int, ignoredRows);
    QFETCH(Rows, rows);
    QFETCH(QStringList, infos);

    TextReadOptions options;
    options.ignoreEmptyRows = ignoreEmptyRows;
    options.ignoredRows = ignoredRows;
    for (const int chunkSize : {0, 1}) {
        TextSource source(text);
        if (chunkSize)
            source.setChunkSize(chunkSize);
        Dataset dataset;
        ReadReport report;
        readPlainText(source, options, dataset, report);
        QCOMPARE(rowsOf(dataset), rows);
        QCOMPARE(report.infos, infos);
    }
}

void TestTextInput::clipboardDelimited()
{
    // Clipboard text has no encoding to note; types without a reader of their own
    // read as delimited text.
    for (const int type : {int(FileTypeDelimited), int(FileTypeYaml), int(FileTypeHtml)}) {
        Dataset dataset;
        ReadReport report;
        readTextByFileType(QStringLiteral("a\tb\n1\t2\n"), type, TextReadOptions(), dataset, report);
        QVERIFY(!report.failed);
        QCOMPARE(rowsOf(dataset), (Rows{{"a", "b"}, {"1", "2"}}));
        QCOMPARE(report.infos.size(), 2);
        QCOMPARE(report.infos.last(), QStringLiteral("Quoting=Automatic guesses 'Unquoted'. Set 'Quoting' option to change.\n"));
    }
    Dataset dataset;
    ReadReport report;
    readTextByFileType(QStringLiteral("one\ntwo"), FileTypePlainText, TextReadOptions(), dataset, report);
    QCOMPARE(rowsOf(dataset), (Rows{{"one"}, {"two"}}));
    QVERIFY(report.infos.isEmpty());
}

void TestTextInput::unknownEncodingFallsBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.log"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("caf\xc3\xa9\n");
    file.close();

    TextReadOptions options;
    options.encoding = QStringLiteral("no such codec");
    Dataset dataset;
    ReadReport report(path);
    readTextFile(FileTypePlainText, options, dataset, report);
    QVERIFY(!report.failed);
    QVERIFY(report.infos.isEmpty());
    // The system codec of the tests is UTF-8.
    QCOMPARE(rowsOf(dataset), (Rows{{QStringLiteral("café")}}));
    QCOMPARE(report.warnings, QStringList{"Encoding 'no such codec' is not known: the file was read as 'UTF-8'. "
                                          "Set the 'Encoding' option to one from its list."});
}

void TestTextInput::invalidUtf8Warned()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.csv"));
    struct Read
    {
        Dataset dataset;
        QStringList warnings;
    };
    const auto readFile = [&path](const QByteArray &bytes, int fileType, const QString &encoding) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        file.close();
        TextReadOptions options;
        options.encoding = encoding;
        Read read;
        ReadReport report(path);
        readTextFile(fileType, options, read.dataset, report);
        read.warnings = report.warnings;
        return read;
    };

    // A Windows-1252 export read as UTF-8, guessed or chosen: the letters are lost,
    // which is said, and the encodings suggested are others.
    const QByteArray export1252("name,city\r\nAnn,Paris\r\nJos\xe9,Z\xfcrich\r\nB\xe9" "a,Li\xe8ge\r\n");
    const QString lost = QStringLiteral("4 byte(s) that are not valid UTF-8, the first on line 3, were read as "
                                        "replacement characters. If the file was saved in another encoding "
                                        "(Windows-1252 or ISO-8859-1, for instance), choose it in the 'Encoding' "
                                        "option.");
    for (const char *encoding : {"Automatic", "UTF-8", "utf8"}) {
        for (const int type : {int(FileTypeDelimited), int(FileTypePlainText)})
            QCOMPARE(readFile(export1252, type, QLatin1String(encoding)).warnings, QStringList{lost});
    }
    const Read windows1252 = readFile(export1252, FileTypeDelimited, QStringLiteral("windows-1252"));
    QVERIFY(windows1252.warnings.isEmpty());
    QCOMPARE(windows1252.dataset.cell(RowIndex(2), ColumnIndex(1)), QStringLiteral("Z\u00fcrich"));

    // JSON has no encoding to choose: it is always read as UTF-8.
    QCOMPARE(readFile("[{\"a\": \"x\"},\n{\"a\": \"Z\xfcrich\"}]\n", FileTypeJson, QStringLiteral("UTF-8")).warnings,
             QStringList{"1 byte(s) that are not valid UTF-8, the first on line 2, were read as replacement "
                         "characters. JSON is read as UTF-8: save the file in UTF-8 to keep them."});

    // Finding the line of another warning reads part of the file again, which
    // must not lose the count.
    const QStringList both = readFile("a,b\n\"x\" ,\xff\n\"y\",z\n", FileTypeDelimited,
                                      TextReadOptions::automaticEncoding())
                                 .warnings;
    QCOMPARE(both.size(), 2);
    QVERIFY(both.first().startsWith("Text follows a closing quote on line 2 (2 time(s) in all)."));
    QVERIFY(both.last().startsWith("1 byte(s) that are not valid UTF-8, the first on line 2, were read"));
}

void TestTextInput::progress()
{
    QString text;
    for (int i = 0; i < 200000; ++i)
        text += QStringLiteral("row %1,x\n").arg(i);
    QList<double> fractions;
    ReadReport report(QString(), [&fractions](qint64 done, qint64 total) { fractions.append(double(done) / total); });
    TextSource source(text);
    Dataset dataset;
    readPlainText(source, TextReadOptions(), dataset, report);
    QCOMPARE(dataset.rowCount(), 200000);
    QVERIFY(!fractions.isEmpty());
    QVERIFY(std::is_sorted(fractions.cbegin(), fractions.cend()));
    QVERIFY(fractions.first() > 0.0 && fractions.last() <= 1.0);
}

void TestTextInput::guessHasHeader_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<bool>("header");

    QTest::newRow("words over data") << Rows{{"Name", "Amount"}, {"Ann", "12"}} << true;
    QTest::newRow("one row") << Rows{{"Name", "Amount"}} << false;
    QTest::newRow("number in the first row") << Rows{{"Name", "12"}, {"Ann", "12"}} << false;
    QTest::newRow("currency amount") << Rows{{"Name", "$12"}, {"Ann", "12"}} << false;
    QTest::newRow("preferred date") << Rows{{"Name", "2024-03-01"}, {"Ann", "x"}} << false;
    QTest::newRow("date of another format") << Rows{{"Name", "01.03.2024"}, {"Ann", "x"}} << true;
    QTest::newRow("empty value is no number") << Rows{{"Name", ""}, {"Ann", "1"}} << true;
}

void TestTextInput::guessHasHeader()
{
    QFETCH(Rows, rows);
    QFETCH(bool, header);
    Dataset dataset;
    for (QStringList row : rows)
        dataset.addParsedRow(row, false, false, false);
    QCOMPARE(::guessHasHeader(dataset, {QStringLiteral("yyyy-MM-dd")}), header);
}

QTEST_GUILESS_MAIN(TestTextInput)
#include "tst_textinput.moc"
