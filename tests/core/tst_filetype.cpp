#include "core/filetype.h"
#include "core/options.h"

#include <QtTest>

class TestFileType : public QObject
{
    Q_OBJECT

private slots:
    void namesAndExtensions();
    void typeLists();
    void predicates();
    void detectTextFileType_data();
    void detectTextFileType();
    void defaultsForPath_data();
    void defaultsForPath();
};

void TestFileType::namesAndExtensions()
{
    const QStringList names{"Delimited text", "Excel XLSX", "Excel XLS", "Fixed width", "JSON", "XML",
                            "vCard", "YAML", "HTML", "Markdown", "Plain text"};
    const QStringList extensions{"csv", "xlsx", "xls", "txt", "json", "xml", "vcf", "yaml", "html", "md", "log"};
    for (int type = 0; type < names.size(); ++type) {
        QCOMPARE(fileTypeName(type), names.at(type));
        QCOMPARE(defaultFileExtension(type), extensions.at(type));
    }
    for (const int outside : {-1, 11, 12}) {
        QCOMPARE(fileTypeName(outside), QString());
        QCOMPARE(defaultFileExtension(outside), QString());
    }
}

void TestFileType::typeLists()
{
    QCOMPARE(inputFileTypes(false), (QList<int>{0, 1, 2, 3, 4, 10, 5, 6}));
    QCOMPARE(inputFileTypes(true), (QList<int>{0, 3, 4, 10, 5, 6}));
    QCOMPARE(outputFileTypes(), (QList<int>{0, 1, 2, 8, 4, 10, 9, 5, 6, 7}));

    const QMap<QString, int> input{{"csv", 0},  {"geojson", 4}, {"json", 4}, {"log", 10}, {"opml", 5}, {"tsv", 0},
                                   {"txt", 3},  {"vcf", 6},     {"xls", 2},  {"xlsx", 1}, {"xml", 5}};
    QCOMPARE(defaultInputExtensionTypes(), input);
    const QMap<QString, int> output{{"csv", 0}, {"html", 8}, {"json", 4}, {"log", 10}, {"md", 9},   {"tsv", 0},
                                    {"txt", 10}, {"vcf", 6},  {"xls", 2},  {"xlsx", 1}, {"xml", 5}, {"yaml", 7}};
    QCOMPARE(defaultOutputExtensionTypes(), output);
}

void TestFileType::predicates()
{
    QList<int> comment, header, excel;
    for (int type = 0; type <= 10; ++type) {
        if (fileTypeSupportsComment(type))
            comment.append(type);
        if (fileTypeSupportsHeader(type))
            header.append(type);
        if (isExcelFileType(type))
            excel.append(type);
    }
    QCOMPARE(comment, (QList<int>{FileTypeXml, FileTypeYaml, FileTypeHtml, FileTypeMarkdown}));
    QCOMPARE(header, (QList<int>{0, 1, 2, 3, 8, 9, 10}));
    QCOMPARE(excel, (QList<int>{FileTypeExcelXlsx, FileTypeExcelXls}));
}

void TestFileType::detectTextFileType_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");

    const QString word100(100, QLatin1Char('w'));
    QTest::newRow("empty") << "" << int(FileTypeDelimited);
    QTest::newRow("whitespace only") << " \n\t " << int(FileTypeDelimited);
    QTest::newRow("numbers in brackets") << "[1, 2, 3]" << int(FileTypeJson);
    QTest::newRow("object with spaces around") << "  {\"a\": 1}\n " << int(FileTypeJson);
    QTest::newRow("bracket start only") << "[not json" << int(FileTypeDelimited);
    QTest::newRow("markup") << "<a><b/></a>" << int(FileTypeXml);
    QTest::newRow("vCard") << "BEGIN:VCARD\nFN:A\nEND:VCARD\n" << int(FileTypeVCard);
    QTest::newRow("vCard in lower case") << "begin:vcard\nfn:a\nend:vcard" << int(FileTypeDelimited);
    QTest::newRow("100 characters without delimiter") << word100 << int(FileTypeDelimited);
    QTest::newRow("101 characters without delimiter") << word100 + QLatin1Char('w') << int(FileTypePlainText);

    // Tabs at 3 % and 2 % of a 1000-character text.
    const auto withTabs = [](int tabs) {
        QString text(1000, QLatin1Char('x'));
        for (int i = 0; i < tabs; ++i)
            text[i * 20 + 10] = QLatin1Char('\t');
        return text;
    };
    QTest::newRow("3% tabs") << withTabs(30) << int(FileTypeDelimited);
    QTest::newRow("2% tabs") << withTabs(20) << int(FileTypePlainText);

    // Only characters 500 to 1499 of a 2000-character text count.
    QString outside(2000, QLatin1Char('x'));
    for (int i = 0; i < 499; i += 2)
        outside[i] = QLatin1Char(',');
    QTest::newRow("delimiters outside the middle") << outside << int(FileTypePlainText);
    QString inside(2000, QLatin1Char('x'));
    for (int i = 500; i < 1500; i += 20)
        inside[i] = QLatin1Char(',');
    QTest::newRow("delimiters in the middle") << inside << int(FileTypeDelimited);

    QString columns;
    for (int r = 0; r < 10; ++r)
        columns += QStringLiteral("name%1    value%1     more\n").arg(r);
    QTest::newRow("space-padded columns") << columns << int(FileTypeFixedWidth);
    QString oneRun = QStringLiteral("alpha    beta") + QString(120, QLatin1Char('z'));
    QTest::newRow("one run of spaces") << oneRun << int(FileTypePlainText);
}

void TestFileType::detectTextFileType()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QCOMPARE(::detectTextFileType(text), type);
}

void TestFileType::defaultsForPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("delimiter");
    QTest::addColumn<int>("quoting");

    const int tab = DelimiterTab;
    const int comma = DelimiterComma;
    QTest::newRow("TSV in capitals") << "/data/A.TSV" << tab << int(OutputQuotingNever);
    QTest::newRow("txt") << "/data/a.txt" << tab << int(OutputQuotingNever);
    QTest::newRow("tab") << "a.tab" << tab << int(OutputQuotingNever);
    QTest::newRow("csv") << "a.csv" << comma << int(OutputQuotingAsNeeded);
    QTest::newRow("no extension") << "/data/table" << comma << int(OutputQuotingAsNeeded);
    QTest::newRow("name starting with t") << "/data/t.csv" << comma << int(OutputQuotingAsNeeded);
}

void TestFileType::defaultsForPath()
{
    QFETCH(QString, path);
    QFETCH(int, delimiter);
    QFETCH(int, quoting);
    QCOMPARE(defaultDelimiterForPath(path), delimiter);
    QCOMPARE(defaultQuotingForPath(path), quoting);
}

QTEST_GUILESS_MAIN(TestFileType)
#include "tst_filetype.moc"
