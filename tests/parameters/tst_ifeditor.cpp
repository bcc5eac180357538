/*
 * Drives the editor of an If parameter with simulated keys and clicks, then compares the rows its
 * grid shows, the table the parameter stores and the undo steps recorded. IfEditor puts an If item
 * after the source, can store a table before the editor loads it, and gives access to the widgets
 * by row. The small builders turn condition codes into expected tables, while shapeFault judges
 * the row structure without regard to content. Row numbers shift with insertions, removals and
 * moves, so a test has to count from the layout its previous action left.
 */
#include "tests/parameters/termeditors.h"
#include "tests/widgets/focuswindow.h"

#include "parameters/ifparameterwidget.h"
#include "parameters/iftablewidget.h"
#include "transforms/column/transformif.h"
#include "transforms/framework/iftable.h"
#include "transforms/framework/matchoperator.h"
#include "transforms/framework/parametervalues.h"
#include "widgets/singlecolumnfilteredwidget.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QString step = QStringLiteral("'If' change");

// Each code reads column|operator|value, with the operator as its MatchOperator number:
// "2|1|Paris" is column 2, MatchEqualTo, Paris.
IfClause clause(const QStringList &codes, const QString &result)
{
    IfClause c;
    c.conditions = terms(codes);
    c.result = result;
    return c;
}

IfTable ifTable(const QList<IfClause> &clauses, const QString &elseResult)
{
    IfTable t;
    t.clauses = clauses;
    t.elseResult = elseResult;
    return t;
}

// Clauses a (two conditions), b and c, and the else value "z".
IfTable threeClauses()
{
    // Gives eight grid rows: three for clause a, whose second condition is the AND row, two each
    // for b and c, and one for ELSE=.
    return ifTable({clause({"1|1|France", "2|1|Paris"}, "a"), clause({"2|1|Lyon"}, "b"), clause({"3|4|5"}, "c")},
                   "z");
}

// An If item after the source, with its editor shown.
struct IfEditor
{
    // With no stored table the grid starts from the parameter's default, shown as an empty IF, its
    // THEN= and the ELSE=.
    explicit IfEditor(const IfTable *stored = nullptr)
        : f([](Node *) { return QList<Parameter *>(); }, placesTable()),
          item(addAfterSource(f, new TransformIf)),
          parameter(item->transform()->parameter(QStringLiteral("If")))
    {
        // The value is set before the editor exists, so the editor's first load already shows it.
        // This leaves no undo step, and movesAndRemovals counts its steps from zero on that basis.
        if (stored)
            parameter->setValue(ifTableToVariant(*stored));
        editor = new IfParameterWidget(nullptr, parameter);
        window = std::make_unique<FocusWindow>(editor);
        grid = editor->findChild<IfTableWidget *>();
    }

    QAbstractButton *button(const QString &tip) const { return buttonWithTip(editor, tip); }
    // Call this and operatorCombo for condition rows only: on a THEN= or ELSE= row column 1 holds
    // the result field, and the unchecked cast would give a wrong pointer.
    QComboBox *columnCombo(int row) const
    {
        return static_cast<SingleColumnFilteredWidget *>(grid->cellWidget(row, 1))->comboBox();
    }
    QComboBox *operatorCombo(int row) const { return static_cast<QComboBox *>(grid->cellWidget(row, 2)); }
    QLineEdit *field(int row) const
    {
        // A result field spans from column 1, so it is found there. A condition row has its
        // column, operator and value in columns 1, 2 and 3, so its text is in column 3.
        return static_cast<QLineEdit *>(grid->cellWidget(row, grid->columnSpan(row, 1) > 1 ? 1 : 3));
    }
    void select(const QList<int> &rows) const
    {
        // Ranges are added to a cleared selection, so the rows need not be neighbours, and an
        // empty list leaves nothing selected.
        grid->clearSelection();
        for (int row : rows)
            grid->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, grid->columnCount() - 1), true);
    }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        // The key goes to the grid and not to a cell's field, so that Insert and Delete act on
        // rows and not on text being typed.
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key(key), modifiers);
    }
    // Each row as its label, and its result or its value text.
    QStringList rows() const
    {
        QStringList list;
        // The label is trimmed but the joining space is kept, so a row with an empty field ends in
        // a space, as in "IF ".
        for (int row = 0; row < grid->rowCount(); ++row)
            list.append(grid->item(row, 0)->text().trimmed() + QLatin1Char(' ') + field(row)->text());
        return list;
    }
    // Read from the parameter and not from the grid, so comparing it with grid->ifTable() shows
    // whether an action was really saved.
    IfTable stored() const { return parameter->ifTable(); }

    // Keep the order of these members: item is built from f and parameter from item. Destruction
    // runs the other way, so the window and its editor go before the document they point into.
    EditorFixture f;
    TransformNode *item;
    Parameter *parameter;
    IfParameterWidget *editor = nullptr;
    std::unique_ptr<FocusWindow> window; // owns the editor
    // Lives inside the editor, so neither this pointer nor editor may be used once window has been
    // reset.
    IfTableWidget *grid = nullptr;
};

// What is wrong with the grid's shape; empty when nothing is. ELSE= is the one
// last row; each clause is a clause start, ANDs, then its THEN=; labels follow.
QString shapeFault(const IfTableWidget *grid)
{
    // An empty grid gives -1, which the next test catches before any item is read.
    const int last = grid->rowCount() - 1;
    if (last < 0 || grid->item(last, 0)->type() != IfRowElse)
        return QStringLiteral("ELSE= is not last");
    // Tells whether the row above was a clause start or an AND. For IF, AND, THEN= it becomes
    // true, true, false, so another clause start is accepted only after the THEN=.
    bool inClause = false;
    for (int row = 0; row <= last; ++row) {
        const int kind = grid->item(row, 0)->type();
        // The label depends on the row as well as the kind: a clause start reads IF at the top and
        // ELSE IF further down. A move that left old labels behind is caught here.
        if (grid->item(row, 0)->text() != IfTableWidget::logicLabel(kind, row))
            return QStringLiteral("row %1 is labelled %2").arg(row).arg(grid->item(row, 0)->text());
        // The last row is already known to be ELSE=, so what this can still find is another one
        // higher up.
        if ((kind == IfRowElse) != (row == last))
            return QStringLiteral("ELSE= at row %1").arg(row);
        if (kind == IfRowClauseStart && inClause)
            return QStringLiteral("a clause starts inside another at row %1").arg(row);
        // A THEN= with no condition above it counts as a fault. A table holding a clause without
        // conditions therefore fails this check until that clause is given one.
        if ((kind == IfRowAnd || kind == IfRowThen) && !inClause)
            return QStringLiteral("row %1 belongs to no IF").arg(row);
        // The result field must cover columns 1 to 3; field() also relies on the span to find it.
        if ((kind == IfRowThen || kind == IfRowElse) && grid->columnSpan(row, 1) != 3)
            return QStringLiteral("result row %1 does not span").arg(row);
        inClause = kind == IfRowClauseStart || kind == IfRowAnd;
    }
    return QString();
}

} // namespace

// The class holds no state: each test, and each row of a _data method, sets up its own IfEditor.
class TestIfEditor : public QObject
{
    Q_OBJECT

private slots:
    // An If set up from the editor: IF with an AND, an ELSE IF and the ELSE, each
    // action one step; the If item fills its new column as the grid reads.
    void buildingAnIfFromTheEditor()
    {
        IfEditor e;
        // The input below needs a window that is really on screen, so a failure here points to the
        // setup and not to the editor.
        QVERIFY(e.window->exposed);
        QCOMPARE(e.rows(), (QStringList{"IF ", "THEN= ", "ELSE= "}));

        chooseWithKeys(e.columnCombo(0), 2); // City
        chooseWithKeys(e.operatorCombo(0), int(MatchEqualTo));
        typeInto(e.field(0), "Paris");
        typeInto(e.field(1), "big");
        e.select({0});
        // Drops the steps of the edits above, so that the step of the AND can be checked alone.
        e.f.undo.clear();
        e.press(Qt::Key_Insert, Qt::ControlModifier); // AND in the first clause
        QCOMPARE(e.f.undo.steps(), QStringList{step});
        // The AND has taken row 1 and pushed THEN= down to row 2, so field(1), a result a moment
        // ago, is now a condition's value.
        chooseWithKeys(e.columnCombo(1), 1); // Country
        typeInto(e.field(1), "Fr");
        e.grid->clearSelection();
        // With nothing selected the new clause takes rows 3 and 4, and ELSE= moves to row 5; the
        // row numbers below count on that.
        clickOn(e.button("Add an ELSE IF")); // above ELSE=
        chooseWithKeys(e.columnCombo(3), 3); // Amount
        chooseWithKeys(e.operatorCombo(3), int(MatchGreaterOrEqual));
        typeInto(e.field(3), "20");
        typeInto(e.field(4), "mid");
        typeInto(e.field(5), "other");

        QCOMPARE(e.rows(), (QStringList{"IF Paris", "AND Fr", "THEN= big", "ELSE IF 20", "THEN= mid", "ELSE= other"}));
        // No operator was chosen for the AND, so the 0 in "1|0|Fr" is the one a new condition
        // starts with.
        QCOMPARE(e.stored(), ifTable({clause({"2|1|Paris", "1|0|Fr"}, "big"), clause({"3|6|20"}, "mid")}, "other"));
        // How many steps the typing makes is left open; what matters is that each carries the
        // expected name.
        QCOMPARE(e.f.undo.steps(), QStringList(QVector<QString>(e.f.undo.steps().size(), step).toList()));
        QVERIFY(e.f.undo.allFinished());

        const QList<QStringList> table = runAndRead(e.item);
        QStringList added;
        // The header row is skipped. Of the four data rows one meets both conditions of the first
        // clause, two more pass Amount >= 20 and one falls through to the else value.
        for (const QStringList &row : table.mid(1))
            added.append(row.last());
        QCOMPARE(added, (QStringList{"big", "mid", "mid", "other"}));

        // An emptiness test in an AND row turns its value off at once.
        chooseWithKeys(e.operatorCombo(1), int(MatchIsEmpty));
        QVERIFY(!e.field(1)->isEnabled());
        // Turning the field off does not empty it: "Fr" stays in the stored condition.
        QCOMPARE(e.stored().clauses.first().conditions.last(), Condition(ColumnRef(1, 1), MatchIsEmpty, "Fr"));
    }

    // The buttons a selection allows: clauses move and are removed whole, ANDs are
    // removed alone, the ELSE= row never.
    void buttonsFollowTheSelection_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("enabled"); // And, Remove, Up, Down
        // Rows: 0 IF, 1 AND, 2 THEN=, 3 ELSE IF, 4 THEN=, 5 ELSE IF, 6 THEN=, 7 ELSE=
        QTest::newRow("nothing") << QList<int>{} << "----";
        // Up is off because nothing stands above the first clause.
        QTest::newRow("IF") << QList<int>{0} << "AR-D";
        // Moving needs the first row of a clause in the selection, so an AND, or a THEN= below its
        // IF, allows neither direction.
        QTest::newRow("AND") << QList<int>{1} << "AR--";
        QTest::newRow("THEN=") << QList<int>{2} << "AR--";
        QTest::newRow("middle clause") << QList<int>{3} << "ARUD";
        QTest::newRow("last clause") << QList<int>{5} << "ARU-";
        // An AND needs a single clause to go into, so it is off for two. Up is off because one of
        // them is already at the top.
        QTest::newRow("two clauses") << QList<int>{0, 3} << "-R-D";
        QTest::newRow("ELSE=") << QList<int>{7} << "----";
        // ELSE= in the selection turns all four off, even next to a clause that could move by
        // itself.
        QTest::newRow("a clause and ELSE=") << QList<int>{5, 7} << "----";
    }

    void buttonsFollowTheSelection()
    {
        QFETCH(QList<int>, selected);
        QFETCH(QString, enabled);
        const IfTable stored = threeClauses();
        IfEditor e(&stored);
        e.select(selected);
        // The first character is wrapped in a QString so that + joins text; two plain chars would
        // be added as numbers.
        const QString states = QString(e.button("Add an AND")->isEnabled() ? 'A' : '-')
            + (e.button("Remove the selected")->isEnabled() ? 'R' : '-')
            + (e.button("Move selected IF/ELSE IF(s) up")->isEnabled() ? 'U' : '-')
            + (e.button("Move selected IF/ELSE IF(s) down")->isEnabled() ? 'D' : '-');
        QCOMPARE(states, enabled);
        QVERIFY(e.button("Add an ELSE IF")->isEnabled());
    }

    // Selections use the rows of threeClauses: clauses start at 0, 3 and 5, the AND is row 1 and
    // ELSE= is row 7.
    void movesAndRemovals_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("steps");
        // The labels are redone after the move: Lyon's clause turns from ELSE IF into IF, and
        // France's the other way round.
        QTest::newRow("second clause up") << QList<int>{3} << "up"
                                          << QStringList{"IF Lyon", "THEN= b", "ELSE IF France", "AND Paris",
                                                         "THEN= a", "ELSE IF 5", "THEN= c", "ELSE= z"} << 1;
        QTest::newRow("two clauses down") << QList<int>{0, 3} << "down"
                                          << QStringList{"IF 5", "THEN= c", "ELSE IF France", "AND Paris",
                                                         "THEN= a", "ELSE IF Lyon", "THEN= b", "ELSE= z"} << 1;
        // b passes a, then c passes a, so a, b, c becomes b, c, a and the moved clauses keep their
        // order.
        QTest::newRow("two clauses up") << QList<int>{3, 5} << "up"
                                        << QStringList{"IF Lyon", "THEN= b", "ELSE IF 5", "THEN= c",
                                                       "ELSE IF France", "AND Paris", "THEN= a", "ELSE= z"} << 1;
        QTest::newRow("THEN= takes its clause") << QList<int>{2} << "Delete"
                                                << QStringList{"IF Lyon", "THEN= b", "ELSE IF 5", "THEN= c",
                                                               "ELSE= z"} << 1;
        QTest::newRow("an AND goes alone") << QList<int>{1} << "Backspace"
                                           << QStringList{"IF France", "THEN= a", "ELSE IF Lyon", "THEN= b",
                                                          "ELSE IF 5", "THEN= c", "ELSE= z"} << 1;
        // Each selected row is treated by its kind: row 3 takes its whole clause along, row 1 goes
        // alone. The order in the list does not matter, as it only builds a selection.
        QTest::newRow("IF with an AND of another clause")
            << QList<int>{3, 1} << "remove" << QStringList{"IF France", "THEN= a", "ELSE IF 5", "THEN= c", "ELSE= z"} << 1;
        QTest::newRow("ELSE= stays") << QList<int>{7} << "Delete"
                                     << QStringList{"IF France", "AND Paris", "THEN= a", "ELSE IF Lyon", "THEN= b",
                                                    "ELSE IF 5", "THEN= c", "ELSE= z"} << 0;
        QTest::newRow("every clause") << QList<int>{0, 3, 5} << "remove" << QStringList{"ELSE= z"} << 1;
        // Row 1 lies in the first clause, so the new pair goes in below that clause's THEN=, at
        // rows 3 and 4.
        QTest::newRow("ELSE IF after the selected clause")
            << QList<int>{1} << "Insert"
            << QStringList{"IF France", "AND Paris", "THEN= a", "ELSE IF ", "THEN= ", "ELSE IF Lyon", "THEN= b",
                           "ELSE IF 5", "THEN= c", "ELSE= z"} << 1;
    }

    // Each action gives the grid the rows expected, keeps its shape and stores the
    // value the grid shows, once.
    void movesAndRemovals()
    {
        QFETCH(QList<int>, selected);
        QFETCH(QString, action);
        QFETCH(QStringList, rows);
        QFETCH(int, steps);
        const IfTable stored = threeClauses();
        IfEditor e(&stored);
        e.select(selected);
        // The lower-case words press buttons and the others press keys. Any word not listed ends
        // up as Backspace, so a misspelt action would not be reported as such.
        if (action == "up")
            clickOn(e.button("Move selected IF/ELSE IF(s) up"));
        else if (action == "down")
            clickOn(e.button("Move selected IF/ELSE IF(s) down"));
        else if (action == "remove")
            clickOn(e.button("Remove the selected"));
        else
            e.press(action == "Insert" ? Qt::Key_Insert : action == "Delete" ? Qt::Key_Delete : Qt::Key_Backspace);
        QCOMPARE(e.rows(), rows);
        QCOMPARE(shapeFault(e.grid), QString());
        // With steps at 0 the expected list is empty, so the ELSE= case also shows that nothing
        // was recorded.
        QCOMPARE(e.f.undo.steps(), QStringList(QVector<QString>(steps, step).toList()));
        QCOMPARE(e.stored(), e.grid->ifTable());
        QCOMPARE(e.stored().elseResult, QStringLiteral("z"));
    }

    // Any run of user actions keeps the shape, and the value stored after each is
    // the one the grid shows, and shows again when loaded.
    void randomActionsKeepTheShape()
    {
        const IfTable stored = threeClauses();
        IfEditor e(&stored);
        // The fixed seed repeats the same sequence on each run, so a failure can be followed again
        // by its action number.
        QRandomGenerator random(48);
        int results = 0;
        for (int i = 0; i < 300; ++i) {
            QList<int> selected;
            for (int row = 0; row < e.grid->rowCount(); ++row) {
                // One row in four is picked on average, so a selection may be empty, mix clauses
                // with ANDs or include ELSE=.
                if (random.bounded(4) == 0)
                    selected.append(row);
            }
            e.select(selected);
            e.f.undo.clear();
            const int action = random.bounded(6);
            switch (action) {
            case 0:
                e.press(Qt::Key_Insert);
                // Counts on Insert leaving the current row on the new clause start, with its
                // result one row below. The counter gives each new clause a different result, so
                // clauses in the wrong order would show.
                typeInto(e.field(e.grid->currentRow() + 1), QStringLiteral("r%1").arg(++results));
                break;
            case 1:
                e.press(Qt::Key_Insert, Qt::ControlModifier);
                break;
            case 2:
                e.press(Qt::Key_Delete);
                break;
            case 3:
                clickOn(e.button("Move selected IF/ELSE IF(s) up"));
                break;
            case 4:
                clickOn(e.button("Move selected IF/ELSE IF(s) down"));
                break;
            default:
                clickOn(e.button("Remove the selected"));
                break;
            }
            const QString fault = shapeFault(e.grid);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("after action %1: %2").arg(i).arg(fault)));
            QCOMPARE(e.stored(), e.grid->ifTable());
            // Action 0 also types a result, which records steps of its own. The others may leave
            // one step, or none when the selection gives them nothing to do.
            if (action != 0)
                QVERIFY(e.f.undo.steps().size() <= 1);
        }
        const QStringList shown = e.rows();
        // A second editor on the same parameter has only the stored value to load from, so
        // anything just the first grid knew would be missing here.
        IfParameterWidget again(nullptr, e.parameter);
        IfTableWidget *grid = again.findChild<IfTableWidget *>();
        QCOMPARE(grid->rowCount(), shown.size());
        QCOMPARE(grid->ifTable(), e.stored());
    }

    // A clause stored without conditions is its THEN= row alone: removing it takes
    // nothing else, and an AND given to it becomes its ELSE IF.
    void aClauseWithoutConditions()
    {
        const IfTable stored = ifTable({clause({"2|1|Paris"}, "a"), clause({}, "never"), clause({"2|1|Lyon"}, "b")}, "z");
        IfEditor e(&stored);
        QCOMPARE(e.rows(), (QStringList{"IF Paris", "THEN= a", "THEN= never", "ELSE IF Lyon", "THEN= b", "ELSE= z"}));
        QCOMPARE(e.stored(), e.grid->ifTable());

        e.select({2});
        // This THEN= is the first row of its clause, so it can move the clause, unlike a THEN=
        // below an IF.
        QVERIFY(e.button("Move selected IF/ELSE IF(s) up")->isEnabled());
        e.press(Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(e.rows(),
                 (QStringList{"IF Paris", "THEN= a", "ELSE IF ", "THEN= never", "ELSE IF Lyon", "THEN= b", "ELSE= z"}));
        QCOMPARE(shapeFault(e.grid), QString());

        // Starts again from the same table, since the first editor has already changed its own
        // parameter.
        IfEditor other(&stored);
        other.select({2});
        other.press(Qt::Key_Delete);
        QCOMPARE(other.rows(), (QStringList{"IF Paris", "THEN= a", "ELSE IF Lyon", "THEN= b", "ELSE= z"}));
        QCOMPARE(other.stored(), ifTable({clause({"2|1|Paris"}, "a"), clause({"2|1|Lyon"}, "b")}, "z"));
    }

    // Without source columns nothing can be changed and the stored conditions,
    // columns included, stay as they were.
    void readOnlyWithoutSourceColumns()
    {
        const IfTable stored = threeClauses();
        IfEditor e(&stored);
        // The first editor goes before the source runs again. From here on only the document side
        // of e may be used, as e.editor and e.grid no longer point to anything.
        e.window.reset();
        e.f.rerunSource(placesTable(), true);
        // Taken after the rerun, so the comparison below covers just what creating the editor
        // does.
        const QVariant before = e.parameter->value();
        auto *editor = new IfParameterWidget(nullptr, e.parameter);
        FocusWindow window(editor);
        auto *grid = editor->findChild<IfTableWidget *>();
        QVERIFY(!grid->isEnabled());
        QCOMPARE(grid->rowCount(), 8);
        // Looks at the editor's own buttons only. Any inside the grid, such as a table view's
        // corner button, are off along with the grid.
        for (QAbstractButton *button : editor->findChildren<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly))
            QVERIFY2(!button->isEnabled(), qPrintable(button->toolTip()));
        QCOMPARE(e.parameter->value(), before);
        QVERIFY(e.f.undo.steps().isEmpty());
    }
};

QTEST_MAIN(TestIfEditor)
#include "tst_ifeditor.moc"
