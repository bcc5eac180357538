/*
 * Checks how a table model presents a result dataset: text, alignment, colours, tool tips,
 * navigation between cells, drill-down and row counts. Most tests build small datasets on the
 * stack, or a node that owns one, hand pointers to the model and then query it through Qt's roles.
 * The model holds no snapshot of the table: several tests resize the dataset or change the node's
 * status behind its back and expect the next query to reflect that. The last two tests cover
 * attaching a long table in two steps, where the rest of the rows arrives through the event loop,
 * so they have to let events run before checking the outcome.
 */
#include "analysisfixture.h"

#include "analysis/datatablemodel.h"
#include "analysis/datatableview.h"
#include "analysis/drilldowndialog.h"
#include "tests/settings/testsettings.h"
#include "tests/support/scripteddialogs.h"

#include <QBrush>
#include <QHeaderView>
#include <QtTest>

#include <memory>

namespace {
// An invalid variant yields a default brush, whose colour is black rather than an invalid colour.
// Tests for "no background" therefore check isValid() on the variant itself and don't go through
// this helper.
QColor background(const QVariant &value)
{
    return value.value<QBrush>().color();
}

// The source an item's result is compared with, and a result with one changed
// cell (0, 0) and a row (3) that the source lacks.
Dataset sourceTable()
{
    return makeTable({"Name", "Amount", "Code"}, {{"abd", "12.5", "x"}, {"same", "$3", "y"}, {"b", "7", "12a"}});
}

Dataset resultTable()
{
    return makeTable({"Name", "Amount", "Code"},
                     {{"abc", "12.5", "x"}, {"same", "$3", "y"}, {"b", "7", "12a"}, {"new", "1", "z"}});
}
}

class TestDataTableModel : public QObject
{
    Q_OBJECT

private slots:
    void displayShowsCellsAndWhitespace();
    void alignmentFollowsColumnType_data();
    void alignmentFollowsColumnType();
    void changedCellsAgainstSource();
    void verificationColoursTakePrecedence();
    void compareMarksAndHighlights();
    void countsFollowItemStateAndSize();
    void changeNavigation();
    void lookupsOutsideAShrunkTableAreEmpty();
    void drilldownNeedsSupportSourceAndRows();
    void largeTablesAreAttachedInTwoSteps_data();
    void largeTablesAreAttachedInTwoSteps();
    void pendingRowsSurviveResetShrinkAndDeletion();

private:
    // Being a member, it is constructed before the first test function runs and lasts until the
    // last one has finished, so all tests share it.
    TestSettings m_settings;
};

void TestDataTableModel::displayShowsCellsAndWhitespace()
{
    Dataset table = makeTable({"A b"}, {{"x y\t"}});
    DataTableModel model(nullptr, &table, nullptr, nullptr);
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("x y\t"));
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("A b"));
    QCOMPARE(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("A b (column 1)"));

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setShowWhitespace(true);
    // Setting the value it already has must not reset the model again, so two calls give one
    // modelReset.
    model.setShowWhitespace(true);
    QCOMPARE(resets.count(), 1);
    // A space is drawn as a middle dot and a tab as an arrow. This affects display and headers
    // only: cellText() below still returns the raw text, so code that needs real values must use
    // it and not the display role.
    QCOMPARE(model.data(model.index(0, 0)).toString(), QString::fromUtf8("x\u00b7y\u2192"));
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("A\u00b7b"));
    QCOMPARE(model.cellText(0, 0), QStringLiteral("x y\t"));

    // The drill-down dialog labels rows with their source numbers.
    model.setRowHeaderLabels({"7"});
    QCOMPARE(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("7"));
}

// A column is right-aligned when all its non-empty cells are numeric, with "$3" counting as a
// number. A single text such as "12a" turns the whole column left, and so does a column with no
// values at all.
void TestDataTableModel::alignmentFollowsColumnType_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("right");
    QTest::newRow("decimals") << QStringList{"12.5", "-3"} << true;
    QTest::newRow("currency") << QStringList{"$3", "4"} << true;
    QTest::newRow("empty cells ignored") << QStringList{"", "5", ""} << true;
    QTest::newRow("one text makes text") << QStringList{"1", "12a"} << false;
    QTest::newRow("text") << QStringList{"abc"} << false;
    QTest::newRow("all empty") << QStringList{"", ""} << false;
}

void TestDataTableModel::alignmentFollowsColumnType()
{
    QFETCH(QStringList, values);
    QFETCH(bool, right);
    Dataset table;
    table.setColumnCount(1);
    for (const QString &value : values)
        table.appendRow({value}, false);
    DataTableModel model(nullptr, &table, nullptr, nullptr);
    // Vertical centring is expected in both cases, so the model has to return the combined flags
    // and not just the horizontal part.
    const Qt::Alignment expected = (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    // Each row is checked, including the empty ones, because the alignment belongs to the column
    // and must not vary with the cell.
    for (int r = 0; r < values.size(); ++r)
        QCOMPARE(Qt::Alignment(model.data(model.index(r, 0), Qt::TextAlignmentRole).toInt()), expected);
}

void TestDataTableModel::changedCellsAgainstSource()
{
    Dataset source = sourceTable();
    Dataset result = resultTable();
    DataTableModel model(nullptr, &result, nullptr, &source);
    const QColor changed = model.changedDataColor();
    QVERIFY(changed.isValid());

    // Off: no colours, tool tips show the text.
    QVERIFY(!model.data(model.index(0, 0), Qt::BackgroundRole).isValid());
    QCOMPARE(model.data(model.index(0, 0), Qt::ToolTipRole).toString(), QStringLiteral("abc"));

    // Turning changes on replaces the plain tool tip: a changed cell now shows old and new text,
    // and an unchanged one has no tool tip at all.
    model.setShowChanges(true);
    QCOMPARE(background(model.data(model.index(0, 0), Qt::BackgroundRole)), changed);
    QCOMPARE(model.data(model.index(0, 0), Qt::ToolTipRole).toString(), QStringLiteral("'abd' -> 'abc'"));
    QVERIFY(!model.data(model.index(1, 0), Qt::BackgroundRole).isValid());
    QVERIFY(!model.data(model.index(1, 0), Qt::ToolTipRole).isValid());
    // A row the source lacks: its cells are not changes, its header is marked.
    QVERIFY(!model.data(model.index(3, 0), Qt::BackgroundRole).isValid());
    QVERIFY(!model.data(model.index(3, 0), Qt::ToolTipRole).isValid());
    QCOMPARE(background(model.headerData(3, Qt::Vertical, Qt::BackgroundRole)), changed);
    // Row 0 is marked because one of its cells differs ("abd" became "abc"), while row 3 above is
    // marked because it has no counterpart in the source.
    QCOMPARE(background(model.headerData(0, Qt::Vertical, Qt::BackgroundRole)), changed);
    QVERIFY(!model.headerData(1, Qt::Vertical, Qt::BackgroundRole).isValid());

    // Columns are compared whole: equal only with the same rows.
    Dataset sameRows = sourceTable();
    // This table has the source's three rows and one edit in column 0, so only that column's
    // header may be coloured.
    sameRows.setCell(RowIndex(0), ColumnIndex(0), QStringLiteral("abc"));
    DataTableModel columns(nullptr, &sameRows, nullptr, &source);
    columns.setShowChanges(true);
    QCOMPARE(background(columns.headerData(0, Qt::Horizontal, Qt::BackgroundRole)), changed);
    QVERIFY(!columns.headerData(1, Qt::Horizontal, Qt::BackgroundRole).isValid());
    // The first three values of column 1 equal the source's, but the result has a fourth row, so
    // the column as a whole counts as changed.
    QCOMPARE(background(model.headerData(1, Qt::Horizontal, Qt::BackgroundRole)), changed);
}

void TestDataTableModel::verificationColoursTakePrecedence()
{
    Dataset source = sourceTable();
    Dataset result = resultTable();
    // The last argument is the severity: 2 comes out in the error colour, 1 in the warning colour
    // and 0 in the info colour. The three failures sit in different rows and columns, so each
    // header sees just one of them.
    result.addCellRuleFailure(RowIndex(0), ColumnIndex(0), 1, 2);
    result.addCellRuleFailure(RowIndex(1), ColumnIndex(1), 1, 1);
    result.addCellRuleFailure(RowIndex(2), ColumnIndex(2), 1, 0);
    std::unique_ptr<TransformNode> node(resultNode<TransformType::Verify>(result));
    DataTableModel model(nullptr, node->dataset(), node.get(), &source);
    QVERIFY(model.hasVerifyMarks());
    QVERIFY(!model.hasDrilldown());
    // Both kinds of colouring are on at once. Cell (0, 0) is a change as well as an error, which
    // makes it the cell that shows which one wins.
    model.setShowChanges(true);
    model.setShowVerifyColors(true);

    QCOMPARE(background(model.data(model.index(0, 0), Qt::BackgroundRole)), model.verifyErrorColor());
    QCOMPARE(background(model.data(model.index(1, 1), Qt::BackgroundRole)), model.verifyWarningColor());
    QCOMPARE(background(model.data(model.index(2, 2), Qt::BackgroundRole)), model.verifyInfoColor());
    // Row 1 does have a failure, but in column 1. A failure colours its own cell and the headers,
    // not its neighbours.
    QVERIFY(!model.data(model.index(1, 0), Qt::BackgroundRole).isValid());
    // The tool tip follows the same precedence: it shows the failure text instead of 'abd' ->
    // 'abc'.
    QCOMPARE(model.data(model.index(0, 0), Qt::ToolTipRole).toString(),
             node->dataset()->verifyFailureText(RowIndex(0), ColumnIndex(0), 256));
    QCOMPARE(background(model.headerData(0, Qt::Horizontal, Qt::BackgroundRole)), model.verifyErrorColor());
    QCOMPARE(background(model.headerData(1, Qt::Vertical, Qt::BackgroundRole)), model.verifyWarningColor());

    // Without results the change colours apply as if verification colours were off.
    Dataset plain = resultTable();
    DataTableModel noResults(nullptr, &plain, nullptr, &source);
    noResults.setShowChanges(true);
    noResults.setShowVerifyColors(true);
    QCOMPARE(background(noResults.data(noResults.index(0, 0), Qt::BackgroundRole)), noResults.changedDataColor());
}

void TestDataTableModel::compareMarksAndHighlights()
{
    Dataset table;
    table.resize(8, 3);
    DataTableModel model(nullptr, &table, nullptr, nullptr);
    const QColor changed = model.changedDataColor();

    // Column -1 marks the whole row. The two cells of row 5 are marked in reverse column order on
    // purpose, since navigation must go by position and not by the order of the calls.
    model.markCell(3, -1);
    model.markCell(5, 2);
    model.markCell(5, 0);
    for (int c = 0; c < 3; ++c) {
        QCOMPARE(background(model.data(model.index(3, c), Qt::BackgroundRole)), changed);
        // Column 1 has no mark of its own; its header is coloured only through the whole-row mark
        // on row 3.
        QCOMPARE(background(model.headerData(c, Qt::Horizontal, Qt::BackgroundRole)), changed);
    }
    QVERIFY(!model.data(model.index(5, 1), Qt::BackgroundRole).isValid());
    QCOMPARE(background(model.headerData(5, Qt::Vertical, Qt::BackgroundRole)), changed);
    QVERIFY(!model.headerData(4, Qt::Vertical, Qt::BackgroundRole).isValid());

    // A whole-row mark is one stop, not one per column: going forward from (3, 0) skips (3, 1) and
    // (3, 2) and lands on (5, 0).
    QCOMPARE(model.nextMarkedCell(model.index(3, 0)), model.index(5, 0));
    QCOMPARE(model.nextMarkedCell(model.index(5, 0)), model.index(5, 2));
    QCOMPARE(model.nextMarkedCell(model.index(5, 2)), QModelIndex());
    QCOMPARE(model.previousMarkedCell(model.index(5, 2)), model.index(5, 0));
    // Coming from below, the marked row is entered at its last column, so the result is (3, 2) and
    // not (3, 0).
    QCOMPARE(model.previousMarkedCell(model.index(5, 0)), model.index(3, 2));
    // An invalid index means "start from the outside": backward searches begin after the last cell
    // and forward ones before the first.
    QCOMPARE(model.previousMarkedRow(QModelIndex()), model.index(5, 2));
    QCOMPARE(model.previousMarkedRow(model.index(5, 0)), model.index(3, 2));
    QCOMPARE(model.nextMarkedRow(QModelIndex()), model.index(3, 0));
    model.clearCellMarks();
    QVERIFY(!model.data(model.index(3, 0), Qt::BackgroundRole).isValid());

    model.setHatchedRows({1});
    QCOMPARE(model.data(model.index(1, 0), Qt::BackgroundRole).value<QBrush>().style(), Qt::BDiagPattern);
    model.clearHatchedRows();

    model.setHighlightedRows({2, 6}, Qt::red, Qt::yellow);
    QCOMPARE(background(model.data(model.index(2, 1), Qt::BackgroundRole)), QColor(Qt::yellow));
    QCOMPARE(model.data(model.index(2, 1), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    // The search goes by row, so starting in column 1 still gives column 0 of the next highlighted
    // row.
    QCOMPARE(model.nextHighlightedRow(model.index(2, 1)), model.index(6, 0));
    QCOMPARE(model.previousHighlightedRow(QModelIndex()), model.index(6, 0));
    // Showing changes takes over the background, so the yellow goes although this model has no
    // source and nothing differs. The highlight's text colour stays.
    model.setShowChanges(true);
    QVERIFY(!model.data(model.index(2, 1), Qt::BackgroundRole).isValid());
    QCOMPARE(model.data(model.index(2, 1), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
}

void TestDataTableModel::countsFollowItemStateAndSize()
{
    std::unique_ptr<TransformNode> node(resultNode<TransformType::Sort>(resultTable()));
    DataTableModel model(nullptr, node->dataset(), node.get(), nullptr);
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.columnCount(), 3);
    // No reset is sent here. The model has to read the node's state on every count, giving an
    // empty table while the node is stale or processing, but keeping the rows after an error.
    node->setStatus(Node::Stale, false);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);
    QCOMPARE(model.nodeState(), int(Node::Stale));
    node->setStatus(Node::Processing, false);
    QCOMPARE(model.rowCount(), 0);
    node->setStatus(Node::Error, false);
    QCOMPARE(model.rowCount(), 4);

    Dataset wide;
    // The limit is inclusive: exactly MaxColumns columns are shown, and one more makes both counts
    // drop to 0 and leaves only the message.
    wide.resize(1, DataTableModel::MaxColumns);
    DataTableModel widest(nullptr, &wide, nullptr, nullptr);
    QCOMPARE(widest.columnCount(), DataTableModel::MaxColumns);
    QVERIFY(!widest.isTooLarge());
    wide.addColumn();
    QVERIFY(widest.isTooLarge());
    QCOMPARE(widest.columnCount(), 0);
    QCOMPARE(widest.rowCount(), 0);
    QCOMPARE(widest.tooLargeText(),
             QStringLiteral("100,001 cols x 1 rows is too big to display\n\nUse a 'Remove Cols' transform to reduce "
                            "to <=100,000 columns"));
}

// Only (0, 0) ("1" to "x") and (1, 1) ("4" to "y") differ. The search visits them in row order and
// returns an invalid index past either end instead of wrapping round.
void TestDataTableModel::changeNavigation()
{
    Dataset source = makeTable({"a", "b"}, {{"1", "2"}, {"3", "4"}});
    Dataset result = makeTable({"a", "b"}, {{"x", "2"}, {"3", "y"}});
    DataTableModel model(nullptr, &result, nullptr, &source);
    QCOMPARE(model.nextChange(QModelIndex()), model.index(0, 0));
    QCOMPARE(model.nextChange(model.index(0, 0)), model.index(1, 1));
    QCOMPARE(model.nextChange(model.index(1, 1)), QModelIndex());
    QCOMPARE(model.previousChange(QModelIndex()), model.index(1, 1));
    QCOMPARE(model.previousChange(model.index(1, 1)), model.index(0, 0));
    QCOMPARE(model.previousChange(model.index(0, 0)), QModelIndex());

    DataTableModel withoutSource(nullptr, &result, nullptr, nullptr);
    QCOMPARE(withoutSource.nextChange(QModelIndex()), QModelIndex());
}

void TestDataTableModel::lookupsOutsideAShrunkTableAreEmpty()
{
    Dataset source = sourceTable();
    Dataset result = resultTable();
    DataTableModel model(nullptr, &result, nullptr, &source);
    model.setShowChanges(true);
    model.markCell(3, -1);
    model.setHighlightedRows({3}, Qt::red, Qt::yellow);
    // Taken while the table is still 4 x 3, this index keeps pointing at (3, 2) after the shrink
    // to 1 x 1, as an index held by a view would.
    const QModelIndex last = model.index(3, 2);
    QVERIFY(last.isValid());

    // A re-run shrinks the table before the view hears of it.
    result.setRowCount(1);
    result.setColumnCount(1);
    for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::BackgroundRole), int(Qt::TextAlignmentRole)})
        QVERIFY2(!model.data(last, role).isValid(), qPrintable(QString::number(role)));
    QCOMPARE(model.cellText(3, 2), QString());
    QCOMPARE(model.cellText(-1, 0), QString());
    QVERIFY(!model.headerData(3, Qt::Vertical, Qt::BackgroundRole).isValid());
    QVERIFY(!model.headerData(2, Qt::Horizontal, Qt::BackgroundRole).isValid());
    QCOMPARE(model.nextChange(last), QModelIndex());
    // The search backwards starts outside the table but must still find the remaining cell, where
    // "abc" differs from the source's "abd".
    QCOMPARE(model.previousChange(last), model.cellIndex(0, 0));
    QVERIFY(!model.columnContains(2, QStringLiteral("z"), Qt::CaseSensitive));
    QVERIFY(!model.rowContains(3, QStringLiteral("z"), Qt::CaseSensitive));
}

void TestDataTableModel::drilldownNeedsSupportSourceAndRows()
{
    Dataset source = makeTable({"k", "v"}, {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}});
    Dataset counts = makeTable({"k", "count"}, {{"x", "3"}, {"y", "0"}});
    // Source rows 3, 1 and a row 9 that the source does not have (any more).
    counts.addDrilldownRows(RowIndex(0), ColumnIndex(-1), {RowIndex(3), RowIndex(9), RowIndex(1)});
    std::unique_ptr<TransformNode> node(resultNode<TransformType::Count>(counts));
    DataTableModel model(nullptr, node->dataset(), node.get(), &source);
    QVERIFY(model.hasDrilldown());
    QVERIFY(model.canDrilldown(model.index(0, 1)));
    QVERIFY(!model.canDrilldown(model.index(1, 1)));
    QVERIFY(!model.canDrilldown(QModelIndex()));
    DataTableModel noSource(nullptr, node->dataset(), node.get(), nullptr);
    QVERIFY(!noSource.canDrilldown(noSource.index(0, 1)));
    // The same data, drill-down rows included, but under a transform type that doesn't support
    // drill-down: having the rows is not enough.
    std::unique_ptr<TransformNode> sorted(resultNode<TransformType::Sort>(counts));
    DataTableModel unsupported(nullptr, sorted->dataset(), sorted.get(), &source);
    QVERIFY(!unsupported.canDrilldown(unsupported.index(0, 1)));

    ScriptedDialogs dialogs;
    QStringList labels;
    QStringList keys;
    // Labels and keys are copied while the dialog is up, because its table belongs to the dialog.
    // The cast relies on drilldown() opening no other kind of dialog, which the check on the
    // dialog names confirms.
    dialogs.handleDialog([&](QDialog *dialog) {
        const DataTableModel *shown = static_cast<DrilldownDialog *>(dialog)->tableView()->dataModel();
        for (int r = 0; r < shown->rowCount(); ++r) {
            labels.append(shown->headerData(r, Qt::Vertical).toString());
            keys.append(shown->cellText(r, 0));
        }
        return int(QDialog::Accepted);
    });
    model.drilldown(model.index(0, 0), nullptr);
    QCOMPARE(dialogs.dialogs(), QStringList{"DrilldownDialog"});
    // Each label names the source row beside it; the missing row left no label.
    QCOMPARE(labels, (QStringList{"2", "4"}));
    QCOMPARE(keys, (QStringList{"b", "d"}));

    unsupported.drilldown(unsupported.index(0, 0), nullptr);
    QCOMPARE(dialogs.dialogs().size(), 1);
}

// The first step shows the smaller of the table's rows and the step size, and a step size of 0
// means that all rows are attached at once.
void TestDataTableModel::largeTablesAreAttachedInTwoSteps_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("firstStepRows");
    QTest::addColumn<int>("firstCount");
    QTest::newRow("above the first step") << 12 << 5 << 5;
    QTest::newRow("exactly the first step") << 5 << 5 << 5;
    QTest::newRow("below the first step") << 3 << 5 << 3;
    QTest::newRow("one step asked for") << 12 << 0 << 12;
}

void TestDataTableModel::largeTablesAreAttachedInTwoSteps()
{
    QFETCH(int, rows);
    QFETCH(int, firstStepRows);
    QFETCH(int, firstCount);
    Dataset table;
    table.resize(rows, 2);
    for (int r = 0; r < rows; ++r)
        table.setCell(RowIndex(r), ColumnIndex(0), QString::number(r));
    DataTableModel model(nullptr, &table, nullptr, nullptr, firstStepRows);
    // The marked cell lies in the last row, which is still held back in the first case, so the
    // lookups below have to go by the table and not by rowCount().
    model.markCell(rows - 1, 1);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    QCOMPARE(model.rowCount(), firstCount);
    QCOMPARE(model.tableRowCount(), rows);
    QCOMPARE(model.hasPendingRows(), firstCount < rows);
    // Lookups reach every row of the table from the start.
    QCOMPARE(model.cellText(rows - 1, 0), QString::number(rows - 1));
    QCOMPARE(model.nextMarkedRow(QModelIndex()).row(), rows - 1);

    model.attachRemainingRowsSoon();
    // The request is only queued, so the count must not move until control returns to the event
    // loop, which QTRY_COMPARE runs.
    QCOMPARE(model.rowCount(), firstCount);
    QTRY_COMPARE(model.rowCount(), rows);
    QVERIFY(!model.hasPendingRows());
    if (firstCount < rows) {
        QCOMPARE(inserted.count(), 1);
        // The arguments of rowsInserted are parent, first and last row, both inclusive: for 12
        // rows with a first step of 5 that is 5 and 11.
        QCOMPARE(inserted.first().at(1).toInt(), firstCount);
        QCOMPARE(inserted.first().at(2).toInt(), rows - 1);
    } else {
        QCOMPARE(inserted.count(), 0);
    }

    // A reset holds the rest back again.
    model.reset();
    QCOMPARE(model.rowCount(), firstCount);
}

void TestDataTableModel::pendingRowsSurviveResetShrinkAndDeletion()
{
    Dataset table;
    table.resize(12, 2);
    std::unique_ptr<TransformNode> node(resultNode<TransformType::Sort>(table));
    Dataset *shown = node->dataset();
    DataTableModel model(nullptr, shown, node.get(), nullptr, 5);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    // An attachment queued before a reset is dropped: the new table waits for its
    // own first paint.
    model.attachRemainingRowsSoon();
    model.reset();
    // Events are processed twice so that a leftover attachment would get its chance to run, even
    // if it took a second pass. The count has to stay at the first step.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(model.rowCount(), 5);
    QVERIFY(model.hasPendingRows());

    // The table shrank, still above the first step: the rows it has now are appended.
    shown->resize(8, 2);
    model.attachRemainingRows();
    QCOMPARE(model.rowCount(), 8);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.first().at(2).toInt(), 7);

    // Shrunk below the first step, or gone stale: nothing to append.
    shown->resize(12, 2);
    model.reset();
    // With 3 rows left and 5 already announced there is nothing to insert. The pending state must
    // still end, and the insertion count stays at 1 to the end of the test.
    shown->resize(3, 2);
    model.attachRemainingRows();
    QVERIFY(!model.hasPendingRows());
    QCOMPARE(model.rowCount(), 3);
    shown->resize(12, 2);
    model.reset();
    node->setStatus(Node::Stale, false);
    model.attachRemainingRows();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(inserted.count(), 1);

    // A model deleted with its attachment queued.
    auto *gone = new DataTableModel(nullptr, &table, nullptr, nullptr, 5);
    gone->attachRemainingRowsSoon();
    delete gone;
    // There is no value to compare here: the test passes if running the event loop after the
    // delete doesn't touch the deleted model.
    QCoreApplication::processEvents();
}

// The class is declared in a source file, so its moc output has to be included below, after the
// class definition.
QTEST_MAIN(TestDataTableModel)
#include "tst_datatablemodel.moc"
