/*
 * Runs each writer against each kind of path and checks which files changed on disk. A row names
 * the writer, the path to save to, the names under which the new content must appear (holders) and
 * whether the file existed before. The test lets LinkedPlaces build the folder with old content,
 * takes a snapshot, saves once and takes a second snapshot. Names outside the holders must be the
 * same in both, while the holders must be ordinary files with the new content.
 */
#include "../io/excel/workbookoracle.h"
#include "../support/linkedplaces.h"
#include "core/dataset.h"
#include "core/filetype.h"
#include "core/options.h"
#include "document/documentfile.h"
#include "io/excel/excelwriting.h"
#include "io/textfileoutput.h"

#include <QTextStream>
#include <QtTest>

// Every writer that saves through a temporary file (a text output, a workbook in
// Overwrite and in Append, the document) writes the file its path leads to, as the
// system resolves it, and no other: through a link whose target climbs out of a
// linked folder, a link to a link, a name of 255 bytes, a file with two names, a
// link to a file not there yet.
class TestWritePlaces : public QObject
{
    Q_OBJECT

private slots:
    void writesTheFileThePathLeadsTo_data();
    void writesTheFileThePathLeadsTo();
};

namespace {
// Travels through the test data as a plain int, which needs no metatype registration.
enum Writer { Text, WorkbookOverwrite, WorkbookAppend, Document };

Dataset oneRow(const QString &value)
{
    Dataset table;
    table.setColumnCount(1);
    table.setHeader({"value"});
    table.appendRow({value}, true);
    return table;
}

bool isWorkbook(int writer)
{
    return writer == WorkbookOverwrite || writer == WorkbookAppend;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one, and shows up in the
    // failed comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
} // namespace

void TestWritePlaces::writesTheFileThePathLeadsTo_data()
{
    QTest::addColumn<int>("writer");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QStringList>("holders"); // the names that show what was written
    QTest::addColumn<bool>("existed");

    const QList<QPair<int, QString>> writers{{Text, "text output"},
                                             {WorkbookOverwrite, "workbook, overwrite"},
                                             {WorkbookAppend, "workbook, append"},
                                             {Document, "document"}};
    // Four writers with eight places each make 32 rows, named like "document, a plain file".
    for (const auto &writer : writers) {
        const QString ext = isWorkbook(writer.first) ? "xlsx" : writer.first == Document ? "transform" : "csv";
        const auto row = [&](const char *name, const QString &location, const QStringList &holders, bool existed) {
            QTest::newRow(qPrintable(writer.second + ", " + name)) << writer.first << location << holders << existed;
        };
        row("a plain file", "real." + ext, {"real." + ext}, true);
        row("a link through a linked folder", "link." + ext, {"deep/real." + ext}, true);
        row("a link to that link", "chain." + ext, {"deep/real." + ext}, true);
        // The system follows s first and then goes up, which ends in deep. Shortening the path as
        // text would drop "s/.." and hit the real file in the top folder, which is no holder here
        // and so must not change.
        row("a path through a linked folder", "s/../real." + ext, {"deep/real." + ext}, true);
        // 255 bytes is the usual limit for one file name, so a temporary name made by adding to it
        // would be too long. The location stays empty here because the name comes from the
        // LinkedPlaces object, which the test creates later.
        row("a name of 255 bytes", QString(), {}, true); // LinkedPlaces::longName()
        // Both names belong to one file. Putting a new file in place of one name would leave the
        // old content under the other.
        row("a file with two names", "hard1." + ext, {"hard1." + ext, "hard2." + ext}, true);
        row("a link to a file not there yet", "dangling." + ext, {"made/new." + ext}, false);
        // "s/../sub" is deep/sub to the system: there is no sub beside s.
        row("a new file below a linked folder's parent", "s/../sub/new." + ext, {"deep/sub/new." + ext}, false);
    }
}

void TestWritePlaces::writesTheFileThePathLeadsTo()
{
    QFETCH(int, writer);
    QFETCH(QString, location);
    QFETCH(QStringList, holders);
    QFETCH(bool, existed);

    const QString ext = isWorkbook(writer) ? "xlsx" : writer == Document ? "transform" : "csv";
    LinkedPlaces places(ext);
    QVERIFY(places.dir.isValid());
    if (location.isEmpty()) {
        location = places.longName();
        holders = QStringList{location};
    }
    places.make([writer](const QString &path, const QString &what) {
        // The old file has to be a real workbook here, since Append must keep its "Old" sheet. For
        // the other writers some plain bytes are enough.
        if (isWorkbook(writer)) {
            QString error;
            QVERIFY2(writeExcelSheet(FileTypeExcelXlsx, path, "Old", false, false, oneRow(what), {}, {}, true, &error,
                                     nullptr),
                     qPrintable(error));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("OLD " + what.toUtf8() + '\n');
        }
    });
    // Has to come after the old files are made and before the save, as it is the state the other
    // files are held to.
    const QMap<QString, QString> before = places.snapshot();

    const QString target = places.path(location);
    QString error;
    switch (writer) {
    case Text: {
        const TextFileResult result =
            writeTextFile(target, WriteModeOverwrite, [](QTextStream &stream) { stream << "NEW\n"; });
        QVERIFY2(result.ok, qPrintable(result.warning));
        break;
    }
    case WorkbookOverwrite:
    case WorkbookAppend: {
        const bool append = writer == WorkbookAppend;
        QVERIFY2(writeExcelSheet(FileTypeExcelXlsx, target, "New", append, append, oneRow("new"), {}, {}, true,
                                 &error, nullptr),
                 qPrintable(error));
        break;
    }
    case Document: {
        // The window keeps the document open as it saves through it.
        QFile kept(target);
        // A file that is not there yet stays unopened, and the save gets a null pointer instead of
        // the open file.
        if (existed)
            QVERIFY(kept.open(QIODevice::ReadWrite));
        QVERIFY2(saveDocumentText(existed ? &kept : nullptr, target, "<!DOCTYPE Quarrow>\n<root/>\n", &error),
                 qPrintable(error));
        if (existed) {
            QVERIFY(kept.isOpen());
            // readAll() starts at the current position, so this asks for two things: the open file
            // shows the new text, and the save leaves it positioned at the start.
            QCOMPARE(kept.readAll(), QByteArray("<!DOCTYPE Quarrow>\n<root/>\n"));
        }
        break;
    }
    }

    const QMap<QString, QString> after = places.snapshot();
    // Names from both snapshots, so that a file which the save added or removed is compared too.
    QStringList names = before.keys() + after.keys();
    names.removeDuplicates();
    for (const QString &name : qAsConst(names)) {
        if (!holders.contains(name)) {
            QVERIFY2(before.value(name) == after.value(name), qPrintable(name + " changed"));
            continue;
        }
        const QString path = places.path(name);
        // The content alone would not reveal a holder that had been turned into a link to the new
        // file.
        QVERIFY2(LinkedPlaces::linkText(path).isNull(), qPrintable(name + " became a link"));
        if (isWorkbook(writer)) {
            const WorkbookOracle book(path);
            QVERIFY(book.ok());
            // Appending to a workbook that did not exist yet creates it, with the new sheet alone.
            const QStringList sheets = writer == WorkbookAppend && existed ? QStringList{"Old", "New"}
                                                                           : QStringList{"New"};
            QCOMPARE(book.sheetNames(), sheets);
        } else if (writer == Document) {
            // Saved without the kept-open file (as the auto-recovery document is), with CR LF.
            QCOMPARE(bytesOf(path), existed ? QByteArray("<!DOCTYPE Quarrow>\n<root/>\n")
                                            : QByteArray("<!DOCTYPE Quarrow>\r\n<root/>\r\n"));
        } else {
            QCOMPARE(bytesOf(path), QByteArray("NEW\n"));
        }
    }
    // Two copies with equal content would pass the checks above, so the two names are also
    // compared as files.
    if (holders.size() == 2)
        QVERIFY2(places.sameFile(holders.at(0), holders.at(1)), "the names were split");
}

QTEST_GUILESS_MAIN(TestWritePlaces)
#include "tst_writeplaces.moc"
