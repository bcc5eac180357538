/*
 * Tests the editor that gives each source column an aggregation option, either in the column's own
 * table row or for many rows at once through two choosers and a button. Results are compared in
 * the table, in the list stored in the parameter, in the summary label and in the undo steps.
 * Options are stored with column references rather than positions, so after the source's columns
 * change an option can be followed to its column's new row.
 */
#include "tests/parameters/editorfixture.h"
#include "tests/parameters/keyedtable.h"

#include "core/options.h"
#include "parameters/uniqueparameterwidget.h"
#include "parameters/uniquetablewidget.h"
#include "transforms/framework/parametervalues.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

const QString Key = QStringLiteral("Unique");
const QString Step = QStringLiteral("'Column options' change");
const QString Warning = QStringLiteral("#fc3300");

QList<Parameter *> uniqueOption(Node *source)
{
    auto *option = new Parameter(ParameterKind::Unique, Key, QStringLiteral("Column options"), source);
    // No options stored yet, rather than the default that keys on the first column.
    option->setValue(QVariant());
    return {option};
}

// Pairs each aggregation with the reference of the column at the same position, in the form the
// parameter stores. The table needs at least as many references as there are aggregations.
QList<UniqueColumnOption> optionsOf(const SourceTable &table, const QList<int> &aggregations)
{
    QList<UniqueColumnOption> options;
    for (int c = 0; c < aggregations.size(); ++c)
        options.append({table.refs.at(c), aggregations.at(c)});
    return options;
}

// An editor in a shown window: the option cells exist once their rows are in view.
struct ShownEditor
{
    UniqueParameterWidget editor;
    explicit ShownEditor(Parameter *parameter) : editor(nullptr, parameter)
    {
        editor.resize(500, 600);
        editor.show();
        QApplication::setActiveWindow(&editor);
        // Lets the events queued by showing the window run, so that the option cells exist when
        // the constructor returns.
        QTest::qWait(0);
    }
    UniqueTableWidget *table() { return editor.table(); }
    QComboBox *optionCell(int row) { return qobject_cast<QComboBox *>(table()->cellWidget(row, 1)); }
    // Found by its place as the last label, so a label added to the editor after it would be
    // picked instead.
    QLabel *summary() { return editor.findChildren<QLabel *>().last(); }
    QPushButton *setButton() { return editor.findChild<QPushButton *>(); }
    QComboBox *chooser(const QString &toolTip)
    {
        for (QComboBox *combo : editor.findChildren<QComboBox *>()) {
            if (combo->toolTip() == toolTip)
                return combo;
        }
        return nullptr;
    }
    // The summary's colour is chosen when the editor paints.
    QString summaryStyle()
    {
        editor.grab();
        return summary()->styleSheet();
    }
    // Clicks in column 0, which selects the row without opening the option box in column 1. The
    // cell's rectangle is in viewport coordinates, so the click must go to the viewport and not to
    // the table.
    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QRect cell = table()->visualRect(table()->model()->index(row, 0));
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, modifiers, cell.center());
    }
};

} // namespace

class TestUniqueEditor : public QObject
{
    Q_OBJECT

private slots:
    void choosingAKeyColumnStoresEveryColumn()
    {
        const SourceTable table = keyedTable({"A", "B", "C", "D", "E"});
        EditorFixture f(uniqueOption, table);
        ShownEditor shown(f.parameter(Key));
        // With nothing stored, each row shows option 1, "Keep first". This is display only, as the
        // empty undo list below confirms.
        QCOMPARE(shown.table()->options(), (QList<int>{1, 1, 1, 1, 1}));
        QCOMPARE(shown.optionCell(4)->currentText(), QStringLiteral("Keep first"));
        QCOMPARE(shown.summary()->text(), QStringLiteral("'Keep unique' for 0 of 5 columns"));
        QVERIFY(shown.summaryStyle().contains(Warning));
        QVERIFY(f.undo.steps().isEmpty());

        QComboBox *first = shown.optionCell(0);
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Up);
        QCOMPARE(first->currentText(), QStringLiteral("Keep unique"));
        // Changing one row stores all five columns, so the untouched ones are written out as 1
        // instead of being left to the display default.
        const QList<UniqueColumnOption> expected = optionsOf(table, {0, 1, 1, 1, 1});
        QCOMPARE(f.parameter(Key)->uniqueOptions(), expected);
        QCOMPARE(f.undo.steps(), QStringList{Step});
        QCOMPARE(shown.summary()->text(), QStringLiteral("'Keep unique' for 1 of 5 columns"));
        QVERIFY(!shown.summaryStyle().contains(Warning));
        QCOMPARE(f.reopened(Key)->uniqueOptions(), expected);
    }

    // No column is set to "Keep unique" in either check, so the enabled state alone decides the
    // colour.
    void summaryWarnsOnlyWhileEnabled()
    {
        EditorFixture f(uniqueOption, keyedTable({"A", "B"}));
        ShownEditor shown(f.parameter(Key));
        QVERIFY(shown.summaryStyle().contains(Warning));
        shown.editor.setEnabled(false);
        QVERIFY(shown.summaryStyle().isEmpty());
    }

    void anOpenOptionListHoldsTheRun()
    {
        EditorFixture f(uniqueOption, keyedTable({"A", "B"}));
        ShownEditor shown(f.parameter(Key));
        QVERIFY(!shown.editor.isPopupVisible());
        shown.optionCell(1)->showPopup();
        QVERIFY(shown.editor.isPopupVisible());
        shown.optionCell(1)->hidePopup();
    }

    void setChangesTheChosenRowsInOneStep()
    {
        const SourceTable table = keyedTable({"A", "B", "C", "D"});
        EditorFixture f(uniqueOption, table);
        ShownEditor shown(f.parameter(Key));
        QComboBox *columns = shown.chooser(QStringLiteral("Columns to set."));
        QComboBox *option = shown.chooser(QStringLiteral("Option to set."));
        QVERIFY(shown.setButton()->isEnabled());

        // Entry 0 applies to all columns and needs no selection. Entry 1 applies to the selected
        // rows, so the button stays disabled until some are selected.
        columns->setCurrentIndex(1);
        QVERIFY(!shown.setButton()->isEnabled());
        shown.clickRow(1);
        // Control adds row 3 to the selection; a plain click would replace row 1.
        shown.clickRow(3, Qt::ControlModifier);
        QVERIFY(shown.setButton()->isEnabled());
        option->setCurrentIndex(option->findText(QStringLiteral("Sum")));
        QTest::mouseClick(shown.setButton(), Qt::LeftButton);
        QCOMPARE(shown.table()->options(), (QList<int>{1, UniqueSum, 1, UniqueSum}));
        QCOMPARE(shown.optionCell(3)->currentText(), QStringLiteral("Sum"));
        QCOMPARE(f.parameter(Key)->uniqueOptions(), optionsOf(table, {1, UniqueSum, 1, UniqueSum}));
        QCOMPARE(f.undo.steps(), QStringList{Step});

        // Back to all columns, with the first option, "Keep unique": all four become 0 whatever
        // rows are selected, and this adds one more undo step.
        columns->setCurrentIndex(0);
        option->setCurrentIndex(0);
        QTest::mouseClick(shown.setButton(), Qt::LeftButton);
        QCOMPARE(f.parameter(Key)->uniqueOptions(), optionsOf(table, {0, 0, 0, 0}));
        QCOMPARE(shown.summary()->text(), QStringLiteral("'Keep unique' for 4 of 4 columns"));
        QCOMPARE(f.undo.steps().size(), 2);
    }

    // Options stay with their columns: a column removed upstream loses its option
    // at the next store, a new one comes in as "Keep first".
    void optionsFollowTheUpstreamColumns()
    {
        const SourceTable before = keyedTable({"A", "B", "C"});
        EditorFixture f(uniqueOption, before);
        f.parameter(Key)->setValue(uniqueOptionsToVariant(optionsOf(before, {0, UniqueSum, UniqueMaximum})));
        SourceTable after = keyedTable({"C", "A", "D"});
        // The references decide which column is which, so they are set by hand: C and A keep the
        // ones they had in the old table, and D gets one that the old table does not contain.
        after.refs = {before.refs.at(2), before.refs.at(0), ColumnRef(900, 77)};
        f.rerunSource(after);

        ShownEditor shown(f.parameter(Key));
        QCOMPARE(shown.table()->options(), (QList<int>{UniqueMaximum, 0, UniqueKeepFirst}));
        QComboBox *last = shown.optionCell(2);
        last->setFocus();
        // Down moves D from entry 1 to entry 2, and uniqueAggregationAt turns that entry into the
        // stored value. The store writes just the three present columns, so B's sum is dropped.
        QTest::keyClick(last, Qt::Key_Down);
        QCOMPARE(f.parameter(Key)->uniqueOptions(),
                 optionsOf(after, {UniqueMaximum, 0, uniqueAggregationAt(2)}));
    }

    // With no columns the table has no rows, and storing that would wipe the options; the
    // parameter must therefore keep its value untouched.
    void withoutSourceColumnsTheOptionsStay()
    {
        const SourceTable table = keyedTable({"A", "B"});
        EditorFixture f(uniqueOption, table);
        const QVariant stored = uniqueOptionsToVariant(optionsOf(table, {0, UniqueSum}));
        f.parameter(Key)->setValue(stored);
        f.rerunSource(SourceTable(), true);
        ShownEditor shown(f.parameter(Key));
        QCOMPARE(shown.table()->rowCount(), 0);
        QVERIFY(!shown.summary()->isVisible());
        QVERIFY(!shown.setButton()->isEnabled());
        QCOMPARE(f.parameter(Key)->value(), stored);
    }
};

QTEST_MAIN(TestUniqueEditor)
#include "tst_uniqueeditor.moc"
