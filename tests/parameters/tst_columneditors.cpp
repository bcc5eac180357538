/*
 * Tests the editors with which a user picks columns for a transform's options: a single column, a
 * set of columns, and sort levels. A test builds an EditorFixture with columnOptions(), opens
 * editors on its options through Shown, and acts by mouse and keyboard. It then compares the
 * option's value, its document text and the recorded undo steps, in some cases also after saving
 * and reopening. Values hold column references, which stay with a column when it moves, while
 * document text holds column numbers counted from 1; refOf() leads from a number to a reference.
 */
#include "tests/parameters/editorfixture.h"
#include "tests/widgets/focuswindow.h"

#include "parameters/multiplecolumnsparameterwidget.h"
#include "parameters/parameterwidgetfactory.h"
#include "parameters/singlecolumnfilteredparameterwidget.h"
#include "parameters/sortcolumnsparameterwidget.h"
#include "parameters/sortcolumnstablewidget.h"
#include "transforms/framework/parametervalues.h"
#include "widgets/columncombobox.h"
#include "widgets/columnslistwidget.h"
#include "widgets/completercombobox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {

// Compared with single pixels of a grabbed image, so the frame must be painted in exactly this
// colour.
const QColor Warning(0xfc, 0x33, 0x00);
// Stands between the items of a list in the document text.
const QChar Separator(0x1f);

// The recipe handed to the fixture. It runs again when a document is reopened, so the keys must
// stay the same for stored values to find their options. The third argument is the caption that
// undo steps quote, as in 'Key column' change.
QList<Parameter *> columnOptions(Node *source)
{
    return {new Parameter(ParameterKind::SingleColumn, "Key", "Key column", source),
            new Parameter(ParameterKind::MultipleColumns, "Columns", "Columns", source),
            new Parameter(ParameterKind::SortColumns, "Sort", "Sort by", source)};
}

// The number counts from 1, as in document text. It is looked up in the table the source has now,
// so a reference needed after the source changes must be taken before.
ColumnRef refOf(EditorFixture &f, int number)
{
    return f.source->dataset()->columnRef(ColumnIndex(number - 1));
}

QString fields(const QStringList &list)
{
    return list.join(Separator);
}

// Opens the editor of one option in a window of its own. The cast is unchecked: Editor must be the
// class that the factory creates for that option's kind.
template <class Editor>
struct Shown
{
    explicit Shown(EditorFixture &f, const QString &key)
        : editor(static_cast<Editor *>(createParameterWidget(nullptr, f.parameter(key)))), window(editor)
    {
    }
    // Declared before window, because members are initialised in order of declaration and window
    // is built from this pointer.
    Editor *editor;
    FocusWindow window; // owns the editor
};

// In each level, true means ascending and false descending.
QVariant sortValue(const QList<SortLevel> &levels)
{
    return sortLevelsToVariant(levels);
}

void clickRowHeader(QTableWidget *table, int row)
{
    QHeaderView *header = table->verticalHeader();
    // The position is relative to the header's viewport, and 5 pixels below the top of the section
    // lies inside the row. The header is clicked because the cells are covered by their own
    // widgets.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->width() / 2, header->sectionViewportPosition(row) + 5));
}

QComboBox *orderCombo(SortColumnsParameterWidget *editor, int row)
{
    // Column 0 of the table holds the column chooser and column 1 the order. The result is null
    // when the row does not exist.
    return qobject_cast<QComboBox *>(editor->table()->cellWidget(row, 1));
}

QString chosenColumn(SortColumnsParameterWidget *editor, int row)
{
    auto *chooser = qobject_cast<SingleColumnFilteredWidget *>(editor->table()->cellWidget(row, 0));
    return chooser ? chooser->comboBox()->currentText() : QString();
}

} // namespace

class TestColumnEditors : public QObject
{
    Q_OBJECT

private slots:
    void singleColumnChoice_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("column");
        // End lands on the last entry, column 3, and Home on the "none" entry. Column 0 stands for
        // no column here and in the document text.
        QTest::newRow("third column") << int(Qt::Key_End) << 3;
        QTest::newRow("none") << int(Qt::Key_Home) << 0;
    }

    void singleColumnChoice()
    {
        QFETCH(int, key);
        QFETCH(int, column);
        EditorFixture f(columnOptions);
        // Starting on column 1 makes either key a real change, so each data row expects one undo
        // step and one signal.
        f.parameter("Key")->setValue(refOf(f, 1).toVariant());
        Shown<SingleColumnFilteredParameterWidget> shown(f, "Key");
        ColumnComboBox *combo = shown.editor->comboBox();
        // Three columns and the "<None selected>" entry in front of them.
        QCOMPARE(combo->count(), 4);
        QCOMPARE(combo->itemText(0), QStringLiteral("<None selected>"));
        QCOMPARE(combo->currentText(), QStringLiteral("Amount"));
        QSignalSpy changed(shown.editor, SIGNAL(parameterValueChanged(bool)));

        combo->setFocus();
        QTest::keyClick(combo, Qt::Key(key));

        // Choosing none stores an invalid QVariant, not a reference, though the document text is
        // still "0".
        const QVariant expected = column ? refOf(f, column).toVariant() : QVariant();
        QCOMPARE(f.parameter("Key")->value(), expected);
        QCOMPARE(f.documentText("Key"), QString::number(column));
        QCOMPARE(f.undo.steps(), QStringList{"'Key column' change"});
        QCOMPARE(changed.count(), 1);
        Parameter *back = f.reopened("Key");
        QVERIFY(back);
        // The reopened source is a different item, so the column is compared by number and not by
        // the first source's reference.
        QCOMPARE(back->column().value(), column);
    }

    void singleColumnByTypingItsName()
    {
        EditorFixture f(columnOptions);
        Shown<SingleColumnFilteredParameterWidget> shown(f, "Key");
        // The field and its list of offers can only become visible in a window that is on screen.
        QVERIFY(shown.window.exposed);
        QTest::mouseClick(shown.editor->filterButton(), Qt::LeftButton);
        CompleterComboBox *field = shown.editor->filterField();
        QVERIFY(field->isVisible());
        // Lower-case "nam" must find "Name", so matching ignores case.
        QTest::keyClicks(field->lineEdit(), QStringLiteral("nam"));
        // The keys below go to this popup, not to the field. The whole sequence of typing and
        // choosing leaves one undo step.
        QAbstractItemView *offered = field->columnCompleter()->popup();
        QVERIFY(offered->isVisible());
        // Taking the offered column, then Return.
        QTest::keyClick(offered, Qt::Key_Down);
        QTest::keyClick(offered, Qt::Key_Return);
        QCOMPARE(shown.editor->comboBox()->currentText(), QStringLiteral("Name"));
        QCOMPARE(f.parameter("Key")->value(), refOf(f, 2).toVariant());
        QCOMPARE(f.undo.steps(), QStringList{"'Key column' change"});
    }

    // A column removed upstream shows as none, framed, and stays stored until a choice.
    void singleColumnGoneUpstream()
    {
        EditorFixture f(columnOptions);
        // Taken before the source loses its third column; afterwards refOf(f, 3) would have no
        // column to look up.
        const QVariant date = refOf(f, 3).toVariant();
        f.parameter("Key")->setValue(date);
        SourceTable fewer = EditorFixture::defaultTable();
        // Header and rows are shortened together, since each row needs as many values as there are
        // columns.
        fewer.header.removeLast();
        for (QStringList &row : fewer.rows)
            row.removeLast();
        f.rerunSource(fewer);
        Shown<SingleColumnFilteredParameterWidget> shown(f, "Key");
        QCOMPARE(shown.editor->comboBox()->currentIndex(), 0);
        const QImage image = shown.editor->comboBox()->grab().toImage();
        // A point in the middle of the top edge, 2 pixels down, where the warning frame runs.
        QCOMPARE(image.pixelColor(image.width() / 2, 2), Warning);
        // Merely opening the editor must not write anything back, or the stored column would be
        // lost before the user has chosen another.
        QCOMPARE(f.parameter("Key")->value(), date);
        QVERIFY(f.undo.steps().isEmpty());
    }

    void multipleColumnsAreStoredInColumnOrder()
    {
        EditorFixture f(columnOptions);
        Shown<MultipleColumnsParameterWidget> shown(f, "Columns");
        ColumnsListWidget *list = shown.editor->list();
        // Row 2 is column 3 and row 0 is column 1. They are clicked in reverse, yet the value and
        // the text "1", "3" follow column order. Each click is an undo step of its own.
        for (int row : {2, 0}) {
            const QRect rect = list->visualItemRect(list->item(row));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        }
        QCOMPARE(shown.editor->countLabel()->text(), QStringLiteral("2 of 3 columns selected"));
        QCOMPARE(f.parameter("Columns")->value(), columnRefListToVariant({refOf(f, 1), refOf(f, 3)}));
        QCOMPARE(f.documentText("Columns"), fields({"1", "3"}));
        QCOMPARE(f.undo.steps(), QStringList({"'Columns' change", "'Columns' change"}));
        Parameter *back = f.reopened("Columns");
        QVERIFY(back);
        QCOMPARE(back->toText(), fields({"1", "3"}));

        f.undo.clear();
        // Two columns are unchecked by one click, which must count as one step.
        QTest::mouseClick(shown.editor->unselectAllButton(), Qt::LeftButton);
        QCOMPARE(f.parameter("Columns")->value(), columnRefListToVariant({}));
        QCOMPARE(f.undo.steps(), QStringList{"'Columns' change"});
    }

    void sortLevelsLoadAndStoreBack()
    {
        EditorFixture f(columnOptions);
        const QVariant stored = sortValue({{refOf(f, 2), false}, {refOf(f, 1), true}});
        f.parameter("Sort")->setValue(stored);
        Shown<SortColumnsParameterWidget> shown(f, "Sort");
        SortColumnsParameterWidget *editor = shown.editor;
        QCOMPARE(editor->table()->rowCount(), 2);
        QCOMPARE(chosenColumn(editor, 0), QStringLiteral("Name"));
        QCOMPARE(orderCombo(editor, 0)->currentText(), QStringLiteral("Descending"));
        QCOMPARE(chosenColumn(editor, 1), QStringLiteral("Amount"));
        QCOMPARE(orderCombo(editor, 1)->currentText(), QStringLiteral("Ascending"));
        // The value is rebuilt here from what the table shows, so loading has lost nothing, and it
        // has recorded no undo step either.
        QCOMPARE(editor->value(), stored);
        QVERIFY(f.undo.steps().isEmpty());
        // A level is written as its column number, negative when descending: Name descending is -2
        // and Amount ascending is 1.
        QCOMPARE(f.documentText("Sort"), fields({"-2", "1"}));

        // Only the order of the second level changes.
        orderCombo(editor, 1)->setFocus();
        // Down moves from Ascending to Descending, so the second level changes from 1 to -1 in the
        // document text.
        QTest::keyClick(orderCombo(editor, 1), Qt::Key_Down);
        QCOMPARE(f.parameter("Sort")->value(), sortValue({{refOf(f, 2), false}, {refOf(f, 1), false}}));
        QCOMPARE(f.undo.steps(), QStringList{"'Sort by' change"});
        Parameter *back = f.reopened("Sort");
        QVERIFY(back);
        QCOMPARE(back->toText(), fields({"-2", "-1"}));
    }

    void sortLevelsAddedMovedAndRemoved()
    {
        EditorFixture f(columnOptions);
        f.parameter("Sort")->setValue(sortValue({{refOf(f, 3), true}}));
        Shown<SortColumnsParameterWidget> shown(f, "Sort");
        SortColumnsParameterWidget *editor = shown.editor;
        QSignalSpy changed(editor, SIGNAL(parameterValueChanged(bool)));

        QTest::mouseClick(editor->addButton(), Qt::LeftButton);
        // A new level goes to the end and starts with the first column, descending.
        QCOMPARE(f.parameter("Sort")->value(), sortValue({{refOf(f, 3), true}, {refOf(f, 1), false}}));
        QCOMPARE(f.undo.steps(), QStringList{"'Sort by' change"});
        QCOMPARE(changed.count(), 1);
        editor->table()->setFocus();
        // The Insert key does the same as the button, and a column may occur twice. The levels are
        // now Date ascending, Amount descending, Amount descending.
        QTest::keyClick(editor->table(), Qt::Key_Insert);
        QCOMPARE(editor->table()->rowCount(), 3);

        clickRowHeader(editor->table(), 0);
        QVERIFY(!editor->upButton()->isEnabled());
        QVERIFY(editor->downButton()->isEnabled());
        // Row 1 has a level above it and can move up. Moving it swaps the first two levels:
        // Amount, Date, Amount.
        clickRowHeader(editor->table(), 1);
        QVERIFY(editor->upButton()->isEnabled());
        f.undo.clear();
        QTest::mouseClick(editor->upButton(), Qt::LeftButton);
        QCOMPARE(f.parameter("Sort")->value(),
                 sortValue({{refOf(f, 1), false}, {refOf(f, 3), true}, {refOf(f, 1), false}}));
        QCOMPARE(f.undo.steps(), QStringList{"'Sort by' change"});

        // Delete with no row selected does nothing.
        editor->table()->clearSelection();
        // The undo list is emptied before each action so that the comparison after it sees only
        // that action's steps.
        f.undo.clear();
        editor->table()->setFocus();
        QTest::keyClick(editor->table(), Qt::Key_Delete);
        QCOMPARE(editor->table()->rowCount(), 3);
        QVERIFY(f.undo.steps().isEmpty());

        // Row 0 is the Amount level that was just moved up. Removing it leaves Date and the last
        // Amount.
        clickRowHeader(editor->table(), 0);
        QVERIFY(editor->removeButton()->isEnabled());
        QTest::keyClick(editor->table(), Qt::Key_Delete);
        QCOMPARE(f.parameter("Sort")->value(), sortValue({{refOf(f, 3), true}, {refOf(f, 1), false}}));
        QCOMPARE(f.undo.steps(), QStringList{"'Sort by' change"});

        f.undo.clear();
        QTest::mouseClick(editor->clearButton(), Qt::LeftButton);
        QCOMPARE(f.parameter("Sort")->value(), sortValue({}));
        QCOMPARE(f.undo.steps(), QStringList{"'Sort by' change"});
        QVERIFY(!editor->clearButton()->isEnabled());
        // A sort without levels is marked by a frame around the empty grid, looked for in the
        // middle of its top edge.
        const QImage image = editor->table()->viewport()->grab().toImage();
        QCOMPARE(image.pixelColor(image.width() / 2, 1), Warning);
    }

    // Before the source has run, or when it failed, there is nothing to choose from:
    // every editor is read-only and the stored values stay as they were.
    void withoutSourceColumnsNothingIsStored_data()
    {
        QTest::addColumn<bool>("failed");
        QTest::newRow("source not run") << false;
        QTest::newRow("source failed") << true;
    }

    void withoutSourceColumnsNothingIsStored()
    {
        QFETCH(bool, failed);
        EditorFixture f(columnOptions);
        // The references are read while the source still has its table, before it is made stale or
        // to fail.
        const QVariant key = refOf(f, 2).toVariant();
        const QVariant columns = columnRefListToVariant({refOf(f, 1), refOf(f, 2)});
        const QVariant sort = sortValue({{refOf(f, 3), false}});
        f.parameter("Key")->setValue(key);
        f.parameter("Columns")->setValue(columns);
        f.parameter("Sort")->setValue(sort);
        if (failed)
            f.rerunSource(EditorFixture::defaultTable(), true);
        else
            f.makeSourceStale();

        Shown<SingleColumnFilteredParameterWidget> single(f, "Key");
        // Only the "none" entry is left, although a column is stored.
        QCOMPARE(single.editor->comboBox()->count(), 1);
        QVERIFY(!single.editor->comboBox()->isEnabled());
        QVERIFY(!single.editor->filterButton()->isEnabled());

        Shown<MultipleColumnsParameterWidget> multiple(f, "Columns");
        QCOMPARE(multiple.editor->list()->count(), 0);
        QVERIFY(!multiple.editor->selectAllButton()->isEnabled());
        // A call from code gets past the disabled buttons. On an empty list it must not replace
        // the two stored columns by an empty choice.
        multiple.editor->setCheckedColumns({1});

        Shown<SortColumnsParameterWidget> levels(f, "Sort");
        QCOMPARE(levels.editor->table()->rowCount(), 0);
        QVERIFY(!levels.editor->addButton()->isEnabled());
        levels.editor->table()->setFocus();
        // The key is a second way to add a level, so the disabled button alone does not prove that
        // nothing can be added.
        QTest::keyClick(levels.editor->table(), Qt::Key_Insert);
        QCOMPARE(levels.editor->table()->rowCount(), 0);

        // Read while all three editors are still open, so a write by any of them would show here.
        QCOMPARE(f.parameter("Key")->value(), key);
        QCOMPARE(f.parameter("Columns")->value(), columns);
        QCOMPARE(f.parameter("Sort")->value(), sort);
        QVERIFY(f.undo.steps().isEmpty());
    }

    // The source runs again with its first column removed, so every remaining column
    // moves one place left. An editor offers the new columns once the run ends; one
    // that still shows the old ones binds its choices to the columns it shows.
    void changedSourceColumnsNeverBindTheWrongColumn()
    {
        EditorFixture f(columnOptions);
        const ColumnRef name = refOf(f, 2);
        const ColumnRef date = refOf(f, 3);
        // Passing the old references keeps the columns' identities: Name moves from number 2 to 1
        // and Date from 3 to 2, but both can still be recognised.
        SourceTable fewer{{"Name", "Date"}, {{"Ann", "2024-01-02"}}, {name, date}};

        Shown<SingleColumnFilteredParameterWidget> single(f, "Key");
        Shown<SortColumnsParameterWidget> levels(f, "Sort");
        f.rerunSource(fewer);
        // Two columns and the "none" entry: the editor was open during the run and has taken over
        // the new list.
        QCOMPARE(single.editor->comboBox()->count(), 3);
        QCOMPARE(single.editor->comboBox()->itemText(2), QStringLiteral("Date"));
        single.editor->comboBox()->setFocus();
        QTest::keyClick(single.editor->comboBox(), Qt::Key_End);
        // The reference is the one Date had before, while its number in the document text is now 2
        // instead of 3.
        QCOMPARE(f.parameter("Key")->value(), date.toVariant());
        QCOMPARE(f.documentText("Key"), QStringLiteral("2"));

        QTest::mouseClick(levels.editor->addButton(), Qt::LeftButton);
        QCOMPARE(chosenColumn(levels.editor, 0), QStringLiteral("Name"));
        QCOMPARE(f.parameter("Sort")->value(), sortValue({{name, false}}));

        // Shown before the table changed under it, without a run to tell it.
        EditorFixture g(columnOptions);
        // Making g also resets the static table and recipe that all fixtures share, so the checks
        // on f have to be finished by now.
        const ColumnRef gName = refOf(g, 2);
        Shown<MultipleColumnsParameterWidget> stale(g, "Columns");
        g.source->dataset()->setHeader({"Name", "Date"});
        // refOf(g, 3) is evaluated before the call replaces the references, so it still gives
        // Date's.
        g.source->dataset()->setColumnRefs({gName, refOf(g, 3)});
        ColumnsListWidget *list = stale.editor->list();
        QCOMPARE(list->count(), 3);
        // The list still shows Amount, Name, Date, so row 1 is Name. In the changed table the same
        // position is Date; storing Name's reference proves that the click binds to what is shown
        // and not to a position.
        const QRect rect = list->visualItemRect(list->item(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QCOMPARE(g.parameter("Columns")->value(), columnRefListToVariant({gName}));
    }
};

QTEST_MAIN(TestColumnEditors)
#include "tst_columneditors.moc"
