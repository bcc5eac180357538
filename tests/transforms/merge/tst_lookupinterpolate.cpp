#include "core/dataset.h"
#include "core/similarity.h"
#include "tests/transforms/framework/testnode.h"
#include "tests/transforms/merge/memoryguardcheck.h"
#include "transforms/framework/matchoperator.h"
#include "transforms/framework/parameter.h"
#include "transforms/merge/transforminterpolate.h"
#include "transforms/merge/transformlookup.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// What the golden cases cannot show: every match type checked against a plain
// nested loop on many random tables, one input, early returns, columns out of step
// with their inputs, the column options following the inputs' order, guessed
// columns, progress, and the memory guard reached inside a pairwise match.

namespace {

using NodePtr = std::unique_ptr<TestNode>;

// Two columns named by header: keys, and values made of prefix and the row number
// modulo valueCycle (so that values repeat when it is small).
NodePtr keyedNode(const QStringList &header, const QStringList &keys, const QString &prefix, int valueCycle = 1 << 30)
{
    auto node = std::make_unique<TestNode>(header);
    for (int r = 0; r < keys.size(); ++r)
        node->data().appendRow({keys.at(r), prefix + QString::number(r % valueCycle)}, false);
    return node;
}

void setColumn(Transform *t, const QString &key, int number)
{
    Parameter *p = t->parameter(key);
    p->setValue(p->columnNumberToVariant(ColumnNumber(number)));
}

// The transform with its top column, bottom column and value column set to
// columns 1, 1 and 2.
std::unique_ptr<Transform> transformFor(TransformType type, const QList<Node *> &inputs)
{
    std::unique_ptr<Transform> t;
    if (type == TransformType::Lookup)
        t = std::make_unique<TransformLookup>();
    else
        t = std::make_unique<TransformInterpolate>();
    t->createParameters(inputs, false);
    const QList<Parameter *> list = t->parameters();
    for (int position = 2; position <= 4; ++position)
        setColumn(t.get(), list.at(position)->key(), position == 4 ? 2 : 1);
    return t;
}

// A Lookup as above, with these options set by key.
std::unique_ptr<Transform> lookupFor(const QList<Node *> &inputs, const QVariantMap &options = {})
{
    auto t = transformFor(TransformType::Lookup, inputs);
    for (auto it = options.cbegin(); it != options.cend(); ++it)
        t->parameter(it.key())->setValue(it.value());
    return t;
}

// The options of the comparisons with a nested loop: the top key for a row without
// match, values joined with ";".
QVariantMap nestedLoopOptions(bool caseSensitive)
{
    return {{"Case_Sensitive", caseSensitive}, {"If_No_Match", "Leave unchanged"}, {"Delim", ";"}};
}

QStringList columnOf(const Dataset &data, int column)
{
    QStringList cells;
    for (RowIndex r(0); r.value() < data.rowCount(); ++r)
        cells.append(data.cell(r, ColumnIndex(column)));
    return cells;
}

// The rule of each comparison match type as its description reads: the operator,
// and whether the bottom key is the value tested (the top key the term).
struct Rule
{
    int op;
    bool bottomIsValue;
};

Rule ruleOf(int matchType)
{
    static const QHash<int, Rule> rules{
        {2, {MatchEqualTo, true}},          {3, {MatchContains, true}},        {4, {MatchStartsWith, true}},
        {5, {MatchEndsWith, true}},         {6, {MatchGreaterThan, true}},     {7, {MatchGreaterOrEqual, true}},
        {8, {MatchRegex, true}},            {9, {MatchContains, false}},       {10, {MatchStartsWith, false}},
        {11, {MatchEndsWith, false}},       {12, {MatchGreaterThan, false}},   {13, {MatchGreaterOrEqual, false}},
        {14, {MatchRegex, false}},          {16, {MatchNotEqualTo, true}},     {17, {MatchNotContains, true}},
        {18, {MatchNotStartsWith, true}},   {19, {MatchNotEndsWith, true}},    {20, {MatchNotContains, false}},
        {21, {MatchNotStartsWith, false}},  {22, {MatchNotEndsWith, false}}};
    return rules.value(matchType);
}

// Whether top key t and bottom key b match by the type, one pair at a time.
// Regular expressions are matched as written, without case through the option.
bool pairMatches(int matchType, const QString &t, const QString &b, bool caseSensitive)
{
    const QString top = caseSensitive ? t : t.toLower();
    const QString bottom = caseSensitive ? b : b.toLower();
    if (matchType == 0)
        return top == bottom;
    if (matchType == 15)
        return top != bottom;
    const Rule rule = ruleOf(matchType);
    if (rule.op == MatchRegex) {
        const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
        return rule.bottomIsValue ? evaluateCondition(rule.op, b, t, {}, {}, cs)
                                  : evaluateCondition(rule.op, t, b, {}, {}, cs);
    }
    return rule.bottomIsValue ? evaluateCondition(rule.op, bottom, top, {}, {}, Qt::CaseSensitive)
                              : evaluateCondition(rule.op, top, bottom, {}, {}, Qt::CaseSensitive);
}

// The new column by a nested loop over every pair: the first matching value, or
// every distinct one joined with ";"; the top key for a row without match.
QStringList referenceLookup(const Dataset &top, const Dataset &bottom, int matchType, bool all, bool caseSensitive)
{
    QStringList cells;
    for (RowIndex r(0); r.value() < top.rowCount(); ++r) {
        const QString &key = top.cell(r, ColumnIndex(0));
        QStringList values;
        for (RowIndex b(0); b.value() < bottom.rowCount(); ++b) {
            if (!pairMatches(matchType, key, bottom.cell(b, ColumnIndex(0)), caseSensitive))
                continue;
            const QString &value = bottom.cell(b, ColumnIndex(1));
            if (!values.contains(value))
                values.append(value);
            if (!all)
                break;
        }
        cells.append(values.isEmpty() ? key : values.join(QLatin1Char(';')));
    }
    return cells;
}

// Fuzzy by a nested loop: use 0 first best, 1 all best, 2 all.
QStringList referenceFuzzy(const Dataset &top, const Dataset &bottom, int threshold, int use, bool caseSensitive)
{
    QStringList cells;
    for (RowIndex r(0); r.value() < top.rowCount(); ++r) {
        const QString &key = top.cell(r, ColumnIndex(0));
        const QString folded = caseSensitive ? key : key.toLower();
        QStringList values;
        int best = -1;
        for (RowIndex b(0); b.value() < bottom.rowCount(); ++b) {
            const QString bottomKey = bottom.cell(b, ColumnIndex(0));
            const int score = similarityPercent(folded, caseSensitive ? bottomKey : bottomKey.toLower(), threshold);
            if (score < threshold)
                continue;
            const QString &value = bottom.cell(b, ColumnIndex(1));
            if (use == 2 || (use == 1 && score == best)) {
                if (!values.contains(value))
                    values.append(value);
            } else if (score > best) {
                values = QStringList{value};
                best = score;
            }
        }
        cells.append(values.isEmpty() ? key : values.join(QLatin1Char(';')));
    }
    return cells;
}

// Keys that differ in case, whitespace, as numbers and as patterns, one invalid.
QStringList randomKeys(QRandomGenerator &random, int count)
{
    static const QStringList pool{"a",   "A",    "ab",  "Ab", "abc", "b",  "ba",    "bca",  "1",      "2",
                                  "10",  "2.5",  "02",  "",   " a",  "x y", "^a",   "a.",   "[a-z]+", "\\D",
                                  "(",   "Abcd", "abd", "bc"};
    QStringList keys;
    for (int i = 0; i < count; ++i)
        keys.append(pool.at(random.bounded(pool.size())));
    return keys;
}

} // namespace

Q_DECLARE_METATYPE(TransformType)

class TestLookupInterpolate : public QObject
{
    Q_OBJECT

private slots:
    void lookupMatchesNestedLoop_data();
    void lookupMatchesNestedLoop();
    void fuzzyMatchesNestedLoop_data();
    void fuzzyMatchesNestedLoop();
    void oneInput_data();
    void oneInput();
    void earlyReturns_data();
    void earlyReturns();
    void columnBeyondItsInput_data();
    void columnBeyondItsInput();
    void columnOptionsFollowInputOrder_data();
    void columnOptionsFollowInputOrder();
    void guessedColumns();
    void lookupOptionStates();
    void progress_data();
    void progress();
    void memoryGuardStopsPairwiseMatch_data();
    void memoryGuardStopsPairwiseMatch();
};

void TestLookupInterpolate::lookupMatchesNestedLoop_data()
{
    QTest::addColumn<int>("matchType");
    for (int m = 0; m <= 22; ++m) {
        if (m != 1)
            QTest::newRow(qPrintable(QStringLiteral("type %1").arg(m))) << m;
    }
}

// Each distinct top key is looked up once, the ordering tests are turned round and
// the bottom patterns compiled once: none of it may change a cell.
void TestLookupInterpolate::lookupMatchesNestedLoop()
{
    QFETCH(int, matchType);

    const QString typeName =
        lookupFor({})->parameter(QStringLiteral("Match_Type"))->options().toStringList().at(matchType);
    QRandomGenerator random(uint(matchType + 1));
    for (int round = 0; round < 12; ++round) {
        const NodePtr top = keyedNode({"key", "t"}, randomKeys(random, 30), QStringLiteral("t"));
        const NodePtr bottom = keyedNode({"key", "value"}, randomKeys(random, 25), QStringLiteral("v"), 4);
        const QList<Node *> inputs{top.get(), bottom.get()};
        for (int variant = 0; variant < 4; ++variant) {
            const bool all = variant & 1;
            const bool caseSensitive = variant & 2;
            QVariantMap options = nestedLoopOptions(caseSensitive);
            options.insert("Match_Type", typeName);
            options.insert("Bottom_Values_Used", all ? "All" : "First");
            const auto lookup = lookupFor(inputs, options);
            bool failed = false;
            const Dataset result = lookup->execute(inputs, &failed);
            QCOMPARE(columnOf(result, 2),
                     referenceLookup(top->data(), bottom->data(), matchType, all, caseSensitive));
            QCOMPARE(columnOf(result, 0), columnOf(top->data(), 0));
            QCOMPARE(result.header(), (QStringList{"key", "t", "Lookup value"}));
        }
    }
}

void TestLookupInterpolate::fuzzyMatchesNestedLoop_data()
{
    QTest::addColumn<int>("use");
    QTest::addColumn<int>("closeness");
    QTest::newRow("first best") << 0 << 60;
    QTest::newRow("all best") << 1 << 60;
    QTest::newRow("all") << 2 << 60;
    QTest::newRow("first best, 40") << 0 << 40;
    QTest::newRow("all best, 99") << 1 << 99;
}

void TestLookupInterpolate::fuzzyMatchesNestedLoop()
{
    QFETCH(int, use);
    QFETCH(int, closeness);

    static const QStringList words{"Smith", "smith", "Smyth", "Smithe", "Schmidt", "Jones", "Jonas", "jones",
                                   "Jon", "",      "Smit",  "Jo nes", "Smiths", "Jonesy"};
    QRandomGenerator random(uint(use * 100 + closeness));
    for (int round = 0; round < 12; ++round) {
        QStringList topKeys;
        QStringList bottomKeys;
        for (int i = 0; i < 30; ++i)
            topKeys.append(words.at(random.bounded(words.size())));
        for (int i = 0; i < 20; ++i)
            bottomKeys.append(words.at(random.bounded(words.size())));
        const NodePtr top = keyedNode({"key", "t"}, topKeys, QStringLiteral("t"));
        const NodePtr bottom = keyedNode({"key", "value"}, bottomKeys, QStringLiteral("v"), 6);
        const QList<Node *> inputs{top.get(), bottom.get()};
        for (const bool caseSensitive : {true, false}) {
            QVariantMap options = nestedLoopOptions(caseSensitive);
            options.insert("Match_Type", "Fuzzy");
            options.insert("Fuzziness", closeness);
            options.insert("Fuzzy_Bottom_Values_Used", QStringList{"First best", "All best", "All"}.at(use));
            const auto lookup = lookupFor(inputs, options);
            bool failed = false;
            const Dataset result = lookup->execute(inputs, &failed);
            QCOMPARE(columnOf(result, 2),
                     referenceFuzzy(top->data(), bottom->data(), closeness, use, caseSensitive));
        }
    }
}

void TestLookupInterpolate::oneInput_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<QString>("name");
    QTest::newRow("Lookup") << TransformType::Lookup << "Lookup";
    QTest::newRow("Interpolate") << TransformType::Interpolate << "Interpolate";
}

// The top table with an empty new column named by the transform.
void TestLookupInterpolate::oneInput()
{
    QFETCH(TransformType, type);
    QFETCH(QString, name);

    const NodePtr top = keyedNode({"key", "n"}, {"1", "2"}, QStringLiteral("t"));
    const auto t = transformFor(type, {top.get()});
    bool failed = false;
    const Dataset result = t->execute({top.get()}, &failed);
    QCOMPARE(result.header(), (QStringList{"key", "n", name}));
    QCOMPARE(columnOf(result, 2), (QStringList{"", ""}));
    QCOMPARE(columnOf(result, 1), (QStringList{"t0", "t1"}));
    QCOMPARE(t->summary(), QStringLiteral("Connect a second dataset"));
    QVERIFY(t->warnings().isEmpty());
}

void TestLookupInterpolate::earlyReturns_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<QString>("dropped");
    QTest::newRow("Lookup, a column option") << TransformType::Lookup << "Bottom_Value_Column";
    QTest::newRow("Lookup, its own option") << TransformType::Lookup << "Non_Matching_Value";
    QTest::newRow("Interpolate, a name option") << TransformType::Interpolate << "New_Name";
    QTest::newRow("Interpolate, its own option") << TransformType::Interpolate << "Interpolation_Type";
}

// No input, or an option missing: an empty table and no summary.
void TestLookupInterpolate::earlyReturns()
{
    QFETCH(TransformType, type);
    QFETCH(QString, dropped);

    const NodePtr top = keyedNode({"key", "n"}, {"1"}, QStringLiteral("t"));
    const NodePtr bottom = keyedNode({"key", "v"}, {"1"}, QStringLiteral("v"));
    const QList<Node *> inputs{top.get(), bottom.get()};
    const auto t = transformFor(type, inputs);
    bool failed = false;
    QCOMPARE(t->execute({}, &failed).columnCount(), 0);
    QList<Parameter *> kept = t->parameters();
    kept.removeOne(t->parameter(dropped));
    t->setParameters(kept);
    QCOMPARE(t->execute(inputs, &failed).columnCount(), 0);
    QVERIFY(t->summary().isEmpty());
    QVERIFY(t->warnings().isEmpty());
}

void TestLookupInterpolate::columnBeyondItsInput_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("warning");
    QTest::newRow("Lookup, top key") << TransformType::Lookup << 2
                                     << "Top key column: column 3 is not among the 2 columns of its input";
    QTest::newRow("Lookup, bottom key") << TransformType::Lookup << 3
                                        << "Bottom key column: column 3 is not among the 2 columns of its input";
    QTest::newRow("Lookup, value") << TransformType::Lookup << 4
                                   << "Bottom value column: column 3 is not among the 2 columns of its input";
    QTest::newRow("Interpolate, top") << TransformType::Interpolate << 2
                                      << "Top sample column: column 3 is not among the 2 columns of its input";
    QTest::newRow("Interpolate, bottom") << TransformType::Interpolate << 3
                                         << "Bottom sample column: column 3 is not among the 2 columns of its input";
    QTest::newRow("Interpolate, value") << TransformType::Interpolate << 4
                                        << "Bottom value column: column 3 is not among the 2 columns of its input";
}

// An option bound to a table with a third column the input does not have (its
// binding out of step with the inputs): nothing is read, the option is named.
void TestLookupInterpolate::columnBeyondItsInput()
{
    QFETCH(TransformType, type);
    QFETCH(int, option);
    QFETCH(QString, warning);

    const NodePtr top = keyedNode({"key", "n"}, {"1", "2"}, QStringLiteral("t"));
    const NodePtr bottom = keyedNode({"key", "v"}, {"1"}, QStringLiteral("v"));
    TestNode wider({"a", "b", "c"});
    const QList<Node *> inputs{top.get(), bottom.get()};
    const auto t = transformFor(type, inputs);
    Parameter *p = t->parameters().at(option);
    p->setSourceNode(&wider, false);
    p->setValue(p->columnNumberToVariant(ColumnNumber(3)));

    bool failed = false;
    const Dataset result = t->execute(inputs, &failed);
    QCOMPARE(columnOf(result, 2), (QStringList{"", ""}));
    QCOMPARE(result.header().last(), t->displayName());
    QCOMPARE(t->summary(), QStringLiteral("No changes"));
    QCOMPARE(t->warnings(), QStringList{warning});
}

void TestLookupInterpolate::columnOptionsFollowInputOrder_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<qreal>("newTopY");
    QTest::addColumn<bool>("swapped");
    for (const TransformType type : {TransformType::Lookup, TransformType::Interpolate}) {
        const QByteArray name = transformInfo(type).kind;
        QTest::newRow(name + ", moved below") << type << 200.0 << true;
        QTest::newRow(name + ", level") << type << 100.0 << false;
    }
}

// The key (sample) options exchange inputs and values; the value column is cleared
// and bound to the input that is now at the bottom.
void TestLookupInterpolate::columnOptionsFollowInputOrder()
{
    QFETCH(TransformType, type);
    QFETCH(qreal, newTopY);
    QFETCH(bool, swapped);

    const NodePtr top = keyedNode({"a", "b"}, {}, QString());
    const NodePtr bottom = keyedNode({"c", "d"}, {}, QString());
    top->setPos(0, 0);
    bottom->setPos(0, 100);
    const auto t = transformFor(type, {top.get(), bottom.get()});
    setColumn(t.get(), t->parameters().at(2)->key(), 2);
    const QVariant topValue = t->parameters().at(2)->value();
    const QVariant bottomValue = t->parameters().at(3)->value();
    const QVariant valueValue = t->parameters().at(4)->value();

    top->setPos(0, newTopY);
    QCOMPARE(t->updateInputOrder({bottom.get(), top.get()}), swapped);
    const QList<Parameter *> list = t->parameters();
    QCOMPARE(list.at(2)->sourceNode(), swapped ? bottom.get() : top.get());
    QCOMPARE(list.at(3)->sourceNode(), swapped ? top.get() : bottom.get());
    QCOMPARE(list.at(4)->sourceNode(), swapped ? top.get() : bottom.get());
    QCOMPARE(list.at(2)->value(), swapped ? bottomValue : topValue);
    QCOMPARE(list.at(3)->value(), swapped ? topValue : bottomValue);
    QCOMPARE(list.at(4)->value(), swapped ? QVariant() : valueValue);
    if (swapped)
        QCOMPARE(list.at(4)->column(), ColumnNumber(0));

    // Binding follows the inputs by option, not by position.
    t->setSourceNodes({bottom.get(), top.get()}, false);
    QCOMPARE(list.at(2)->sourceNode(), bottom.get());
    QCOMPARE(list.at(3)->sourceNode(), top.get());
    QCOMPARE(list.at(4)->sourceNode(), top.get());
}

void TestLookupInterpolate::guessedColumns()
{
    // Lookup: a bottom table of two columns is a key and its value, here the other
    // way round from the guessed key.
    const NodePtr top = keyedNode({"code", "n"}, {"x1", "x2", "x3"}, QStringLiteral("t"));
    auto bottom = std::make_unique<TestNode>(QStringList{"name", "code"});
    for (const char *code : {"x1", "x2", "x3", "x4"})
        bottom->data().appendRow({QStringLiteral("name of ") + code, QString::fromLatin1(code)}, false);
    TransformLookup lookup;
    lookup.createParameters({top.get(), bottom.get()}, true);
    QCOMPARE(lookup.parameter(QStringLiteral("Top_Lookup_Column"))->column(), ColumnNumber(1));
    QCOMPARE(lookup.parameter(QStringLiteral("Bottom_Lookup_Column"))->column(), ColumnNumber(2));
    QCOMPARE(lookup.parameter(QStringLiteral("Bottom_Value_Column"))->column(), ColumnNumber(1));

    // Interpolate: the first number column on top, the first two below.
    auto numbersTop = std::make_unique<TestNode>(QStringList{"name", "x"});
    numbersTop->data().appendRow({"a", "1.5"}, false);
    auto numbersBottom = std::make_unique<TestNode>(QStringList{"label", "x", "y", "z"});
    numbersBottom->data().appendRow({"p", "1", "10", "7"}, false);
    TransformInterpolate interpolate;
    interpolate.createParameters({numbersTop.get(), numbersBottom.get()}, true);
    QCOMPARE(interpolate.parameter(QStringLiteral("Top_Sample_Column"))->column(), ColumnNumber(2));
    QCOMPARE(interpolate.parameter(QStringLiteral("Bottom_Sample_Column"))->column(), ColumnNumber(2));
    QCOMPARE(interpolate.parameter(QStringLiteral("Bottom_Value_Column"))->column(), ColumnNumber(3));
}

void TestLookupInterpolate::lookupOptionStates()
{
    TransformLookup lookup;
    QVERIFY(lookup.parameterStates().isEmpty());
    lookup.createParameters({}, false);
    using States = ParameterStates;
    QCOMPARE(lookup.parameterStates(), (States{{"New_Name", false}, {"Bottom_Values_Used", true},
                                               {"Fuzziness", false}, {"Fuzzy_Bottom_Values_Used", false},
                                               {"Non_Matching_Value", true}, {"Delim", false}}));
    lookup.parameter(QStringLiteral("Bottom_Values_Used"))->setValue("All");
    lookup.parameter(QStringLiteral("If_No_Match"))->setValue("Leave unchanged");
    QCOMPARE(lookup.parameterStates().at(4), (QPair<QString, bool>("Non_Matching_Value", false)));
    QCOMPARE(lookup.parameterStates().at(5), (QPair<QString, bool>("Delim", true)));
    // Fuzzy reads its own choice of values.
    lookup.parameter(QStringLiteral("Match_Type"))->setValue("Fuzzy");
    QCOMPARE(lookup.parameterStates(), (States{{"New_Name", false}, {"Bottom_Values_Used", false},
                                               {"Fuzziness", true}, {"Fuzzy_Bottom_Values_Used", true},
                                               {"Non_Matching_Value", false}, {"Delim", false}}));
    lookup.parameter(QStringLiteral("Fuzzy_Bottom_Values_Used"))->setValue("All best");
    QCOMPARE(lookup.parameterStates().at(5), (QPair<QString, bool>("Delim", true)));
}

void TestLookupInterpolate::progress_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<QString>("matchType");
    QTest::addColumn<int>("bottomRows");
    QTest::addColumn<QList<double>>("fractions");

    // 2,500 top rows. Exact: the 1,500 bottom rows fill their share (3/8), the top
    // rows the rest; comparisons: every thousandth top row; fuzzy: every tenth (with
    // too few pairs for a report inside a row); Interpolate: the bottom rows the
    // first half, the top rows the second.
    const double s = 1500.0 / 4000.0;
    QTest::newRow("exact") << TransformType::Lookup << "Exact" << 1500
                           << QList<double>{0.0, s * 1000 / 1500, s, s + (1 - s) * 0.4, s + (1 - s) * 0.8};
    QTest::newRow("comparison") << TransformType::Lookup << "Top starts with bottom" << 1500
                                << QList<double>{0.0, 0.4, 0.8};
    QList<double> everyTenth;
    for (int r = 0; r < 2500; r += 10)
        everyTenth.append(r / 2500.0);
    QTest::newRow("fuzzy") << TransformType::Lookup << "Fuzzy" << 3 << everyTenth;
    QTest::newRow("interpolate") << TransformType::Interpolate << QString() << 1500
                                 << QList<double>{0.0, 1000 * 0.5 / 1500, 0.5, 0.7, 0.9};
}

void TestLookupInterpolate::progress()
{
    QFETCH(TransformType, type);
    QFETCH(QString, matchType);
    QFETCH(int, bottomRows);
    QFETCH(QList<double>, fractions);

    QStringList keys;
    for (int i = 0; i < 2500; ++i)
        keys.append(QString::number(i));
    const NodePtr top = keyedNode({"key", "t"}, keys, QString());
    const NodePtr bottom = keyedNode({"key", "v"}, keys.mid(0, bottomRows), QString());
    const QList<Node *> inputs{top.get(), bottom.get()};
    const auto t = transformFor(type, inputs);
    if (!matchType.isEmpty())
        t->parameter(QStringLiteral("Match_Type"))->setValue(matchType);
    QSignalSpy spy(t.get(), &Transform::processed);
    bool failed = false;
    t->execute(inputs, &failed);
    QList<double> reported;
    for (const QList<QVariant> &arguments : qAsConst(spy))
        reported.append(arguments.at(0).toDouble());
    QCOMPARE(reported.size(), fractions.size());
    for (int i = 0; i < reported.size(); ++i)
        QVERIFY2(qFuzzyCompare(1.0 + reported.at(i), 1.0 + fractions.at(i)), qPrintable(QString::number(i)));
}

void TestLookupInterpolate::memoryGuardStopsPairwiseMatch_data()
{
    QTest::addColumn<QString>("matchType");
    QTest::newRow("comparison, top key as term") << "Bottom contains top";
    QTest::newRow("comparison, bottom keys as terms") << "Top matches bottom regex";
    QTest::newRow("fuzzy") << "Fuzzy";
}

// One top row against 40,000 bottom rows: the row's own report finds the memory in
// bounds, a report from inside the row's comparisons ends the lookup with the
// guard's message.
void TestLookupInterpolate::memoryGuardStopsPairwiseMatch()
{
    QFETCH(QString, matchType);

    QStringList bottomKeys;
    for (int i = 0; i < 40000; ++i)
        bottomKeys.append(QStringLiteral("k%1").arg(i));
    const NodePtr top = keyedNode({"key", "t"}, {"nothing like it"}, QStringLiteral("t"));
    const NodePtr bottom = keyedNode({"key", "v"}, bottomKeys, QStringLiteral("v"));
    const QList<Node *> inputs{top.get(), bottom.get()};
    const auto lookup = lookupFor(inputs, {{"Match_Type", matchType}});
    verifyMemoryGuardStopsAtSecondReport(*lookup, inputs);
}

QTEST_MAIN(TestLookupInterpolate)
#include "tst_lookupinterpolate.moc"
