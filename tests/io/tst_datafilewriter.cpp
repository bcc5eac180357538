/*
 * Writes small tables with writeDataFile() into one temporary folder and checks the bytes or the
 * cells that come back. Formats that have a reader go through the helpers of the roundtrip
 * namespace, which adjust the expected table to what a format can hold; the others are searched
 * for telling pieces of text. The failure tests aim at targets that cannot be written and then
 * look at what stood there before.
 */
#include "core/dataset.h"
#include "core/filetype.h"
#include "io/datafilewriter.h"
#include "tests/io/roundtripfixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The whole-table writer behind a pane's export and its temporary file: every type
// reads back with the program's own readers, and a failed write says so and keeps
// what was there.
class TestDataFileWriter : public QObject
{
    Q_OBJECT

private slots:
    void readsBack_data();
    void readsBack();
    void tabSeparatedWithoutQuoting();
    void textTypesCarryTheirHeaderAndComment_data();
    void textTypesCarryTheirHeaderAndComment();
    void failedWriteKeepsThePreviousFile_data();
    void failedWriteKeepsThePreviousFile();

private:
    // The cells cover what formats stumble on: quotes, a comma, markup, an empty cell, a line
    // break, leading zeros that a number would lose, and letters outside ASCII.
    static Dataset table()
    {
        Dataset data;
        data.setColumnCount(3);
        data.setHeader({"Name", "Amount", "Note"});
        data.appendRow({"Ann", "1.5", "says \"hi\", then <b>"}, true);
        data.appendRow({"Bo", "", "two\nlines"}, true);
        data.appendRow({QString::fromUtf8("Zoë"), "007", "ünïcödé"}, true);
        return data;
    }

    // One folder serves the whole run and goes with the test object, so files of one name are
    // written over by later tests.
    QTemporaryDir m_dir;
};

void TestDataFileWriter::readsBack_data()
{
    // The format picks the reader and the expected form, the file type picks the writer; the two
    // must name the same format in a row. YAML is absent because roundtrip::read() has no reader
    // for it.
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("file");
    QTest::newRow("csv") << int(roundtrip::Csv) << int(FileTypeDelimited) << "export.csv";
    QTest::newRow("xlsx") << int(roundtrip::Xlsx) << int(FileTypeExcelXlsx) << "export.xlsx";
    QTest::newRow("xls") << int(roundtrip::Xls) << int(FileTypeExcelXls) << "export.xls";
    QTest::newRow("json") << int(roundtrip::Json) << int(FileTypeJson) << "export.json";
    QTest::newRow("xml") << int(roundtrip::Xml) << int(FileTypeXml) << "export.xml";
    QTest::newRow("vcard") << int(roundtrip::Vcard) << int(FileTypeVCard) << "export.vcf";
}

void TestDataFileWriter::readsBack()
{
    QFETCH(int, format);
    QFETCH(int, fileType);
    QFETCH(QString, file);
    const QString path = m_dir.filePath(file);
    const Dataset written = table();
    QString warning;
    QVERIFY(writeDataFile(written, path, fileType, &warning));

    Dataset read;
    QString error;
    const auto readFormat = static_cast<roundtrip::Format>(format);
    QVERIFY2(roundtrip::read(readFormat, path, &read, &error), qPrintable(error));
    // Both sides are brought into one form first. In vCard, for example, the note "two\nlines" is
    // expected back as "two lines".
    QCOMPARE(roundtrip::comparable(readFormat, read), roundtrip::expected(readFormat, written));
}

void TestDataFileWriter::tabSeparatedWithoutQuoting()
{
    Dataset data;
    data.setColumnCount(2);
    data.setHeader({"A", "B"});
    data.appendRow({"x,y", "has\ttab"}, true);
    const QString path = m_dir.filePath(QStringLiteral("export.tsv"));
    QString warning;
    QVERIFY(writeDataFile(data, path, FileTypeDelimited, &warning));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A byte order mark, tabs between names and CR LF at the end. The literal is split because "A"
    // is a hex digit and would otherwise be taken into the escape before it.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF" "A\tB\r\n"));
    // No quotes: the comma stays as it is, the tab in a value cannot.
    QVERIFY2(bytes.contains("x,y\t"), bytes.constData());
    QVERIFY(!bytes.contains('"'));
    // The tab inside the second value cannot be told from a delimiter without quotes, so the
    // writer has to report it.
    QVERIFY(!warning.isEmpty());
}

void TestDataFileWriter::textTypesCarryTheirHeaderAndComment_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    // The note of the first row holds "<b>", which must reach the page as text and not as a tag.
    QTest::newRow("html escapes cells") << int(FileTypeHtml) << "export.html" << "&lt;b&gt;";
    QTest::newRow("markdown") << int(FileTypeMarkdown) << "export.md" << "| Name";
    QTest::newRow("yaml") << int(FileTypeYaml) << "export.yaml" << "Name: Ann";
}

void TestDataFileWriter::textTypesCarryTheirHeaderAndComment()
{
    QFETCH(int, fileType);
    QFETCH(QString, file);
    QFETCH(QString, expected);
    const QString path = m_dir.filePath(file);
    QVERIFY(writeDataFile(table(), path, fileType));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    QVERIFY2(text.contains(expected), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("File created by Quarrow")), qPrintable(text));
}

void TestDataFileWriter::failedWriteKeepsThePreviousFile_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("file");
    QTest::newRow("csv") << int(FileTypeDelimited) << "export.csv";
    QTest::newRow("xlsx") << int(FileTypeExcelXlsx) << "export.xlsx";
    QTest::newRow("json") << int(FileTypeJson) << "export.json";
}

void TestDataFileWriter::failedWriteKeepsThePreviousFile()
{
    QFETCH(int, fileType);
    QFETCH(QString, file);
    // A folder that cannot be made: a file stands where it would be.
    const QString blocker = m_dir.filePath(QStringLiteral("not-a-folder"));
    // Opening for writing empties the file, so each data row starts from the same content although
    // the blocker is shared.
    QFile block(blocker);
    QVERIFY(block.open(QIODevice::WriteOnly));
    block.write("keep");
    block.close();
    // The path asks for a file inside "not-a-folder", which is itself a file, so neither the
    // folder nor the target can be created.
    QVERIFY(!writeDataFile(table(), blocker + QStringLiteral("/") + file, fileType));

    // A target that is a folder is not replaced by a file.
    const QString folder = m_dir.filePath(file + QStringLiteral(".d"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(!writeDataFile(table(), folder, fileType));
    QVERIFY(QFileInfo(folder).isDir());
    // The blocker must still hold its bytes: the failed write may not have replaced it to make
    // room for a folder.
    QVERIFY(block.open(QIODevice::ReadOnly));
    QCOMPARE(block.readAll(), QByteArray("keep"));
}

QTEST_GUILESS_MAIN(TestDataFileWriter)
#include "tst_datafilewriter.moc"
