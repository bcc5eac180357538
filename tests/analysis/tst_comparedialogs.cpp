/*
 * Compares small tables in the dialogs for whole datasets and for headers and checks the texts,
 * marks, counts and scrolling they show. Each table sits in a node at a chosen position, the
 * dialog gets plain pointers to the nodes, and the position decides which one goes left. The way
 * of comparing is put into the settings before a dialog is made. The free functions read rows,
 * colours and hatching back as short texts, so that an expected table can be written in one line.
 * They recognise a difference by the colour that init() stores for each case.
 */
#include "analysisfixture.h"

#include "analysis/analysisactions.h"
#include "analysis/comparedatasetsdialog.h"
#include "analysis/compareheadersdialog.h"
#include "analysis/datatablemodel.h"
#include "analysis/datatableview.h"
#include "graph/graphscene.h"
#include "tests/settings/testsettings.h"
#include "tests/support/scripteddialogs.h"
#include "widgets/tablewidgetwithborders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
// Stored in the settings by init() and looked for by solidCells(), so a dialog that used a colour
// of its own would fail.
const QColor ChosenColor(0x12, 0x80, 0x40);

// An up-to-date item at that place holding the table.
std::unique_ptr<TransformNode> itemAt(const Dataset &table, double x, double y)
{
    // The caller owns the node and keeps it alive longer than a dialog made from it. The position
    // matters only where a dialog has to choose its sides or a scene holds the items.
    std::unique_ptr<TransformNode> node(resultNode<TransformType::Sort>(table));
    node->setPos(x, y);
    return node;
}

// Each row of the model's table as its cells joined by "|", "~" standing for a
// hatched (one-sided) row.
QStringList rowsOf(const DataTableModel *model)
{
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells.append(model->cellText(r, c));
        // Column 0 is taken to speak for the whole row, since a one-sided row is hatched from end
        // to end. A cell without a background gives a default brush, which has no pattern.
        const QBrush background = model->data(model->index(r, 0), Qt::BackgroundRole).value<QBrush>();
        rows.append(background.style() == Qt::BDiagPattern ? QStringLiteral("~") : cells.join(QLatin1Char('|')));
    }
    return rows;
}

// "r,c" of every cell with the solid difference colour.
QStringList solidCells(const DataTableModel *model)
{
    QStringList cells;
    for (int r = 0; r < model->rowCount(); ++r) {
        for (int c = 0; c < model->columnCount(); ++c) {
            const QBrush brush = model->data(model->index(r, c), Qt::BackgroundRole).value<QBrush>();
            // Both the pattern and the colour must fit, so hatched cells are left out here and
            // appear as "~" in rowsOf().
            if (brush.style() == Qt::SolidPattern && brush.color() == ChosenColor)
                cells.append(QStringLiteral("%1,%2").arg(r).arg(c));
        }
    }
    return cells;
}

QString labelText(const QObject *dialog, const char *name)
{
    // The counts are read as the label shows them, so the cases compare them as texts.
    return child<QLabel>(dialog, name)->text();
}

QList<Node *> pair(const std::unique_ptr<TransformNode> &a, const std::unique_ptr<TransformNode> &b)
{
    // Passes on plain pointers without giving up ownership. The order is the one the dialog
    // receives, which need not be the order of its sides.
    return {a.get(), b.get()};
}

// The header comparison as "cell|cell|..." per row, a "*" in front of a
// coloured row, and the hatched cells' texts replaced by "~".
QStringList headerRows(const TableWidgetWithBorders *table)
{
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        bool coloured = false;
        for (int c = 0; c < table->columnCount(); ++c) {
            const QTableWidgetItem *item = table->item(r, c);
            const Qt::BrushStyle style = item ? item->background().style() : Qt::NoBrush;
            // Hatching counts as a mark too, so a row with a missing name gets the star even if
            // its other cells have no background. The row "*4|~|d" is such a case.
            coloured = coloured || style != Qt::NoBrush;
            cells.append(style == Qt::BDiagPattern ? QStringLiteral("~") : item ? item->text() : QString());
        }
        rows.append((coloured ? QStringLiteral("*") : QString()) + cells.join(QLatin1Char('|')));
    }
    return rows;
}
}

// Cases that compare by key columns or by index set this themselves; without that, the comparison
// goes by row numbers, or by names for headers.
class TestCompareDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void rowNumbersMarkDifferencesAndMissingRows();
    void keyColumnsPairOccurrences();
    void keysMatchWithoutCaseButCellsCompareExactly();
    void sortedKeysOrderNumbersAsNumbers();
    void headerAndWidthDifferencesMarkColumns();
    void sidesFollowThePositionsAndSwap();
    void stepsFromDifferenceToDifference();
    void stepButtonsFollowTheCurrentCellWithinItsRow();
    void keyChoosersShowTheirColumns_data();
    void keyChoosersShowTheirColumns();
    void scrollingTogetherFollowsTheShare();

    void headersComparedByNameAndIndex_data();
    void headersComparedByNameAndIndex();
    void headerFilterAndWideComparisons();
    void headingsNamingTheItemsAreShownWhole();

    void dialogsOpenForUpToDateSelections();

private:
    // Holds the settings of the running case; the dialogs take their way of comparing and their
    // colour from there.
    std::unique_ptr<TestSettings> m_settings;
};

void TestCompareDialogs::init()
{
    // The store of the previous case goes first, so that the new one stays registered.
    m_settings.reset();
    m_settings = std::make_unique<TestSettings>();
    // Done after the new store exists, since the colour set in the previous one went away with it.
    m_settings->store()->setChangedDataColor(ChosenColor);
}

void TestCompareDialogs::rowNumbersMarkDifferencesAndMissingRows()
{
    const auto left = itemAt(makeTable({"A", "B"}, {{"1", "x"}, {"2", "y"}, {"3", "z"}}), 0, 0);
    const auto right = itemAt(makeTable({"A", "B"}, {{"1", "x"}, {"2", "Y"}, {"3", "z"}, {"4", "w"}, {"5", "v"}}),
                              200, 0);
    // The nodes are passed right before left on purpose: the sides come from the x positions 0 and
    // 200, not from this order.
    CompareDatasetsDialog dialog(nullptr, pair(right, left));
    const DataTableModel *leftModel = dialog.leftView()->dataModel();
    const DataTableModel *rightModel = dialog.rightView()->dataModel();
    // The shorter side is filled up to five rows, so that equal row numbers stand at the same
    // height on both sides.
    QCOMPARE(rowsOf(leftModel), (QStringList{"1|x", "2|y", "3|z", "~", "~"}));
    QCOMPARE(rowsOf(rightModel), (QStringList{"1|x", "2|Y", "3|z", "4|w", "5|v"}));
    QCOMPARE(solidCells(leftModel), (QStringList{"1,1"}));
    // The right side has the content of the one-sided rows in solid colour, while the left shows
    // only hatching for them. In row 1 just the letter case differs, and that is enough.
    QCOMPARE(solidCells(rightModel), (QStringList{"1,1", "3,0", "3,1", "4,0", "4,1"}));
    // Rows on one side only make every column a column difference.
    QCOMPARE(labelText(&dialog, "m_numRowDifferencesLabel"), QStringLiteral("3"));
    QCOMPARE(labelText(&dialog, "m_numColDifferencesLabel"), QStringLiteral("2"));
    // The item's name and the size text stand together in the label, the size being taken from the
    // node itself.
    QCOMPARE(labelText(&dialog, "m_leftItemLabel"), QStringLiteral("'Sort' %1").arg(left->sizeText()));
}

void TestCompareDialogs::keyColumnsPairOccurrences()
{
    const auto left = itemAt(makeTable({"Key", "V"}, {{"a", "1"}, {"b", "2"}, {"a", "3"}}), 0, 0);
    const auto right = itemAt(makeTable({"Id", "V"}, {{"c", "9"}, {"a", "1"}}), 200, 0);
    // Chooses the comparison by key columns; the keys themselves are picked in the dialog.
    m_settings->store()->setCompareDataByIndex(1);
    CompareDatasetsDialog dialog(nullptr, pair(left, right));
    // Before both key columns are chosen there is nothing to compare.
    QCOMPARE(dialog.leftView()->dataModel()->rowCount(), 0);
    QCOMPARE(labelText(&dialog, "m_numRowDifferencesLabel"), QStringLiteral("0"));
    // Entry 0 stands for no column, so entry 1 is the first column of the table. Both sides need a
    // choice before rows appear.
    child<QComboBox>(&dialog, "m_leftKeyComboBox")->setCurrentIndex(1);
    child<QComboBox>(&dialog, "m_rightKeyComboBox")->setCurrentIndex(1);

    // The first a meets the first a; the second a and b face gaps; c is on the right only.
    QCOMPARE(rowsOf(dialog.leftView()->dataModel()), (QStringList{"a|1", "a|3", "b|2", "~"}));
    QCOMPARE(rowsOf(dialog.rightView()->dataModel()), (QStringList{"a|1", "~", "~", "c|9"}));
    // The pair a|1 is equal; a|3, b|2 and c|9 each lack a partner and count as one difference.
    QCOMPARE(labelText(&dialog, "m_numRowDifferencesLabel"), QStringLiteral("3"));
    // The key columns' names differ as well.
    QCOMPARE(labelText(&dialog, "m_numColDifferencesLabel"), QStringLiteral("2"));
}

void TestCompareDialogs::keysMatchWithoutCaseButCellsCompareExactly()
{
    const auto left = itemAt(makeTable({"K", "V"}, {{"ABC", "X"}}), 0, 0);
    const auto right = itemAt(makeTable({"K", "V"}, {{"abc", "x"}}), 200, 0);
    m_settings->store()->setCompareDataByIndex(1);
    // This setting governs how keys find each other, not how the cells of a pair are compared.
    m_settings->store()->setCompareDataCaseSensitive(false);
    CompareDatasetsDialog dialog(nullptr, pair(left, right));
    child<QComboBox>(&dialog, "m_leftKeyComboBox")->setCurrentIndex(1);
    child<QComboBox>(&dialog, "m_rightKeyComboBox")->setCurrentIndex(1);
    // One row and no hatching shows that ABC and abc were paired; as different keys they would
    // have given two rows.
    QCOMPARE(rowsOf(dialog.leftView()->dataModel()), QStringList{"ABC|X"});
    // After the pairing even the key cells count as different, because ABC and abc are not the
    // same text.
    QCOMPARE(solidCells(dialog.leftView()->dataModel()), (QStringList{"0,0", "0,1"}));
    QCOMPARE(labelText(&dialog, "m_numRowDifferencesLabel"), QStringLiteral("1"));
}

void TestCompareDialogs::sortedKeysOrderNumbersAsNumbers()
{
    // The keys 8, 9 and 10 are chosen because a comparison as text would put 10 in front of the
    // others.
    const auto left = itemAt(makeTable({"K"}, {{"10"}, {"9"}}), 0, 0);
    const auto right = itemAt(makeTable({"K"}, {{"8"}, {"10"}}), 200, 0);
    m_settings->store()->setCompareDataByIndex(1);
    CompareDatasetsDialog dialog(nullptr, pair(left, right));
    child<QComboBox>(&dialog, "m_leftKeyComboBox")->setCurrentIndex(1);
    child<QComboBox>(&dialog, "m_rightKeyComboBox")->setCurrentIndex(1);
    // First occurrences on the left, then the keys of the right only.
    QCOMPARE(rowsOf(dialog.leftView()->dataModel()), (QStringList{"10", "9", "~"}));
    child<QCheckBox>(&dialog, "m_sortByKeyCheckBox")->click();
    // With sorting, the key that only the right side has goes to the front instead of the end: 8,
    // 9, 10.
    QCOMPARE(rowsOf(dialog.leftView()->dataModel()), (QStringList{"~", "9", "10"}));
    QCOMPARE(rowsOf(dialog.rightView()->dataModel()), (QStringList{"8", "~", "10"}));
}

void TestCompareDialogs::headerAndWidthDifferencesMarkColumns()
{
    const auto left = itemAt(makeTable({"A", "B", "C"}, {{"1", "2", "3"}}), 0, 0);
    const auto renamed = itemAt(makeTable({"A", "Bee", "C"}, {{"1", "2", "3"}}), 200, 0);
    CompareDatasetsDialog dialog(nullptr, pair(left, renamed));
    QCOMPARE(labelText(&dialog, "m_numRowDifferencesLabel"), QStringLiteral("0"));
    // A different heading makes its column count as different even though no cell does, and it
    // leaves the count of rows at 0.
    QCOMPARE(labelText(&dialog, "m_numColDifferencesLabel"), QStringLiteral("1"));
    for (const DataTableModel *model : {dialog.leftView()->dataModel(), dialog.rightView()->dataModel()}) {
        QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color(), ChosenColor);
        // A column without a difference gives no background at all, so the heading keeps its usual
        // look.
        QVERIFY(model->headerData(0, Qt::Horizontal, Qt::BackgroundRole).isNull());
    }

    // A fourth column on the right makes every row differ and is marked there only.
    const auto wider = itemAt(makeTable({"A", "B", "C", "D"}, {{"1", "2", "3", "4"}, {"1", "2", "3", "4"}}), 200, 0);
    const auto twoRows = itemAt(makeTable({"A", "B", "C"}, {{"1", "2", "3"}, {"1", "2", "3"}}), 0, 0);
    CompareDatasetsDialog widthDialog(nullptr, pair(twoRows, wider));
    // The first three cells are equal in both rows, so the count of 2 comes from the extra column
    // alone.
    QCOMPARE(labelText(&widthDialog, "m_numRowDifferencesLabel"), QStringLiteral("2"));
    QCOMPARE(labelText(&widthDialog, "m_numColDifferencesLabel"), QStringLiteral("1"));
    QCOMPARE(solidCells(widthDialog.rightView()->dataModel()), (QStringList{"0,3", "1,3"}));
    // The left side has no column D that could be coloured, and its other cells have equal
    // partners.
    QVERIFY(solidCells(widthDialog.leftView()->dataModel()).isEmpty());
}

void TestCompareDialogs::sidesFollowThePositionsAndSwap()
{
    // At the same x the upper item goes left.
    const auto lower = itemAt(makeTable({"K", "V"}, {{"low", "1"}}), 100, 300);
    const auto upper = itemAt(makeTable({"Id", "V"}, {{"up", "1"}}), 100, 0);
    m_settings->store()->setCompareDataByIndex(1);
    CompareDatasetsDialog dialog(nullptr, pair(lower, upper));
    // Both items have x = 100, so y decides, and the one at 0 goes left although it was passed
    // second.
    QCOMPARE(dialog.leftNode(), upper.get());
    auto *leftKey = child<QComboBox>(&dialog, "m_leftKeyComboBox");
    auto *rightKey = child<QComboBox>(&dialog, "m_rightKeyComboBox");
    leftKey->setCurrentIndex(1);
    // The entries differ on purpose, Id on the left and V on the right, so that a swap that forgot
    // to exchange the keys would be noticed.
    rightKey->setCurrentIndex(2);

    QTest::mouseClick(child<QToolButton>(&dialog, "m_swapButton"), Qt::LeftButton);
    QCOMPARE(dialog.leftNode(), lower.get());
    // The key choice moves along with its item: V belonged to the lower item and is still its key
    // on the left.
    QCOMPARE(leftKey->currentText(), QStringLiteral("V"));
    QCOMPARE(rightKey->currentText(), QStringLiteral("Id"));
    // The left key V is 1 and the right key Id is "up", so nothing pairs: one row of the left
    // side, then a gap facing the right one.
    QCOMPARE(rowsOf(dialog.leftView()->dataModel()), (QStringList{"low|1", "~"}));
    // A second swap has to bring back the sides and the keys exactly.
    QTest::mouseClick(child<QToolButton>(&dialog, "m_swapButton"), Qt::LeftButton);
    QCOMPARE(dialog.leftNode(), upper.get());
    QCOMPARE(leftKey->currentText(), QStringLiteral("Id"));
    QCOMPARE(rightKey->currentText(), QStringLiteral("V"));
}

void TestCompareDialogs::stepsFromDifferenceToDifference()
{
    const auto left = itemAt(makeTable({"A", "B"}, {{"1", "x"}, {"2", "y"}, {"3", "z"}, {"4", "w"}}), 0, 0);
    const auto right = itemAt(makeTable({"A", "B"}, {{"1", "x"}, {"0", "Y"}, {"3", "z"}, {"4", "W"}}), 200, 0);
    // The differing cells are (1,0), (1,1) and (3,1); the steps below pass through them in this
    // order.
    CompareDatasetsDialog dialog(nullptr, pair(left, right));
    DataTableView *view = dialog.leftView();
    auto *next = child<QToolButton>(&dialog, "m_scrollNextDiffButton");
    auto *nextRow = child<QToolButton>(&dialog, "m_scrollNextDiffRowButton");
    auto *previous = child<QToolButton>(&dialog, "m_scrollPrevDiffButton");
    QVERIFY(next->isEnabled());
    QTest::mouseClick(next, Qt::LeftButton);
    // The first step goes to the first difference of the table, in row 1, as row 0 is equal.
    QCOMPARE(view->currentIndex(), view->dataModel()->index(1, 0));
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(view->currentIndex(), view->dataModel()->index(1, 1));
    QTest::mouseClick(nextRow, Qt::LeftButton);
    // The row step leaves row 1 and passes the equal row 2 before it stops at the difference in
    // row 3.
    QCOMPARE(view->currentIndex(), view->dataModel()->index(3, 1));
    // Cell (3,1) is the last difference, so neither kind of step has anywhere to go.
    QVERIFY(!next->isEnabled());
    QVERIFY(!nextRow->isEnabled());
    QTest::mouseClick(previous, Qt::LeftButton);
    // Going back is by cell as well: the last difference of row 1 is reached, not its first.
    QCOMPARE(view->currentIndex(), view->dataModel()->index(1, 1));
}

void TestCompareDialogs::stepButtonsFollowTheCurrentCellWithinItsRow()
{
    // Row 0 differs in its first and last columns.
    const auto left = itemAt(makeTable({"A", "B", "C"}, {{"1", "x", "p"}, {"2", "y", "q"}}), 0, 0);
    const auto right = itemAt(makeTable({"A", "B", "C"}, {{"0", "x", "P"}, {"2", "y", "q"}}), 200, 0);
    CompareDatasetsDialog dialog(nullptr, pair(left, right));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    DataTableView *view = dialog.leftView();
    auto *next = child<QToolButton>(&dialog, "m_scrollNextDiffButton");
    auto *previous = child<QToolButton>(&dialog, "m_scrollPrevDiffButton");
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(view->currentIndex(), view->dataModel()->index(0, 0));
    // Nothing differs in front of (0,0), so there is no step back.
    QVERIFY(!previous->isEnabled());
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(view->currentIndex(), view->dataModel()->index(0, 2));
    QVERIFY(previous->isEnabled());
    // Row 1 is equal on both sides, so (0,2) is the last difference although a row follows.
    QVERIFY(!next->isEnabled());
    // The arrow keys move the current cell along the row as well.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Left);
    QCOMPARE(view->currentIndex(), view->dataModel()->index(0, 1));
    // The current cell (0,1) is equal itself but lies between the two differences, so both
    // directions are open.
    QVERIFY(previous->isEnabled());
    QVERIFY(next->isEnabled());
    QTest::keyClick(view, Qt::Key_Left);
    // Back on (0,0), which is a difference: the cell one stands on does not count as one to go to.
    QVERIFY(!previous->isEnabled());
}

void TestCompareDialogs::keyChoosersShowTheirColumns_data()
{
    QTest::addColumn<int>("width");
    // One width on each side of 800, so that the choosers are checked both when space is short and
    // when there is plenty.
    QTest::newRow("narrow") << 560;
    QTest::newRow("first size") << 800;
    QTest::newRow("wide") << 1400;
}

// Comparing by key columns shows both choosers wide enough for their entries, and
// the names of the items whole, at any width of the dialog.
void TestCompareDialogs::keyChoosersShowTheirColumns()
{
    QFETCH(int, width);
    const auto left = itemAt(makeTable({"Customer number", "Amount"}, {{"1", "x"}}), 0, 0);
    const auto right = itemAt(makeTable({"Customer", "Amount"}, {{"1", "x"}}), 200, 0);
    m_settings->store()->setCompareDataByIndex(1);
    CompareDatasetsDialog dialog(nullptr, pair(left, right));
    dialog.resize(width, 600);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (const char *name : {"m_leftKeyComboBox", "m_rightKeyComboBox"}) {
        auto *combo = child<QComboBox>(&dialog, name);
        // Entry 0 is the text shown while no column is chosen and entry 1 the first column,
        // "Customer number" on the left; both texts have to fit.
        for (int entry : {0, 1}) {
            combo->setCurrentIndex(entry);
            QStyleOptionComboBox option;
            option.initFrom(combo);
            // The style knows how much of the box is taken by the frame and the arrow. The text is
            // measured against the rest, since the full width of the box would promise too much.
            const QRect field =
                combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            QVERIFY2(combo->fontMetrics().horizontalAdvance(combo->currentText()) <= field.width(),
                     qPrintable(QStringLiteral("%1 '%2' in %3 pixels")
                                    .arg(QLatin1String(name), combo->currentText())
                                    .arg(field.width())));
        }
    }
    for (const char *name : {"m_leftItemLabel", "m_rightItemLabel", "m_leftKeyLabel", "m_rightKeyLabel"}) {
        const auto *label = child<QLabel>(&dialog, name);
        // A label narrower than its least size hint would cut its text.
        QVERIFY2(label->width() >= label->minimumSizeHint().width(), name);
    }
}

void TestCompareDialogs::scrollingTogetherFollowsTheShare()
{
    QList<QStringList> rows;
    // The rows are many and the cells long enough to make both scroll bars necessary in a small
    // dialog.
    for (int r = 0; r < 200; ++r)
        rows.append({QString::number(r), QString(60, QLatin1Char('w')), QString(60, QLatin1Char('w'))});
    const auto left = itemAt(makeTable({"A", "B", "C"}, rows), 0, 0);
    // The left table was already built from these rows, so the two extra columns make only the
    // right one wider.
    for (QStringList &row : rows)
        row.append({QString(60, QLatin1Char('w')), QString(60, QLatin1Char('w'))});
    const auto right = itemAt(makeTable({"A", "B", "C", "D", "E"}, rows), 200, 0);
    CompareDatasetsDialog dialog(nullptr, pair(left, right));
    dialog.resize(600, 300);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QScrollBar *leftBar = dialog.leftView()->verticalScrollBar();
    QScrollBar *rightBar = dialog.rightView()->verticalScrollBar();
    leftBar->setValue(40);
    // Both sides have the same number of rows, so the vertical value is taken over as it is.
    QCOMPARE(rightBar->value(), 40);
    QVERIFY(child<QToolButton>(&dialog, "m_scrollTopButton")->isEnabled());

    QScrollBar *leftAcross = dialog.leftView()->horizontalScrollBar();
    QScrollBar *rightAcross = dialog.rightView()->horizontalScrollBar();
    // The check below divides by this maximum, so it must not be 0.
    QVERIFY(leftAcross->maximum() > 0);
    leftAcross->setValue(leftAcross->maximum());
    // The right side is wider and has its own maximum, so the ends meet although the values
    // differ.
    QCOMPARE(rightAcross->value(), rightAcross->maximum());
    leftAcross->setValue(leftAcross->maximum() / 2);
    // With maximums of 300 and 700, for instance, 150 on the left would give 150 * 700 / 300 = 350
    // on the right. The product is formed as a double and the fraction dropped.
    QCOMPARE(rightAcross->value(),
             int(double(leftAcross->value()) * rightAcross->maximum() / leftAcross->maximum()));

    child<QCheckBox>(&dialog, "m_syncVertScrollCheckBox")->click();
    leftBar->setValue(0);
    // With the coupling switched off, the right side stays where it was when the left returns to
    // the top.
    QCOMPARE(rightBar->value(), 40);
}

void TestCompareDialogs::headersComparedByNameAndIndex_data()
{
    QTest::addColumn<QList<QStringList>>("headers");
    // Mode 0 lists names with their positions in each item, mode 1 lists positions with the name
    // found there; positions count from 1.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("differences");

    // The names b and c have changed places, so by name each has two different positions, and by
    // index the second and third positions have different names: 2 in both ways.
    QTest::newRow("by name") << QList<QStringList>{{"a", "b", "c"}, {"a", "c", "b"}} << 0
                             << QStringList{"a|1|1", "*b|2|3", "*c|3|2", "Column Count|3|3"} << "2";
    QTest::newRow("by index") << QList<QStringList>{{"a", "b", "c"}, {"a", "c", "b"}} << 1
                              << QStringList{"1|a|a", "*2|b|c", "*3|c|b", "Column Count|3|3"} << "2";
    // The missing name is hatched; the count row is coloured but not counted.
    QTest::newRow("different widths") << QList<QStringList>{{"a", "b", "c"}, {"a", "b", "c", "d"}} << 1
                                      << QStringList{"1|a|a", "2|b|b", "3|c|c", "*4|~|d", "*Column Count|3|4"}
                                      << "1";
    // Names that are numbers are ordered by value, so 9 precedes 10, and both precede the text b.
    QTest::newRow("numbers before text") << QList<QStringList>{{"10", "9", "b"}, {"10", "9", "b"}} << 0
                                         << QStringList{"9|2|2", "10|1|1", "b|3|3", "Column Count|3|3"} << "0";
    // A name that occurs twice has both positions in one cell, "2, 5". The names a, q and x
    // differ, which makes 3.
    QTest::newRow("repeated name") << QList<QStringList>{{"x", "a", "y", "z", "a"}, {"a", "x", "y", "z", "q"}} << 0
                                   << QStringList{"*a|2, 5|1", "*q|~|5", "*x|1|2", "y|3|3", "z|4|4",
                                                  "Column Count|5|5"}
                                   << "3";
    // Each item is compared with the one before it.
    QTest::newRow("middle item differs") << QList<QStringList>{{"a"}, {"b"}, {"a"}} << 1
                                         << QStringList{"*1|a|b|a", "Column Count|1|1|1"} << "1";
}

void TestCompareDialogs::headersComparedByNameAndIndex()
{
    QFETCH(QList<QStringList>, headers);
    QFETCH(int, mode);
    QFETCH(QStringList, rows);
    QFETCH(QString, differences);
    std::vector<std::unique_ptr<TransformNode>> items;
    QList<Node *> nodes;
    for (const QStringList &header : headers) {
        // The node is at the same place for each item, so the order in the list is the order of
        // the columns.
        items.push_back(itemAt(makeTable(header, {}), 0, 0));
        // When the vector grows it moves the owning pointers, not the nodes, so the plain pointers
        // collected here stay valid.
        nodes.append(items.back().get());
    }
    m_settings->store()->setCompareHeadersByIndex(mode);
    CompareHeadersDialog dialog(nullptr, nodes);
    QCOMPARE(headerRows(dialog.table()), rows);
    QCOMPARE(labelText(&dialog, "m_sameLabel"), differences);
    // The single border is at the last row and sets the count of columns apart from the compared
    // names.
    QCOMPARE(dialog.table()->borders(), QList<int>{dialog.table()->rowCount() - 1});
    const QString first = dialog.table()->horizontalHeaderItem(1)->text();
    QCOMPARE(first, mode == 0 ? QStringLiteral("Index(es) in 'Sort'") : QStringLiteral("Name in 'Sort'"));
    // Only a first row that is expected to be marked is asked for the colour; the star alone would
    // not tell which colour it was.
    const QBrush brush = dialog.table()->item(0, 0)->background();
    if (rows.first().startsWith(QLatin1Char('*')))
        QCOMPARE(brush.color(), ChosenColor);
}

void TestCompareDialogs::headingsNamingTheItemsAreShownWhole()
{
    std::vector<std::unique_ptr<TransformNode>> items;
    QList<Node *> nodes;
    // Three items' headings are wider than the dialog's first size, not than the screen.
    for (int i = 0; i < 3; ++i) {
        items.push_back(itemAt(makeTable({"a", "b"}, {}), 0, 100 * i));
        nodes.append(items.back().get());
    }
    CompareHeadersDialog dialog(nullptr, nodes);
    // The section widths are measured after the dialog has been shown, when it has its final size.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QHeaderView *header = dialog.table()->horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c), qPrintable(header->model()->headerData(c, Qt::Horizontal).toString()));
}

void TestCompareDialogs::headerFilterAndWideComparisons()
{
    const auto a = itemAt(makeTable({"a", "b"}, {}), 0, 0);
    const auto b = itemAt(makeTable({"a", "c", "d"}, {}), 0, 0);
    CompareHeadersDialog dialog(nullptr, pair(a, b));
    TableWidgetWithBorders *table = dialog.table();
    // Reads the first column of the rows that are not hidden, so each call shows the effect of the
    // filter at that moment.
    const auto visible = [table]() {
        QStringList texts;
        for (int r = 0; r < table->rowCount(); ++r) {
            if (!table->isRowHidden(r))
                texts.append(table->item(r, 0)->text());
        }
        return texts;
    };
    auto *show = child<QComboBox>(&dialog, "m_showCombo");
    show->setCurrentIndex(1);
    // Entry 1 keeps the equal rows. The name a is at position 1 in both items, and the Column
    // Count row is filtered like the others: 2 and 3 differ.
    QCOMPARE(visible(), QStringList{"a"});
    show->setCurrentIndex(2);
    QCOMPARE(visible(), (QStringList{"b", "c", "d", "Column Count"}));
    child<QComboBox>(&dialog, "m_byCombo")->setCurrentIndex(1);
    // The filter stays in force when the way of comparing changes. Position 1 is a in both and
    // hides; at 2 stand b and c, and at 3 the first item has no name.
    QCOMPARE(visible(), (QStringList{"2", "3", "Column Count"}));
    QCOMPARE(table->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);

    std::vector<std::unique_ptr<TransformNode>> items;
    QList<Node *> nodes;
    // Ten items and the leading column make 11 columns, enough for the table to give up sharing
    // its width among them.
    for (int i = 0; i < 10; ++i) {
        items.push_back(itemAt(makeTable({"a"}, {}), 0, 0));
        nodes.append(items.back().get());
    }
    CompareHeadersDialog wide(nullptr, nodes);
    QCOMPARE(wide.table()->columnCount(), 11);
    // With two items the columns fill the width; with ten they keep widths of their own that the
    // user can change.
    QCOMPARE(wide.table()->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
}

void TestCompareDialogs::dialogsOpenForUpToDateSelections()
{
    ScriptedDialogs dialogs;
    GraphScene scene;
    // The scene becomes the owner of the items added to it, so the unique pointers have to let go
    // of them.
    Node *a = itemAt(makeTable({"A"}, {{"1"}}), 0, 0).release();
    Node *b = itemAt(makeTable({"A"}, {{"2"}}), 200, 0).release();
    scene.addItem(a);
    scene.addItem(b);
    a->setSelected(true);
    // One selected item is not enough to compare. Both functions answer false, and the list of
    // dialogs checked further down shows that nothing was opened.
    QVERIFY(!compareSelectedDatasets(&scene));
    QVERIFY(!compareSelectedHeaders(&scene));
    b->setSelected(true);
    QString rowDifferences;
    // Has to be set up before the dialog opens, because the label is read while the dialog still
    // exists.
    dialogs.handleDialog([&rowDifferences](QDialog *dialog) {
        rowDifferences = labelText(dialog, "m_numRowDifferencesLabel");
        return int(QDialog::Rejected);
    });
    QVERIFY(compareSelectedDatasets(&scene));
    QCOMPARE(rowDifferences, QStringLiteral("1"));
    QVERIFY(compareSelectedHeaders(&scene));
    // Two dialogs in this order, one for each successful call; the refused calls left no entry.
    QCOMPARE(dialogs.dialogs(), (QStringList{"CompareDatasetsDialog", "CompareHeadersDialog"}));
    b->setStatus(Node::Stale, false);
    // Both items are still selected, so the refusal comes from the status of b alone.
    QVERIFY(!compareSelectedHeaders(&scene));
}

QTEST_MAIN(TestCompareDialogs)
#include "tst_comparedialogs.moc"
