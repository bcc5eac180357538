#include "analysisfixture.h"

#include "analysis/analysisactions.h"
#include "analysis/datatablemodel.h"
#include "analysis/datatableview.h"
#include "analysis/exploreduplicatesdialog.h"
#include "analysis/explorekeysdialog.h"
#include "analysis/valuestablewidget.h"
#include "core/options.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "tests/settings/testsettings.h"
#include "tests/support/recordedundo.h"
#include "tests/support/scripteddialogs.h"
#include "transforms/framework/parameter.h"
#include "transforms/merge/transformjoin.h"
#include "transforms/row/transformdedupe.h"
#include "widgets/columnslistwidget.h"
#include "widgets/multiplecolumnswidget.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

namespace {
Dataset keyTable(const QStringList &keys)
{
    QList<QStringList> rows;
    for (const QString &key : keys)
        rows.append({key, QStringLiteral("v")});
    return makeTable({"Key", "Value"}, rows);
}

// The keys table as "top|bottom" per row, a "!" after a coloured cell.
QStringList keyRows(const QTableWidget *table)
{
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 2; ++c) {
            const QTableWidgetItem *item = table->item(r, c);
            QString text = item ? item->text() : QString();
            if (item && item->background().color() == QColor(QStringLiteral("#ffc6c6")))
                text += QLatin1Char('!');
            cells.append(text);
        }
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

// A duplicates table as "key=count" per row, in the order shown.
QStringList duplicateRows(const QTableWidget *table)
{
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r)
        rows.append(table->item(r, 0)->text() + QLatin1Char('=') + table->item(r, 1)->text());
    return rows;
}

QStringList gridColumn(const QTableWidget *table, int column)
{
    QStringList texts;
    for (int r = 0; r < table->rowCount(); ++r)
        texts.append(table->item(r, column)->text());
    return texts;
}

// Names, places and a few near-duplicates.
Dataset people()
{
    return makeTable({"Name", "City", "Id"}, {{"Ann Lee", "Oslo", "1"},
                                              {"ann lee", "Oslo", "2"},
                                              {"Bob Hart", "Rome", "3"},
                                              {"Ann Lee", "Oslo", "4"},
                                              {"Bob Hart.", "Rome", "5"},
                                              {"Cy Moe", "Lima", "6"},
                                              {"Bob  Hart", "Rome", "7"}});
}

// The diagram of a keyed or a one-input transform: its inputs above one another.
struct TransformDiagram
{
    GraphScene scene;
    TransformNode *node = nullptr;
    QList<Node *> inputs;

    TransformDiagram(Transform *transform, const QList<Dataset> &tables)
    {
        node = new TransformNode(transform);
        scene.addItem(node);
        for (int i = 0; i < tables.size(); ++i) {
            Node *input = resultNode<TransformType::Sort>(tables.at(i));
            // Options name columns by reference, as a run gives them.
            input->dataset()->assignColumnRefs(input->id());
            input->setPos(0, 100 * i);
            scene.addItem(input);
            scene.addItem(new Connection(input, node));
            inputs.append(input);
        }
        transform->createParameters(inputs, false);
    }
    Parameter *option(const QString &key) const { return node->transform()->parameter(key); }
};
}

class TestExploreDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void keysListedWithTheirPartners_data();
    void keysListedWithTheirPartners();
    void keyFilterAndDuplicateCounts();
    void keysNeedBothColumns();
    void exploreKeysHandsChoicesBackInOneStep();

    void duplicatesMatchTheDedupeTransform_data();
    void duplicatesMatchTheDedupeTransform();
    void summariesCountClosenessAndMatches();
    void optionsControlTheRun();
    void hiddenRowsAndColumns();
    void stoppedRunShowsWhatWasFound();
    void resultTableTakesTheRoomBelowTheOptions();
    void runShowsTheFirstDuplicateGroup_data();
    void runShowsTheFirstDuplicateGroup();
    void exploreDuplicatesHandsOptionsBackInOneStep();
    void exploreDuplicatesNeedsAnInputWithRows();

private:
    std::unique_ptr<TestSettings> m_settings;
};

void TestExploreDialogs::init()
{
    m_settings.reset();
    m_settings = std::make_unique<TestSettings>();
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
}

void TestExploreDialogs::keysListedWithTheirPartners_data()
{
    QTest::addColumn<QStringList>("top");
    QTest::addColumn<QStringList>("bottom");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("topDuplicates");
    QTest::addColumn<QString>("keyResults");
    QTest::addColumn<QString>("rowResults");

    const QString red = QStringLiteral("<span style=\"color: #aa0000;\">%1</span>");
    QTest::newRow("case insensitive") << QStringList{"A", "a", "b"} << QStringList{"a", "c"} << false
                                      << QStringList{"a (2)|a", "b!|", "|c!"} << QStringList{"a=2"}
                                      << QString("1 key(s) in both, %1 top only, %1 bottom only").arg(red.arg(1))
                                      << QString("%1 non-matching row(s) in top, %1 non-matching row(s) in bottom")
                                             .arg(red.arg(1));
    QTest::newRow("case sensitive") << QStringList{"A", "a", "b"} << QStringList{"a", "c"} << true
                                    << QStringList{"A!|", "a|a", "b!|", "|c!"} << QStringList{}
                                    << QString("1 key(s) in both, %1 top only, %2 bottom only")
                                           .arg(red.arg(2), red.arg(1))
                                    << QString("%1 non-matching row(s) in top, %2 non-matching row(s) in bottom")
                                           .arg(red.arg(2), red.arg(1));
    QTest::newRow("empty keys") << QStringList{"", "x"} << QStringList{"", "x", ""} << true
                                << QStringList{"(empty)|(empty) (2)", "x|x"} << QStringList{}
                                << QString("2 key(s) in both, 0 top only, 0 bottom only")
                                << QString("0 non-matching row(s) in top, 0 non-matching row(s) in bottom");
}

void TestExploreDialogs::keysListedWithTheirPartners()
{
    QFETCH(QStringList, top);
    QFETCH(QStringList, bottom);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, topDuplicates);
    QFETCH(QString, keyResults);
    QFETCH(QString, rowResults);
    std::unique_ptr<TransformNode> topNode(resultNode<TransformType::Sort>(keyTable(top)));
    std::unique_ptr<TransformNode> bottomNode(resultNode<TransformType::Sort>(keyTable(bottom)));
    ExploreKeysDialog dialog(nullptr, topNode.get(), 1, bottomNode.get(), 1, caseSensitive);
    QCOMPARE(keyRows(dialog.keysTable()), keys);
    QCOMPARE(duplicateRows(dialog.topDuplicatesTable()), topDuplicates);
    QCOMPARE(child<QLabel>(&dialog, "m_keyResultsLabel")->text(), keyResults);
    QCOMPARE(child<QLabel>(&dialog, "m_rowResultsLabel")->text(), rowResults);
    QCOMPARE(dialog.keysTable()->item(0, 0)->toolTip().left(5), QStringLiteral("Key '"));
}

void TestExploreDialogs::keyFilterAndDuplicateCounts()
{
    QStringList top;
    for (int i = 0; i < 10; ++i)
        top << QStringLiteral("ten");
    for (int i = 0; i < 9; ++i)
        top << QStringLiteral("nine");
    top << QStringLiteral("both") << QStringLiteral("both");
    std::unique_ptr<TransformNode> topNode(resultNode<TransformType::Sort>(keyTable(top)));
    std::unique_ptr<TransformNode> bottomNode(resultNode<TransformType::Sort>(keyTable({"both", "ten"})));
    ExploreKeysDialog dialog(nullptr, topNode.get(), 1, bottomNode.get(), 1, true);
    // The count column sorts as numbers, largest first; a key the bottom lacks is coloured.
    QCOMPARE(duplicateRows(dialog.topDuplicatesTable()), (QStringList{"ten=10", "nine=9", "both=2"}));
    QCOMPARE(dialog.topDuplicatesTable()->item(1, 1)->background().color(), QColor(QStringLiteral("#ffc6c6")));
    // Sorted by the user's column, a refill still keeps each key with its count.
    dialog.topDuplicatesTable()->sortByColumn(0, Qt::AscendingOrder);
    child<QComboBox>(&dialog, "m_showMatchesComboBox")->setCurrentIndex(2);
    QCOMPARE(keyRows(dialog.keysTable()), QStringList{"nine (9)!|"});
    QCOMPARE(duplicateRows(dialog.topDuplicatesTable()), QStringList{"nine=9"});
    child<QComboBox>(&dialog, "m_showMatchesComboBox")->setCurrentIndex(1);
    QCOMPARE(duplicateRows(dialog.topDuplicatesTable()), (QStringList{"ten=10", "both=2"}));

    child<QCheckBox>(&dialog, "m_duplicatesCheckBox")->click();
    QVERIFY(dialog.topDuplicatesTable()->isHidden());
    QCOMPARE(ExploreKeysDialog::countText(0), QStringLiteral("0"));
    QCOMPARE(ExploreKeysDialog::countText(1234), QStringLiteral("<span style=\"color: #aa0000;\">1,234</span>"));
}

void TestExploreDialogs::keysNeedBothColumns()
{
    std::unique_ptr<TransformNode> topNode(resultNode<TransformType::Sort>(keyTable({"a"})));
    std::unique_ptr<TransformNode> bottomNode(resultNode<TransformType::Sort>(keyTable({"a"})));
    ExploreKeysDialog dialog(nullptr, topNode.get(), 1, bottomNode.get(), 0, true);
    dialog.show();
    QCOMPARE(dialog.keysTable()->rowCount(), 0);
    QVERIFY(child<QLabel>(&dialog, "m_keyResultsLabel")->isHidden());
    child<QComboBox>(&dialog, "m_bottomColComboBox")->setCurrentIndex(1);
    QCOMPARE(keyRows(dialog.keysTable()), QStringList{"a|a"});
    QVERIFY(child<QLabel>(&dialog, "m_keyResultsLabel")->isVisible());

    // The item ran again and lost a column: each evaluation reads its table anew,
    // and a key column it no longer has counts as none.
    *bottomNode->dataset() = makeTable({"Only"}, {{"b"}});
    child<QCheckBox>(&dialog, "m_caseSensitiveCheckBox")->click();
    QCOMPARE(keyRows(dialog.keysTable()), (QStringList{"a!|", "|b!"}));
    child<QComboBox>(&dialog, "m_bottomColComboBox")->setCurrentIndex(2);
    QCOMPARE(dialog.keysTable()->rowCount(), 0);
    QVERIFY(child<QLabel>(&dialog, "m_keyResultsLabel")->isHidden());
}

void TestExploreDialogs::exploreKeysHandsChoicesBackInOneStep()
{
    ScriptedDialogs dialogs;
    RecordedUndo undo;
    TransformDiagram diagram(new TransformJoin,
                             {makeTable({"Id", "Name"}, {{"1", "a"}}), makeTable({"Name", "Ref"}, {{"a", "1"}})});
    Parameter *top = diagram.option(QStringLiteral("Column_1"));
    Parameter *bottom = diagram.option(QStringLiteral("Column_2"));
    Parameter *caseSensitive = diagram.option(QStringLiteral("Case_Sensitive"));
    top->setValue(top->columnNumberToVariant(ColumnNumber(1)));

    // Cancel changes nothing, whatever was tried.
    dialogs.handleDialog([](QDialog *dialog) {
        child<QComboBox>(dialog, "m_topColComboBox")->setCurrentIndex(2);
        return int(QDialog::Rejected);
    });
    QVERIFY(!exploreKeys(diagram.node, nullptr));
    QCOMPARE(top->column(), ColumnNumber(1));
    QVERIFY(undo.steps().isEmpty());

    QString opened;
    dialogs.handleDialog([&opened](QDialog *dialog) {
        auto *topColumn = child<QComboBox>(dialog, "m_topColComboBox");
        opened = topColumn->currentText();
        topColumn->setCurrentIndex(2);
        child<QComboBox>(dialog, "m_bottomColComboBox")->setCurrentIndex(1);
        child<QCheckBox>(dialog, "m_caseSensitiveCheckBox")->click();
        return int(QDialog::Accepted);
    });
    const bool caseBefore = caseSensitive->toBool();
    QVERIFY(exploreKeys(diagram.node, nullptr));
    QCOMPARE(opened, QStringLiteral("Id"));
    QCOMPARE(top->column(), ColumnNumber(2));
    QCOMPARE(bottom->column(), ColumnNumber(1));
    QCOMPARE(caseSensitive->toBool(), !caseBefore);
    QCOMPARE(undo.steps(), QStringList{"explore keys"});
    QVERIFY(undo.allFinished());

    // OK with nothing changed makes no step.
    dialogs.handleDialog([](QDialog *) { return int(QDialog::Accepted); });
    QVERIFY(!exploreKeys(diagram.node, nullptr));
    QCOMPARE(undo.steps().size(), 1);

    TransformDiagram single(new TransformJoin, {makeTable({"A"}, {{"1"}})});
    QVERIFY(!exploreKeys(single.node, nullptr));
    QCOMPARE(dialogs.texts(), QStringList{"2 inputs are required to explore keys."});
}

void TestExploreDialogs::duplicatesMatchTheDedupeTransform_data()
{
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<int>("closeness");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("ignoreSpaces");
    QTest::addColumn<bool>("ignorePunctuation");

    QTest::newRow("exact") << QList<int>{1, 2} << 100 << true << false << false;
    QTest::newRow("exact ignoring case") << QList<int>{1} << 100 << false << false << false;
    QTest::newRow("exact ignoring spaces and punctuation") << QList<int>{1} << 100 << true << true << true;
    QTest::newRow("fuzzy") << QList<int>{1} << 80 << true << false << false;
}

void TestExploreDialogs::duplicatesMatchTheDedupeTransform()
{
    QFETCH(QList<int>, columns);
    QFETCH(int, closeness);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, ignoreSpaces);
    QFETCH(bool, ignorePunctuation);

    TransformDiagram diagram(new TransformDedupe, {people()});
    QList<ColumnNumber> numbers;
    for (int column : columns)
        numbers.append(ColumnNumber(column));
    Parameter *columnsOption = diagram.option(QStringLiteral("Columns"));
    columnsOption->setValue(columnsOption->columnNumbersToVariant(numbers));
    diagram.option(QStringLiteral("Match_Type"))
        ->setValue(closeness == 100 ? QStringLiteral("Exact") : QStringLiteral("Fuzzy"));
    diagram.option(QStringLiteral("Fuzziness"))->setValue(closeness);
    diagram.option(QStringLiteral("Case_Sensitive"))->setValue(caseSensitive);
    diagram.option(QStringLiteral("Ignore_Spaces"))->setValue(ignoreSpaces);
    diagram.option(QStringLiteral("Ignore_Punctuation"))->setValue(ignorePunctuation);
    diagram.option(QStringLiteral("Dedupe_Mode"))->setValue(duplicateActionName(DuplicatesAddInformation));
    bool failed = false;
    const Dataset expected = diagram.node->transform()->execute(diagram.inputs, &failed);
    QVERIFY(!failed);

    const Dataset source = people();
    ExploreDuplicatesDialog dialog(nullptr, &source, columns, closeness, caseSensitive, ignoreSpaces,
                                   ignorePunctuation);
    QTest::mouseClick(child<QToolButton>(&dialog, "m_runToolButton"), Qt::LeftButton);
    QCOMPARE(dialog.resultTable(), expected);

    // The duplicate rows, and only they, are coloured.
    const DataTableModel *model = dialog.tableView()->dataModel();
    const int duplicateColumn = expected.columnCount() - 2;
    for (int r = 0; r < model->rowCount(); ++r) {
        const bool duplicate = model->cellText(r, duplicateColumn) == QLatin1String("true");
        const QBrush background = model->data(model->index(r, 0), Qt::BackgroundRole).value<QBrush>();
        QCOMPARE(background.color() == QColor(QStringLiteral("#ffc6c6")), duplicate);
    }
}

void TestExploreDialogs::summariesCountClosenessAndMatches()
{
    const Dataset source = people();
    ExploreDuplicatesDialog exact(nullptr, &source, {2}, 100, true, false, false);
    QTest::mouseClick(child<QToolButton>(&exact, "m_runToolButton"), Qt::LeftButton);
    // Oslo 3 times, Rome 3 times, Lima once: 3 groups and 4 duplicates.
    QCOMPARE(gridColumn(exact.closenessTable(), 0), QStringList{"100%"});
    QCOMPARE(gridColumn(exact.closenessTable(), 1), QStringList{"4"});
    QCOMPARE(exact.closenessTable()->item(0, 1)->toolTip(), QStringLiteral("4 duplicate rows matched with 100% closeness."));
    QCOMPARE(exact.closenessTable()->item(0, 1)->data(Qt::UserRole + 1).toDouble(), 1.0);
    QCOMPARE(gridColumn(exact.matchesTable(), 0), (QStringList{"2", "1", "0"}));
    QCOMPARE(gridColumn(exact.matchesTable(), 1), (QStringList{"2", "0", "1"}));
    QCOMPARE(exact.matchesTable()->item(2, 1)->toolTip(), QStringLiteral("1 non-duplicate row with 0 duplicates."));
    QVERIFY(child<QLabel>(&exact, "m_infoLabel")->text().startsWith(QStringLiteral("Found 3 non-duplicates and 4 duplicates in ")));

    ExploreDuplicatesDialog fuzzy(nullptr, &source, {1}, 85, true, false, false);
    QTest::mouseClick(child<QToolButton>(&fuzzy, "m_runToolButton"), Qt::LeftButton);
    QCOMPARE(fuzzy.closenessTable()->rowCount(), 16);
    QCOMPARE(fuzzy.closenessTable()->item(15, 0)->text(), QStringLiteral("85%"));

    // Without duplicates: one matches row, for 0, and nothing coloured.
    const Dataset distinct = makeTable({"A"}, {{"x"}, {"y"}});
    ExploreDuplicatesDialog none(nullptr, &distinct, {1}, 100, true, false, false);
    QTest::mouseClick(child<QToolButton>(&none, "m_runToolButton"), Qt::LeftButton);
    QCOMPARE(gridColumn(none.matchesTable(), 0), QStringList{"0"});
    QCOMPARE(gridColumn(none.closenessTable(), 1), QStringList{"0"});
    QVERIFY(!none.closenessTable()->item(0, 1)->data(Qt::UserRole + 1).isValid());
    // A run of a few rows takes less than a tenth of a second, unless the machine
    // is busy: then the seconds, with at most two decimals.
    const QString info = child<QLabel>(&none, "m_infoLabel")->text();
    QVERIFY2(QRegularExpression(QStringLiteral("^Found 2 non-duplicates and 0 duplicates in (&lt;0\\.1|\\d+(\\.\\d{1,2})?) seconds$"))
                 .match(info)
                 .hasMatch(),
             qPrintable(info));
}

void TestExploreDialogs::optionsControlTheRun()
{
    const Dataset source = people();
    ExploreDuplicatesDialog dialog(nullptr, &source, {1}, 100, true, false, false);
    dialog.show();
    auto *spin = child<QSpinBox>(&dialog, "m_fuzzySpinBox");
    QCOMPARE(dialog.matchType(), 0);
    QCOMPARE(spin->value(), 80);
    QVERIFY(spin->isHidden());
    child<QComboBox>(&dialog, "m_matchComboBox")->setCurrentIndex(1);
    QVERIFY(spin->isVisible());

    auto *run = child<QToolButton>(&dialog, "m_runToolButton");
    auto *next = child<QToolButton>(&dialog, "m_nextToolButton");
    QVERIFY(run->isEnabled());
    QVERIFY(!next->isEnabled());
    child<MultipleColumnsWidget>(&dialog, "m_columnsListWidget")->setCheckedColumns({});
    QVERIFY(!run->isEnabled());
    child<MultipleColumnsWidget>(&dialog, "m_columnsListWidget")->setCheckedColumns({2});
    QVERIFY(run->isEnabled());

    QTest::mouseClick(run, Qt::LeftButton);
    QVERIFY(next->isEnabled());
    DataTableView *view = dialog.tableView();
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(view->dataModel()->cellText(view->currentIndex().row(), 6), QStringLiteral("true"));
}

void TestExploreDialogs::hiddenRowsAndColumns()
{
    const Dataset source = people();
    ExploreDuplicatesDialog dialog(nullptr, &source, {2}, 100, true, false, false);
    child<QCheckBox>(&dialog, "m_hideNonDupeRowsCheckBox")->setChecked(true);
    QTest::mouseClick(child<QToolButton>(&dialog, "m_runToolButton"), Qt::LeftButton);
    DataTableView *view = dialog.tableView();
    const DataTableModel *model = view->dataModel();
    QStringList visibleCities;
    for (int r = 0; r < model->rowCount(); ++r) {
        if (!view->isRowHidden(r))
            visibleCities.append(model->cellText(r, 1));
    }
    // Lima has no duplicates; the duplicate rows (empty "Duplicates") stay.
    QCOMPARE(visibleCities, (QStringList{"Oslo", "Oslo", "Oslo", "Rome", "Rome", "Rome"}));

    child<QCheckBox>(&dialog, "m_hideUncheckedColsCheckBox")->setChecked(true);
    QVERIFY(view->isColumnHidden(0));
    QVERIFY(!view->isColumnHidden(1));
    QVERIFY(!view->isColumnHidden(3));
    child<MultipleColumnsWidget>(&dialog, "m_columnsListWidget")->setCheckedColumns({1, 2});
    QVERIFY(!view->isColumnHidden(0));
}

void TestExploreDialogs::stoppedRunShowsWhatWasFound()
{
    QList<QStringList> rows;
    for (int i = 0; i < 3000; ++i)
        rows.append({QString::number(i % 10)});
    const Dataset source = makeTable({"A"}, rows);
    ExploreDuplicatesDialog dialog(nullptr, &source, {1}, 100, true, false, false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *stop = child<QToolButton>(&dialog, "m_stopToolButton");
    QTimer::singleShot(0, &dialog, [stop]() {
        QVERIFY(stop->isEnabled());
        QTest::mouseClick(stop, Qt::LeftButton);
    });
    QTest::mouseClick(child<QToolButton>(&dialog, "m_runToolButton"), Qt::LeftButton);
    QVERIFY2(child<QLabel>(&dialog, "m_infoLabel")
                ->text()
                .startsWith(QStringLiteral("<span style=\"color: #aa0000;\">stopped by user</span> -Found ")),
             qPrintable(child<QLabel>(&dialog, "m_infoLabel")->text()));
    QVERIFY(dialog.resultTable().rowCount() < 3000);
    QVERIFY(!stop->isEnabled());
    QVERIFY(child<QToolButton>(&dialog, "m_runToolButton")->isEnabled());
}

// The options take the least they need; the rows found get the rest of the dialog,
// which opens taller for them as far as the screen allows.
void TestExploreDialogs::resultTableTakesTheRoomBelowTheOptions()
{
    QStringList header;
    for (int c = 0; c < 12; ++c)
        header.append(QStringLiteral("Column %1").arg(c + 1));
    QList<QStringList> rows;
    for (int r = 0; r < 100; ++r) {
        QStringList row;
        for (int c = 0; c < header.size(); ++c)
            row.append(QString::number((r + c) % 7));
        rows.append(row);
    }
    const Dataset source = makeTable(header, rows);
    ExploreDuplicatesDialog dialog(nullptr, &source, {1}, 100, true, false, false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(child<QToolButton>(&dialog, "m_runToolButton"), Qt::LeftButton);
    // The options show whole, without scrolling, on a screen with room for them.
    const auto *options = child<QAbstractScrollArea>(&dialog, "m_optionsScrollArea");
    QCOMPARE(options->verticalScrollBar()->maximum(), 0);
    // The test screen is 600 pixels high.
    DataTableView *view = dialog.tableView();
    const int shownRows = view->viewport()->height() / view->rowHeight(0);
    QVERIFY2(shownRows >= 4, qPrintable(QString::number(shownRows)));
}

void TestExploreDialogs::runShowsTheFirstDuplicateGroup_data()
{
    QTest::addColumn<bool>("hideRowsWithoutDuplicates");
    QTest::newRow("all rows") << false;
    QTest::newRow("rows without duplicates hidden") << true;
}

// Sixty rows whose only duplicates, of row 45, are rows 50 and 58: the three rows
// of their group, far below the first screenful, show as Run ends, without Next;
// and the columns to match show three of their rows.
void TestExploreDialogs::runShowsTheFirstDuplicateGroup()
{
    QFETCH(bool, hideRowsWithoutDuplicates);
    QList<QStringList> rows;
    for (int r = 1; r <= 60; ++r) {
        const int key = r == 50 || r == 58 ? 45 : r;
        rows.append({QStringLiteral("k%1").arg(key), QString::number(r % 3), QStringLiteral("x"), QStringLiteral("y")});
    }
    const Dataset source = makeTable({"Key", "Part", "X", "Y"}, rows);
    ExploreDuplicatesDialog dialog(nullptr, &source, {1}, 100, true, false, false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QAbstractItemView *columns = dialog.findChild<MultipleColumnsWidget *>()->list();
    for (int row = 0; row < 3; ++row) {
        const QRect at = columns->visualRect(columns->model()->index(row, 0));
        QVERIFY2(columns->viewport()->visibleRegion().boundingRect().contains(at), qPrintable(QString::number(row)));
    }
    child<QCheckBox>(&dialog, "m_hideNonDupeRowsCheckBox")->setChecked(hideRowsWithoutDuplicates);
    QTest::mouseClick(child<QToolButton>(&dialog, "m_runToolButton"), Qt::LeftButton);

    DataTableView *table = dialog.tableView();
    const DataTableModel *model = table->dataModel();
    const int duplicateColumn = model->columnCount() - 2;
    QStringList group;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->cellText(row, 0) != QLatin1String("k45"))
            continue;
        group.append(model->cellText(row, duplicateColumn));
        const QRect at = table->visualRect(model->index(row, 0));
        QVERIFY2(row > 20 && table->viewport()->rect().contains(at),
                 qPrintable(QStringLiteral("row %1 at %2 in %3").arg(row + 1).arg(at.y()).arg(table->viewport()->height())));
    }
    QCOMPARE(group, (QStringList{"false", "true", "true"}));
    // Run chose no row: Next steps to the first duplicate.
    QVERIFY(!table->selectionModel()->hasSelection());
    QTest::mouseClick(child<QToolButton>(&dialog, "m_nextToolButton"), Qt::LeftButton);
    QCOMPARE(model->cellText(table->currentIndex().row(), duplicateColumn), QStringLiteral("true"));
    QCOMPARE(model->cellText(table->currentIndex().row() - 1, duplicateColumn), QStringLiteral("false"));
}

void TestExploreDialogs::exploreDuplicatesHandsOptionsBackInOneStep()
{
    ScriptedDialogs dialogs;
    RecordedUndo undo;
    TransformDiagram diagram(new TransformDedupe, {people()});
    Parameter *columns = diagram.option(QStringLiteral("Columns"));
    Parameter *match = diagram.option(QStringLiteral("Match_Type"));
    Parameter *fuzziness = diagram.option(QStringLiteral("Fuzziness"));
    Parameter *caseSensitive = diagram.option(QStringLiteral("Case_Sensitive"));
    columns->setValue(columns->columnNumbersToVariant({ColumnNumber(1)}));
    fuzziness->setValue(60);

    // Runs with other options, then Cancel: nothing changes.
    dialogs.handleDialog([](QDialog *dialog) {
        child<QComboBox>(dialog, "m_matchComboBox")->setCurrentIndex(1);
        QTest::mouseClick(child<QToolButton>(dialog, "m_runToolButton"), Qt::LeftButton);
        return int(QDialog::Rejected);
    });
    QVERIFY(!exploreDuplicates(diagram.node, nullptr));
    QCOMPARE(match->toString(), QStringLiteral("Exact"));
    QVERIFY(undo.steps().isEmpty());

    QList<int> opened;
    dialogs.handleDialog([&opened](QDialog *dialog) {
        auto *explorer = static_cast<ExploreDuplicatesDialog *>(dialog);
        opened = explorer->columns();
        child<MultipleColumnsWidget>(dialog, "m_columnsListWidget")->setCheckedColumns({1, 2});
        child<QComboBox>(dialog, "m_matchComboBox")->setCurrentIndex(1);
        child<QSpinBox>(dialog, "m_fuzzySpinBox")->setValue(70);
        child<QCheckBox>(dialog, "m_caseSensitiveCheckBox")->click();
        return int(QDialog::Accepted);
    });
    QVERIFY(exploreDuplicates(diagram.node, nullptr));
    QCOMPARE(opened, QList<int>{1});
    QCOMPARE(columns->columns(true), (QList<ColumnNumber>{ColumnNumber(1), ColumnNumber(2)}));
    QCOMPARE(match->toString(), QStringLiteral("Fuzzy"));
    QCOMPARE(fuzziness->toInt(), 70);
    QCOMPARE(caseSensitive->toBool(), false);
    QCOMPARE(undo.steps(), QStringList{"explore duplicates"});
    QVERIFY(undo.allFinished());

    // Back to exact matching: the closeness stays as the transform had it.
    QString reopened;
    dialogs.handleDialog([&reopened](QDialog *dialog) {
        auto *matching = child<QComboBox>(dialog, "m_matchComboBox");
        reopened = matching->currentText() + QLatin1Char(' ') + child<QSpinBox>(dialog, "m_fuzzySpinBox")->text();
        matching->setCurrentIndex(0);
        child<QSpinBox>(dialog, "m_fuzzySpinBox")->setValue(90);
        return int(QDialog::Accepted);
    });
    QVERIFY(exploreDuplicates(diagram.node, nullptr));
    QCOMPARE(reopened, QStringLiteral("Fuzzy 70%"));
    QCOMPARE(match->toString(), QStringLiteral("Exact"));
    QCOMPARE(fuzziness->toInt(), 70);
    QCOMPARE(undo.steps().size(), 2);
}

void TestExploreDialogs::exploreDuplicatesNeedsAnInputWithRows()
{
    ScriptedDialogs dialogs;
    TransformDiagram none(new TransformDedupe, {});
    QVERIFY(!exploreDuplicates(none.node, nullptr));
    TransformDiagram empty(new TransformDedupe, {Dataset()});
    QVERIFY(!exploreDuplicates(empty.node, nullptr));
    TransformDiagram noRows(new TransformDedupe, {makeTable({"A"}, {})});
    QVERIFY(!exploreDuplicates(noRows.node, nullptr));
    QCOMPARE(dialogs.texts(), (QStringList{"An input is required to explore duplicates.", "Input dataset is empty.",
                                           "Input dataset has no rows."}));
    QVERIFY(dialogs.dialogs().isEmpty());
}

QTEST_MAIN(TestExploreDialogs)
#include "tst_exploredialogs.moc"
