/*
 * Checks how a transform parameter holds its value and relates it to the table of its source node.
 * Column choices are stored as references and turned into numbers, counted from 1, whenever they
 * are asked for, so the tests change the table behind a parameter and look at the numbers again.
 * Other tests cover the defaults of each kind, the summary text and the rule for when a parameter
 * counts as unset. Many expected values use raw kind numbers or field positions and depend on
 * their order.
 */
#include "testnode.h"

#include "transforms/framework/filterspec.h"
#include "transforms/framework/iftable.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/parametervalues.h"
#include "transforms/framework/verifyrules.h"

#include <QtTest>

namespace {

QList<ColumnNumber> numbers(std::initializer_list<int> values)
{
    QList<ColumnNumber> list;
    for (int v : values)
        list.append(ColumnNumber(v));
    return list;
}

// The table of node with its columns in a new order (by original serial), keeping
// every column's reference: what an upstream reorder produces.
void reorderColumns(TestNode &node, const QList<int> &serials, const QStringList &header)
{
    // The serials are those TestNode::ref() takes, and the header needs one name for each. The
    // column count is set first, so that references and names are applied to a table of their own
    // length. A serial not used before acts as a newly inserted column.
    Dataset &data = node.data();
    QList<ColumnRef> refs;
    for (int serial : serials)
        refs.append(TestNode::ref(serial));
    data.setColumnCount(serials.size());
    data.setColumnRefs(refs);
    data.setHeader(header);
}

} // namespace

class TestParameter : public QObject
{
    Q_OBJECT

private slots:
    void valueConstructor();
    void columnConstructorDefaults();
    void cloneIsIndependent();
    void kindTables();
    void currentIndex();
    void bindingSurvivesRenameAndReorder();
    void removedColumnComesBack();
    void numbersAndReferences();
    void sourceDefaults();
    void resolvedColumnRenames();
    void summaries();
    void unset();
};

void TestParameter::valueConstructor()
{
    Parameter p(ParameterKind::Int, "Min_N", "Minimum", 9, QVariant());
    QCOMPARE(p.kind(), ParameterKind::Int);
    QCOMPARE(p.key(), QStringLiteral("Min_N"));
    QCOMPARE(p.label(), QStringLiteral("Minimum"));
    QVERIFY(!p.sourceNode());
    QCOMPARE(p.noneText(), QStringLiteral("<None selected>"));
    QCOMPARE(p.maximumInt(), 999999999);
    QCOMPARE(p.maximumReal(), 100.0);
    QCOMPARE(p.minimumInt(), 0);
    QVERIFY(p.highlightWhenEmpty());
    QVERIFY(!p.hasPendingText());
    QCOMPARE(p.pendingVersion(), -1);
    // Bounds are the editor's business: the value is kept as set.
    p.setMaximumInt(5);
    QCOMPARE(p.toInt(), 9);
    // Conversions that do not apply give the QVariant defaults.
    QCOMPARE(p.toChar(), QChar(9));
    Parameter text(ParameterKind::Text, "T", "Text", "abc", QVariant());
    QCOMPARE(text.toInt(), 0);
    QCOMPARE(text.toReal(), 0.0);
}

void TestParameter::columnConstructorDefaults()
{
    TestNode node({"a", "b"});
    // A single column starts without any value, so that a missing choice can be told from a made
    // one. The structured kinds below get a default value at once, as long as they have a source.
    Parameter single(ParameterKind::SingleColumn, "Column", "Column", &node);
    QCOMPARE(single.sourceNode(), &node);
    QVERIFY(!single.value().isValid());
    QVERIFY(!single.options().isValid());

    Parameter filter(ParameterKind::FilterColumns, "Columns", "Columns", &node);
    QCOMPARE(filter.filterSpec(), defaultFilterSpec());
    Parameter ifs(ParameterKind::If, "If", "If", &node);
    QCOMPARE(ifs.ifTable(), defaultIfTable());
    Parameter split(ParameterKind::SplitRows, "Split", "Split", &node);
    QCOMPARE(split.value().toList().size(), 6);
    QCOMPARE(split.splitRowsSpec(), SplitRowsSpec());
    Parameter unique(ParameterKind::Unique, "Column_Options", "Options", &node);
    // The default takes the first column of the source with option 0, although the table has two
    // columns.
    QCOMPARE(unique.uniqueOptions(), (QList<UniqueColumnOption>{{TestNode::ref(1), 0}}));
    Parameter verify(ParameterKind::VerifyRules, "Rules", "Rules", &node);
    QCOMPARE(verify.verifyRules(), VerifyRules());

    // Without a source the structured kinds keep no value.
    Parameter unbound(ParameterKind::FilterColumns, "Columns", "Columns", nullptr);
    QVERIFY(!unbound.value().isValid());
    // Reading the missing value gives an empty specification. This differs from
    // defaultFilterSpec(), which a bound parameter starts with.
    QCOMPARE(unbound.filterSpec(), FilterSpec());
}

void TestParameter::cloneIsIndependent()
{
    TestNode node({"a"});
    Parameter p(ParameterKind::MultipleColumns, "Columns", "Columns", &node);
    p.setPendingText("1", 70);
    p.setToolTip("tip");
    // The caller owns the clone, hence the scoped pointer. The source node is shared by both
    // parameters, while a value set on the copy must not show up in p.
    QScopedPointer<Parameter> copy(p.clone());
    QCOMPARE(copy->sourceNode(), &node);
    QVERIFY(copy->hasPendingText());
    QCOMPARE(copy->pendingText(), QStringLiteral("1"));
    QCOMPARE(copy->toolTip(), QStringLiteral("tip"));
    copy->setValue(copy->columnNumbersToVariant(numbers({1})));
    QVERIFY(!p.value().isValid());
}

void TestParameter::kindTables()
{
    QList<int> columnKinds;
    QList<int> styles;
    // Goes through the kinds by their raw numbers. In styles the position is the kind, so the 21
    // entries belong to the kinds 0 to 20, and inserting or moving a kind shifts both expected
    // lists.
    for (int k = 0; k <= 20; ++k) {
        const Parameter p(ParameterKind(k), "K", "K", QVariant(), QVariant());
        if (p.isColumnKind())
            columnKinds.append(k);
        styles.append(p.labelStyle());
    }
    QCOMPARE(columnKinds, (QList<int>{0, 1, 2, 3, 4, 10, 11, 12, 13, 14, 15, 19}));
    QCOMPARE(styles, (QList<int>{0, 4, 4, 4, 4, 1, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4, 4, 0, 0, 4, 4}));
}

void TestParameter::currentIndex()
{
    const QStringList options{"Keep", "Remove"};
    Parameter p(ParameterKind::Selection, "Mode", "Mode", "Remove", options);
    QCOMPARE(p.currentIndex(), 1);
    // The value is looked up among the options with its case, so "remove" does not find "Remove"
    // and the index becomes -1.
    p.setValue("remove");
    QCOMPARE(p.currentIndex(), -1);
}

void TestParameter::bindingSurvivesRenameAndReorder()
{
    TestNode node({"a", "b", "c"});
    Parameter multiple(ParameterKind::MultipleColumns, "Columns", "Columns", &node);
    multiple.setValue(multiple.columnNumbersToVariant(numbers({3, 1})));
    Parameter single(ParameterKind::SingleColumn, "Column", "Column", &node);
    single.setValue(single.columnNumberToVariant(ColumnNumber(2)));
    Parameter filter(ParameterKind::FilterColumns, "Filter", "Filter", &node);
    FilterSpec spec;
    spec.terms.append(Condition(TestNode::ref(2), 1, "x"));
    filter.setValue(filterSpecToVariant(spec));

    // With false the columns come in the order in which they were chosen, with true in ascending
    // order.
    QCOMPARE(multiple.columns(false), numbers({3, 1}));
    QCOMPARE(multiple.columns(true), numbers({1, 3}));

    node.data().setColumnName(ColumnIndex(1), "renamed");
    QCOMPARE(single.column(), ColumnNumber(2));
    QCOMPARE(single.summaryText(), QStringLiteral("renamed"));

    // c, b, a upstream: the options follow their columns.
    reorderColumns(node, {3, 2, 1}, {"c", "renamed", "a"});
    // The stored serials are 3 and 1. In the new table, serial 3 is the first column and serial 1
    // the third, which gives 1, 3 in the order chosen. Serial 2 stays in the middle.
    QCOMPARE(multiple.columns(false), numbers({1, 3}));
    QCOMPARE(single.column(), ColumnNumber(2));
    reorderColumns(node, {2, 3, 1}, {"renamed", "c", "a"});
    QCOMPARE(single.column(), ColumnNumber(1));
    QCOMPARE(multiple.columns(false), numbers({2, 3}));
    // The condition on serial 2 now names column 1. The literal is split because a hex escape
    // takes in all hex digits that follow: "\x1f1" would be read as one longer number. The final x
    // is no hex digit and may follow directly.
    QCOMPARE(filter.toText(), QStringLiteral("1\x1f" "1\x1f" "1\x1f" "1\x1fx"));

    // A column inserted in front shifts every number.
    reorderColumns(node, {9, 2, 3, 1}, {"new", "renamed", "c", "a"});
    QCOMPARE(single.column(), ColumnNumber(2));
    QCOMPARE(multiple.columns(true), numbers({3, 4}));

    // Another source knows none of these columns.
    TestNode other({"a", "b", "c"});
    other.data().setColumnRefs({ColumnRef(8, 1), ColumnRef(8, 2), ColumnRef(8, 3)});
    single.setSourceNode(&other, false);
    QCOMPARE(single.column(), ColumnNumber(0));
    // Only the number is lost when the source doesn't have the column. The reference stays stored,
    // so the parameter can find the column again later.
    QCOMPARE(single.columnRef(), TestNode::ref(2));
    single.clearSourceNode();
    QCOMPARE(single.column(), ColumnNumber(0));
}

void TestParameter::removedColumnComesBack()
{
    TestNode node({"a", "b", "c"});
    Parameter p(ParameterKind::MultipleColumns, "Columns", "Columns", &node);
    p.selectAllColumns();
    QCOMPARE(p.columns(false), numbers({1, 2, 3}));

    reorderColumns(node, {1, 3}, {"a", "c"});
    // Serial 2 is gone, so serials 1 and 3 are reported as columns 1 and 2. All three references
    // are still stored: the summary counts 3 and leaves an empty place between a and c for the
    // missing name.
    QCOMPARE(p.columns(false), numbers({1, 2}));
    QCOMPARE(p.columnRefList().size(), 3);
    QCOMPARE(p.summaryText(), QStringLiteral("3 column(s) (a,,c)"));

    reorderColumns(node, {1, 2, 3}, {"a", "b", "c"});
    // No value was set in between; the column is found again only because its reference was never
    // dropped.
    QCOMPARE(p.columns(false), numbers({1, 2, 3}));
}

void TestParameter::numbersAndReferences()
{
    TestNode node({"a", "b", "c"});
    Parameter p(ParameterKind::MultipleColumns, "Columns", "Columns", &node);
    // Valid numbers run from 1 to the column count, here 3. Numbers outside give an invalid
    // variant or a null reference, and in a list they are left out, as 99 is below.
    QVERIFY(!p.columnNumberToVariant(ColumnNumber(0)).isValid());
    QVERIFY(!p.columnNumberToVariant(ColumnNumber(4)).isValid());
    QCOMPARE(p.columnRefFromNumber(ColumnNumber(3)), TestNode::ref(3));
    QCOMPARE(p.columnRefFromNumber(ColumnNumber(-1)), ColumnRef());
    QCOMPARE(columnRefListFromVariant(p.columnNumbersToVariant(numbers({2, 99, 1}))),
             (QList<ColumnRef>{TestNode::ref(2), TestNode::ref(1)}));
    QCOMPARE(p.columnNumber(TestNode::ref(3)), ColumnNumber(3));
    QCOMPARE(p.columnNumber(ColumnRef()), ColumnNumber(0));

    // Duplicates stay; null and unknown references are skipped.
    const QVariant stored = columnRefListToVariant({TestNode::ref(2), ColumnRef(), ColumnRef(1, 1), TestNode::ref(2)});
    QCOMPARE(p.columnNumbersFromVariant(stored), numbers({2, 2}));

    QHash<ColumnRef, int> expected{{TestNode::ref(1), 1}, {TestNode::ref(2), 2}, {TestNode::ref(3), 3}};
    QCOMPARE(p.sourceColumnRefs(), expected);

    Parameter unbound(ParameterKind::SingleColumn, "Column", "Column", nullptr);
    // The reference itself is valid, but without a source there is no table to look it up in, so
    // each query gives 0 or an empty result.
    unbound.setValue(TestNode::ref(1).toVariant());
    QCOMPARE(unbound.column(), ColumnNumber(0));
    QVERIFY(unbound.sourceColumnRefs().isEmpty());
    QVERIFY(unbound.columns(true).isEmpty());
    QCOMPARE(unbound.columnRefFromNumber(ColumnNumber(1)), ColumnRef());
}

void TestParameter::sourceDefaults()
{
    TestNode one({"only"});
    TestNode three({"a", "b", "c"});

    Parameter single(ParameterKind::SingleColumn, "Column", "Column", &one);
    single.preselectOnlyColumn();
    QCOMPARE(single.column(), ColumnNumber(1));
    Parameter multiple(ParameterKind::MultipleColumns, "Columns", "Columns", &one);
    multiple.preselectOnlyColumn();
    QCOMPARE(multiple.columns(false), numbers({1}));
    // Removing columns is not preselected even when the source has a single column, while the
    // single and multiple kinds above take it. With three columns nothing is preselected for the
    // single kind either.
    Parameter remove(ParameterKind::RemoveColumns, "Columns", "Columns", &one);
    remove.preselectOnlyColumn();
    QVERIFY(!remove.value().isValid());
    Parameter singleOfThree(ParameterKind::SingleColumn, "Column", "Column", &three);
    singleOfThree.preselectOnlyColumn();
    QVERIFY(!singleOfThree.value().isValid());

    remove.setSourceNode(&three, false);
    remove.selectAllColumns();
    QCOMPARE(remove.columns(false), numbers({1, 2, 3}));
    Parameter reorder(ParameterKind::ReorderColumns, "Order", "Order", &three);
    // Selecting all columns has no effect on the reorder kind, although it works for the remove
    // kind just above.
    reorder.selectAllColumns();
    QVERIFY(!reorder.value().isValid());

    const Dataset noColumns;
    QVERIFY(defaultUniqueOptions(&noColumns).isEmpty());
    QCOMPARE(defaultUniqueOptions(&three.data()), (QList<UniqueColumnOption>{{TestNode::ref(1), 0}}));

    // Rebinding with defaults replaces a structured value, without keeps it.
    Parameter filter(ParameterKind::FilterColumns, "Columns", "Columns", &three);
    filter.setValue(filterSpecToVariant(FilterSpec()));
    filter.setSourceNode(&one, false);
    QCOMPARE(filter.filterSpec(), FilterSpec());
    filter.setSourceNode(&one, true);
    QCOMPARE(filter.filterSpec(), defaultFilterSpec());
}

void TestParameter::resolvedColumnRenames()
{
    TestNode node({"a", "b"});
    Parameter p(ParameterKind::RenameColumns, "Renames", "Renames", &node);
    // The result has one name per source column: the new name where a rename refers to the column
    // and the header name elsewhere. The rename for a reference the source doesn't have is
    // ignored, and of two for the same column, as below, the last one wins.
    p.setValue(columnRenamesToVariant({{TestNode::ref(2), "x"}, {ColumnRef(9, 9), "gone"}}));
    QCOMPARE(p.resolvedColumnRenames(), (QStringList{"a", "x"}));
    p.setValue(columnRenamesToVariant({{TestNode::ref(2), "x"}, {TestNode::ref(2), "y"}}));
    QCOMPARE(p.resolvedColumnRenames(), (QStringList{"a", "y"}));
    p.clearSourceNode();
    QVERIFY(p.resolvedColumnRenames().isEmpty());
}

void TestParameter::summaries()
{
    // Numbers are written in the default locale, and the expected texts use a comma for thousands
    // and a point for decimals. The last line of the test sets the C locale again for the tests
    // that follow.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TestNode node({"a", "b", "c", "d"});
    TestNode plain({}, 3);

    Parameter multiple(ParameterKind::MultipleColumns, "C", "C", &node);
    multiple.selectAllColumns();
    // Up to three names are shown and the rest becomes "...". The count in front covers all
    // columns.
    QCOMPARE(multiple.summaryText(), QStringLiteral("4 column(s) (a,b,c,...)"));
    multiple.setValue(multiple.columnNumbersToVariant(numbers({1, 3})));
    QCOMPARE(multiple.summaryText(), QStringLiteral("2 column(s) (a,c)"));
    multiple.setSourceNode(&plain, false);
    // The stored references belong to the other node, so the columns are chosen again for this
    // one. It has no header, and the summary uses column numbers instead of names.
    multiple.setValue(multiple.columnNumbersToVariant(numbers({1, 3})));
    QCOMPARE(multiple.summaryText(), QStringLiteral("2 column(s) (1,3)"));
    multiple.clearSourceNode();
    QCOMPARE(multiple.summaryText(), QString());
    multiple.setSourceNode(&node, false);
    multiple.setValue(columnRefListToVariant({}));
    QCOMPARE(multiple.summaryText(), QStringLiteral("0 column(s)"));

    Parameter sort(ParameterKind::SortColumns, "S", "S", &node);
    sort.setValue(sortLevelsToVariant({{TestNode::ref(1), true}, {TestNode::ref(2), false}, {TestNode::ref(3), true}}));
    // Each level takes two entries, an arrow and a name: up for true, down for false. Two levels
    // are shown before the "...".
    QCOMPARE(sort.summaryText(), QStringLiteral("3 column(s) (%1,a,%2,b,...)").arg(QChar(0x25B2)).arg(QChar(0x25BC)));
    // A level whose column is unknown still counts, giving 2, but its arrow and name are both left
    // out. The multiple kind keeps an empty place instead.
    sort.setValue(sortLevelsToVariant({{ColumnRef(1, 1), true}, {TestNode::ref(4), false}}));
    QCOMPARE(sort.summaryText(), QStringLiteral("2 column(s) (%1,d)").arg(QChar(0x25BC)));

    Parameter single(ParameterKind::SingleColumn, "C", "C", &node);
    QCOMPARE(single.summaryText(), QStringLiteral("<None selected>"));
    single.setNoneText("<All>");
    single.setValue(ColumnRef(9, 9).toVariant());
    QCOMPARE(single.summaryText(), QStringLiteral("<All>"));

    Parameter split(ParameterKind::SplitRows, "S", "S", &node);
    QCOMPARE(split.summaryText(), QStringLiteral("By matching column names"));
    // The first field selects the way of splitting; for 2, the second is the number of times and
    // the third the number of columns. So 2, 3, 2 reads as every 2 columns, 3 times, and a second
    // field of 1 shortens the text to "1 time". An unknown first field gives an empty summary.
    split.setValue(splitRowsSpecToVariant({2, 3, 2, ColumnRef(), 1, QString()}));
    QCOMPARE(split.summaryText(), QStringLiteral("every 2 column(s), 3 times"));
    split.setValue(splitRowsSpecToVariant({2, 1, 2, ColumnRef(), 1, QString()}));
    QCOMPARE(split.summaryText(), QStringLiteral("1 time"));
    split.setValue(splitRowsSpecToVariant({1, 1, 1, ColumnRef(), 1, QString()}));
    QCOMPARE(split.summaryText(), QStringLiteral("Automatically by column names"));
    split.setValue(splitRowsSpecToVariant({7, 1, 1, ColumnRef(), 1, QString()}));
    QCOMPARE(split.summaryText(), QString());

    // Builds a parameter without a source node, so the texts below come from the value alone. A
    // kind outside the known ones, such as 25, gives an empty text.
    const auto summary = [](ParameterKind kind, const QVariant &value) {
        return Parameter(kind, "K", "K", value, QVariant()).summaryText();
    };
    QCOMPARE(summary(ParameterKind::Char, QChar('\t')), QStringLiteral("<Tab>"));
    QCOMPARE(summary(ParameterKind::Char, QChar(' ')), QStringLiteral("<Space>"));
    QCOMPARE(summary(ParameterKind::Char, QChar(';')), QStringLiteral(";"));
    QCOMPARE(summary(ParameterKind::Int, 1234567), QStringLiteral("1,234,567"));
    QCOMPARE(summary(ParameterKind::Real, 0.5), QStringLiteral("0.5"));
    QCOMPARE(summary(ParameterKind::Real, 1234.25), QStringLiteral("1,234.25"));
    QCOMPARE(summary(ParameterKind::Bool, true), QStringLiteral("Yes"));
    QCOMPARE(summary(ParameterKind::Bool, false), QStringLiteral("No"));
    QCOMPARE(summary(ParameterKind::LongText, "x\ny"), QStringLiteral("x\ny"));
    QCOMPARE(summary(ParameterKind::ReplaceTerms, replaceTermsToVariant({{}, {}})), QStringLiteral("2 term(s)"));
    QCOMPARE(summary(ParameterKind::If, ifTableToVariant(defaultIfTable())), QStringLiteral("1 if/elseif + else"));
    QCOMPARE(summary(ParameterKind::FilterColumns, filterSpecToVariant(FilterSpec())), QStringLiteral("0 term(s)"));
    QCOMPARE(summary(ParameterKind::RenameColumns, columnRenamesToVariant({{}})), QStringLiteral("1 column(s) renamed"));
    QCOMPARE(summary(ParameterKind::Unique, uniqueOptionsToVariant({{}, {}})), QStringLiteral("2 unique column(s)"));
    QCOMPARE(summary(ParameterKind(25), 1), QString());

    VerifyRules rules;
    rules.setDatasetRule(4, 10, 2, true);
    rules.addColumnRule(TestNode::ref(1), 7, QVariant(), 1, true);
    rules.addColumnRule(TestNode::ref(1), 8, QVariant(), 1, true);
    rules.addColumnRule(TestNode::ref(2), 9, 0.0, 1, false);
    QCOMPARE(summary(ParameterKind::VerifyRules, verifyRulesToVariant(rules)),
             QStringLiteral("1 dataset rule(s) and 2 column rule(s)."));
    QLocale::setDefault(QLocale::c());
}

void TestParameter::unset()
{
    TestNode node({"a", "b"});
    const auto unsetValue = [](ParameterKind kind, const QVariant &value) {
        return Parameter(kind, "K", "K", value, QVariant()).isUnset();
    };

    Parameter single(ParameterKind::SingleColumn, "C", "C", &node);
    // A reference that the source doesn't have counts like no choice at all, so a required column
    // is unset although a value is stored.
    single.setValue(ColumnRef(9, 9).toVariant());
    QVERIFY(single.isUnset());
    single.setColumnRequired(false);
    QVERIFY(!single.isUnset());

    Parameter multiple(ParameterKind::MultipleColumns, "C", "C", &node);
    // Making the column optional helps the single kind only; an empty multiple choice stays unset.
    // For the remove kind, choosing nothing is a valid answer.
    multiple.setColumnRequired(false);
    QVERIFY(multiple.isUnset());
    multiple.selectAllColumns();
    QVERIFY(!multiple.isUnset());
    Parameter remove(ParameterKind::RemoveColumns, "C", "C", &node);
    QVERIFY(!remove.isUnset());

    Parameter filter(ParameterKind::FilterColumns, "F", "F", &node);
    QVERIFY(!filter.isUnset());
    // An empty filter is unset, whereas the default value given by the constructor is not.
    filter.setValue(filterSpecToVariant(FilterSpec()));
    QVERIFY(filter.isUnset());

    Parameter sort(ParameterKind::SortColumns, "S", "S", &node);
    QVERIFY(sort.isUnset());
    // For sorting it is the presence of a level that counts: one with an unknown column is enough,
    // unlike the single column above.
    sort.setValue(sortLevelsToVariant({{ColumnRef(9, 9), true}}));
    QVERIFY(!sort.isUnset());

    Parameter selection(ParameterKind::Selection, "S", "S", "None", QStringList{"None", "Some"});
    QVERIFY(!selection.isUnset());
    // The current value is the first option, "None". It counts as unset only when the first item
    // is declared to stand for no choice.
    selection.setHighlightFirstItem(true);
    QVERIFY(selection.isUnset());

    Parameter text(ParameterKind::Text, "T", "T", "", QVariant());
    QVERIFY(text.isUnset());
    text.setHighlightWhenEmpty(false);
    QVERIFY(!text.isUnset());
    // For plain text a single space is content. A script made up only of white space is unset.
    QVERIFY(!unsetValue(ParameterKind::Text, " "));
    QVERIFY(unsetValue(ParameterKind::Script, " \n\t"));
    QVERIFY(!unsetValue(ParameterKind::Script, "x"));

    Parameter integer(ParameterKind::Int, "I", "I", 0, QVariant());
    QVERIFY(!integer.isUnset());
    // Zero is an ordinary integer until this flag is set. Real and Bool, further down, are not
    // unset at 0.0 or false.
    integer.setHighlightWhenZero(true);
    QVERIFY(integer.isUnset());

    QVERIFY(unsetValue(ParameterKind::Char, QChar()));
    QVERIFY(!unsetValue(ParameterKind::Char, QChar(',')));
    // A list with one entry holds just the else part, so there is no condition to test. The
    // default table, with one if and an else, is complete.
    QVERIFY(unsetValue(ParameterKind::If, QVariantList{"else only"}));
    QVERIFY(!unsetValue(ParameterKind::If, ifTableToVariant(defaultIfTable())));
    // With 0 in the first field the text at the end is required, and "x" is enough to supply it.
    // With 1 no text is needed, and with 2 the text doesn't help.
    QVERIFY(unsetValue(ParameterKind::SplitRows, splitRowsSpecToVariant({0, 1, 1, ColumnRef(), 1, QString()})));
    QVERIFY(!unsetValue(ParameterKind::SplitRows, splitRowsSpecToVariant({0, 1, 1, ColumnRef(), 1, "x"})));
    QVERIFY(unsetValue(ParameterKind::SplitRows, splitRowsSpecToVariant({2, 1, 1, ColumnRef(), 1, "x"})));
    QVERIFY(!unsetValue(ParameterKind::SplitRows, splitRowsSpecToVariant({1, 1, 1, ColumnRef(), 1, QString()})));
    // At least one column must have option 0. Two columns with option 1 are unset, while a single
    // 0 is enough even when its reference is null.
    QVERIFY(unsetValue(ParameterKind::Unique, uniqueOptionsToVariant({{TestNode::ref(1), 1}, {TestNode::ref(2), 1}})));
    QVERIFY(!unsetValue(ParameterKind::Unique, uniqueOptionsToVariant({{TestNode::ref(1), 1}, {ColumnRef(), 0}})));
    QVERIFY(unsetValue(ParameterKind::ReplaceTerms, replaceTermsToVariant({})));
    QVERIFY(!unsetValue(ParameterKind::Real, 0.0));
    QVERIFY(!unsetValue(ParameterKind::Bool, false));
    QVERIFY(!unsetValue(ParameterKind(30), QVariant()));
}

// The application object is created before the tests run. As the test class is defined in this
// source file, its moc output is included at the end.
QTEST_MAIN(TestParameter)
#include "tst_parameter.moc"
