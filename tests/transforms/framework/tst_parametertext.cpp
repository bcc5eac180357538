/*
 * Checks how a parameter's value becomes the text a document stores, and how such a text becomes a
 * value again. Table-driven tests push values through toText() and fromText(), while the others
 * cover verify rules, missing sources, delayed parsing and documents of older versions. Expected
 * texts are spelled out field by field, so a change to the stored form fails here even if writer
 * and reader still agree with each other. A text can also be set as pending: it is then written
 * back from store until applyPendingText() finds the source node up to date and parses it. Each
 * test builds its own nodes and parameters, so their order does not matter.
 */
#include "testnode.h"

#include "transforms/framework/filterspec.h"
#include "transforms/framework/iftable.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/parametervalues.h"
#include "transforms/framework/verifyrules.h"

#include <QtTest>

namespace {

// Must stay at 57 or above: texts of earlier versions have the filter operators 14 and 15
// renumbered on reading, which would upset the expected values.
const int currentVersion = 80;
const QStringList selectionOptions{"Keep first", "a^b \"c\"", QString::fromUtf8("\xC3\xA9t\xC3\xA9")};

// Fields joined with the unit separator, as the document holds them.
QString fields(const QStringList &parts)
{
    // Joins without encoding anything, so callers pass parts that are already percent-encoded. A
    // list of one part yields that part with no separator at all.
    return parts.join(QChar(0x1f));
}

// A text holding every character that could break the form.
QString awkwardText()
{
    // The literal %41 is there to catch a missing escape of the percent sign: written as it
    // stands, it would read back as the letter A.
    return QStringLiteral("a^b \"q\" 'p' %41\nline\r\ttab") + QChar(0x1f) + QString::fromUtf8("\xC3\xA9\xE2\x82\xAC");
}
// Written out by hand rather than computed, so that an encoder and decoder sharing the same
// mistake cannot pass. The percent sign itself becomes %25, which turns %41 into %2541, and
// non-ASCII characters are encoded per UTF-8 byte.
const QString awkwardEncoded = QStringLiteral("a%5Eb%20%22q%22%20%27p%27%20%2541%0Aline%0D%09tab%1F%C3%A9%E2%82%AC");

// Lets the data tables name a kind by number alone. A first parameter is built only to ask whether
// the kind works on columns; if so, a second one bound to the source replaces it. Other kinds get
// no source, and the options are filled in just for Selection.
Parameter makeParameter(ParameterKind kind, Node *source)
{
    Parameter p(kind, "Key", "Label", QVariant(), kind == ParameterKind::Selection ? selectionOptions : QVariant());
    if (p.isColumnKind())
        return Parameter(kind, "Key", "Label", source);
    return p;
}

// Keeps the order of the numbers, which matters because the stored text keeps it too.
QVariant refs(const QList<int> &serials)
{
    QList<ColumnRef> list;
    for (int s : serials)
        list.append(TestNode::ref(s));
    return columnRefListToVariant(list);
}

// Refers to a column that none of the test nodes has. Depending on the kind, writing it gives 0 or
// leaves the entry out.
const ColumnRef absent(99, 1);

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row.
class TestParameterText : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void verifyRulesRoundTrip();
    void verifyRulesTextFollowsTheTable();
    void read_data();
    void read();
    void withoutSource();
    void pendingText();
    void singleFieldWithCaret();
    void olderDocuments();
    void operatorRepairIsKeptOnSave();
};

// Each row gives a value, the exact text it must produce and the value that text must give back.
// The last differs from the first where writing loses or adds something, for example when a column
// is absent.
void TestParameterText::roundTrip_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("readBack");

    // For rows where nothing is lost: the value read back is the value written.
    const auto same = [](int kind, const QVariant &value, const QString &text) {
        return std::make_tuple(kind, value, text, value);
    };
    // The fixed tuple type converts the parts to the types of the four columns; Qt Test requires
    // the streamed data to match the declared column types exactly.
    const auto row = [](const char *name, std::tuple<int, QVariant, QString, QVariant> r) {
        QTest::newRow(name) << std::get<0>(r) << std::get<1>(r) << std::get<2>(r) << std::get<3>(r);
    };

    row("single", same(0, TestNode::ref(2).toVariant(), "2"));
    row("single none", same(0, QVariant(), "0"));
    // An absent column is written like no column, so the stale reference is gone after reading.
    row("single absent", std::make_tuple(0, absent.toVariant(), QString("0"), QVariant()));
    row("multiple", same(1, refs({3, 1}), fields({"3", "1"})));
    row("multiple absent left out",
        std::make_tuple(1, columnRefListToVariant({TestNode::ref(3), absent}), QString("3"), refs({3})));
    // An empty text has to read as an empty list, not as a list with one unset column.
    row("multiple empty", same(1, refs({}), ""));
    row("reorder", same(4, refs({2, 1, 3}), fields({"2", "1", "3"})));
    row("remove", same(11, refs({1}), "1"));
    // The sign carries the flag of a sort level: column 3 with true gives 3, column 1 with false
    // gives -1. This works because column numbers start at 1.
    row("sort", same(2, sortLevelsToVariant({{TestNode::ref(3), true}, {TestNode::ref(1), false}}), fields({"3", "-1"})));
    row("sort absent left out",
        std::make_tuple(2, sortLevelsToVariant({{absent, true}, {TestNode::ref(2), false}}), QString("-2"),
                        sortLevelsToVariant({{TestNode::ref(2), false}})));

    // The text starts with the two flags, followed by three fields per term: column, operator and
    // value. Three terms therefore make 2 + 3 * 3 = 11 fields, and an unset column is written as
    // 0. The asterisks of the last value are encoded, so it cannot look like a marker.
    FilterSpec filter;
    filter.keep = false;
    filter.matchAny = false;
    filter.terms = {Condition(TestNode::ref(2), 1, awkwardText()), Condition(ColumnRef(), 19, ""),
                    Condition(TestNode::ref(3), 20, "*StartIf*")};
    row("filter", same(3, filterSpecToVariant(filter),
                       fields({"0", "0", "2", "1", awkwardEncoded, "0", "19", "", "3", "20", "%2AStartIf%2A"})));
    // Unlike a sort level, a term on an absent column is not dropped. It is written with column 0
    // and so reads back as a term without a set column.
    FilterSpec absentTerm;
    absentTerm.terms = {Condition(absent, 0, "x")};
    FilterSpec anyTerm;
    anyTerm.terms = {Condition(ColumnRef(), 0, "x")};
    row("filter absent column becomes any",
        std::make_tuple(3, filterSpecToVariant(absentTerm), fields({"1", "1", "0", "0", "x"}), filterSpecToVariant(anyTerm)));
    row("filter no terms", same(3, filterSpecToVariant(FilterSpec()), fields({"1", "1"})));

    row("bool true", same(5, true, "1"));
    row("bool false", same(5, false, "0"));
    row("selection", same(6, selectionOptions.at(0), "Keep%20first"));
    row("selection awkward", same(6, selectionOptions.at(1), "a%5Eb%20%22c%22"));
    row("selection non-ASCII", same(6, selectionOptions.at(2), "%C3%A9t%C3%A9"));
    row("text", same(7, awkwardText(), awkwardEncoded));
    row("text empty", same(7, QString(""), ""));
    row("text space and percent", same(7, QString("1 %"), "1%20%25"));
    row("script", same(12, QString("$(a) + \"^\"\n"), "%24%28a%29%20%2B%20%22%5E%22%0A"));
    row("long text", same(18, awkwardText(), awkwardEncoded));
    row("int", same(8, -42, "-42"));
    row("char space", same(9, QChar(' '), "%20"));
    // The null character has its own text, %00, although an empty text reads as the null character
    // as well.
    row("char null", same(9, QChar(), "%00"));
    row("char caret", same(9, QChar('^'), "%5E"));
    row("char unit separator", same(9, QChar(0x1f), "%1F"));
    row("char non-ASCII", same(9, QChar(0xe9), "%C3%A9"));

    // A branch is the start marker, three fields per condition, the end marker and the result; the
    // field after the last branch is the else result. Only real markers carry bare asterisks.
    IfTable simple;
    simple.clauses = {IfClause{{Condition(TestNode::ref(2), 1, "a")}, "b"}};
    simple.elseResult = "c";
    row("if", same(10, ifTableToVariant(simple), fields({"*StartIf*", "2", "1", "a", "*EndIf*", "b", "c"})));
    // Values and results that equal a marker must come out as %2AEndIf%2A and %2AStartIf%2A,
    // otherwise the reader would end or open a branch in the wrong place.
    IfTable awkward;
    awkward.clauses = {IfClause{{Condition(ColumnRef(), 19, ""), Condition(TestNode::ref(3), 8, "*EndIf*")}, "*StartIf*"},
                       IfClause{{Condition(TestNode::ref(1), 0, awkwardText())}, awkwardText()}};
    awkward.elseResult = "^";
    row("if awkward",
        same(10, ifTableToVariant(awkward),
             fields({"*StartIf*", "0", "19", "", "3", "8", "%2AEndIf%2A", "*EndIf*", "%2AStartIf%2A",
                     "*StartIf*", "1", "0", awkwardEncoded, "*EndIf*", awkwardEncoded, "%5E"})));
    IfTable elseOnly;
    elseOnly.elseResult = "x";
    row("if without branches", same(10, ifTableToVariant(elseOnly), "x"));

    // There is one field per column of the table, so a column without a new name needs a
    // placeholder to keep the later ones in position. Here only column 2 is renamed, which puts
    // its name in the second of three fields.
    row("rename", same(13, columnRenamesToVariant({{TestNode::ref(2), "x^y"}}),
                       fields({"%2ANORENAME%2A", "x%5Ey", "%2ANORENAME%2A"})));
    row("rename awkward", same(13, columnRenamesToVariant({{TestNode::ref(1), awkwardText()}, {TestNode::ref(3), "*"}}),
                               fields({awkwardEncoded, "%2ANORENAME%2A", "%2A"})));
    row("rename absent left out",
        std::make_tuple(13, columnRenamesToVariant({{absent, "z"}}),
                        fields({"%2ANORENAME%2A", "%2ANORENAME%2A", "%2ANORENAME%2A"}), columnRenamesToVariant({})));
    // Six fields with the column in fourth place; the other numbers are plain settings and the
    // last field is encoded text.
    row("split rows", same(14, splitRowsSpecToVariant({2, 3, 2, TestNode::ref(3), 8, "a^b"}),
                           fields({"2", "3", "2", "3", "8", "a%5Eb"})));
    row("split rows default", same(14, splitRowsSpecToVariant(SplitRowsSpec()), fields({"0", "1", "1", "0", "1", ""})));
    // One number is written per column, and a column without an entry gets 1. Reading cannot tell
    // that filler from a real entry, so one entry becomes three.
    row("unique gains entries",
        std::make_tuple(15, uniqueOptionsToVariant({{TestNode::ref(2), 3}}), fields({"1", "3", "1"}),
                        uniqueOptionsToVariant({{TestNode::ref(1), 1}, {TestNode::ref(2), 3}, {TestNode::ref(3), 1}})));
    row("replace terms", same(16, replaceTermsToVariant({{2, "^a", "b\nc"}, {0, "", ""}, {10, awkwardText(), "%"}}),
                              fields({"2", "%5Ea", "b%0Ac", "0", "", "", "10", awkwardEncoded, "%25"})));
    row("replace terms none", same(16, replaceTermsToVariant({}), ""));
    row("real", same(17, 3.14159265, "3.14159265"));
    // Guards against six-digit formatting, which would write 1.23457e+06 and read back as 1234570.
    row("real large", same(17, 1234567.0, "1234567"));
    row("real tenth", same(17, 0.1, "0.1"));
    row("real tiny", same(17, -1e-7, "-1e-07"));
    row("real huge", same(17, 1.5e300, "1.5e+300"));
}

void TestParameterText::roundTrip()
{
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QFETCH(QVariant, readBack);

    TestNode node({"a", "b", "c"});
    Parameter writer = makeParameter(ParameterKind(kind), &node);
    writer.setValue(value);
    QCOMPARE(writer.toText(), text);

    // A fresh parameter, so that its value can only come from the text. Writing it once more must
    // give the same text, even in rows where the value itself changed.
    Parameter reader = makeParameter(ParameterKind(kind), &node);
    reader.fromText(text, currentVersion);
    QCOMPARE(reader.value(), readBack);
    QCOMPARE(reader.toText(), text);

    // The same through the document's road: pending, written back unread, parsed.
    Parameter pending = makeParameter(ParameterKind(kind), &node);
    // While the text is pending, toText() returns it as stored. Applying it must then lead to the
    // same value as the direct fromText() above.
    pending.setPendingText(text, currentVersion);
    QCOMPARE(pending.toText(), text);
    pending.applyPendingText();
    QVERIFY(!pending.hasPendingText());
    QCOMPARE(pending.value(), readBack);
}

// The text lists the columns in the table's order, whatever their references.
void TestParameterText::verifyRulesTextFollowsTheTable()
{
    TestNode node({"a", "b", "c"});
    // Puts the column of ref(3) first and that of ref(1) last, so that position and reference
    // disagree. Sorted by reference, the blocks would begin with positions 3, 2, 1 instead of 1,
    // 2, 3.
    node.data().setColumnRefs({TestNode::ref(3), ColumnRef(2, 5), TestNode::ref(1)});
    VerifyRules rules;
    for (const ColumnRef &column : {TestNode::ref(1), ColumnRef(2, 5), TestNode::ref(3)})
        rules.addColumnRule(column, 7, QVariant(), 1, true);
    Parameter writer(ParameterKind::VerifyRules, "Rules", "Rules", &node);
    writer.setValue(verifyRulesToVariant(rules));
    const QString text = writer.toText();
    // Skips the count field and the six dataset rules of five fields each, 31 fields in all, to
    // reach the column blocks.
    const int datasetFields = 1 + 6 * 5;
    QCOMPARE(text.split(QChar(0x1f)).mid(datasetFields),
             (QStringList{"1", "0", "1", "4", "7", "", "1", "1",
                          "2", "0", "1", "4", "7", "", "1", "1",
                          "3", "0", "1", "4", "7", "", "1", "1"}));

    Parameter reader(ParameterKind::VerifyRules, "Rules", "Rules", &node);
    reader.fromText(text, currentVersion);
    QCOMPARE(reader.value(), writer.value());
}

// Covers the exact layout of the verify rules first, then how the reader copes with counts, ids
// and severities that do not fit.
void TestParameterText::verifyRulesRoundTrip()
{
    TestNode node({"a", "b", "c"});
    VerifyRules rules;
    // Only rules 4 and 0 are set, yet all six dataset rules appear in the text, the others with
    // their default values and switched off.
    rules.setDatasetRule(4, 10, 2, true);
    rules.setDatasetRule(0, QVariant(), 0, true);
    rules.setColumnType(TestNode::ref(2), 3);
    // The rules of a column keep the order in which they were added, here 11, 0, 9, 13, 7, and are
    // not sorted by id.
    rules.addColumnRule(TestNode::ref(2), 11, 5, 1, true);
    rules.addColumnRule(TestNode::ref(2), 0, awkwardText(), 2, false);
    rules.addColumnRule(TestNode::ref(2), 9, 1234567.5, 1, true);
    rules.addColumnRule(TestNode::ref(2), 13, QDate(2000, 1, 31), 0, true);
    rules.addColumnRule(TestNode::ref(2), 7, QVariant(), 1, true);
    rules.setColumnType(TestNode::ref(1), 4); // no rule list: not stored

    Parameter writer(ParameterKind::VerifyRules, "Rules", "Rules", &node);
    writer.setValue(verifyRulesToVariant(rules));
    const QString text = writer.toText();
    // Every rule begins with the number of fields that follow: id, value, severity and enabled,
    // hence 4. After the six dataset rules comes a column block with column 2, type 3 and 5 rules.
    // A missing value is an empty field, and the date is stored in ISO form.
    QCOMPARE(text, fields({"6",
                           "4", "0", "", "0", "1",
                           "4", "1", "1", "1", "0",
                           "4", "2", "999", "1", "0",
                           "4", "3", "1", "1", "0",
                           "4", "4", "10", "2", "1",
                           "4", "5", "", "1", "0",
                           "2", "3", "5",
                           "4", "11", "5", "1", "1",
                           "4", "0", awkwardEncoded, "2", "0",
                           "4", "9", "1234567.5", "1", "1",
                           "4", "13", "2000-01-31", "0", "1",
                           "4", "7", "", "1", "1"}));

    Parameter reader(ParameterKind::VerifyRules, "Rules", "Rules", &node);
    reader.fromText(text, currentVersion);
    VerifyRules expected = rules;
    expected = verifyRulesFromVariant(verifyRulesToVariant(rules)); // drops the type without rules
    QCOMPARE(reader.verifyRules(), expected);
    QCOMPARE(reader.toText(), text);

    // A count running past the end loses everything after it.
    Parameter shortened(ParameterKind::VerifyRules, "Rules", "Rules", &node);
    // Rule 4 is complete with its four fields. The next rule announces nine fields but only two
    // remain, so reading stops there and keeps rule 4.
    shortened.fromText(fields({"6", "4", "4", "10", "2", "1", "9", "1", "1"}), currentVersion);
    VerifyRules firstOnly;
    firstOnly.setDatasetRule(4, 10, 2, true);
    QCOMPARE(shortened.verifyRules(), firstOnly);
    // Extra fields of a rule are skipped; unknown ids are passed over.
    Parameter extra(ParameterKind::VerifyRules, "Rules", "Rules", &node);
    // The first rule announces five fields, so x is stepped over as its fifth. The second has the
    // id 9, which is no dataset rule, but its length still leads correctly to the block of column
    // 3.
    extra.fromText(fields({"2", "5", "1", "7", "2", "1", "x", "4", "9", "1", "1", "1",
                           "3", "0", "1", "4", "16", "30", "2", "1"}),
                   currentVersion);
    VerifyRules expectedExtra;
    expectedExtra.setDatasetRule(1, 7, 2, true);
    expectedExtra.setColumnType(TestNode::ref(3), 0);
    expectedExtra.addColumnRule(TestNode::ref(3), 16, 30, 2, true);
    QCOMPARE(extra.verifyRules(), expectedExtra);

    // A severity no version writes reads as Warning, and is saved as one.
    Parameter unknown(ParameterKind::VerifyRules, "Rules", "Rules", &node);
    // Rule 3 comes with severity 9. Only one dataset rule is given, but saving writes all six
    // again, so the check compares just the beginning up to rule 3.
    unknown.fromText(fields({"1", "4", "3", "2", "9", "1"}), currentVersion);
    QCOMPARE(unknown.verifyRules().datasetRules().at(3).severity, 1);
    QVERIFY(unknown.toText().startsWith(fields({"6", "4", "0", "", "1", "0", "4", "1", "1", "1", "0",
                                                "4", "2", "999", "1", "0", "4", "3", "2", "1", "1"})));
}

// The value held before reading matters here: it shows whether unreadable text leaves the old
// value alone or replaces it.
void TestParameterText::read_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("after");

    QTest::newRow("single not a number") << 0 << TestNode::ref(1).toVariant() << "x" << TestNode::ref(1).toVariant();
    // A number that fits no column clears the value, whereas text that is no number, in the row
    // above, keeps it.
    QTest::newRow("single out of range") << 0 << TestNode::ref(1).toVariant() << "4" << QVariant();
    QTest::newRow("multiple skips non-numbers") << 1 << QVariant() << fields({"x", "2", "", "9", "-1", "3"}) << refs({2, 3});
    QTest::newRow("sort drops zero") << 2 << QVariant() << fields({"0", "x", "-2"})
                                     << sortLevelsToVariant({{TestNode::ref(2), false}});
    // Operators 21 and -1 lie outside the accepted range, so the terms on columns 1 and 2 go. The
    // term on column 3 stays, and the single field left over is too short to form another.
    QTest::newRow("filter drops unknown operator")
        << 3 << QVariant() << fields({"1", "0", "1", "21", "a", "2", "-1", "b", "3", "0", "c", "extra"})
        << filterSpecToVariant(FilterSpec{true, false, {Condition(TestNode::ref(3), 0, "c")}});
    // An unreadable flag counts as false, and the two fields after the flags are too few for a
    // term.
    QTest::newRow("filter flags only") << 3 << QVariant() << fields({"0", "x", "1", "1"})
                                       << filterSpecToVariant(FilterSpec{false, false, {}});
    // Both flags are needed: with one field the result is the default filter, and the 0 is not
    // taken over.
    QTest::newRow("filter one field") << 3 << QVariant() << "0" << filterSpecToVariant(FilterSpec());
    QTest::newRow("bool not a number") << 5 << QVariant(true) << "yes" << QVariant(true);
    QTest::newRow("bool any number") << 5 << QVariant(false) << "-3" << QVariant(true);
    // Differs from the option only in its first letter. The text is taken as it is, not matched to
    // an option or rejected.
    QTest::newRow("selection kept when not an option") << 6 << QVariant("Keep first") << "keep%20first" << QVariant("keep first");
    QTest::newRow("int not a number") << 8 << QVariant(5) << "5x" << QVariant(5);
    QTest::newRow("char first of several") << 9 << QVariant() << "ab" << QVariant(QChar('a'));
    QTest::newRow("char empty") << 9 << QVariant(QChar('x')) << "" << QVariant(QChar());
    QTest::newRow("real six digits") << 17 << QVariant(1.0) << "1.23457e+06" << QVariant(1234570.0);
    QTest::newRow("real not a number") << 17 << QVariant(2.5) << "2,5" << QVariant(2.5);

    // The If reader keeps an operator that the filter reader would drop along with its term.
    IfTable withOperator21;
    withOperator21.clauses = {IfClause{{Condition(TestNode::ref(1), 21, "a")}, "r"}};
    withOperator21.elseResult = "e";
    QTest::newRow("if keeps unknown operator")
        << 10 << QVariant() << fields({"*StartIf*", "1", "21", "a", "*EndIf*", "r", "e"}) << ifTableToVariant(withOperator21);
    // Text before the first start marker is ignored. The second branch never reaches an end marker
    // and is lost with its conditions, but the last field, e, still serves as the else result.
    IfTable unfinished;
    unfinished.clauses = {IfClause{{Condition(TestNode::ref(2), 1, "b")}, "s"}};
    unfinished.elseResult = "e";
    QTest::newRow("if branch without end is dropped")
        << 10 << QVariant()
        << fields({"junk", "*StartIf*", "2", "1", "b", "*EndIf*", "s", "*StartIf*", "1", "0", "a", "3", "0", "c", "x", "e"})
        << ifTableToVariant(unfinished);
    QTest::newRow("if empty text") << 10 << QVariant() << "" << ifTableToVariant(IfTable());
    // One field short of six, so every setting falls back to its default instead of being partly
    // filled.
    QTest::newRow("split rows too short") << 14 << QVariant() << fields({"2", "3", "2", "3", "8"})
                                          << splitRowsSpecToVariant(SplitRowsSpec());
    // The fourth field has no column in a table of three, yet its entry is kept with an unset
    // reference. An unreadable number counts as 0.
    QTest::newRow("unique more fields than columns")
        << 15 << QVariant() << fields({"0", "x", "1", "2"})
        << uniqueOptionsToVariant({{TestNode::ref(1), 0}, {TestNode::ref(2), 0}, {TestNode::ref(3), 1}, {ColumnRef(), 2}});
    // In contrast to the unique options, a surplus field is dropped here, and the placeholder for
    // column 2 produces no entry.
    QTest::newRow("rename more fields than columns")
        << 13 << QVariant() << fields({"a", "%2ANORENAME%2A", "c", "d"})
        << columnRenamesToVariant({{TestNode::ref(1), "a"}, {TestNode::ref(3), "c"}});
    // Match type 11 falls back to 0, while 10 survives the round trip. The last two fields do not
    // fill a group of three and are dropped.
    QTest::newRow("replace terms leftover and match type")
        << 16 << QVariant() << fields({"11", "a", "b", "3", "c"}) << replaceTermsToVariant({{0, "a", "b"}});
}

void TestParameterText::read()
{
    QFETCH(int, kind);
    QFETCH(QVariant, before);
    QFETCH(QString, text);
    QFETCH(QVariant, after);

    TestNode node({"a", "b", "c"});
    Parameter p = makeParameter(ParameterKind(kind), &node);
    // Set before reading, so that rows expecting an unchanged value can be told from rows
    // expecting a reset one.
    p.setValue(before);
    p.fromText(text, currentVersion);
    QCOMPARE(p.value(), after);
}

// Stored column numbers are positions in the source's table, so without a source they can be
// neither written nor resolved. The kinds differ in what they keep in that case.
void TestParameterText::withoutSource()
{
    const QList<ParameterKind> needSource{ParameterKind::SortColumns, ParameterKind::FilterColumns,
                                          ParameterKind::If, ParameterKind::RenameColumns,
                                          ParameterKind::Unique, ParameterKind::VerifyRules,
                                          ParameterKind::MultipleColumns};
    TestNode node({"a", "b"});
    for (ParameterKind kind : needSource) {
        Parameter p(kind, "K", "K", &node);
        p.clearSourceNode();
        QCOMPARE(p.toText(), QString());
    }
    // A single column writes 0 here, not an empty text like the kinds above.
    Parameter single(ParameterKind::SingleColumn, "K", "K", nullptr);
    single.setValue(TestNode::ref(1).toVariant());
    QCOMPARE(single.toText(), QStringLiteral("0"));

    // Split rows read without a source keep their settings, not the column.
    Parameter split(ParameterKind::SplitRows, "K", "K", nullptr);
    split.setPendingText(fields({"2", "3", "4", "1", "0", "x"}), currentVersion);
    split.applyPendingText();
    QCOMPARE(split.splitRowsSpec(), (SplitRowsSpec{2, 3, 4, ColumnRef(), 0, "x"}));
    QCOMPARE(split.toText(), fields({"2", "3", "4", "0", "0", "x"}));
    // Unique entries are read even when their columns are unknown.
    Parameter unique(ParameterKind::Unique, "K", "K", nullptr);
    unique.fromText(fields({"0", "3"}), currentVersion);
    QCOMPARE(unique.uniqueOptions(), (QList<UniqueColumnOption>{{ColumnRef(), 0}, {ColumnRef(), 3}}));
    // Nothing of the text is taken over, not even the two flags, which would both have been false.
    Parameter filter(ParameterKind::FilterColumns, "K", "K", nullptr);
    filter.fromText(fields({"0", "0", "1", "1", "x"}), currentVersion);
    QCOMPARE(filter.filterSpec(), FilterSpec());

    // A kind this program does not know writes nothing and keeps its value.
    Parameter unknown(ParameterKind(25), "K", "K", 5, QVariant());
    QCOMPARE(unknown.toText(), QString());
    unknown.fromText("7", currentVersion);
    QCOMPARE(unknown.value(), QVariant(5));
}

void TestParameterText::pendingText()
{
    TestNode node({"a", "b", "c"});
    // A stale source may still change its columns, so the numbers in the text must not be resolved
    // against it yet.
    node.setStatus(Node::Stale);
    Parameter p(ParameterKind::MultipleColumns, "Columns", "Columns", &node);
    p.setValue(refs({1}));
    // Two of the four fields are no numbers. They must survive as long as the text is only stored,
    // and disappear once it has been parsed and written anew.
    const QString stored = fields({"3", "%2Ax", "", "2"});
    p.setPendingText(stored, 70);
    QCOMPARE(p.pendingVersion(), 70);
    QCOMPARE(p.toText(), stored);
    // The value stays what the transform gave it until the source is up to date.
    p.applyPendingText();
    QVERIFY(p.hasPendingText());
    QCOMPARE(p.value(), refs({1}));
    node.setStatus(Node::Error);
    p.applyPendingText();
    QVERIFY(p.hasPendingText());
    node.setStatus(Node::UpToDate);
    p.applyPendingText();
    QVERIFY(!p.hasPendingText());
    QVERIFY(p.pendingText().isEmpty());
    QCOMPARE(p.value(), refs({3, 2}));
    QCOMPARE(p.toText(), fields({"3", "2"}));

    // Any kind writes a pending text back unchanged, also one it could not parse.
    for (int kind = 0; kind <= 19; ++kind) {
        Parameter any = makeParameter(ParameterKind(kind), &node);
        any.setPendingText(stored, currentVersion);
        QCOMPARE(any.toText(), stored);
    }
    // Without a source the text is parsed at once.
    Parameter text(ParameterKind::Text, "T", "T", "old", QVariant());
    text.setPendingText("new%5E", 10);
    text.applyPendingText();
    QCOMPARE(text.toString(), QStringLiteral("new^"));
}

// With one column, or an If without branches, the whole text is a single field. The caret is
// written as %5E and must not split the field after decoding.
void TestParameterText::singleFieldWithCaret()
{
    // A text of one field has no unit separator; its '^' is a character, not the
    // separator of older documents.
    TestNode node({"a"});
    Parameter rename(ParameterKind::RenameColumns, "R", "R", &node);
    rename.setValue(columnRenamesToVariant({{TestNode::ref(1), "a^b"}}));
    const QString renameText = rename.toText();
    QCOMPARE(renameText, QStringLiteral("a%5Eb"));
    Parameter renameRead(ParameterKind::RenameColumns, "R", "R", &node);
    renameRead.fromText(renameText, currentVersion);
    QCOMPARE(renameRead.resolvedColumnRenames(), QStringList{"a^b"});

    IfTable elseOnly;
    elseOnly.elseResult = "x^y^z";
    Parameter ifs(ParameterKind::If, "I", "I", &node);
    ifs.setValue(ifTableToVariant(elseOnly));
    Parameter ifRead(ParameterKind::If, "I", "I", &node);
    ifRead.fromText(ifs.toText(), currentVersion);
    QCOMPARE(ifRead.ifTable(), elseOnly);
}

// Texts of older versions may separate their fields with a caret and use other operator numbers;
// both are settled while reading, from the version passed along.
void TestParameterText::olderDocuments()
{
    TestNode node({"a", "b", "c"});
    Parameter multiple(ParameterKind::MultipleColumns, "C", "C", &node);
    multiple.fromText("2^3", 40);
    QCOMPARE(multiple.value(), refs({2, 3}));

    // Fields of old documents are split at '^' before they are decoded.
    Parameter rename(ParameterKind::RenameColumns, "R", "R", &node);
    // Splitting first gives three fields, and the first decodes to a name that contains both
    // separators. Decoding first would spread that name over several columns.
    rename.fromText("x%5Ey%1F^%2ANORENAME%2A^z", 40);
    QCOMPARE(rename.columnRenames(),
             (QList<ColumnRename>{{TestNode::ref(1), QStringLiteral("x^y") + QChar(0x1f)}, {TestNode::ref(3), "z"}}));

    // Before version 57, operators 14 and 15 were Is empty and Is not empty.
    Parameter filter(ParameterKind::FilterColumns, "F", "F", &node);
    // The same text is read under two versions. At 56, operator 14 becomes 19 and 15 becomes 20,
    // while 16 stays; at 57 all of them stay as written.
    const QString oldFilter = fields({"1", "0", "2", "14", "x", "1", "15", "", "3", "16", "y"});
    filter.fromText(oldFilter, 56);
    QCOMPARE(filter.filterSpec(), (FilterSpec{true, false, {Condition(TestNode::ref(2), 19, "x"),
                                                            Condition(TestNode::ref(1), 20, ""),
                                                            Condition(TestNode::ref(3), 16, "y")}}));
    filter.fromText(oldFilter, 57);
    QCOMPARE(filter.filterSpec().terms.at(0).op, 14);
    QCOMPARE(filter.filterSpec().terms.at(1).op, 15);

    Parameter ifs(ParameterKind::If, "I", "I", &node);
    ifs.fromText("*StartIf*^2^15^a^1^14^b^*EndIf*^r^e", 56);
    const IfTable table = ifs.ifTable();
    QCOMPARE(table.clauses.size(), 1);
    QCOMPARE(table.clauses.at(0).conditions.at(0).op, 20);
    QCOMPARE(table.clauses.at(0).conditions.at(1).op, 19);
    QCOMPARE(table.clauses.at(0).result, QStringLiteral("r"));
    QCOMPARE(table.elseResult, QStringLiteral("e"));
}

// A document saved while its texts are still pending gets the current version. Old operator
// numbers must be converted at that point, since the next reader no longer knows they were old.
void TestParameterText::operatorRepairIsKeptOnSave()
{
    TestNode node({"a", "b", "c"});
    node.setStatus(Node::Stale);

    Parameter filter(ParameterKind::FilterColumns, "F", "F", &node);
    filter.setPendingText("1^0^2^14^x^1^15^%2A", 56);
    // Saved again before it was parsed: the current numbering, same meaning.
    const QString saved = filter.toText();
    QCOMPARE(saved, fields({"1", "0", "2", "19", "x", "1", "20", "%2A"}));
    Parameter reopened(ParameterKind::FilterColumns, "F", "F", &node);
    // Reading directly works although the node is stale; only a pending text waits for the source.
    reopened.fromText(saved, currentVersion);
    QCOMPARE(reopened.filterSpec().terms.at(0).op, 19);
    QCOMPARE(reopened.filterSpec().terms.at(1).op, 20);
    node.setStatus(Node::UpToDate);
    // The pending text still carries version 56 and is converted from its original form, so having
    // saved it in between does not convert it twice.
    filter.applyPendingText();
    QCOMPARE(filter.filterSpec(), reopened.filterSpec());

    node.setStatus(Node::Stale);
    Parameter ifs(ParameterKind::If, "I", "I", &node);
    // The condition is column 2, operator 15, value 14. The fields after the end marker are the
    // result and the else result, which only look like operators.
    const QString oldIf = fields({"*StartIf*", "2", "15", "14", "*EndIf*", "15", "14"});
    ifs.setPendingText(oldIf, 50);
    // Only the operator fields change: the texts 14 and 15 stay.
    QCOMPARE(ifs.toText(), fields({"*StartIf*", "2", "20", "14", "*EndIf*", "15", "14"}));

    // Texts of the current numbering and of other kinds are kept as they came.
    Parameter current(ParameterKind::FilterColumns, "F", "F", &node);
    // The caret separators stay too: a text that needs no conversion is not rebuilt.
    current.setPendingText("1^0^2^14^x", 57);
    QCOMPARE(current.toText(), QStringLiteral("1^0^2^14^x"));
    Parameter integer(ParameterKind::Int, "N", "N", 0, QVariant());
    integer.setPendingText("14", 10);
    QCOMPARE(integer.toText(), QStringLiteral("14"));
    // Old enough for conversion, but with flags only there is no operator to change, so even its
    // caret is kept.
    Parameter noTerms(ParameterKind::FilterColumns, "F", "F", &node);
    noTerms.setPendingText("1^0", 10);
    QCOMPARE(noTerms.toText(), QStringLiteral("1^0"));
}

// Supplies main() for this test. The generated moc code has to be included below because the
// Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestParameterText)
#include "tst_parametertext.moc"
