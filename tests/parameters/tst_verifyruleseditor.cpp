/*
 * Drives the rules editor through a real window with simulated mouse and keys, then checks what it
 * shows, what it stores on the option and which undo steps it leaves. A test builds an
 * EditorFixture with a source table, may store rules on the option, and only then opens a Shown,
 * because the editor reads the stored value when it is made. Clicks and keys go through Shown's
 * helpers. The stored result is read back from the option, mostly as the text lines of
 * enabledRules, so display and storage are checked separately. The fixture has to outlive the
 * window and is therefore declared first in each test.
 */
#include "tests/parameters/editorfixture.h"

#include "core/verifyrulenames.h"
#include "parameters/parameterwidgetfactory.h"
#include "parameters/verifyrulesparameterwidget.h"
#include "parameters/verifyruleswidget.h"
#include "transforms/framework/parametervalues.h"
#include "transforms/framework/verifyrules.h"
#include "transforms/other/transformverify.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// The colour is compared exactly, both for the frame painted around the tree and for the text of
// rows in conflict.
const QColor Warning(0xfc, 0x33, 0x00);
const QString Step = QStringLiteral("'Verify rules' change");

// The fixture calls for its options with the source node. The name "Rules" is the key by which the
// tests fetch this option again.
QList<Parameter *> rulesOption(Node *source)
{
    return {new Parameter(ParameterKind::VerifyRules, "Rules", "Verify rules", source)};
}

// Amounts with a duplicate and a text, names of three letters, dates with a gap.
SourceTable verifiedTable()
{
    // The cells decide the failures expected of the later run: 3 stands in rows 2 and 3, x in row
    // 4 is no number, and Al is the one name with two letters.
    return {{"Amount", "Name", "Date"},
            {{"1", "Ann", "2024-01-02"}, {"3", "Bob", "2024-01-03"}, {"3", "Al", "2024-01-05"}, {"x", "Cyd", ""}},
            {}};
}

// Columns are numbered from 1 in the tests and from 0 in the dataset. The ref comes from the
// source's present dataset, so the column has to exist at the time of the call.
ColumnRef refOf(const Parameter *p, int number)
{
    return p->sourceNode()->dataset()->columnRef(ColumnIndex(number - 1));
}

// The enabled rules, columns by number: what a run of Verify reads.
QStringList enabledRules(const Parameter *p)
{
    // Each line ends with the severity as a number: 0 is Information, 1 Warning and 2 Error.
    // Values stand in quotes, so a rule without a value reads as ''.
    VerifyRules rules = p->verifyRules();
    QStringList lines;
    for (const VerifyRule &r : rules.enabledDatasetRules())
        lines << QStringLiteral("dataset %1 '%2' %3").arg(r.ruleId).arg(r.datasetValueText()).arg(r.severity);
    // The walk covers just the source's present columns. Rules stored for a column the source has
    // lost do not appear here and must be looked up by their ref.
    const QList<ColumnRef> refs = p->sourceNode()->dataset()->columnRefs();
    for (int c = 0; c < refs.size(); ++c) {
        // Text is the type of a column nobody has changed and gets no line, so an untouched option
        // gives an empty list.
        if (rules.columnType(refs.at(c)) != VerifyTextColumn)
            lines << QStringLiteral("column %1 type %2").arg(c + 1).arg(rules.columnType(refs.at(c)));
        for (const VerifyRule &r : rules.enabledColumnRules(refs.at(c))) {
            lines << QStringLiteral("column %1 rule %2 '%3' %4")
                         .arg(c + 1)
                         .arg(r.ruleId)
                         .arg(r.columnValueText())
                         .arg(r.severity);
        }
    }
    return lines;
}

// Builds the index from the top down by recursion. The second dataset rule, for example, becomes
// row 1 under the index of top-level row 0. The casts are needed because Qt's lookups take a
// pointer to a non-const item, though they change nothing.
QModelIndex indexOf(const QTreeWidget *tree, const QTreeWidgetItem *item)
{
    if (!item->parent())
        return tree->model()->index(tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(item)), 0);
    return tree->model()->index(item->parent()->indexOfChild(const_cast<QTreeWidgetItem *>(item)), 0,
                                indexOf(tree, item->parent()));
}

// The editor as the transform pane holds it: in a scrolling area of a shown window.
struct Shown
{
    // If the factory gives no editor of the expected type, the constructor stops early with tree
    // null and exposed false. Tests must therefore check exposed before they touch the tree.
    explicit Shown(EditorFixture &f, const QSize &size = QSize(700, 500))
    {
        auto *layout = new QVBoxLayout(&window);
        area = new QScrollArea;
        area->setWidgetResizable(true);
        layout->addWidget(area);
        editor = dynamic_cast<VerifyRulesParameterWidget *>(createParameterWidget(nullptr, f.parameter("Rules")));
        if (!editor)
            return;
        // The scroll area takes ownership of the editor, which was made without a parent. The area
        // itself belongs to the window through the layout, so destroying the window member frees
        // them all.
        area->setWidget(editor);
        tree = editor->rulesWidget();
        window.resize(size);
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
        // Keyboard focus works only in the active window, and the typing helpers rely on setFocus.
        QApplication::setActiveWindow(&window);
    }

    // Top-level item 0 holds the dataset rules and item 1 the columns. The result is null when no
    // row has the id.
    QTreeWidgetItem *datasetRule(int id) const { return childWithId(tree->topLevelItem(0), id); }
    QTreeWidgetItem *column(int number) const { return tree->topLevelItem(1)->child(number - 1); }
    QTreeWidgetItem *columnRule(int number, int id) const { return childWithId(column(number), id); }
    // A row keeps its rule id in the user role of column 0.
    static QTreeWidgetItem *childWithId(QTreeWidgetItem *parent, int id)
    {
        for (int i = 0; i < parent->childCount(); ++i) {
            QTreeWidgetItem *child = parent->child(i);
            // The row for the column's type is passed over by its item type, because a row without
            // an id would read as 0 there, and 0 is the id of a rule.
            if (child->type() != VerifyRulesWidget::ColumnTypeRow && child->data(0, Qt::UserRole).toInt() == id)
                return child;
        }
        return nullptr;
    }
    // Gives the ids in row order, so tests can compare the sequence as well as the set. Only rows
    // hidden themselves are left out; rows under a collapsed column still count.
    QList<int> shownRuleIds(int number) const
    {
        QList<int> ids;
        for (int i = 0; i < column(number)->childCount(); ++i) {
            const QTreeWidgetItem *child = column(number)->child(i);
            if (child->type() == VerifyRulesWidget::ColumnRuleRow && !child->isHidden())
                ids.append(child->data(0, Qt::UserRole).toInt());
        }
        return ids;
    }

    // Scrolls the pane to the row and waits for the row's editor in that column.
    template <class Editor>
    Editor *editorOf(QTreeWidgetItem *row, int column)
    {
        // Editors exist only for rows in view, so the row is scrolled to first. After a timeout,
        // or when the editor is of another class, the cast gives null and the caller has to check.
        // The pointer may die once the row leaves the view again.
        bringIntoView(row);
        (void)QTest::qWaitFor([&] { return tree->rowEditor(row, column) != nullptr; }, 30000);
        return qobject_cast<Editor *>(tree->rowEditor(row, column));
    }
    // Either the tree or the pane around it may be what scrolls, so both are moved. The row's
    // rectangle is read after the tree has scrolled, since scrolling shifts it, and is mapped to
    // the editor because ensureVisible expects coordinates of the widget inside the area.
    void bringIntoView(QTreeWidgetItem *row)
    {
        tree->scrollToItem(row);
        const QRect rect = tree->visualItemRect(row);
        const QPoint centre = tree->viewport()->mapTo(editor, rect.center());
        area->ensureVisible(centre.x(), centre.y(), 10, rect.height());
        QCoreApplication::processEvents();
    }

    // Asks the style where it draws the check box, so the click hits it under any style. The mouse
    // event goes to the viewport, which is the widget that receives the mouse in an item view.
    void clickCheckBox(QTreeWidgetItem *row)
    {
        bringIntoView(row);
        QStyleOptionViewItem option;
        option.initFrom(tree->viewport());
        option.rect = tree->visualRect(indexOf(tree, row));
        // The style lays out a check box only when the option announces one. Without this feature
        // the rectangle would be empty and the click would miss.
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = row->text(0);
        const QRect box = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box.center());
    }
    // Clicks the row's name, then toggles its check box with the space bar.
    void pressSpaceOn(QTreeWidgetItem *row)
    {
        bringIntoView(row);
        const QRect rect = tree->visualRect(indexOf(tree, row));
        // Ten pixels inside the right edge is clear of the check box at the left, so the click
        // makes the row current without toggling it. The key press then does the only toggle.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(rect.right() - 10, rect.center().y()));
        QCOMPARE(tree->currentItem(), row);
        QTest::keyClick(tree, Qt::Key_Space);
    }
    template <class Field>
    void typeInto(QTreeWidgetItem *row, const QString &text)
    {
        // Column 1 holds the value and column 2 the severity. The rule must be checked beforehand,
        // because the field of an unchecked rule is disabled. QVERIFY leaves the function with a
        // plain return, so helpers that use it have to return void.
        Field *field = editorOf<Field>(row, 1);
        QVERIFY(field);
        field->setFocus();
        // Selecting everything first makes the typed text replace the old value instead of being
        // added to it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }
    // Opens a row's choice with the mouse and picks an entry with the arrow keys.
    void choose(QTreeWidgetItem *row, int column, const QString &entry)
    {
        auto *choice = editorOf<QComboBox>(row, column);
        QVERIFY(choice);
        // findText gives -1 for an entry the choice lacks, which stops the helper before a popup
        // is opened.
        const int index = choice->findText(entry);
        QVERIFY(index >= 0);
        QTest::mouseClick(choice, Qt::LeftButton);
        QTRY_VERIFY(choice->view()->isVisible());
        // The editor has to report the popup as open exactly while the list is visible; this is
        // checked again after the list closes.
        QVERIFY(editor->isPopupVisible());
        // Sends one arrow key for each entry between the current one and the wanted one: from 0 to
        // 2 that is Down twice, from 2 to 1 Up once. If the entry is already current no arrow is
        // sent and Return confirms it.
        for (int i = choice->currentIndex(); i != index; i += index > i ? 1 : -1)
            QTest::keyClick(choice->view(), index > i ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(choice->view(), Qt::Key_Return);
        QTRY_VERIFY(!choice->view()->isVisible());
        QVERIFY(!editor->isPopupVisible());
        QCOMPARE(choice->currentText(), entry);
    }

    QString countText() const
    {
        // Takes the first label found below the editor to be the count. A label added ahead of it
        // in the editor would be read instead.
        const QList<QLabel *> labels = editor->findChildren<QLabel *>();
        return labels.isEmpty() ? QString() : labels.first()->text();
    }
    // Buttons are told apart by their exact tool tip, full stop included. Rewording a tool tip in
    // the editor makes this return null, which the callers do not expect.
    QToolButton *button(const QString &toolTip) const
    {
        for (QToolButton *b : editor->findChildren<QToolButton *>()) {
            if (b->toolTip() == toolTip)
                return b;
        }
        return nullptr;
    }
    bool framed() const
    {
        // Renders the top four pixel rows of the viewport and looks at one pixel in the second
        // row, so the frame has to reach at least that far in.
        const QImage image = tree->viewport()->grab(QRect(0, 0, 200, 4)).toImage();
        return image.pixelColor(100, 1) == Warning;
    }

    QWidget window;
    QScrollArea *area = nullptr;
    VerifyRulesParameterWidget *editor = nullptr;
    VerifyRulesWidget *tree = nullptr;
    bool exposed = false;
};

bool isWarningColoured(const QTreeWidgetItem *row)
{
    return row->foreground(0).color() == Warning && row->data(0, Qt::ForegroundRole).isValid();
}

// Gives a column every rule with its default, checked when the rule is among on and
// with the value values holds for it.
void setColumnRules(VerifyRules &rules, const ColumnRef &ref, const QList<int> &on,
                    const QHash<int, QVariant> &values = {})
{
    // A new VerifyRules answers with the default list for any column, which serves here as the
    // template for ids, values and severities. With an empty on, every rule is stored unchecked,
    // which differs from storing none.
    VerifyRules defaults;
    for (const VerifyRule &r : defaults.columnRules(ref))
        rules.addColumnRule(ref, r.ruleId, values.value(r.ruleId, r.value), r.severity, on.contains(r.ruleId));
}

// Stores rules on the option before an editor is made for it.
void storeRules(EditorFixture &f, const std::function<void(VerifyRules &, const Parameter *)> &edit)
{
    // The edit works on a copy, and the option changes only at setValue. This path bypasses the
    // editor, and tests rely on it leaving no undo step.
    Parameter *p = f.parameter("Rules");
    VerifyRules rules = p->verifyRules();
    edit(rules, p);
    p->setValue(verifyRulesToVariant(rules));
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name. The column names given there must match the QFETCH names. No state
// passes between tests, as each builds its own fixture and window.
class TestVerifyRulesEditor : public QObject
{
    Q_OBJECT

private slots:
    void newEditorShowsEveryRuleUnchecked();
    void editsAreStoredAndVerified();
    void exclusionsHideWhatTheyExclude_data();
    void exclusionsHideWhatTheyExclude();
    void columnTypeDecidesTheRulesShown();
    void storedListsOfSomeRulesOfferEveryRule_data();
    void storedListsOfSomeRulesOfferEveryRule();
    void valueEditors_data();
    void valueEditors();
    void minimumAboveMaximumIsMarked_data();
    void minimumAboveMaximumIsMarked();
    void uncheckAllIsOneStep();
    void collapseAndExpand();
    void paneScrollingBringsEditors();
    void withoutSourceColumnsNothingChanges_data();
    void withoutSourceColumnsNothingChanges();
    void rulesOfColumnsNoLongerShownAreKept();
    void threeHundredColumns();
};

void TestVerifyRulesEditor::newEditorShowsEveryRuleUnchecked()
{
    SourceTable table = verifiedTable();
    table.header[1] = QStringLiteral("Price [USD]");
    EditorFixture f(rulesOption, table);
    // Kept to show at the end that opening the editor does not rewrite the value, not even into an
    // equivalent list with all defaults spelled out.
    const QVariant before = f.parameter("Rules")->value();
    Shown shown(f);
    QVERIFY(shown.editor && shown.exposed);

    QTreeWidgetItem *dataset = shown.tree->topLevelItem(0);
    QCOMPARE(dataset->text(0), QStringLiteral("Dataset [0 rules active]"));
    QCOMPARE(dataset->childCount(), 6);
    QCOMPARE(dataset->child(1)->text(0), QStringLiteral("Minimum number of cols:"));
    QCOMPARE(dataset->child(5)->text(0), QStringLiteral("No empty rows"));
    QCOMPARE(shown.tree->topLevelItem(1)->text(0), QStringLiteral("Columns [3]"));
    // A name holding " [" keeps it: the suffix is cut off, never the name.
    QCOMPARE(shown.column(2)->text(0), QStringLiteral("Column 2: Price [USD] ( Ann, Bob, Al, … ) [0 rules active]"));
    // The first child of each column is its type row; the rules follow below it.
    for (int number = 1; number <= 3; ++number) {
        QCOMPARE(shown.editorOf<QComboBox>(shown.column(number)->child(0), 1)->currentText(), QStringLiteral("Text"));
        QCOMPARE(shown.shownRuleIds(number).size(), columnRulesForType(VerifyTextColumn).size());
    }
    auto *line = shown.editorOf<QLineEdit>(shown.columnRule(1, 0), 1);
    // Value and severity can be edited only while the rule is checked.
    QVERIFY(line && !line->isEnabled());
    QVERIFY(!shown.editorOf<QComboBox>(shown.columnRule(1, 0), 2)->isEnabled());
    QCOMPARE(shown.countText(), QStringLiteral("0 rules checked"));
    // The frame is the sign that no rule at all is checked. It goes away with the first checks and
    // returns after unchecking all.
    QVERIFY(shown.framed());

    // Loading wrote nothing back.
    QVERIFY(f.undo.steps().isEmpty());
    QCOMPARE(f.parameter("Rules")->value(), before);
}

void TestVerifyRulesEditor::editsAreStoredAndVerified()
{
    EditorFixture f(rulesOption, verifiedTable());
    Shown shown(f);
    QVERIFY(shown.exposed);
    // The spies count every report from here on. The number of changes is later held against the
    // number of undo steps.
    QSignalSpy changed(shown.editor, SIGNAL(parameterValueChanged(bool)));
    QSignalSpy busy(shown.editor, SIGNAL(userInteraction()));

    // Amounts are integers, without duplicates (an error) and at least 2.
    shown.choose(shown.column(1)->child(0), 1, "Numeric (integer)");
    // Each rule is checked before its value or severity is set, since both fields are disabled
    // until then.
    shown.clickCheckBox(shown.columnRule(1, 47));
    shown.choose(shown.columnRule(1, 47), 2, "Error");
    shown.pressSpaceOn(shown.columnRule(1, 11));
    shown.typeInto<QSpinBox>(shown.columnRule(1, 11), "2");
    // Names have at most 2 characters and start with "A" (for information).
    shown.clickCheckBox(shown.columnRule(2, 16));
    shown.typeInto<QSpinBox>(shown.columnRule(2, 16), "2");
    shown.pressSpaceOn(shown.columnRule(2, 21));
    shown.typeInto<QLineEdit>(shown.columnRule(2, 21), "A");
    shown.choose(shown.columnRule(2, 21), 2, "Information");
    // The table has at least 5 rows.
    shown.clickCheckBox(shown.datasetRule(3));
    shown.typeInto<QSpinBox>(shown.datasetRule(3), "5");

    // The title quotes the first three of the four values and ends the sample with an ellipsis. A
    // column with active rules is also set in bold.
    QCOMPARE(shown.column(1)->text(0), QStringLiteral("Column 1: Amount ( 1, 3, 3, … ) [2 rules active]"));
    QCOMPARE(shown.column(1)->font(0).weight(), int(QFont::Bold));
    QCOMPARE(shown.datasetRule(3)->parent()->text(0), QStringLiteral("Dataset [1 rule active]"));
    // The total adds both levels: one dataset rule, two on column 1 and two on column 2.
    QCOMPARE(shown.countText(), QStringLiteral("5 rules checked"));
    QVERIFY(!shown.framed());

    // Column 2 has no type line because it is still text. The rules are not sorted by number: 47
    // stands before 11.
    const QStringList expected{"dataset 3 '5' 1",         "column 1 type 3",          "column 1 rule 47 '' 2",
                               "column 1 rule 11 '2' 1", "column 2 rule 16 '2' 1", "column 2 rule 21 'A' 0"};
    Parameter *p = f.parameter("Rules");
    QCOMPARE(enabledRules(p), expected);
    // Every change was one step of its own and was reported.
    QCOMPARE(f.undo.steps(), QStringList(QVector<QString>(changed.count(), Step).toList()));
    QVERIFY(f.undo.allFinished());
    // Twelve actions were made above: two type or rule choices on column 1, one severity choice on
    // column 2, five checks and four typed values. More reports are allowed, as one action may
    // pass through several values.
    QVERIFY(changed.count() >= 12);
    QVERIFY(changed.last().at(0).toBool());
    QVERIFY(!busy.isEmpty());

    // A new editor on the stored value shows what this one shows.
    VerifyRulesParameterWidget again(nullptr, p);
    QCOMPARE(again.rulesWidget()->rules(), shown.tree->rules());
    QCOMPARE(verifyRulesFromVariant(again.value()), p->verifyRules());

    // Saved, reopened and run.
    const QString text = f.documentText("Rules");
    Parameter *back = f.reopened("Rules");
    QVERIFY(back);
    QCOMPARE(enabledRules(back), expected);
    QCOMPARE(back->toText(), text);
    TransformVerify verify;
    // The transform makes its own "Rules" option for the reopened source, and the reopened value
    // is then copied into it.
    verify.createParameters({back->sourceNode()}, true);
    verify.parameter("Rules")->setValue(back->value());
    bool failed = false;
    verify.execute({back->sourceNode()}, &failed);
    QVERIFY(failed);
    // Four rows are fewer than 5. The value 3 repeats in rows 2 and 3. Only the 1 in row 1 lies
    // below 2, and the text x is not counted against the minimum. Ann, Bob and Cyd exceed two
    // characters. Empty strings close each section.
    QCOMPARE(verify.warnings(),
             (QStringList{"Dataset rule: Minimum number of rows: '5', 1 Warning fail(s) (4 row(s))",
                          "",
                          "Column 1: 'Amount' [2 rule(s) active]",
                          "Column rule: No duplicate values, 1 Error fail(s) (input row(s)=2,3)",
                          "Column rule: Minimum value: '2', 1 Warning fail(s) (input row(s)=1)",
                          "",
                          "Column 2: 'Name' [2 rule(s) active]",
                          "Column rule: Maximum characters: '2', 3 Warning fail(s) (input row(s)=1,2,4)",
                          ""}));
    // Bob and Cyd do not start with "A". As that rule is for information, the two failures are
    // missing from the warnings and are counted in the summary only.
    QVERIFY(verify.summary().contains("2 information"));
}

void TestVerifyRulesEditor::exclusionsHideWhatTheyExclude_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("rule");
    // These rules must be hidden and unchecked while the rule is checked. Some of them are checked
    // beforehand, so the test can see the check being taken away.
    QTest::addColumn<QList<int>>("excluded");
    QTest::addColumn<QList<int>>("checkedBefore");
    QTest::addColumn<QList<int>>("shownAgain"); // of the excluded rules, when the rule is unchecked

    // Checking 7 hides 8 and 15. Rule 15 starts checked and has to lose its check; after 7 is
    // unchecked both rows return, still unchecked.
    QTest::newRow("no empty values") << int(VerifyTextColumn) << 7 << QList<int>{8, 15} << QList<int>{15}
                                     << QList<int>{8, 15};
    QTest::newRow("no whitespace") << int(VerifyTextColumn) << 37 << QList<int>{38, 39, 40, 41, 42, 43}
                                   << QList<int>{38, 43} << QList<int>{38, 39, 40, 41, 42, 43};
    QTest::newRow("upper case") << int(VerifyTextColumn) << 25 << QList<int>{24, 26, 27} << QList<int>{24}
                                << QList<int>{24, 26, 27};
    QTest::newRow("regex") << int(VerifyTextColumn) << 20 << QList<int>{21, 22, 23} << QList<int>{21, 22}
                           << QList<int>{21, 22, 23};
    // Only the rules the column's type offers come back.
    QTest::newRow("telephone, integer") << int(VerifyIntegerColumn) << 31 << QList<int>{28, 29, 30, 32, 33}
                                        << QList<int>{32} << QList<int>{32, 33};
}

void TestVerifyRulesEditor::exclusionsHideWhatTheyExclude()
{
    QFETCH(int, type);
    QFETCH(int, rule);
    QFETCH(QList<int>, excluded);
    QFETCH(QList<int>, checkedBefore);
    QFETCH(QList<int>, shownAgain);
    EditorFixture f(rulesOption, verifiedTable());
    storeRules(f, [&](VerifyRules &rules, const Parameter *p) {
        rules.setColumnType(refOf(p, 2), type);
        setColumnRules(rules, refOf(p, 2), checkedBefore);
    });
    Shown shown(f);
    QVERIFY(shown.exposed);
    // A guarded pointer is needed because scrolling to another rule may delete this field. It then
    // turns null, which the later check accepts as well as a disabled field.
    QPointer<QSpinBox> minimumCharacters = shown.editorOf<QSpinBox>(shown.columnRule(2, 15), 1);
    QCOMPARE(minimumCharacters->isEnabled(), checkedBefore.contains(15));

    shown.clickCheckBox(shown.columnRule(2, rule));
    QCOMPARE(shown.columnRule(2, rule)->checkState(0), Qt::Checked);
    // Exclusion removes the check as well as hiding the row. This differs from a change of type,
    // which hides rows but keeps their checks.
    for (int id : excluded) {
        QTreeWidgetItem *row = shown.columnRule(2, id);
        QVERIFY2(row->isHidden() && row->checkState(0) == Qt::Unchecked, qPrintable(QString::number(id)));
    }
    if (checkedBefore.contains(15))
        QVERIFY(!minimumCharacters || !minimumCharacters->isEnabled());
    // For a text column mid(1) drops the type line, as in "column 2 rule 7 '' 1" alone. For an
    // integer column mid(0) keeps "column 2 type 3" in front. The value is read from the row,
    // since each rule has its own default.
    QCOMPARE(enabledRules(f.parameter("Rules")),
             QStringList{QStringLiteral("column 2 type %1").arg(type)}.mid(type == VerifyTextColumn ? 1 : 0)
                 + QStringList{QStringLiteral("column 2 rule %1 '%2' 1")
                                   .arg(rule)
                                   .arg(verifyRuleValueToText(shown.columnRule(2, rule)->data(1, Qt::UserRole),
                                                              columnRuleValueKind(rule)))});
    QCOMPARE(shown.countText(), QStringLiteral("1 rule checked"));
    // Checking the rule and unchecking those it excludes must be undone together, so they form a
    // single step.
    QCOMPARE(f.undo.steps(), QStringList{Step});

    shown.pressSpaceOn(shown.columnRule(2, rule));
    for (int id : excluded) {
        QTreeWidgetItem *row = shown.columnRule(2, id);
        // With the integer type, unchecking 31 brings back 32 and 33, while 28, 29 and 30 stay
        // hidden because that type does not offer them.
        QCOMPARE(row->isHidden(), !shownAgain.contains(id));
        QCOMPARE(row->checkState(0), Qt::Unchecked);
    }
    // The filter drops the type line, which rightly remains for the integer column.
    QVERIFY(enabledRules(f.parameter("Rules")).filter("rule").isEmpty());
    QCOMPARE(shown.countText(), QStringLiteral("0 rules checked"));
}

void TestVerifyRulesEditor::columnTypeDecidesTheRulesShown()
{
    EditorFixture f(rulesOption, verifiedTable());
    Shown shown(f);
    QVERIFY(shown.exposed);
    // "No duplicate values" of text, then "Minimum characters", which dates offer too.
    shown.clickCheckBox(shown.columnRule(3, 4));
    shown.clickCheckBox(shown.columnRule(3, 15));
    QVERIFY(shown.column(3)->text(0).endsWith("[2 rules active]"));

    shown.choose(shown.column(3)->child(0), 1, "Date");
    // The date rules, in the order of the column's list.
    QCOMPARE(shown.shownRuleIds(3), (QList<int>{0, 3, 48, 7, 8, 13, 14, 15, 16, 6, 37}));
    // Hidden rules keep their check but are not active.
    QVERIFY(shown.columnRule(3, 4)->checkState(0) == Qt::Checked);
    QVERIFY(shown.column(3)->text(0).endsWith("[1 rule active]"));
    // The total counts checks, hidden ones included, so rules 4 and 15 give 2. The column title
    // counts only what a run would use, which is rule 15.
    QCOMPARE(shown.countText(), QStringLiteral("2 rules checked"));
    QCOMPARE(enabledRules(f.parameter("Rules")), (QStringList{"column 3 type 4", "column 3 rule 15 '1' 1"}));

    // Back to text, the hidden rule is active again.
    shown.choose(shown.column(3)->child(0), 1, "Text");
    QCOMPARE(enabledRules(f.parameter("Rules")), (QStringList{"column 3 rule 4 '' 1", "column 3 rule 15 '1' 1"}));
    // Two checks and two changes of type. Hiding or showing rules through the type adds no steps
    // of its own.
    QCOMPARE(f.undo.steps(), QStringList(QVector<QString>(4, Step).toList()));
}

// A document may list only the rules a column uses (as the sales example does): the
// column still offers every rule of its type, the stored ones first and as stored.
void TestVerifyRulesEditor::storedListsOfSomeRulesOfferEveryRule_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("storedIds");
    QTest::addColumn<QList<int>>("checkedIds");
    QTest::addColumn<int>("newRule");
    QTest::addColumn<QStringList>("stored");

    QTest::newRow("integer column, one rule")
        << int(VerifyIntegerColumn) << QList<int>{47} << QList<int>{47} << 7
        << QStringList{"column 1 type 3", "column 1 rule 47 '' 2", "column 1 rule 7 '' 1"};
    // Rule 4 is stored unchecked and so is missing from the expected lines. Rule 35 was not stored
    // and comes in with the default severity 1, beside the stored 2.
    QTest::newRow("text column, a checked and an unchecked rule")
        << int(VerifyTextColumn) << QList<int>{20, 4} << QList<int>{20} << 35
        << QStringList{"column 1 rule 20 'A.*' 2", "column 1 rule 35 '' 1"};
}

void TestVerifyRulesEditor::storedListsOfSomeRulesOfferEveryRule()
{
    QFETCH(int, type);
    QFETCH(QList<int>, storedIds);
    QFETCH(QList<int>, checkedIds);
    QFETCH(int, newRule);
    QFETCH(QStringList, stored);

    EditorFixture f(rulesOption, verifiedTable());
    storeRules(f, [&](VerifyRules &rules, const Parameter *p) {
        rules.setColumnType(refOf(p, 1), type);
        for (int id : storedIds) {
            // Only rule 20 is given a value here. The severity 2 differs from the default 1, so
            // the choice reading "Error" later proves that the stored severity was loaded.
            const QVariant value = id == 20 ? QVariant(QStringLiteral("A.*")) : QVariant();
            rules.addColumnRule(refOf(p, 1), id, value, 2, checkedIds.contains(id));
        }
    });
    Shown shown(f);
    QVERIFY(shown.exposed);

    // Every rule of the type, the stored ones leading in their stored order.
    QList<int> expected = storedIds;
    // The rest follows in the order of the default list, limited to the type. With 20 and 4
    // stored, the list begins 20, 4 and goes on with the other text rules.
    for (const VerifyRule &r : VerifyRules().columnRules(ColumnRef(1, 1))) {
        if (columnRulesForType(type).contains(r.ruleId) && !storedIds.contains(r.ruleId))
            expected.append(r.ruleId);
    }
    QCOMPARE(shown.shownRuleIds(1), expected);
    for (int id : storedIds) {
        QCOMPARE(shown.columnRule(1, id)->checkState(0) == Qt::Checked, checkedIds.contains(id));
        QCOMPARE(shown.editorOf<QComboBox>(shown.columnRule(1, id), 2)->currentText(), QStringLiteral("Error"));
    }
    QVERIFY(shown.column(1)->text(0).endsWith(checkedIds.size() == 1 ? "[1 rule active]" : "[0 rules active]"));
    QVERIFY(f.undo.steps().isEmpty());

    // A rule that was not stored can be checked, and is stored beside the others.
    QVERIFY(shown.columnRule(1, newRule)->checkState(0) == Qt::Unchecked);
    shown.clickCheckBox(shown.columnRule(1, newRule));
    QCOMPARE(enabledRules(f.parameter("Rules")), stored);

    // Another type offers its own rules too, although none of them was stored.
    shown.choose(shown.column(1)->child(0), 1, "Date");
    QCOMPARE(shown.shownRuleIds(1).size(), columnRulesForType(VerifyDateColumn).size());
}

void TestVerifyRulesEditor::valueEditors_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("keys");
    // The value expected on the option after typing, compared by type as well as by content.
    QTest::addColumn<QVariant>("stored");

    QTest::newRow("list") << int(VerifySelectionColumn) << 17 << "Yes,No" << QVariant("Yes,No");
    QTest::newRow("text") << int(VerifyTextColumn) << 0 << "Name" << QVariant("Name");
    QTest::newRow("real") << int(VerifyRealColumn) << 9 << "-1.25" << QVariant(-1.25);
    // The third decimal is refused as it is typed, so 2.999 ends as 2.99 and is not rounded to 3.
    QTest::newRow("real, two decimals") << int(VerifyRealColumn) << 10 << "2.999" << QVariant(2.99);
    QTest::newRow("integer, lowest") << int(VerifyIntegerColumn) << 11 << "-2147483647" << QVariant(-2147483647);
    // The number is one below the lowest the field accepts. Its last digit is refused, which
    // leaves -214748364.
    QTest::newRow("integer, below") << int(VerifyIntegerColumn) << 12 << "-2147483648" << QVariant(-214748364);
    // A count takes no minus sign. The key is dropped and the 3 that follows is kept.
    QTest::newRow("count, no sign") << int(VerifyTextColumn) << 16 << "-3" << QVariant(3);
    // No keys are typed for the date. One step up in the day section leads from the default of 1
    // January 2000 to the 2nd.
    QTest::newRow("date") << int(VerifyDateColumn) << 13 << "" << QVariant(QDate(2000, 1, 2));
}

void TestVerifyRulesEditor::valueEditors()
{
    QFETCH(int, type);
    QFETCH(int, rule);
    QFETCH(QString, keys);
    QFETCH(QVariant, stored);
    EditorFixture f(rulesOption, verifiedTable());
    // Every rule is stored unchecked, so the click in the test enables exactly one.
    storeRules(f, [type](VerifyRules &rules, const Parameter *p) {
        rules.setColumnType(refOf(p, 1), type);
        setColumnRules(rules, refOf(p, 1), {});
    });
    Shown shown(f);
    QVERIFY(shown.exposed);
    QTreeWidgetItem *row = shown.columnRule(1, rule);
    shown.clickCheckBox(row);
    QWidget *field = shown.editorOf<QWidget>(row, 1);
    QVERIFY(field && field->isEnabled());
    field->setFocus();
    if (auto *date = qobject_cast<QDateEdit *>(field)) {
        // An arrow key changes whichever section is current, so the day has to be chosen first.
        date->setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(date, Qt::Key_Up);
    } else {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, keys);
    }
    // Read while the field still has the focus: a value is stored with each key and does not wait
    // for the field to be left.
    VerifyRules rules = f.parameter("Rules")->verifyRules();
    const QList<VerifyRule> enabled = rules.enabledColumnRules(refOf(f.parameter("Rules"), 1));
    QCOMPARE(enabled.size(), 1);
    QCOMPARE(enabled.first().value, stored);
    // Variants of different types can compare equal after conversion, such as 3 and 3.0, so the
    // type is checked on its own.
    QCOMPARE(enabled.first().value.type(), stored.type());
}

void TestVerifyRulesEditor::minimumAboveMaximumIsMarked_data()
{
    QTest::addColumn<int>("type"); // -1: the dataset rules
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QVariant>("low");
    QTest::addColumn<QVariant>("high");
    QTest::addColumn<QString>("raiseMaximumTo"); // typed into the maximum; empty: not typed

    // Loaded with a minimum of 10 and a maximum of 5. Raising the maximum to 10 makes the two
    // equal, which counts as being in order. The other typed cases end on equal limits too.
    QTest::newRow("rows") << -1 << 3 << 4 << QVariant(5) << QVariant(10) << "10";
    QTest::newRow("characters") << int(VerifyTextColumn) << 15 << 16 << QVariant(2) << QVariant(9) << "9";
    QTest::newRow("integers") << int(VerifyIntegerColumn) << 11 << 12 << QVariant(-3) << QVariant(7) << "7";
    QTest::newRow("reals") << int(VerifyRealColumn) << 9 << 10 << QVariant(1.5) << QVariant(2.5) << "2.5";
    QTest::newRow("dates") << int(VerifyDateColumn) << 13 << 14 << QVariant(QDate(2024, 1, 1))
                           << QVariant(QDate(2024, 5, 1)) << "";
}

void TestVerifyRulesEditor::minimumAboveMaximumIsMarked()
{
    QFETCH(int, type);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(QVariant, low);
    QFETCH(QVariant, high);
    QFETCH(QString, raiseMaximumTo);
    EditorFixture f(rulesOption, verifiedTable());
    // Loaded the wrong way round: the minimum holds the high value.
    storeRules(f, [&](VerifyRules &rules, const Parameter *p) {
        if (type < 0) {
            rules.setDatasetRule(minimum, high, 1, true);
            rules.setDatasetRule(maximum, low, 1, true);
            return;
        }
        rules.setColumnType(refOf(p, 1), type);
        setColumnRules(rules, refOf(p, 1), {minimum, maximum}, {{minimum, high}, {maximum, low}});
    });
    Shown shown(f);
    QVERIFY(shown.exposed);
    // Looks the row up anew on each call, so the same steps serve dataset rules and column rules.
    const auto rowOf = [&](int id) { return type < 0 ? shown.datasetRule(id) : shown.columnRule(1, id); };
    QVERIFY(isWarningColoured(rowOf(minimum)) && isWarningColoured(rowOf(maximum)));

    // A conflict needs both rules checked. Unchecking one clears the colour from both rows, and
    // checking it again brings both back.
    shown.pressSpaceOn(rowOf(minimum));
    QVERIFY(!isWarningColoured(rowOf(minimum)) && !isWarningColoured(rowOf(maximum)));
    shown.clickCheckBox(rowOf(minimum));
    QVERIFY(isWarningColoured(rowOf(minimum)) && isWarningColoured(rowOf(maximum)));
    if (raiseMaximumTo.isEmpty())
        return;
    // The field classes are unrelated as far as the cast is concerned: asking for a QSpinBox on a
    // real column would give null and fail the helper.
    if (type == VerifyRealColumn)
        shown.typeInto<QDoubleSpinBox>(rowOf(maximum), raiseMaximumTo);
    else
        shown.typeInto<QSpinBox>(rowOf(maximum), raiseMaximumTo);
    QVERIFY(!isWarningColoured(rowOf(minimum)) && !isWarningColoured(rowOf(maximum)));
}

void TestVerifyRulesEditor::uncheckAllIsOneStep()
{
    EditorFixture f(rulesOption, verifiedTable());
    storeRules(f, [](VerifyRules &rules, const Parameter *p) {
        rules.setDatasetRule(0, QVariant(), 2, true);
        rules.setDatasetRule(3, 2, 1, true);
        // 8 and 15 are checked too, while 7 excludes them; 9 is not offered for text.
        for (int number = 1; number <= 3; ++number)
            setColumnRules(rules, refOf(p, number), {0, 7, 8, 9, 15, 34});
    });
    Shown shown(f);
    QVERIFY(shown.exposed);
    // "No whitespace" hides the six whitespace rules.
    shown.pressSpaceOn(shown.columnRule(1, 37));
    QVERIFY(shown.columnRule(1, 38)->isHidden());
    // Two dataset rules, six on each of three columns and the newly checked 37 make 2 + 18 + 1 =
    // 21. Loading keeps checks that are hidden by the type or by rule 7, and they are counted.
    QCOMPARE(shown.countText(), QStringLiteral("21 rules checked"));
    // Forgets the step made by checking 37, so that only the button's own step is left to count.
    f.undo.clear();
    QSignalSpy changed(shown.editor, SIGNAL(parameterValueChanged(bool)));

    QTest::mouseClick(shown.button("Uncheck all."), Qt::LeftButton);

    QCOMPARE(f.undo.steps(), QStringList{Step});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(enabledRules(f.parameter("Rules")), QStringList());
    QCOMPARE(shown.countText(), QStringLiteral("0 rules checked"));
    QVERIFY(shown.column(2)->text(0).endsWith("[0 rules active]"));
    QVERIFY(shown.framed());
    // The field of a rule that was checked must be disabled again, not just its row unchecked.
    QVERIFY(!shown.editorOf<QLineEdit>(shown.columnRule(1, 0), 1)->isEnabled());
    // Unchecking lets every rule the type offers be seen again.
    QCOMPARE(shown.shownRuleIds(1).size(), columnRulesForType(VerifyTextColumn).size());

    // Nothing left to uncheck: no change at all.
    QTest::mouseClick(shown.button("Uncheck all."), Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
}

void TestVerifyRulesEditor::collapseAndExpand()
{
    EditorFixture f(rulesOption, verifiedTable());
    Shown shown(f);
    QVERIFY(shown.exposed);
    const int tall = shown.tree->sizeHint().height();
    // The height hint covers the rows down to the last rule of the last column, which lets a
    // layout give the tree its full height.
    QVERIFY(tall >= shown.tree->visualItemRect(shown.columnRule(3, 46)).bottom());

    QTest::mouseClick(shown.button("Collapse so that rules are hidden."), Qt::LeftButton);
    // The columns' heading stays open so that the columns remain listed. Five rows are left: the
    // two headings and three columns, hence the drop to under a tenth of the height.
    QVERIFY(!shown.tree->topLevelItem(0)->isExpanded() && shown.tree->topLevelItem(1)->isExpanded());
    for (int number = 1; number <= 3; ++number)
        QVERIFY(!shown.column(number)->isExpanded());
    QVERIFY(shown.tree->sizeHint().height() < tall / 10);

    QTest::mouseClick(shown.button("Expand all."), Qt::LeftButton);
    QVERIFY(shown.tree->topLevelItem(0)->isExpanded() && shown.column(3)->isExpanded());
    QCOMPARE(shown.tree->sizeHint().height(), tall);
    QVERIFY(f.undo.steps().isEmpty());
}

// A pane that gives the tree its whole height scrolls instead of the tree: the rows
// it brings into view get their editors, those it leaves lose them.
void TestVerifyRulesEditor::paneScrollingBringsEditors()
{
    EditorFixture f(rulesOption, verifiedTable());
    Shown shown(f);
    QVERIFY(shown.exposed);
    // The pane would otherwise fit the editor to its own size, and the tree would scroll by
    // itself.
    shown.area->setWidgetResizable(false);
    // Sized as a layout would, again once the tree's scroll bars have settled.
    for (int i = 0; i < 2; ++i) {
        shown.editor->resize(600, shown.editor->sizeHint().height());
        QCoreApplication::processEvents();
    }
    QTRY_VERIFY(shown.tree->rowEditor(shown.datasetRule(0), 2));
    QVERIFY(!shown.tree->rowEditor(shown.columnRule(3, 46), 2));

    const QRect last = shown.tree->visualItemRect(shown.columnRule(3, 46));
    QTest::qWait(50); // nothing pending: only the painting of the rows scrolled into view
    // Moves the pane directly instead of through bringIntoView, because the test is about rows
    // that come into view without the tree scrolling.
    shown.area->ensureVisible(10, shown.tree->viewport()->mapTo(shown.editor, last.center()).y(), 10, 100);
    QTRY_VERIFY(shown.tree->rowEditor(shown.columnRule(3, 46), 2));
    QVERIFY(!shown.tree->rowEditor(shown.datasetRule(0), 2));
    // The tree's own scroll range is empty, so it was the pane alone that moved the rows.
    QCOMPARE(shown.tree->verticalScrollBar()->maximum(), 0);

    // Each editor lies over its cell.
    const QModelIndex name = indexOf(shown.tree, shown.columnRule(3, 46));
    auto *severity = qobject_cast<QComboBox *>(shown.tree->rowEditor(shown.columnRule(3, 46), 2));
    QVERIFY(severity && !severity->isEnabled());
    // Both rectangles are in viewport coordinates, since the row editors are children of the
    // viewport.
    QCOMPARE(severity->geometry(), shown.tree->visualRect(name.sibling(name.row(), 2)));
}

void TestVerifyRulesEditor::withoutSourceColumnsNothingChanges_data()
{
    QTest::addColumn<bool>("failing");
    QTest::newRow("not run") << false;
    QTest::newRow("failed") << true;
}

void TestVerifyRulesEditor::withoutSourceColumnsNothingChanges()
{
    QFETCH(bool, failing);
    EditorFixture f(rulesOption, verifiedTable());
    // Stored while the source still has its columns, because refOf asks the dataset for them.
    storeRules(f, [](VerifyRules &rules, const Parameter *p) {
        rules.setDatasetRule(5, QVariant(), 1, true);
        rules.addColumnRule(refOf(p, 2), 7, QVariant(), 2, true);
    });
    const QVariant stored = f.parameter("Rules")->value();
    if (failing)
        f.rerunSource(verifiedTable(), true);
    else
        f.makeSourceStale();

    Shown shown(f);
    QVERIFY(shown.exposed);
    QCOMPARE(shown.tree->topLevelItem(1)->text(0), QStringLiteral("Columns [0]"));
    // With no columns to show, the whole editor is locked. The clicks that follow must neither
    // change the stored value nor add a step.
    QVERIFY(!shown.tree->isEnabled() && !shown.button("Uncheck all.")->isEnabled());
    QTest::mouseClick(shown.button("Uncheck all."), Qt::LeftButton);
    shown.clickCheckBox(shown.datasetRule(5));
    // The stored check is still displayed, so the user can see the dataset rules even while they
    // cannot be edited.
    QCOMPARE(shown.datasetRule(5)->checkState(0), Qt::Checked);
    QCOMPARE(f.parameter("Rules")->value(), stored);
    QVERIFY(f.undo.steps().isEmpty());
}

void TestVerifyRulesEditor::rulesOfColumnsNoLongerShownAreKept()
{
    SourceTable table = verifiedTable();
    // Fixed refs let the columns be recognised across runs of the source, which the return of the
    // third column at the end depends on.
    table.refs = {ColumnRef(90, 1), ColumnRef(90, 2), ColumnRef(90, 3)};
    EditorFixture f(rulesOption, table);
    storeRules(f, [](VerifyRules &rules, const Parameter *p) {
        rules.setColumnType(refOf(p, 3), VerifyDateColumn);
        rules.addColumnRule(refOf(p, 3), 6, QVariant(), 2, true);
    });
    // Fetched before the column goes, because afterwards there is no third column to ask for its
    // ref.
    const ColumnRef dateRef = refOf(f.parameter("Rules"), 3);
    SourceTable fewer = table;
    // Header, ref and one cell of each row are removed together to keep the table's parts equally
    // long.
    fewer.header.removeLast();
    fewer.refs.removeLast();
    for (QStringList &row : fewer.rows)
        row.removeLast();
    f.rerunSource(fewer);

    Shown shown(f);
    QVERIFY(shown.exposed);
    QCOMPARE(shown.tree->topLevelItem(1)->childCount(), 2);
    // This edit makes the editor write its rules back while it shows two columns. The third
    // column's type and rule have to survive that write.
    shown.clickCheckBox(shown.columnRule(2, 4));

    VerifyRules rules = f.parameter("Rules")->verifyRules();
    QCOMPARE(rules.columnType(dateRef), int(VerifyDateColumn));
    QCOMPARE(rules.enabledColumnRules(dateRef), (QList<VerifyRule>{VerifyRule(6, QVariant(), 2, true)}));
    QCOMPARE(rules.enabledColumnRules(refOf(f.parameter("Rules"), 2)).size(), 1);

    // The source brings the column back: its rules apply again.
    f.rerunSource(table);
    VerifyRulesParameterWidget again(nullptr, f.parameter("Rules"));
    QVERIFY(again.rulesWidget()->topLevelItem(1)->child(2)->text(0).endsWith("[1 rule active]"));
}

// Three hundred columns (over 15,000 rule rows) in the pane: the editor opens and
// takes keys, and only the rows in view have editors. The times are printed, not
// checked: the benchmark measures them against their goals on a quiet machine.
void TestVerifyRulesEditor::threeHundredColumns()
{
    SourceTable wide;
    // The single row must exist before the loop, which appends a cell to it for each column.
    wide.rows.append(QStringList());
    for (int c = 1; c <= 300; ++c) {
        wide.header.append(QStringLiteral("Column name %1").arg(c));
        wide.rows.first().append(QString::number(c));
    }
    EditorFixture f(rulesOption, wide);

    QElapsedTimer clock;
    clock.start();
    Shown shown(f, QSize(800, 900));
    QVERIFY(shown.exposed);
    QTRY_VERIFY(shown.tree->rowEditor(shown.datasetRule(0), 2));
    qInfo("Opened in %lld ms", clock.elapsed());

    // Severity and type choices are counted as a measure of live editors. With thousands of rows,
    // a count below 100 shows that they are made only for rows in view.
    const auto editorCount = [&shown] { return shown.tree->viewport()->findChildren<QComboBox *>().size(); };
    QVERIFY2(editorCount() < 100, qPrintable(QString::number(editorCount())));

    // Far down the pane, the rows in view get their editors and the first rows lose theirs.
    QTreeWidgetItem *row = shown.columnRule(250, 0);
    QSignalSpy changed(shown.editor, SIGNAL(parameterValueChanged(bool)));
    // The helper scrolls to column 250 by itself, which is what should release the editors of the
    // first rows.
    shown.clickCheckBox(row);
    auto *line = shown.editorOf<QLineEdit>(row, 1);
    QVERIFY(line && line->isEnabled());
    QCoreApplication::processEvents();
    QVERIFY(!shown.tree->rowEditor(shown.datasetRule(0), 2));
    QVERIFY(editorCount() < 100);

    line->setFocus();
    const QString typed = QStringLiteral("Column name 250");
    clock.restart();
    QTest::keyClicks(line, typed);
    qInfo("%.1f ms a key", double(clock.elapsed()) / typed.size());
    // One change for the check and one for each of the 15 characters typed, 16 in all.
    QCOMPARE(changed.count(), 1 + typed.size());

    VerifyRules rules = f.parameter("Rules")->verifyRules();
    QCOMPARE(rules.enabledColumnRules(refOf(f.parameter("Rules"), 250)),
             (QList<VerifyRule>{VerifyRule(0, typed, 1, true)}));
    // A single edit stores a rule list for all 300 columns, although only one of them has an
    // enabled rule.
    QCOMPARE(rules.ruleColumns().size(), 300);
}

// The test class with Q_OBJECT is defined in a source file, so the output of moc has to be
// included after it for the class to link.
QTEST_MAIN(TestVerifyRulesEditor)
#include "tst_verifyruleseditor.moc"
