/*
 * Tests the editor that gives columns new names, both by typing in a row and through the buttons
 * that act on all rows. The checks cover the names shown, the renames stored, the undo steps and
 * the document after reopening. Renames are stored against a ColumnRef while rows are addressed by
 * position, and the tests with a reordered source turn on that difference. columnRenames holds
 * just the changed columns, whereas resolvedColumnRenames gives a name for each column in order.
 */
#include "tests/parameters/editorfixture.h"
#include "tests/parameters/keyedtable.h"
#include "tests/parameters/renameoption.h"
#include "tests/parameters/editorinput.h"

#include "parameters/renamecolumnsparameterwidget.h"
#include "parameters/renamecolumnstablewidget.h"
#include "transforms/framework/parametervalues.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QString Key = renameKey();
const QString Step = QStringLiteral("'Columns' change");

// The grid shows a changed name in heavier type, so the font weight tells whether a row counts as
// renamed.
bool isBold(RenameColumnsTableWidget *table, int row)
{
    return table->item(row, 1)->font().weight() >= 58;
}

// Clicks the row's new name, as a user does, and returns its edit field.
QLineEdit *openField(RenameColumnsTableWidget *table, int row)
{
    const QModelIndex index = table->model()->index(row, 1);
    // A row scrolled out of view has no place to click, so it is brought in first.
    table->scrollTo(index);
    // The click goes to the viewport, because visualRect gives its coordinates and the table's
    // cells are drawn there.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(index).center());
    // Null when the click opened no field, so callers check the result before typing.
    auto *field = qobject_cast<QLineEdit *>(table->cellWidget(row, 1));
    if (field)
        QTest::qWait(0); // the field selects its text once the click is done
    return field;
}

// An editor in a shown window, so that clicks and the focus work.
struct ShownEditor
{
    RenameColumnsParameterWidget editor;
    explicit ShownEditor(Parameter *parameter) : editor(nullptr, parameter)
    {
        editor.resize(500, 400);
        editor.show();
        // A field gets the keyboard focus only in the active window, so showing the editor is not
        // enough.
        QApplication::setActiveWindow(&editor);
    }
    RenameColumnsTableWidget *table() { return editor.table(); }
};

} // namespace

class TestRenameColumnsEditor : public QObject
{
    Q_OBJECT

private slots:
    void typingANameStoresOnlyThatColumn()
    {
        EditorFixture f(renameOption);
        ShownEditor shown(f.parameter(Key));
        RenameColumnsTableWidget *table = shown.table();
        QCOMPARE(newNamesOf(table), (QStringList{"Amount", "Name", "Date"}));
        QVERIFY(f.undo.steps().isEmpty());
        QSignalSpy changed(&shown.editor, SIGNAL(parameterValueChanged(bool)));

        QLineEdit *field = openField(table, 1);
        QVERIFY(field);
        // The opened field has its whole text selected, so the X replaces "Name" and is not added
        // to it.
        QTest::keyClicks(field, QStringLiteral("X"));
        const QList<ColumnRename> renames = f.parameter(Key)->columnRenames();
        QCOMPARE(renames.size(), 1);
        QCOMPARE(renames.at(0).column, f.source->dataset()->columnRef(ColumnIndex(1)));
        QCOMPARE(renames.at(0).newName, QStringLiteral("X"));
        QVERIFY(isBold(table, 1));
        QVERIFY(!isBold(table, 0));
        QCOMPARE(f.undo.steps(), QStringList{Step});
        QCOMPARE(changed.count(), 1);

        QCOMPARE(f.reopened(Key)->resolvedColumnRenames(), (QStringList{"Amount", "X", "Date"}));

        // Typing the column's own name again takes the rename out of the list: an entry that
        // changes nothing is not kept.
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("Name"));
        QVERIFY(f.parameter(Key)->columnRenames().isEmpty());
        QVERIFY(!isBold(table, 1));
    }

    void unusualNamesSurviveTheDocument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("caret") << "a^b^";
        QTest::newRow("comma") << "x, y";
        QTest::newRow("quotes") << "say \"hi\" 'there'";
        QTest::newRow("outside ASCII") << QStringLiteral("Größe ü 日本 €");
        QTest::newRow("percent") << "50% done";
    }

    void unusualNamesSurviveTheDocument()
    {
        QFETCH(QString, name);
        EditorFixture f(renameOption);
        ShownEditor shown(f.parameter(Key));
        QLineEdit *field = openField(shown.table(), 2);
        QVERIFY(field);
        typeText(field, name);
        // Checked before reopening, so that a name lost in typing is told apart from one lost in
        // the document.
        QCOMPARE(shown.table()->newName(2), name);
        Parameter *back = f.reopened(Key);
        QVERIFY(back);
        QCOMPARE(back->resolvedColumnRenames(), (QStringList{"Amount", "Name", name}));
    }

    void bulkActionIsOneStep_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("steps");
        const QStringList mixed{"first name", "LAST NAME", "o'neil x-ray", "Straße"};
        QTest::newRow("lower") << mixed << "Set all to lower case"
                               << QStringList{"first name", "last name", "o'neil x-ray", "straße"} << 1;
        // Upper case can make a name longer: the ß turns into SS.
        QTest::newRow("upper") << mixed << "Set all to upper case"
                               << QStringList{"FIRST NAME", "LAST NAME", "O'NEIL X-RAY", "STRASSE"} << 1;
        // A hyphen starts a new word and an apostrophe does not, hence "O'neil X-Ray".
        QTest::newRow("title") << mixed << "Set all to title case"
                               << QStringList{"First Name", "Last Name", "O'neil X-Ray", "Straße"} << 1;
        // Stored although nothing changed: the undo host drops the step.
        QTest::newRow("lower, already lower") << QStringList{"a", "b"} << "Set all to lower case"
                                              << QStringList{"a", "b"} << 1;
        // The second a becomes a-2, which then clashes with the a-2 already there, and that one
        // becomes a-2-2.
        QTest::newRow("unique") << QStringList{"a", "a", "a-2", "b"} << "Make all names unique"
                                << QStringList{"a", "a-2", "a-2-2", "b"} << 1;
        // Names are compared with case, so A and the first a both stay and only the repeats get -2
        // and -3.
        QTest::newRow("unique, case differs") << QStringList{"A", "a", "a", "a"} << "Make all names unique"
                                              << QStringList{"A", "a", "a-2", "a-3"} << 1;
        // Unlike the lower case action above, this one stores nothing when no name has to change.
        QTest::newRow("unique, nothing to do") << QStringList{"A", "a"} << "Make all names unique"
                                               << QStringList{"A", "a"} << 0;
    }

    void bulkActionIsOneStep()
    {
        QFETCH(QStringList, header);
        QFETCH(QString, button);
        QFETCH(QStringList, expected);
        QFETCH(int, steps);
        EditorFixture f(renameOption, keyedTable(header));
        RenameColumnsParameterWidget editor(nullptr, f.parameter(Key));
        QTest::mouseClick(toolButton(&editor, button), Qt::LeftButton);
        QCOMPARE(newNamesOf(editor.table()), expected);
        QCOMPARE(f.undo.steps().size(), steps);
        QCOMPARE(f.parameter(Key)->resolvedColumnRenames(), expected);
        // Bold follows the name and not the action: in the lower case row "first name" is
        // unchanged and stays plain, while "LAST NAME" becomes "last name" and turns bold.
        for (int row = 0; row < header.size(); ++row)
            QCOMPARE(isBold(editor.table(), row), expected.at(row) != header.at(row));
    }

    void resetGoesBackToTheCurrentNames()
    {
        EditorFixture f(renameOption, keyedTable({"a", "b"}));
        // ColumnRef(900, 2) is the second column of the keyed table, b. Setting it directly leaves
        // no undo step, so the one step found at the end belongs to the reset.
        f.parameter(Key)->setValue(columnRenamesToVariant({{ColumnRef(900, 2), "B2"}}));
        RenameColumnsParameterWidget editor(nullptr, f.parameter(Key));
        QCOMPARE(newNamesOf(editor.table()), (QStringList{"a", "B2"}));
        QTest::mouseClick(toolButton(&editor, "Reset all to original name"), Qt::LeftButton);
        QCOMPARE(newNamesOf(editor.table()), (QStringList{"a", "b"}));
        QVERIFY(f.parameter(Key)->columnRenames().isEmpty());
        QCOMPARE(f.undo.steps(), QStringList{Step});
    }

    void pasteTakesTheFirstLine_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("steps");
        // The empty second field becomes 2, counting columns from 1. The line has no fourth field,
        // so d keeps its name.
        QTest::newRow("empty field becomes its number") << "x,,z" << QStringList{"x", "2", "z", "d"} << 1;
        // The first line ends in a carriage return and a line feed, and neither may end up in the
        // name r.
        QTest::newRow("only the first line") << "p,q,r\r\n1,2,3\r\n4,5,6" << QStringList{"p", "q", "r", "d"} << 1;
        // A comma inside quotes stays in the name and a doubled quote becomes a single one. The
        // fifth field has no column to go to and is dropped.
        QTest::newRow("quoted fields") << "\"x,y\",\"say \"\"hi\"\"\",Größe,w,extra"
                                       << QStringList{"x,y", "say \"hi\"", "Größe", "w"} << 1;
        // With nothing to paste no value is stored at all, so there is no step either.
        QTest::newRow("empty clipboard") << "" << QStringList{"a", "b", "c", "d"} << 0;
    }

    void pasteTakesTheFirstLine()
    {
        QFETCH(QString, clipboard);
        QFETCH(QStringList, expected);
        QFETCH(int, steps);
        EditorFixture f(renameOption, keyedTable({"a", "b", "c", "d"}));
        RenameColumnsParameterWidget editor(nullptr, f.parameter(Key));
        QApplication::clipboard()->setText(clipboard);
        QTest::mouseClick(toolButton(&editor, "Paste in new names"), Qt::LeftButton);
        QCOMPARE(newNamesOf(editor.table()), expected);
        QCOMPARE(f.undo.steps().size(), steps);
        QCOMPARE(f.reopened(Key)->resolvedColumnRenames(), expected);
    }

    void copyQuotesWhatNeedsIt()
    {
        EditorFixture f(renameOption, keyedTable({"plain", "a,b", "say \"hi\""}));
        RenameColumnsParameterWidget editor(nullptr, f.parameter(Key));
        // Emptied first, so that text left by an earlier test cannot pass for the copy.
        QApplication::clipboard()->clear();
        QTest::mouseClick(toolButton(&editor, "Copy new names"), Qt::LeftButton);
        // A field with a comma or a quote is put in quotes and its inner quotes are doubled, the
        // same form the paste test reads; "plain" stays bare.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("plain,\"a,b\",\"say \"\"hi\"\"\""));
        QVERIFY(f.undo.steps().isEmpty());
    }

    // Rows keep the columns they were loaded with: an edit made after the source
    // ran again with its columns in another order still renames the right column,
    // and a new editor shows each rename against its own column.
    void renamesFollowTheirColumns()
    {
        SourceTable table = keyedTable({"A", "B", "C"});
        EditorFixture f(renameOption, table);
        ShownEditor shown(f.parameter(Key));

        SourceTable moved = table;
        moved.header = QStringList{"C", "A", "B"};
        // The references are reordered in the same way as the header, so C keeps its own reference
        // while moving from third place to first.
        moved.refs = {table.refs.at(2), table.refs.at(0), table.refs.at(1)};
        f.rerunSource(moved);
        // Row 2 of the editor that is still open stands for C, although the third column of the
        // source is now B.
        QLineEdit *field = openField(shown.table(), 2);
        QVERIFY(field);
        QTest::keyClicks(field, QStringLiteral("cc"));
        QCOMPARE(f.parameter(Key)->columnRenames(), (QList<ColumnRename>{{table.refs.at(2), "cc"}}));

        // A new editor lists the columns in their present order, so the rename of C appears in row
        // 0.
        RenameColumnsParameterWidget reloaded(nullptr, f.parameter(Key));
        QCOMPARE(newNamesOf(reloaded.table()), (QStringList{"cc", "A", "B"}));
        QVERIFY(isBold(reloaded.table(), 0));
    }

    // Without the source's columns nothing can be shown, and nothing that would
    // store an empty list in place of the renames can be done.
    void withoutSourceColumnsTheRenamesStay()
    {
        EditorFixture f(renameOption, keyedTable({"a", "b"}));
        const QVariant stored = columnRenamesToVariant({{ColumnRef(900, 1), "x"}});
        // Stored while the columns are still there, so there is a rename to lose once the source
        // runs again without them.
        f.parameter(Key)->setValue(stored);
        f.rerunSource(SourceTable(), true);
        RenameColumnsParameterWidget editor(nullptr, f.parameter(Key));
        QCOMPARE(editor.table()->rowCount(), 0);
        for (QToolButton *button : editor.findChildren<QToolButton *>())
            QVERIFY2(!button->isEnabled(), qPrintable(button->toolTip()));
        // Called directly, past the disabled buttons, so the table itself has to leave the stored
        // value alone when it has no rows.
        editor.table()->onLower();
        editor.table()->onReset();
        QCOMPARE(f.parameter(Key)->value(), stored);
        QVERIFY(f.undo.steps().isEmpty());
    }
};

QTEST_MAIN(TestRenameColumnsEditor)
#include "tst_renamecolumnseditor.moc"
