/*
 * Checks a column of cell texts, stored in blocks, against a plain QStringList that goes through
 * the same changes. A test fills a CellColumn row by row, mirrors its edits in a list such as
 * expected or after, and compares the two through textsOf(). Beside the texts it may look at the
 * storage: the bytes held, the room reserved, and the block pointers, which show whether two
 * columns share a block or one has made its own. Row counts are often built from
 * CellColumn::BlockRows so that edits fall on or across block boundaries. Several tests read the
 * column again after seal(), which must not change any text.
 */
#include "core/cellcolumn.h"

#include <QtTest>

namespace {
// The texts a column reads back.
QStringList textsOf(const CellColumn &column)
{
    QStringList texts;
    for (int r = 0; r < column.rowCount(); ++r)
        texts.append(column.text(r).toString());
    return texts;
}

// Adds up byteSize() over the blocks. A block pointer is null where the cells were appended empty
// and never written, so it is tested first and counts as no bytes.
qsizetype bytesOf(const CellColumn &column)
{
    qsizetype bytes = 0;
    for (int b = 0; b < column.blockCount(); ++b)
        bytes += column.block(b) ? column.block(b)->byteSize() : 0;
    return bytes;
}

// Texts of every form a cell may hold.
QStringList sampleTexts()
{
    // The order matters, since tests pick samples by index. Item 0 is a null string, item 2 fits
    // in Latin-1, item 3 does not because of ć (U+0107), and item 4 starts with a low surrogate
    // that has no partner. readsBackEveryText() takes rows 2 and 3 to be exactly these items.
    return {QString(),
            QStringLiteral("plain"),
            QStringLiteral("Sé Ab dóttir"),
            QStringLiteral("Vukić ström"),
            QString(QChar(0xDC00)) + QStringLiteral("lone"),
            QString(70, QLatin1Char('y')),
            QString(500, QChar(0x0107)),
            QStringLiteral("\"quoted, with\nbreak\"")};
}
}

// Qt Test runs the private slots in turn. A slot whose name ends in _data fills the table for the
// slot of the same name without the ending, which then runs once per table row and reads its
// values with QFETCH.
class TestCellColumn : public QObject
{
    Q_OBJECT

private slots:
    void readsBackEveryText_data();
    void readsBackEveryText();
    void repeatedTextsStoredOncePerBlock_data();
    void repeatedTextsStoredOncePerBlock();
    void writeToSharedColumnCopiesOneBlock();
    void rewritingCellsKeepsBlocksSmall();
    void removeAndPrependAcrossBlocks_data();
    void removeAndPrependAcrossBlocks();
    void rowsOfAnotherColumn();
    void growsFromOneRowPastABlock_data();
    void growsFromOneRowPastABlock();
    void sharedColumnWritten_data();
    void sharedColumnWritten();
    void sealedBlockWritten_data();
    void sealedBlockWritten();
    void poolingVerdicts();
    void emptyTextsOverEmptyCells_data();
    void emptyTextsOverEmptyCells();
};

void TestCellColumn::readsBackEveryText_data()
{
    QTest::addColumn<bool>("pooled");
    QTest::newRow("pooled") << true;
    QTest::newRow("as they come") << false;
}

void TestCellColumn::readsBackEveryText()
{
    QFETCH(bool, pooled);
    const QStringList samples = sampleTexts();
    CellColumn column;
    QStringList expected;
    // Three full blocks, with the eight samples repeating in turn, so a block holds short, long,
    // Latin-1 and wider texts side by side.
    for (int r = 0; r < 3 * CellColumn::BlockRows; ++r) {
        const QString &text = samples.at(r % samples.size());
        column.append(text, pooled);
        expected.append(text);
    }
    // The third block is already full, so these ten empty cells come after it and must read back
    // as empty texts like the null sample does.
    column.appendEmpty(10);
    for (int i = 0; i < 10; ++i)
        expected.append(QString());
    QCOMPARE(column.rowCount(), expected.size());
    QCOMPARE(textsOf(column), expected);
    // Texts that fit in Latin-1 are read as such.
    QVERIFY(column.text(2).isLatin1());
    QVERIFY(!column.text(3).isLatin1());
    // Sealing may change how a block is stored but not what it reads, so the same list is compared
    // again.
    column.seal();
    QCOMPARE(textsOf(column), expected);
}

void TestCellColumn::repeatedTextsStoredOncePerBlock_data()
{
    QTest::addColumn<bool>("pooled");
    QTest::addColumn<bool>("once");
    QTest::newRow("least memory") << true << true;
    QTest::newRow("most speed") << false << false;
}

// The column is filled with two texts in turn, one of 40 characters and one of 10. Pooled, the
// block needs little more than those 50 characters; stored as they come, 5,000 copies of each make
// at least 250,000. The limit of 1,000 bytes lies far from both, so it tells the two ways apart
// without fixing the exact layout.
void TestCellColumn::repeatedTextsStoredOncePerBlock()
{
    QFETCH(bool, pooled);
    QFETCH(bool, once);
    const QString text(40, QLatin1Char('r'));
    CellColumn column;
    for (int r = 0; r < 10000; ++r)
        column.append(r % 2 ? text : QStringLiteral("other text"), pooled);
    // The byte count speaks of sharing within one block, so all 10,000 rows have to be in the same
    // one.
    QCOMPARE(column.blockCount(), 1);
    QCOMPARE(column.text(9999).toString(), text);
    QCOMPARE(bytesOf(column) < 1000, once);

    // Texts that hardly repeat are not looked up for long, and still read back.
    CellColumn distinct;
    // Multiples of 7919 are all different, so pooling finds nothing to share here.
    for (int r = 0; r < 10000; ++r)
        distinct.append(QString::number(r * 7919), pooled);
    for (int r = 0; r < 10000; r += 997)
        QCOMPARE(distinct.text(r).toString(), QString::number(r * 7919));
}

void TestCellColumn::writeToSharedColumnCopiesOneBlock()
{
    // An explicitly shared pointer does not copy on its own when written through. Without the
    // detach() below, copy and original would be the same column and the setText() would change
    // both.
    QExplicitlySharedDataPointer<CellColumn> original(new CellColumn);
    for (int r = 0; r < 2 * CellColumn::BlockRows + 5; ++r)
        original->append(QString::number(r), true);
    // Two full blocks and five rows in a third: one block before the written one, the written one,
    // and one after it.
    QCOMPARE(original->blockCount(), 3);
    QExplicitlySharedDataPointer<CellColumn> copy = original;
    copy.detach();
    copy->setText(CellColumn::BlockRows + 1, QStringLiteral("changed"), true);
    QCOMPARE(copy->text(CellColumn::BlockRows + 1).toString(), QStringLiteral("changed"));
    QCOMPARE(original->text(CellColumn::BlockRows + 1).toString(), QString::number(CellColumn::BlockRows + 1));
    // Equal pointers mean that the block is still shared. Only block 1, which holds the changed
    // row, may have been replaced in the copy.
    QCOMPARE(copy->block(0).get(), original->block(0).get());
    QVERIFY(copy->block(1).get() != original->block(1).get());
    QCOMPARE(copy->block(2).get(), original->block(2).get());
    // Appending to the copy leaves the original's last block alone.
    copy->append(QStringLiteral("more"), true);
    // The third block had room left when it was shared, so an append that wrote into it in place
    // would show up here as an extra row or a changed last text.
    QCOMPARE(original->rowCount(), 2 * CellColumn::BlockRows + 5);
    QCOMPARE(copy->text(copy->rowCount() - 1).toString(), QStringLiteral("more"));
    QCOMPARE(original->text(original->rowCount() - 1).toString(), QString::number(2 * CellColumn::BlockRows + 4));
}

// Overwrites all 1,000 cells 20 times with texts of 31 or 32 characters. If the old bytes were
// never given back, the block would hold about 20 times its first content, so the limit of four
// times allows some waste but requires that space is reclaimed along the way.
void TestCellColumn::rewritingCellsKeepsBlocksSmall()
{
    CellColumn column;
    for (int r = 0; r < 1000; ++r)
        column.append(QString(30, QLatin1Char('a')), false);
    const qsizetype before = bytesOf(column);
    for (int round = 0; round < 20; ++round) {
        for (int r = 0; r < 1000; ++r)
            column.setText(r, QString(30, QChar('a' + round % 3)) + QString::number(round), false);
    }
    // The last round is 19, and 19 % 3 is 1, so the cell holds 30 times 'b' followed by "19".
    QCOMPARE(column.text(999).toString(), QString(30, QChar('a' + 19 % 3)) + QString::number(19));
    QVERIFY2(bytesOf(column) < 4 * before, qPrintable(QString::number(bytesOf(column))));
    column.setText(5, QString(), false);
    QVERIFY(column.text(5).isEmpty());
}

void TestCellColumn::removeAndPrependAcrossBlocks_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::newRow("first row") << 0 << 1;
    QTest::newRow("inside a block") << 100 << 50;
    // Takes the last ten rows of the first block and the first ten of the second.
    QTest::newRow("across a boundary") << CellColumn::BlockRows - 10 << 20;
    // Takes the last row of the first block, the whole second block and the first row of the
    // third: 1 + BlockRows + 1 rows.
    QTest::newRow("a whole block and more") << CellColumn::BlockRows - 1 << CellColumn::BlockRows + 2;
    // The column has 2 * BlockRows + 100 rows, so this removes exactly the third block's rows and
    // ends on a boundary.
    QTest::newRow("the tail") << 2 * CellColumn::BlockRows << 100;
}

void TestCellColumn::removeAndPrependAcrossBlocks()
{
    QFETCH(int, first);
    QFETCH(int, count);
    CellColumn column;
    QStringList expected;
    // Every third row is "same", so the removed ranges hold pooled texts that other rows still use
    // as well as texts of their own.
    for (int r = 0; r < 2 * CellColumn::BlockRows + 100; ++r) {
        const QString text = r % 3 ? QString::number(r) : QStringLiteral("same");
        column.append(text, true);
        expected.append(text);
    }
    column.removeRows(first, count);
    expected.erase(expected.begin() + first, expected.begin() + first + count);
    // Prepending follows the removal, so it works on a first block that may have lost rows or all
    // but one of its neighbours' rows.
    column.prepend(QStringLiteral("top"));
    expected.prepend(QStringLiteral("top"));
    QCOMPARE(column.rowCount(), expected.size());
    QCOMPARE(textsOf(column), expected);
    column.append(QStringLiteral("end"), true);
    expected.append(QStringLiteral("end"));
    // Drops "end" and the two rows before it, so truncation cuts through what append() has just
    // written.
    column.truncate(expected.size() - 3);
    QCOMPARE(textsOf(column), expected.mid(0, expected.size() - 3));
}

void TestCellColumn::rowsOfAnotherColumn()
{
    CellColumn source;
    for (int r = 0; r < 3 * CellColumn::BlockRows; ++r)
        source.append(QString::number(r % 1000), true);
    CellColumn column;
    column.append(QStringLiteral("first"), true);
    // The column already has one row, so the source's rows land one place further on: source row r
    // is read at 1 + r.
    column.appendRows(source, 0, source.rowCount());
    // Adds source rows 5 to 14, which is why the last text of the column is "14".
    column.appendRows(source, 5, 10);
    QCOMPARE(column.rowCount(), 1 + source.rowCount() + 10);
    QCOMPARE(column.text(0).toString(), QStringLiteral("first"));
    for (int r = 0; r < source.rowCount(); r += 101)
        QCOMPARE(column.text(1 + r).toString(), QString::number(r % 1000));
    QCOMPARE(column.text(column.rowCount() - 1).toString(), QStringLiteral("14"));
    // Whole blocks are shared, not copied.
    bool shared = false;
    // Looks for the source's second block anywhere in the column rather than at a fixed index,
    // because the leading row and the way blocks are joined decide where it ends up.
    for (int b = 0; b < column.blockCount(); ++b)
        shared = shared || column.block(b).get() == source.block(1).get();
    QVERIFY(shared);
}

void TestCellColumn::growsFromOneRowPastABlock_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pooled");
    for (const QString &text : sampleTexts()) {
        // Names the table row by the start of the text. This only labels the test output; the full
        // text is passed on as data.
        const QByteArray name = text.left(12).toUtf8();
        QTest::newRow(("pooled " + name).constData()) << text << true;
        QTest::newRow(("as they come " + name).constData()) << text << false;
    }
}

// A column's first block is made for its first row and grows as rows come, up to
// a full block and on into the next.
void TestCellColumn::growsFromOneRowPastABlock()
{
    QFETCH(QString, text);
    QFETCH(bool, pooled);
    CellColumn column;
    column.append(text, pooled);
    QCOMPARE(column.text(0).toString(), text);
    // A column of one row costs one row's room, so that millions of them fit.
    if (!text.isEmpty()) {
        QCOMPARE(column.block(0)->capacity(), 1);
        // Beyond the bytes in use, the block of a single row may keep at most one spare byte.
        QVERIFY2(column.block(0)->byteCapacity() - column.block(0)->byteSize() <= 1,
                 qPrintable(QString::number(column.block(0)->byteCapacity())));
    }
    // Every row another text, every third the first one again, every seventh empty.
    const QStringList samples = sampleTexts();
    QStringList expected{text};
    for (int r = 1; r < CellColumn::BlockRows + 40; ++r) {
        // The first rule that fits wins: row 21 is divisible by 7 and by 3 and becomes empty, row
        // 3 repeats the first text, and row 1 gets "plain1". The number keeps the other rows from
        // being empty even where the sample is.
        const QString next = r % 7 == 0 ? QString()
            : r % 3 == 0                ? text
                                        : samples.at(r % samples.size()) + QString::number(r % 50);
        column.append(next, pooled);
        expected.append(next);
        // The block has to grow several times in its first rows, so the whole column is compared
        // after each of them. Doing so for all rows would take time that grows with the square of
        // their number.
        if (r < 20)
            QCOMPARE(textsOf(column), expected);
    }
    QCOMPARE(column.blockCount(), 2);
    // The first block is filled to the limit before a second one starts, which then holds the
    // remaining 40 rows.
    QCOMPARE(column.blockRows(0), CellColumn::BlockRows);
    QCOMPARE(textsOf(column), expected);
    column.seal();
    QCOMPARE(textsOf(column), expected);
}

void TestCellColumn::sharedColumnWritten_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("change");
    // One row, a few rows, one short of a full block, exactly full, and two full blocks with three
    // rows more. An append thus meets a last block with room, with room for one, and with none.
    const QList<int> sizes{1, 3, CellColumn::BlockRows - 1, CellColumn::BlockRows, 2 * CellColumn::BlockRows + 3};
    for (const int rows : sizes) {
        for (const char *change : {"set first", "set last", "append", "append empty", "prepend", "remove first",
                                   "remove last", "truncate to one"}) {
            QTest::addRow("%d rows, %s", rows, change) << rows << QString::fromLatin1(change);
        }
    }
}

// A copy shares the original's blocks; whatever it changes, the original reads as
// before, and the copy reads as changed through every block.
void TestCellColumn::sharedColumnWritten()
{
    QFETCH(int, rows);
    QFETCH(QString, change);
    const QStringList samples = sampleTexts();
    QExplicitlySharedDataPointer<CellColumn> original(new CellColumn);
    QStringList before;
    for (int r = 0; r < rows; ++r) {
        // Only rows with r % 8 equal to 3 or 7 take a sample, so the samples used are the one
        // beyond Latin-1 and the quoted one; the other rows are short numbers.
        const QString text = r % 4 == 3 ? samples.at(r % samples.size()) : QString::number(r);
        original->append(text, true);
        before.append(text);
    }
    // Sealed before it is copied, so the copy starts out sharing sealed blocks and has to cope
    // with them on its first change.
    original->seal();
    QExplicitlySharedDataPointer<CellColumn> copy = original;
    copy.detach();
    QStringList after = before;
    // 146 characters that do not fit in Latin-1, which go into blocks that may hold only short
    // Latin-1 numbers, as with one or three rows.
    const QString wide = QStringLiteral("Vukić ") + QString(140, QChar(0x0107));
    if (change == QLatin1String("set first")) {
        copy->setText(0, wide, true);
        after[0] = wide;
    } else if (change == QLatin1String("set last")) {
        copy->setText(rows - 1, QStringLiteral("x"), true);
        after[rows - 1] = QStringLiteral("x");
    } else if (change == QLatin1String("append")) {
        for (int i = 0; i < 3; ++i) {
            copy->append(wide, true);
            after.append(wide);
        }
    } else if (change == QLatin1String("append empty")) {
        // Whole blocks of empty cells, then a text after them.
        const int empty = 2 * CellColumn::BlockRows;
        copy->appendEmpty(empty);
        for (int i = 0; i < empty; ++i)
            after.append(QString());
        copy->append(QStringLiteral("after the empty ones"), true);
        after.append(QStringLiteral("after the empty ones"));
    } else if (change == QLatin1String("prepend")) {
        copy->prepend(wide);
        // The second prepend meets a first block that the first one has already changed for the
        // copy, so both the shared and the unshared case are run. "top" ends up before the wide
        // text.
        copy->prepend(QStringLiteral("top"));
        after.prepend(wide);
        after.prepend(QStringLiteral("top"));
    } else if (change == QLatin1String("remove first")) {
        // With a single row this leaves the copy empty, and the append further down then starts it
        // afresh.
        copy->removeRows(0, 1);
        after.removeFirst();
    } else if (change == QLatin1String("remove last")) {
        copy->removeRows(rows - 1, 1);
        after.removeLast();
    } else {
        copy->truncate(1);
        after = after.mid(0, 1);
    }
    QCOMPARE(copy->rowCount(), after.size());
    QCOMPARE(textsOf(*copy), after);
    QCOMPARE(textsOf(*original), before);
    // The copy goes on growing after the change.
    copy->append(QStringLiteral("more"), true);
    after.append(QStringLiteral("more"));
    QCOMPARE(textsOf(*copy), after);
    QCOMPARE(textsOf(*original), before);
}

void TestCellColumn::sealedBlockWritten_data()
{
    QTest::addColumn<int>("textSize");
    QTest::addColumn<QString>("change");
    for (const int textSize : {3, 40}) {
        for (const char *change : {"none", "set first", "set last", "set empty", "append", "append empty", "prepend",
                                   "remove some", "truncate", "rows of it"}) {
            QTest::addRow("texts of %d, %s", textSize, change) << textSize << QString::fromLatin1(change);
        }
    }
}

// A sealed block keeps its offsets in 16 bits when its texts fit in 64 KiB, wide
// texts among them: it reads back the same, and a column holding it alone changes
// and grows as with any other block.
void TestCellColumn::sealedBlockWritten()
{
    QFETCH(int, textSize);
    QFETCH(QString, change);
    const QStringList samples = sampleTexts();
    CellColumn column;
    QStringList expected;
    for (int r = 0; r < 3000; ++r) {
        // Every 50th row, from row 7 on, takes the next sample; the rest are numbers below 700
        // padded with zeros, such as "008" for row 8 at size 3. The numbers have at most three
        // digits, so textSize is their exact length.
        const QString text = r % 50 == 7 ? samples.at(r / 50 % samples.size())
                                         : QString::number(r % 700).rightJustified(textSize, QLatin1Char('0'));
        // Every third row is stored without pooling, so one block holds both kinds of entry.
        column.append(text, r % 3 != 0);
        expected.append(text);
    }
    column.seal();
    QCOMPARE(column.blockCount(), 1);
    // 700 short texts and a few long ones fit; 3,000 of 40 characters do not.
    QCOMPARE(column.block(0)->isNarrow(), textSize == 3);
    const QString wide = QStringLiteral("Vukić ") + QString(140, QChar(0x0107));
    if (change == QLatin1String("set first")) {
        column.setText(0, wide, true);
        expected[0] = wide;
    } else if (change == QLatin1String("set last")) {
        column.setText(2999, QStringLiteral("x"), false);
        expected[2999] = QStringLiteral("x");
    } else if (change == QLatin1String("set empty")) {
        // Row 8 holds a padded number, not a sample, so this really empties a filled cell.
        column.setText(8, QString(), true);
        expected[8] = QString();
    } else if (change == QLatin1String("append")) {
        column.append(wide, true);
        expected.append(wide);
    } else if (change == QLatin1String("append empty")) {
        column.appendEmpty(5);
        for (int i = 0; i < 5; ++i)
            expected.append(QString());
    } else if (change == QLatin1String("prepend")) {
        column.prepend(wide);
        expected.prepend(wide);
    } else if (change == QLatin1String("remove some")) {
        // Rows 100 to 1099 go, which leaves texts on both sides that must keep their places.
        column.removeRows(100, 1000);
        expected.erase(expected.begin() + 100, expected.begin() + 1100);
    } else if (change == QLatin1String("truncate")) {
        column.truncate(10);
        expected = expected.mid(0, 10);
    } else if (change == QLatin1String("rows of it")) {
        CellColumn other;
        other.append(QStringLiteral("first"), true);
        other.appendRows(column, 100, 2000);
        // Sealing the source again after its rows were taken must not disturb the other column,
        // which is read only afterwards.
        column.seal();
        QCOMPARE(textsOf(other), QStringList{QStringLiteral("first")} + expected.mid(100, 2000));
    }
    QCOMPARE(textsOf(column), expected);
    // The changed column must accept further rows and can be sealed a second time with the same
    // result.
    column.append(QStringLiteral("more"), true);
    expected.append(QStringLiteral("more"));
    QCOMPARE(textsOf(column), expected);
    column.seal();
    QCOMPARE(textsOf(column), expected);
}

// A column finds out whether its texts repeat; one told that they do not stores
// them as they come, and reads them back the same.
void TestCellColumn::poolingVerdicts()
{
    CellColumn repeating;
    CellColumn distinct;
    CellColumn told;
    // Called before the first append. The appends below still ask for pooling, but this column
    // ignores that and never judges its texts, so its verdict stays Unjudged although they repeat.
    told.stopPooling();
    QStringList expected;
    for (int r = 0; r < 3000; ++r) {
        repeating.append(QString::number(r % 10), true);
        distinct.append(QString::number(r * 7919), true);
        told.append(QString::number(r % 10), true);
        expected.append(QString::number(r % 10));
    }
    QCOMPARE(repeating.poolingVerdict(), CellColumn::Repeating);
    QCOMPARE(distinct.poolingVerdict(), CellColumn::Distinct);
    QCOMPARE(told.poolingVerdict(), CellColumn::Unjudged);
    // Ten different digits stored once each take well under 100 bytes, while 3,000 entries stored
    // one by one take at least two bytes each, or 6,000.
    QVERIFY(bytesOf(repeating) < 100);
    QVERIFY(bytesOf(told) >= 3000 * 2);
    QCOMPARE(textsOf(told), expected);
    QCOMPARE(textsOf(repeating), expected);
}

void TestCellColumn::emptyTextsOverEmptyCells_data()
{
    QTest::addColumn<bool>("pooled");
    QTest::newRow("pooled") << true;
    QTest::newRow("as they come") << false;
}

// Empty cells never written (a null block) and written empty (a real block) read
// as one text, also against texts with no storage at all; writing such a text
// over an empty cell changes nothing, so it copies no shared block.
void TestCellColumn::emptyTextsOverEmptyCells()
{
    QFETCH(bool, pooled);
    CellColumn blank;
    blank.appendEmpty(3);
    QVERIFY(!blank.block(0));
    CellColumn written;
    written.append(QString(), pooled);
    written.append(CellText(), pooled);
    written.append(QStringLiteral("x"), pooled);
    // Row 2 has held "x", so it is a cell emptied after the fact, unlike rows 0 and 1, which were
    // empty from the start.
    written.setText(2, CellText(), pooled);
    QVERIFY(written.block(0));

    // Never written to, so its block pointer is the one shared at the time of copying and serves
    // as the reference for rewritten below.
    const CellColumn copy(written);
    CellColumn rewritten(written);
    for (int r = 0; r < 3; ++r) {
        QVERIFY(written.text(r).isEmpty());
        QVERIFY(blank.text(r) == written.text(r));
        QVERIFY(written.text(r) == CellText(QString()));
        QVERIFY(CellColumn(blank).text(r) == blank.text(r));
        // Writes an empty text over an empty cell, in a shared block here and in a null block on
        // the next line. Neither may create a block, as the pointer checks after the loop confirm.
        rewritten.setText(r, QString(), pooled);
        blank.setText(r, CellText(), pooled);
    }
    QCOMPARE(rewritten.block(0).get(), copy.block(0).get());
    QVERIFY(!blank.block(0));
}

// Runs the tests under a QCoreApplication, without a GUI. The moc output is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestCellColumn)
#include "tst_cellcolumn.moc"
