/*
 * Checks the delimited text reader along its three roads: from a source in chunks, from a file on
 * one thread, and from a file in blocks parsed in parallel. Golden fixtures give the expected
 * rows, infos and warnings for all three, and generated files are read on one thread first, whose
 * result is then the measure for the parallel read. The size of chunks and blocks is forced down
 * so that small inputs meet many boundaries. Two settings are shared by the whole process, the
 * parallel limits and Dataset::optimizeFor, so tests that change them put them back.
 */
#include "core/dataset.h"
#include "core/systeminfo.h"
#include "io/delimitedreader.h"
#include "core/filetype.h"
#include "io/paralleldelimitedreader.h"
#include "io/readreport.h"
#include "io/textinput.h"
#include "io/textreadoptions.h"
#include "io/textsource.h"
#include "readfixture.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <algorithm>
#include <limits>

// Lets QTest carry whole tables in a data column, as parsersOnText_data() does; the macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(Rows)

namespace {
// Reads a fixture's file through a source of small chunks, so that values, line
// ends and multi-byte characters fall across chunk boundaries.
Dataset readInChunks(const ReadFixture &fixture, int chunkSize, ReadReport &report)
{
    QFile file(fixture.inputPath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Cannot read %s", qPrintable(fixture.inputPath));
    // With automatic encoding the source starts from UTF-8 and is told that the choice was
    // automatic; otherwise the fixture's own encoding names the codec.
    const bool automatic = fixture.options.encoding == TextReadOptions::automaticEncoding();
    QTextCodec *codec = QTextCodec::codecForName(automatic ? QByteArray("UTF-8") : fixture.options.encoding.toLatin1());
    TextSource source(&file, codec, automatic);
    // Has to come before the read, which would otherwise take the source's usual chunks and meet
    // no boundary in a small file.
    source.setChunkSize(chunkSize);
    Dataset dataset;
    readDelimited(source, fixture.options, dataset, report);
    return dataset;
}

// A chunk size of 0 leaves the source's own size in place, which the tests use for reading a text
// whole.
Dataset readText(const QString &text, const TextReadOptions &options, ReadReport &report, int chunkSize = 0)
{
    TextSource source(text);
    if (chunkSize > 0)
        source.setChunkSize(chunkSize);
    Dataset dataset;
    readDelimited(source, options, dataset, report);
    return dataset;
}

// The parallel road for every file while it lives, with blocks of that many bytes
// (a block grows to the end of a record), so that small files have many blocks.
class ParallelBlocks
{
public:
    // The old limits are saved in the initialiser, before the body replaces them. A minimum of 0
    // bytes sends files of any size down the parallel road, while the largest qint64 keeps them on
    // one thread.
    ParallelBlocks(int blockBytes, qint64 minimumBytes = 0) : m_saved(parallelReadLimits())
    {
        ParallelReadLimits limits;
        limits.minimumBytes = minimumBytes;
        limits.blockBytes = blockBytes;
        // A fixed number, so that the test does not depend on the cores of the machine.
        limits.threads = 3;
        setParallelReadLimits(limits);
    }
    // Restores the limits also when a failed check returns early or an exception passes through.
    // Objects that overlap must end in reverse order of their making, as locals do.
    ~ParallelBlocks() { setParallelReadLimits(m_saved); }

private:
    ParallelReadLimits m_saved;
};

// What two reads are compared by. The failed flag is not carried over, so a test that needs it has
// to use a ReadReport of its own.
struct FileRead
{
    Rows rows;
    QStringList infos;
    QStringList warnings;
};

// Goes through readTextFile(), where the parallel limits apply, unlike readText() and
// readInChunks(), which hand a source to readDelimited(). An exception thrown by the progress
// function leaves through here.
FileRead readFile(const QString &path, const TextReadOptions &options,
                  const ReadReport::Progress &progress = ReadReport::Progress())
{
    Dataset dataset;
    ReadReport report(path, progress);
    readTextFile(FileTypeDelimited, options, dataset, report);
    return {rowsOf(dataset), report.infos, report.warnings};
}

// Trimming, simplifying and dropping of empty rows are off, so the rows show exactly what the
// parser cut, line breaks and empty cells included.
TextReadOptions withQuoting(int quoting)
{
    TextReadOptions options;
    options.delimiter = DelimiterComma;
    options.quoting = quoting;
    options.trimWhitespace = false;
    options.simplifyWhitespace = false;
    options.ignoreEmptyRows = false;
    return options;
}
}

// QTest calls the slot with the suffix "_data" first and then runs its test once for each row it
// added. The tests do not build on each other's results.
class TestDelimitedReader : public QObject
{
    Q_OBJECT

private slots:
    void goldenFiles_data();
    void goldenFiles();
    void chunkBoundaries_data();
    void chunkBoundaries();
    void parsersOnText_data();
    void parsersOnText();
    void guessDelimiter_data();
    void guessDelimiter();
    void parallelBlocks_data();
    void parallelBlocks();
    void parallelMatchesOneThread();
    void parallelLargeBlocksMatchOneThread_data();
    void parallelLargeBlocksMatchOneThread();
    void parallelReadStoppedByProgress();
    void interningKeepsCellsAndPreference();
    void rowOfTwoMillionCellsInBoundedMemory();
    void fileErrors();
};

void TestDelimitedReader::goldenFiles_data()
{
    QTest::addColumn<QString>("expectedPath");
    const QString dir = QFINDTESTDATA("data/delimited");
    // Makes a data folder that is not found a failure here, before any fixture is looked for.
    QVERIFY(!dir.isEmpty());
    for (const QString &path : ReadFixture::expectedFiles(dir))
        QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
}

void TestDelimitedReader::goldenFiles()
{
    QFETCH(QString, expectedPath);
    const ReadFixture fixture = ReadFixture::load(expectedPath);
    // Catches an expectation file whose input is absent or has another base name.
    QVERIFY(!fixture.inputPath.isEmpty());

    Dataset dataset;
    ReadReport report(fixture.inputPath);
    readTextFile(FileTypeDelimited, fixture.options, dataset, report);

    QVERIFY(!report.failed);
    QCOMPARE(rowsOf(dataset), fixture.rows);
    QCOMPARE(report.infos, fixture.infos);
    QCOMPARE(report.warnings, fixture.warnings);
    // Ties the rows to the table: short rows must have been padded to the full number of columns.
    for (int r = 0; r < dataset.rowCount(); ++r)
        QCOMPARE(dataset.rowView(RowIndex(r)).size(), dataset.columnCount());
}

void TestDelimitedReader::chunkBoundaries_data()
{
    QTest::addColumn<QString>("expectedPath");
    QTest::addColumn<int>("chunkSize");
    const QString dir = QFINDTESTDATA("data/delimited");
    for (const QString &path : ReadFixture::expectedFiles(dir)) {
        // A size of 1 puts a boundary at every position, also between the CR and LF of a pair; 2,
        // 3 and 7 move the boundaries to other places within a value.
        for (const int size : {1, 2, 3, 7}) {
            const QString name = QStringLiteral("%1 by %2").arg(QFileInfo(path).fileName()).arg(size);
            QTest::newRow(qPrintable(name)) << path << size;
        }
    }
}

void TestDelimitedReader::chunkBoundaries()
{
    QFETCH(QString, expectedPath);
    QFETCH(int, chunkSize);
    const ReadFixture fixture = ReadFixture::load(expectedPath);
    ReadReport report(fixture.inputPath);
    const Dataset dataset = readInChunks(fixture, chunkSize, report);
    QCOMPARE(rowsOf(dataset), fixture.rows);
    // The infos are left out here; goldenFiles() and parallelBlocks() compare them.
    QCOMPARE(report.warnings, fixture.warnings);
}

void TestDelimitedReader::parsersOnText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("quoting");
    QTest::addColumn<Rows>("expected");

    const int quoted = InputQuotingQuoted;
    const int unquoted = InputQuotingUnquoted;
    // The first quote opens the value and the second closes it at once, so the delimiter ends an
    // empty cell.
    QTest::newRow("quoted: two quotes alone give an empty value") << "\"\",x" << quoted << Rows{{"", "x"}};
    // The second quote is followed by y, neither a quote nor an end of the value, so it is dropped
    // and the value goes on. The comma and the LF then belong to it, and the end of the text
    // closes one cell, "xy,z" with its line break.
    QTest::newRow("quoted: quote x quote y, comma z joins the value")
        << "\"x\"y,z\n" << quoted << Rows{{"xy,z\n"}};
    QTest::newRow("quoted: CR LF across the end of text") << "a\r\n" << quoted << Rows{{"a"}};
    // A delimiter promises one more cell, so the text's end right after it gives an empty one,
    // whereas a line end there starts no further row.
    QTest::newRow("quoted: trailing delimiter without line end") << "a," << quoted << Rows{{"a", ""}};
    QTest::newRow("quoted: empty line in the middle") << "a\n\nb" << quoted << Rows{{"a"}, {""}, {"b"}};
    QTest::newRow("quoted: CR after closing quote then LF") << "\"a\"\r\nb" << quoted << Rows{{"a"}, {"b"}};
    // Without quoting the comma splits inside the quotes, and both halves keep their quote
    // character.
    QTest::newRow("unquoted: quotes are ordinary") << "\"a,b\"\n" << unquoted << Rows{{"\"a", "b\""}};
    QTest::newRow("unquoted: CR inside a line cuts it") << "a,b\rc,d\n" << unquoted << Rows{{"a", "b"}, {"c", "d"}};
    // CR LF ends the line and leaves "a" with a single CR, which cuts that line into "a" and an
    // empty piece.
    QTest::newRow("unquoted: CR CR LF leaves an empty piece")
        << "a\r\r\nb" << unquoted << Rows{{"a"}, {""}, {"b"}};
    QTest::newRow("unquoted: final LF starts no row") << "a\nb\n" << unquoted << Rows{{"a"}, {"b"}};
    QTest::newRow("unquoted: text of one CR") << "\r" << unquoted << Rows{{""}};
    // The LF ends the first row, and the CR alone is a line of its own, hence one empty row and
    // not two.
    QTest::newRow("unquoted: LF then lone CR") << "a\n\r" << unquoted << Rows{{"a"}, {""}};
    QTest::newRow("quoted: LF then lone CR") << "a\n\r" << quoted << Rows{{"a"}, {""}};
}

void TestDelimitedReader::parsersOnText()
{
    QFETCH(QString, text);
    QFETCH(int, quoting);
    QFETCH(Rows, expected);
    // Whole, and a character at a time, so that every CR meets a chunk boundary.
    for (const int chunkSize : {0, 1}) {
        // A fresh report for each pass, so that notes of the first cannot mix with those of the
        // second.
        ReadReport report;
        const Dataset dataset = readText(text, withQuoting(quoting), report, chunkSize);
        QCOMPARE(rowsOf(dataset), expected);
    }
}

void TestDelimitedReader::guessDelimiter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delimiter");

    // One semicolon against one comma: a tie goes to the comma, and another candidate has to occur
    // more often to win.
    QTest::newRow("as many semicolons as commas: comma first") << "a;b,c\n" << ",";
    QTest::newRow("most tabs") << "a\tb\tc,d\n" << "\t";
    QTest::newRow("pipes") << "a|b|c\n" << "|";
    QTest::newRow("carets over one comma") << "a^b^c,d\n" << "^";
    // The literals are split after the escapes because b and c are hex digits and would be read as
    // part of them.
    QTest::newRow("unit separators") << QStringLiteral("a\x1f" "b\x1f" "c\n") << QStringLiteral("\x1f");
    QTest::newRow("no candidate: comma") << "one\nword\nper line\n" << ",";
    QTest::newRow("colons are never guessed") << "a:b:c\n" << ",";
    // Only the first 4096 characters count.
    QTest::newRow("beyond the sample") << QString(4096, QLatin1Char('x')) + QStringLiteral(";;;") << ",";
}

void TestDelimitedReader::guessDelimiter()
{
    QFETCH(QString, text);
    QFETCH(QString, delimiter);
    TextSource source(text);
    QString note;
    // The leading colons reach the free function, which the slot of the same name would otherwise
    // hide.
    QCOMPARE(QString(::guessDelimiter(source, note)), delimiter);
    QVERIFY(note.startsWith(QLatin1String("Delimiter=Automatic guesses '")));
}

void TestDelimitedReader::parallelBlocks_data()
{
    QTest::addColumn<QString>("expectedPath");
    QTest::addColumn<int>("blockBytes");
    const QString dir = QFINDTESTDATA("data/delimited");
    for (const QString &path : ReadFixture::expectedFiles(dir)) {
        // A block runs on to the end of its record, so a size of 1 gives about a block for each
        // record, while 64 puts several short records together.
        for (const int size : {1, 5, 64}) {
            const QString name = QStringLiteral("%1 in blocks of %2").arg(QFileInfo(path).fileName()).arg(size);
            QTest::newRow(qPrintable(name)) << path << size;
        }
    }
}

void TestDelimitedReader::parallelBlocks()
{
    // Files of other encodings take the one-thread road; the rest are cut into
    // blocks at record ends, with quoted line breaks, CR LF pairs, a byte order
    // mark and invalid bytes on the way.
    QFETCH(QString, expectedPath);
    QFETCH(int, blockBytes);
    const ReadFixture fixture = ReadFixture::load(expectedPath);
    // A named object that lives to the end of the test; a temporary would restore the limits
    // before the read began.
    const ParallelBlocks parallel(blockBytes);
    const FileRead read = readFile(fixture.inputPath, fixture.options);
    QCOMPARE(read.rows, fixture.rows);
    QCOMPARE(read.infos, fixture.infos);
    QCOMPARE(read.warnings, fixture.warnings);
}

void TestDelimitedReader::parallelMatchesOneThread()
{
    // Random text of the characters that matter to the parsers, read on one thread
    // and in blocks of random sizes: the same rows, notes and warnings, whatever
    // the options.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("random.csv"));
    // Commas, quotes and line feeds stand twice to come up more often. The last two pieces are not
    // whole UTF-8, and next to other pieces they give invalid sequences at arbitrary places, block
    // ends included.
    const QList<QByteArray> pieces{"a", "bc", ",", ",", "\"", "\"", "\n", "\n", "\r", "\r\n", " ",
                                   "\t", ";", "\xc3\xa9", "\xe2\x82\xac", "\xff", "\xe2\x82"};
    // The fixed seed gives the same texts in each run, so a round that fails can be repeated.
    QRandomGenerator random(17);
    for (int round = 0; round < 60; ++round) {
        // Every seventh round starts with a byte order mark; of these, every second one also has a
        // quoted line break right behind it.
        QByteArray bytes = round % 7 == 0 ? QByteArray("\xEF\xBB\xBF") : QByteArray();
        if (round % 14 == 0)
            bytes += "\"q\nr\",s\n"; // a quote just after the mark, cut in blocks of a byte
        const int length = random.bounded(1, 400);
        for (int i = 0; i < length; ++i)
            bytes += pieces.at(random.bounded(pieces.size()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();

        TextReadOptions options;
        // Different divisors mix the options. Round 19, for example, reads with semicolons,
        // quoting, three ignored rows, empty rows kept, whitespace simplified but not trimmed, and
        // UTF-8 by name.
        options.delimiter = round % 5 == 4 ? DelimiterSemicolon : DelimiterComma;
        options.quoting = round % 3 == 2 ? InputQuotingUnquoted : InputQuotingQuoted;
        options.ignoredRows = round % 4;
        options.ignoreEmptyRows = round % 2 == 0;
        options.trimWhitespace = round % 3 == 0;
        options.simplifyWhitespace = round % 6 == 1;
        options.ignoreRepeatedDelimiters = round % 5 == 3;
        options.encoding = round % 2 ? QStringLiteral("UTF-8") : TextReadOptions::automaticEncoding();

        FileRead single;
        {
            // The inner scope ends this object, and so restores the limits, before the parallel
            // ones are set for the second read.
            const ParallelBlocks oneThread(1, std::numeric_limits<qint64>::max());
            single = readFile(path, options);
        }
        const ParallelBlocks parallel(round % 14 == 0 ? 1 : random.bounded(1, 40));
        const FileRead blocks = readFile(path, options);
        // Percent encoding makes line breaks and invalid bytes printable, so the message alone is
        // enough to rebuild the file. QVERIFY2 is used below because QCOMPARE takes no such
        // context.
        const QByteArray context = "round " + QByteArray::number(round) + ": " + bytes.toPercentEncoding();
        QVERIFY2(blocks.rows == single.rows, context.constData());
        QVERIFY2(blocks.infos == single.infos, context.constData());
        QVERIFY2(blocks.warnings == single.warnings, context.constData());
    }
}

void TestDelimitedReader::parallelLargeBlocksMatchOneThread_data()
{
    // Row numbers (0-based, in the file) whose line is changed, with the options.
    QTest::addColumn<QList<int>>("longerRows");
    QTest::addColumn<QList<int>>("shorterRows");
    QTest::addColumn<QList<int>>("emptyRows");
    QTest::addColumn<int>("ignoredRows");
    QTest::addColumn<bool>("quoted");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("blockBytes");

    // 16384 bytes hold about 1590 of the first rows, at 8 to 11 bytes a line, and the whole file
    // makes about four blocks. Row 3100 therefore widens the table after earlier blocks were
    // parsed with three columns.
    QTest::newRow("longer row in a later block") << QList<int>{3100} << QList<int>() << QList<int>() << 0 << true
                                                 << 6000 << (16 << 10);
    QTest::newRow("longer rows in several blocks, unquoted")
        << QList<int>{700, 2900, 5100} << QList<int>{4000} << QList<int>() << 0 << false << 6000 << (16 << 10);
    QTest::newRow("empty and shorter rows in a later block")
        << QList<int>() << QList<int>{3300, 3301} << QList<int>{2600, 2601, 4500} << 0 << true << 6000 << (16 << 10);
    // The 2500 ignored rows end inside a later block. Rows 900 and 1000 fall among them and must
    // leave no trace, while 3000, 3500 and 3900 still count.
    QTest::newRow("ignored rows past the first block")
        << QList<int>{900, 3900} << QList<int>{3000} << QList<int>{1000, 3500} << 2500 << true << 6000 << (16 << 10);
    QTest::newRow("ignored rows past the first block, unquoted")
        << QList<int>{900, 3900} << QList<int>{3000} << QList<int>{1000, 3500} << 2500 << false << 6000
        << (16 << 10);
    // Blocks long enough to find that the first column's texts do not repeat,
    // which later blocks then store as they come; a row widens the table after.
    QTest::newRow("texts that do not repeat, over many blocks")
        << QList<int>{52000} << QList<int>{41000} << QList<int>{45000} << 0 << true << 60000 << (64 << 10);
}

void TestDelimitedReader::parallelLargeBlocksMatchOneThread()
{
    // Blocks of more than a thousand rows each, so that the calling thread takes
    // their cells over in whole blocks: a row that widens the table, empty rows,
    // short rows and ignored rows in a later block read as on one thread.
    QFETCH(QList<int>, longerRows);
    QFETCH(QList<int>, shorterRows);
    QFETCH(QList<int>, emptyRows);
    QFETCH(int, ignoredRows);
    QFETCH(bool, quoted);
    QFETCH(int, rows);
    QFETCH(int, blockBytes);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (int r = 0; r < rows; ++r) {
        // Row 8 is "r8,1,v2": the first column holds distinct texts, the second repeats seven
        // values and the third repeats three, so both kinds of column meet the pooling of cells.
        QByteArray line = "r" + QByteArray::number(r) + "," + QByteArray::number(r % 7) + ",v" + QByteArray::number(r % 3);
        // The lists change a line in this order, a later one replacing what an earlier one made:
        // five cells, then the bare row number as one cell, then nothing at all. The data rows
        // keep the lists apart.
        if (longerRows.contains(r))
            line += ",x" + QByteArray::number(r) + ",y";
        if (shorterRows.contains(r))
            line = QByteArray::number(r);
        if (emptyRows.contains(r))
            line.clear();
        file.write(line + "\n");
    }
    file.close();

    TextReadOptions options;
    options.delimiter = DelimiterComma;
    options.quoting = quoted ? InputQuotingQuoted : InputQuotingUnquoted;
    options.ignoredRows = ignoredRows;
    options.ignoreEmptyRows = true;
    FileRead single;
    {
        const ParallelBlocks oneThread(1, std::numeric_limits<qint64>::max());
        single = readFile(path, options);
    }
    const ParallelBlocks parallel(blockBytes);
    const FileRead blocks = readFile(path, options);
    // Sizes come first because at() below needs a valid index. Comparing row by row then prints
    // the one row that differs and not the whole table.
    QCOMPARE(blocks.rows.size(), single.rows.size());
    for (int r = 0; r < single.rows.size(); ++r)
        QCOMPARE(blocks.rows.at(r), single.rows.at(r));
    QCOMPARE(blocks.infos, single.infos);
    QCOMPARE(blocks.warnings, single.warnings);
    // The one-thread read itself: every row as wide as the widest after the
    // ignored ones, which are left out.
    const int width = std::any_of(longerRows.cbegin(), longerRows.cend(), [&](int r) { return r >= ignoredRows; }) ? 5 : 3;
    // The first row has three cells in the file, so a width of 5 here shows that a later, longer
    // row padded the rows before it.
    QCOMPARE(single.rows.first().size(), width);
    // Empty lines count among the ignored rows: with 2500 to ignore, the first cell is "r2500"
    // although row 1000 is empty.
    QCOMPARE(single.rows.first().first(), QStringLiteral("r%1").arg(ignoredRows));
    // Empty rows before the limit are already gone with the ignored ones, so just the later ones
    // are subtracted: 6000 - 2500 - 1 = 3499 for the cases that ignore rows.
    QCOMPARE(single.rows.size(), rows - ignoredRows - int(std::count_if(emptyRows.cbegin(), emptyRows.cend(),
                                                                        [&](int r) { return r >= ignoredRows; })));
}

void TestDelimitedReader::parallelReadStoppedByProgress()
{
    // The memory guard ends a read by throwing from a progress report: with blocks
    // still being parsed, the exception reaches the caller once they are done, and
    // the next read is whole.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 24 bytes a line, so a block of 4096 bytes takes about 171 rows and the file some 350 blocks;
    // plenty are left when the first report throws.
    QByteArray line = "1,\"two\nlines\",three,4.5\n";
    for (int r = 0; r < 60000; ++r)
        file.write(line);
    file.close();

    TextReadOptions options;
    options.delimiter = DelimiterComma;
    options.quoting = InputQuotingQuoted;
    // Simplifying would turn the line break within the second value into a space, and the last
    // check expects it kept.
    options.simplifyWhitespace = false;
    const ParallelBlocks parallel(4096);
    // A type of its own, so the catch below proves that this very exception came through and not
    // some other one.
    struct Stopped
    {
    };
    int reports = 0;
    bool stopped = false;
    try {
        readFile(path, options, [&reports](qint64, qint64) {
            // Throws on the first report, on the thread that asked for the read or not at all as
            // far as the catch can tell: an exception that stayed in a worker would not arrive
            // there.
            if (++reports == 1)
                throw Stopped();
        });
    } catch (const Stopped &) {
        stopped = true;
    }
    QVERIFY(stopped);

    // Reads the same file under the same limits, so anything the stopped read had left behind
    // would show in the number of rows or in the warnings.
    const FileRead whole = readFile(path, options);
    QCOMPARE(whole.rows.size(), 60000);
    QCOMPARE(whole.rows.last(), (QStringList{"1", "two\nlines", "three", "4.5"}));
    QVERIFY(whole.warnings.isEmpty());
}

void TestDelimitedReader::interningKeepsCellsAndPreference()
{
    QString text;
    // The third column has the same text in each row, with spaces around it that the default
    // options trim, and is thus the one whose sharing is tested.
    for (int r = 0; r < 300; ++r)
        text += QStringLiteral("%1,%2,  same \n").arg(r).arg(r % 3);

    Rows byMode[2];
    for (const int mode : {0, 1}) {
        // A setting of the whole process, which the reader consults; the check after the read
        // makes sure that the reader did not change it.
        Dataset::optimizeFor = mode;
        ReadReport report;
        const Dataset dataset = readText(text, TextReadOptions(), report);
        QCOMPARE(Dataset::optimizeFor, mode);
        byMode[mode] = rowsOf(dataset);
        QCOMPARE(byMode[mode].size(), 300);
        QCOMPARE(byMode[mode].at(7), (QStringList{"7", "1", "same"}));
        // Equal values of a column share their characters only when interning.
        const bool shared = dataset.cellText(RowIndex(1), ColumnIndex(2)).data()
                         == dataset.cellText(RowIndex(2), ColumnIndex(2)).data();
        QCOMPARE(shared, mode == 0);
    }
    // Back to 0 for the tests that follow, since the loop ends with 1.
    Dataset::optimizeFor = 0;
    QCOMPARE(byMode[0], byMode[1]);
}

void TestDelimitedReader::rowOfTwoMillionCellsInBoundedMemory()
{
    // Each column's pool holds one value; pools that cost a table each before they
    // held anything took gigabytes here.
    QString text;
    text.reserve(4000000);
    // The digits 0 to 9 in turn, two characters a cell, fill the 4000000 reserved. Cell 1999999 is
    // the last and holds 9.
    for (int c = 0; c < 2000000; ++c) {
        text += QChar('0' + c % 10);
        text += QLatin1Char(',');
    }
    // Without this the trailing comma would add an empty cell and make 2000001 columns.
    text.chop(1);
    Dataset::optimizeFor = 0;
    const double before = processMemoryInGiB();
    double peak = before;
    // The peak is sampled when the reader reports progress, while its pools are still alive;
    // measuring after the read alone would miss them.
    ReadReport report(QString(), [&peak](qint64, qint64) { peak = qMax(peak, processMemoryInGiB()); });
    TextSource source(text);
    Dataset dataset;
    TextReadOptions options;
    options.delimiter = DelimiterComma;
    options.quoting = InputQuotingQuoted;
    readDelimited(source, options, dataset, report);
    QCOMPARE(dataset.columnCount(), 2000000);
    QCOMPARE(dataset.cell(RowIndex(0), ColumnIndex(1999999)), QStringLiteral("9"));
    // Half a GiB over two million columns allows about 268 bytes for each, cells and pools
    // together.
    QVERIFY2(peak - before < 0.5, qPrintable(QString::number(peak - before)));
}

void TestDelimitedReader::fileErrors()
{
    QTemporaryDir dir;
    TextReadOptions options;

    {
        // A folder cannot be read as a file.
        Dataset dataset;
        ReadReport report(dir.path());
        readTextFile(FileTypeDelimited, options, dataset, report);
        QVERIFY(report.failed);
        QCOMPARE(report.warnings.size(), 1);
        // What follows the colon comes from the system and differs between platforms, so just the
        // beginning is compared.
        QVERIFY(report.warnings.first().startsWith(QStringLiteral("File '%1' could not be opened: ").arg(dir.path())));
    }
    {
        Dataset dataset;
        ReadReport report(dir.filePath(QStringLiteral("missing.csv")));
        readTextFile(FileTypeDelimited, options, dataset, report);
        QVERIFY(report.failed);
    }

    const QString json = dir.filePath(QStringLiteral("a.json"));
    QFile file(json);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[1, 2]");
    file.close();
    // The file holds valid JSON, yet the type passed in decides: the reader must refuse it by type
    // with this one warning and leave the table without columns.
    const QList<QPair<int, QString>> unsupported{{FileTypeExcelXlsx, "Excel XLSX input is not supported yet."}};
    for (const auto &type : unsupported) {
        Dataset dataset;
        ReadReport report(json);
        readTextFile(type.first, options, dataset, report);
        QVERIFY(report.failed);
        QCOMPARE(report.warnings, QStringList{type.second});
        QCOMPARE(dataset.columnCount(), 0);

        // A report of its own, because the first already holds a warning. Text that comes without
        // a file must be refused in the same words.
        ReadReport clipboard;
        readTextByFileType(QStringLiteral("[1, 2]"), type.first, options, dataset, clipboard);
        QVERIFY(clipboard.failed);
        QCOMPARE(clipboard.warnings, QStringList{type.second});
    }
}

QTEST_GUILESS_MAIN(TestDelimitedReader)
#include "tst_delimitedreader.moc"
