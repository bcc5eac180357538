/*
 * Checks how document files are loaded into a DOM and how document text is saved. The loading
 * tests write exact bytes to a temporary folder and compare the full error message, including the
 * line and column where parsing or the nesting check stopped. The saving tests cover both ways to
 * call saveDocumentText(): with a file the caller keeps open, and with a null pointer, where only
 * the path is given. The two ways differ in line endings and in error messages. init() must run
 * before each test, because every path is built from m_dir.
 */
#include "../support/filesizelimit.h"
#include "document/documentfile.h"

#include <QDomDocument>
#include <QTextCodec>
#include <QtTest>

namespace {
// Gives an empty array when the file can't be opened, so a missing file and an empty one look the
// same to the caller.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

class TestDocumentFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void rejectedFiles_data();
    void rejectedFiles();
    void missingFile();
    void acceptedDocument();
    void keptOpenFileReplacesLongerDocument();
    void saveWithoutOpenFileWritesCrLf();
    void failedSaveKeepsEarlierDocument();

private:
    // Owns the folder of the running test; replacing or destroying the object removes the folder
    // with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDocumentFile::init()
{
    // Qt Test calls init() before each test function and each data row, so no row sees a file left
    // by an earlier one.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestDocumentFile::rejectedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message"); // %1 stands for the path

    // Its %1 is the parser's message, not the path. The rows fill all three places here, so no %1
    // is left for rejectedFiles() to replace.
    const QString formatError = "Format error '%1' detected at line %2 column %3.\n"
                                "Contact support if you are sure this is a Quarrow file.";
    QTest::newRow("empty") << QByteArray() << "File '%1' is empty (size=0).";
    QTest::newRow("not XML") << QByteArray("name,value\n1,2\n")
                             << formatError.arg("error occurred while parsing element").arg(1).arg(1);
    QTest::newRow("unclosed element") << QByteArray("<!DOCTYPE Quarrow>\n<root>\n    <meta>\n</root>\n")
                                      << formatError.arg("tag mismatch").arg(4).arg(7);
    QByteArray nested = "<!DOCTYPE Quarrow>\n<root>";
    for (int i = 0; i < 100000; ++i)
        nested += "<a>";
    QTest::newRow("nested too deeply") << nested << formatError.arg("elements nested too deeply").arg(2).arg(3006);
    // The nesting check must not stop at a byte the encoding does not allow.
    QFile guardBypass(QFINDTESTDATA("data/document-nesting-guard-bypass.transform"));
    QVERIFY(guardBypass.open(QIODevice::ReadOnly));
    QTest::newRow("nested past an encoding error")
        << guardBypass.readAll() << formatError.arg("elements nested too deeply").arg(1).arg(3004);
    // The same text as two rows above, in UTF-16. The expected position is unchanged because
    // columns count characters; counted in bytes it would be about twice as large. The mark added
    // here is cut off again by mid(2) and put in front of the converted bytes.
    QByteArray utf16 = QByteArray("\xff\xfe") + QByteArray("<!DOCTYPE Quarrow>\n<root>");
    for (int i = 0; i < 2000; ++i)
        utf16 += "<a>";
    QTest::newRow("nested, UTF-16") << QTextCodec::codecForName("UTF-16LE")->fromUnicode(QString::fromLatin1(utf16.mid(2))).prepend("\xff\xfe")
                                    << formatError.arg("elements nested too deeply").arg(2).arg(3006);
    // The entity is declared with 600 nested elements but never used in the text. Its depth counts
    // all the same: the root, 400 "<b>" and the 600 levels make 1001, so the error is at the 400th
    // "<b>" rather than at the end.
    QByteArray entity = "<!DOCTYPE Quarrow [<!ENTITY deep \"";
    for (int i = 0; i < 600; ++i)
        entity += "<a>";
    for (int i = 0; i < 600; ++i)
        entity += "</a>";
    entity += "\">]>\n<root>";
    for (int i = 0; i < 500; ++i)
        entity += "<b>";
    QTest::newRow("nested through an entity") << entity << formatError.arg("elements nested too deeply").arg(2).arg(6 + 400 * 3);
    QTest::newRow("no document type") << QByteArray("<root/>") << "Incorrect document type.";
    QTest::newRow("type differs in case") << QByteArray("<!DOCTYPE quarrow>\n<root/>") << "Incorrect document type.";
    QTest::newRow("other type") << QByteArray("<!DOCTYPE html>\n<html/>") << "Incorrect document type.";
    QTest::newRow("wrong root") << QByteArray("<!DOCTYPE Quarrow>\n<Root/>") << "Document root not found.";
}

void TestDocumentFile::rejectedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = m_dir->filePath("doc.transform");
    QVERIFY(writeAll(path, bytes));
    QDomDocument document;
    QString error;
    QVERIFY(!loadDocumentDom(path, &document, &error));
    // Only messages that still hold %1 take the path; calling arg() on the others would find no
    // place marker and print a warning.
    QCOMPARE(error, message.contains("%1") ? message.arg(path) : message);
}

void TestDocumentFile::missingFile()
{
    const QString path = m_dir->filePath("absent.transform");
    QDomDocument document;
    QString error;
    QVERIFY(!loadDocumentDom(path, &document, &error));
    QCOMPARE(error, QStringLiteral("Can't open file '%1'.").arg(path));
}

void TestDocumentFile::acceptedDocument()
{
    const QString path = m_dir->filePath("doc.transform");
    // The document has Windows line endings and a raw 0x1f character in an attribute. XML 1.0 does
    // not allow that character, yet it must load and come back unchanged. The literal is split
    // after \x1f because the compiler would otherwise take the following 2 as part of the escape.
    QVERIFY(writeAll(path, "<!DOCTYPE Quarrow>\r\n<root>\r\n    <meta a=\"1\x1f" "2\"/>\r\n</root>\r\n"));
    QDomDocument document;
    QString error;
    QVERIFY2(loadDocumentDom(path, &document, &error), qPrintable(error));
    QCOMPARE(document.documentElement().firstChildElement("meta").attribute("a"), QStringLiteral("1\x1f" "2"));
}

void TestDocumentFile::keptOpenFileReplacesLongerDocument()
{
    const QString path = m_dir->filePath("doc.transform");
    // The old content is much longer than the new text, so any part of it left behind would show
    // up in the comparison.
    QVERIFY(writeAll(path, QByteArray(5000, 'x')));
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadWrite));

    QString error;
    QVERIFY2(saveDocumentText(&kept, path, "<!DOCTYPE Quarrow>\n<root/>\n", &error), qPrintable(error));
    QCOMPARE(readAll(path), QByteArray("<!DOCTYPE Quarrow>\n<root/>\n"));
    // The kept file now stands on the new document, still readable and writable.
    QVERIFY(kept.isOpen());
    QVERIFY(kept.isWritable());
    QVERIFY(kept.seek(0));
    QCOMPARE(kept.readAll(), QByteArray("<!DOCTYPE Quarrow>\n<root/>\n"));

    // A second save through the same file object must work after the seek and read above. The
    // accented letter is written as the two UTF-8 bytes c3 a9.
    QVERIFY(saveDocumentText(&kept, path, QString::fromUtf8("<a b=\"\u00e9\"/>\n"), &error));
    QCOMPARE(readAll(path), QByteArray("<a b=\"\xc3\xa9\"/>\n"));
}

void TestDocumentFile::saveWithoutOpenFileWritesCrLf()
{
    const QString path = m_dir->filePath("recovery.transform");
    QString error;
    // Without an open file, each "\n" of the text reaches the disk as "\r\n"; the save through a
    // kept file above leaves "\n" as it is.
    QVERIFY(saveDocumentText(nullptr, path, "<!DOCTYPE Quarrow>\n<root/>\n", &error));
    QCOMPARE(readAll(path), QByteArray("<!DOCTYPE Quarrow>\r\n<root/>\r\n"));
}

void TestDocumentFile::failedSaveKeepsEarlierDocument()
{
    // A disk that takes no more (whoever runs the test): the save fails before the
    // document is touched.
    const QString path = m_dir->filePath("earlier.transform");
    QVERIFY(writeAll(path, "earlier document"));
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadWrite));

    QString error;
    {
        // Only the two saves sit in this block, so the checks on the file and folder run after the
        // limit object is gone. The two calls report differently: with the kept file the message
        // names the path, without it the message gives the system's reason.
        const FileSizeLimit full(1);
        QVERIFY(!saveDocumentText(&kept, path, "new", &error));
        QCOMPARE(error, QStringLiteral("Failed to write to file '%1'.").arg(path));
        QVERIFY(!saveDocumentText(nullptr, path, "new", &error));
    }
    QCOMPARE(error, QStringLiteral("Can't save to file. File too large"));

    QCOMPARE(readAll(path), QByteArray("earlier document"));
    QVERIFY(kept.isOpen());
    // Just the earlier document is in the folder, so the failed saves left no temporary file next
    // to it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 1);

    // The parent folder does not exist, so the path can't be opened for writing. The wording again
    // depends on whether an open file is passed, even though the kept file itself belongs to
    // another path.
    const QString nowhere = m_dir->filePath("absent/doc.transform");
    QVERIFY(!saveDocumentText(nullptr, nowhere, "new", &error));
    QCOMPARE(error, QStringLiteral("Can't open file '%1' to write.").arg(nowhere));
    QVERIFY(!saveDocumentText(&kept, nowhere, "new", &error));
    QCOMPARE(error, QStringLiteral("Can't access file '%1' to write.").arg(nowhere));
}

QTEST_GUILESS_MAIN(TestDocumentFile)
#include "tst_documentfile.moc"
