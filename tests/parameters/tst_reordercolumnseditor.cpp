#include "tests/parameters/editorfixture.h"
#include "tests/parameters/keyedtable.h"
#include "tests/parameters/editorinput.h"

#include "parameters/reordercolumnsparameterwidget.h"
#include "widgets/reorderlistwidget.h"

#include <QApplication>
#include <QtTest>

namespace {

const QString Key = QStringLiteral("Order");
const QString Step = QStringLiteral("'Drag columns to reorder' change");

const QString MoveFirst = QStringLiteral("Move selected column(s) first");
const QString MoveUp = QStringLiteral("Move selected column(s) up");
const QString MoveDown = QStringLiteral("Move selected column(s) down");
const QString MoveLast = QStringLiteral("Move selected column(s) last");
const QString SortAscending = QStringLiteral("Sort columns in ascending");
const QString SortDescending = QStringLiteral("Sort columns in descending");
const QString Reset = QStringLiteral("Reset column order");

QList<Parameter *> orderOption(Node *source)
{
    return {new Parameter(ParameterKind::ReorderColumns, Key, QStringLiteral("Drag columns to reorder"), source)};
}

// The references of the named columns of table.
QList<ColumnRef> refsOf(const SourceTable &table, const QStringList &names)
{
    QList<ColumnRef> refs;
    for (const QString &name : names)
        refs.append(table.refs.at(table.header.indexOf(name)));
    return refs;
}

// The names of the columns an order names, in the source of parameter.
QStringList namesOf(const Parameter *parameter)
{
    const Dataset *data = parameter->sourceNode()->dataset();
    QStringList names;
    for (const ColumnRef &ref : parameter->columnRefList())
        names.append(data->columnName(data->columnIndex(ref)));
    return names;
}

struct ShownEditor
{
    ReorderColumnsParameterWidget editor;
    explicit ShownEditor(Parameter *parameter) : editor(nullptr, parameter)
    {
        editor.resize(400, 400);
        editor.show();
        QApplication::setActiveWindow(&editor);
    }
    ReorderListWidget *list() { return editor.list(); }
    QStringList shown()
    {
        QStringList names;
        for (int row = 0; row < list()->count(); ++row)
            names.append(list()->item(row)->text());
        return names;
    }
    QStringList selected()
    {
        QStringList names;
        for (int row = 0; row < list()->count(); ++row) {
            if (list()->item(row)->isSelected())
                names.append(list()->item(row)->text());
        }
        return names;
    }
    void select(const QList<int> &rows)
    {
        list()->clearSelection();
        for (int row : rows) {
            const QPoint at = list()->visualItemRect(list()->item(row)).center();
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
        }
    }
    bool enabled(const QString &tip) { return toolButton(&editor, tip)->isEnabled(); }
    void click(const QString &tip) { QTest::mouseClick(toolButton(&editor, tip), Qt::LeftButton); }
};

} // namespace

class TestReorderColumnsEditor : public QObject
{
    Q_OBJECT

private slots:
    void movesKeepTheSelection_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("up, apart") << QList<int>{1, 3} << MoveUp << QStringList{"B", "A", "D", "C"};
        QTest::newRow("up, a block") << QList<int>{1, 2} << MoveUp << QStringList{"B", "C", "A", "D"};
        QTest::newRow("first") << QList<int>{1, 3} << MoveFirst << QStringList{"B", "D", "A", "C"};
        QTest::newRow("down") << QList<int>{0, 2} << MoveDown << QStringList{"B", "A", "D", "C"};
        QTest::newRow("last") << QList<int>{0, 2} << MoveLast << QStringList{"B", "D", "A", "C"};
    }

    void movesKeepTheSelection()
    {
        QFETCH(QList<int>, rows);
        QFETCH(QString, button);
        QFETCH(QStringList, expected);
        const SourceTable table = keyedTable({"A", "B", "C", "D"});
        EditorFixture f(orderOption, table);
        ShownEditor shown(f.parameter(Key));
        shown.select(rows);
        QStringList moving;
        for (int row : rows)
            moving.append(table.header.at(row));
        shown.click(button);
        QCOMPARE(shown.shown(), expected);
        QCOMPARE(shown.selected().size(), moving.size());
        for (const QString &name : moving)
            QVERIFY(shown.selected().contains(name));
        QCOMPARE(f.parameter(Key)->columnRefList(), refsOf(table, expected));
        QCOMPARE(f.undo.steps(), QStringList{Step});
    }

    void altArrowsMoveFirstAndLast()
    {
        EditorFixture f(orderOption, keyedTable({"A", "B", "C"}));
        ShownEditor shown(f.parameter(Key));
        QVERIFY(QTest::qWaitForWindowActive(&shown.editor));
        shown.select({1});
        // A button's shortcut clicks it after its press is shown.
        QTest::keyClick(shown.list(), Qt::Key_Up, Qt::AltModifier);
        QTRY_COMPARE(shown.shown(), (QStringList{"B", "A", "C"}));
        QTest::keyClick(shown.list(), Qt::Key_Down, Qt::AltModifier);
        QTRY_COMPARE(shown.shown(), (QStringList{"A", "C", "B"}));
        QCOMPARE(f.undo.steps().size(), 2);
    }

    void moveButtonsFollowTheSelection_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<bool>("towardsFirst");
        QTest::addColumn<bool>("towardsLast");
        QTest::newRow("nothing") << QList<int>{} << false << false;
        QTest::newRow("first row") << QList<int>{0} << false << true;
        QTest::newRow("last row") << QList<int>{2} << true << false;
        QTest::newRow("middle") << QList<int>{1} << true << true;
        QTest::newRow("both ends") << QList<int>{0, 2} << false << false;
    }

    void moveButtonsFollowTheSelection()
    {
        QFETCH(QList<int>, rows);
        QFETCH(bool, towardsFirst);
        QFETCH(bool, towardsLast);
        EditorFixture f(orderOption, keyedTable({"A", "B", "C"}));
        ShownEditor shown(f.parameter(Key));
        shown.select(rows);
        QCOMPARE(shown.enabled(MoveFirst), towardsFirst);
        QCOMPARE(shown.enabled(MoveUp), towardsFirst);
        QCOMPARE(shown.enabled(MoveDown), towardsLast);
        QCOMPARE(shown.enabled(MoveLast), towardsLast);
    }

    void sortingTakesNumbersAsNumbers_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("ascending") << QStringList{"10", "9", "100"} << SortAscending << QStringList{"9", "10", "100"};
        QTest::newRow("descending") << QStringList{"10", "9", "100"} << SortDescending
                                    << QStringList{"100", "10", "9"};
        QTest::newRow("numbers before text") << QStringList{"b", "10", "a", "2"} << SortAscending
                                             << QStringList{"2", "10", "a", "b"};
    }

    void sortingTakesNumbersAsNumbers()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, button);
        QFETCH(QStringList, expected);
        const SourceTable table = keyedTable(names);
        EditorFixture f(orderOption, table);
        ShownEditor shown(f.parameter(Key));
        QVERIFY(shown.enabled(SortAscending));
        QVERIFY(shown.enabled(SortDescending));
        shown.click(button);
        QCOMPARE(shown.shown(), expected);
        QCOMPARE(f.parameter(Key)->columnRefList(), refsOf(table, expected));
        QCOMPARE(shown.enabled(SortAscending), button != SortAscending);
        QCOMPARE(shown.enabled(SortDescending), button != SortDescending);
    }

    // A drop that moves several names is one change, stored once.
    void dropIsOneStep()
    {
        const SourceTable table = keyedTable({"A", "B", "C", "D"});
        EditorFixture f(orderOption, table);
        ShownEditor shown(f.parameter(Key));
        QAbstractItemModel *model = shown.list()->model();
        QVERIFY(model->moveRow(QModelIndex(), 0, QModelIndex(), 4));
        QVERIFY(model->moveRow(QModelIndex(), 0, QModelIndex(), 4));
        QVERIFY(f.undo.steps().isEmpty());
        QTest::qWait(0);
        QCOMPARE(shown.shown(), (QStringList{"C", "D", "A", "B"}));
        QCOMPARE(f.parameter(Key)->columnRefList(), refsOf(table, {"C", "D", "A", "B"}));
        QCOMPARE(f.undo.steps(), QStringList{Step});
    }

    void resetGoesBackToTheOrderAtOpening()
    {
        const SourceTable table = keyedTable({"A", "B", "C", "D"});
        EditorFixture f(orderOption, table);
        ShownEditor fresh(f.parameter(Key));
        // No order stored yet: the upstream order is what Reset would give.
        QVERIFY(!fresh.enabled(Reset));

        f.parameter(Key)->setValue(columnRefListToVariant(refsOf(table, {"D", "B", "A", "C"})));
        ShownEditor shown(f.parameter(Key));
        QCOMPARE(shown.shown(), (QStringList{"D", "B", "A", "C"}));
        QVERIFY(!shown.enabled(Reset));
        shown.select({3});
        shown.click(MoveFirst);
        QCOMPARE(shown.shown(), (QStringList{"C", "D", "B", "A"}));
        QVERIFY(shown.enabled(Reset));
        shown.click(Reset);
        QCOMPARE(shown.shown(), (QStringList{"D", "B", "A", "C"}));
        QVERIFY(shown.selected().isEmpty());
        QVERIFY(!shown.enabled(Reset));
        QCOMPARE(f.parameter(Key)->columnRefList(), refsOf(table, {"D", "B", "A", "C"}));
        QCOMPARE(f.undo.steps().size(), 2);
    }

    // Columns added upstream after the order was set come at the end; removed ones
    // drop out; the order reaches the document as shown.
    void upstreamChangesMergeIntoTheOrder()
    {
        const SourceTable table = keyedTable({"A", "B", "C", "D"});
        EditorFixture f(orderOption, table);
        f.parameter(Key)->setValue(columnRefListToVariant(refsOf(table, {"D", "B", "A", "C"})));
        SourceTable changed = keyedTable({"B", "C", "D", "E"});
        changed.refs = refsOf(table, {"B", "C", "D"}) + QList<ColumnRef>{ColumnRef(900, 50)};
        f.rerunSource(changed);

        ShownEditor shown(f.parameter(Key));
        QCOMPARE(shown.shown(), (QStringList{"D", "B", "C", "E"}));
        shown.select({3});
        shown.click(MoveUp);
        QCOMPARE(namesOf(f.parameter(Key)), (QStringList{"D", "B", "E", "C"}));
        QCOMPARE(namesOf(f.reopened(Key)), (QStringList{"D", "B", "E", "C"}));
    }

    // With no columns to show, nothing can replace the stored order, Reset included.
    void withoutSourceColumnsTheOrderStays()
    {
        const SourceTable table = keyedTable({"A", "B"});
        EditorFixture f(orderOption, table);
        const QVariant stored = columnRefListToVariant(refsOf(table, {"B", "A"}));
        f.parameter(Key)->setValue(stored);
        f.rerunSource(SourceTable(), true);
        ShownEditor shown(f.parameter(Key));
        QCOMPARE(shown.list()->count(), 0);
        for (QToolButton *button : shown.editor.findChildren<QToolButton *>())
            QVERIFY2(!button->isEnabled(), qPrintable(button->toolTip()));
        shown.click(Reset);
        QCOMPARE(f.parameter(Key)->value(), stored);
        QVERIFY(f.undo.steps().isEmpty());
    }
};

QTEST_MAIN(TestReorderColumnsEditor)
#include "tst_reordercolumnseditor.moc"
