/*
 * Looks up the key of each top row in a bottom dataset and fills a new last column with the value
 * or values found, or, without a match, with a set text or the top key itself. fillColumn gathers
 * the tables and options into a Run and hands it to one of three matchers: hashing for exact text,
 * scoring for fuzzy, and pairwise tests for the rest. The two slower matchers remember the outcome
 * of each distinct top key in KnownKeys, so their cost grows with distinct keys times bottom rows.
 * All matchers write through Cells, whose counts feed the summary and decide whether missing keys
 * are reported.
 */
#include "transforms/merge/transformlookup.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "core/orderedwork.h"
#include "core/similarity.h"
#include "graph/node.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/condition.h"
#include "transforms/framework/matchoperator.h"
#include "transforms/framework/parameter.h"

#include <QHash>
#include <QVector>

#include <algorithm>
#include <deque>
#include <vector>

namespace {
const QString topKeyKey = QStringLiteral("Top_Lookup_Column");
const QString bottomKeyKey = QStringLiteral("Bottom_Lookup_Column");
const QString matchTypeKey = QStringLiteral("Match_Type");
const QString fuzzinessKey = QStringLiteral("Fuzziness");
const QString valuesUsedKey = QStringLiteral("Bottom_Values_Used");
const QString fuzzyValuesUsedKey = QStringLiteral("Fuzzy_Bottom_Values_Used");
const QString delimiterKey = QStringLiteral("Delim");
const QString ifNoMatchKey = QStringLiteral("If_No_Match");
const QString noMatchValueKey = QStringLiteral("Non_Matching_Value");
// This must equal the key that newCaseSensitiveParameter() gives its parameter, because the
// parameter is found again through this constant.
const QString caseSensitiveKey = QStringLiteral("Case_Sensitive");

// Match types by their position in the list.
constexpr int ExactMatch = 0;
constexpr int FuzzyMatch = 1;
constexpr int EqualMatch = 2;
// Counted from 0 in matchTypeNames(), like the other match types. It is named because
// matchByComparison tests it with a plain string comparison instead of a matcher.
constexpr int NotExactMatch = 15;

// Entries of "Bottom_Values_Used", "Fuzzy_Bottom_Values_Used" and "If_No_Match".
constexpr int FirstValue = 0;
constexpr int AllValues = 1;
constexpr int FirstBest = 0;
constexpr int AllBest = 1;
// "All" is at position 2 in the fuzzy list but at position 1 in the plain list, so AllValues and
// AllFuzzy must not be exchanged.
constexpr int AllFuzzy = 2;
constexpr int UseNoMatchValue = 0;
constexpr int LeaveUnchanged = 1;

// Pairs compared between two progress reports inside a top row.
constexpr qint64 PairsPerReport = 1 << 14;
// Invalid patterns named one by one before the rest are counted.
constexpr int ListedRegexWarnings = 5;

const QStringList &matchTypeNames()
{
    // The order is part of the logic: the match type constants and the case numbers in
    // comparisonRule() are positions in this list. Inserting or moving an entry shifts the meaning
    // of those after it, so both places must change with it.
    static const QStringList names{QStringLiteral("Exact"),
                                   QStringLiteral("Fuzzy"),
                                   QStringLiteral("Equal"),
                                   QStringLiteral("Bottom contains top"),
                                   QStringLiteral("Bottom starts with top"),
                                   QStringLiteral("Bottom ends with top"),
                                   QStringLiteral("Bottom greater than top"),
                                   QStringLiteral("Bottom greater than equal to top"),
                                   QStringLiteral("Bottom matches top regex"),
                                   QStringLiteral("Top contains bottom"),
                                   QStringLiteral("Top starts with bottom"),
                                   QStringLiteral("Top ends with bottom"),
                                   QStringLiteral("Top greater than bottom"),
                                   QStringLiteral("Top greater than equal to bottom"),
                                   QStringLiteral("Top matches bottom regex"),
                                   QStringLiteral("Not exact"),
                                   QStringLiteral("Not equal"),
                                   QStringLiteral("Bottom doesn't contain top"),
                                   QStringLiteral("Bottom doesn't start with top"),
                                   QStringLiteral("Bottom doesn't end with top"),
                                   QStringLiteral("Top doesn't contain bottom"),
                                   QStringLiteral("Top doesn't start with bottom"),
                                   QStringLiteral("Top doesn't end with bottom")};
    return names;
}

// A comparison match type as an operator and the side that gives the comparison
// text (the term); the other side is the value tested.
struct ComparisonRule
{
    int op = MatchEqualTo;
    // For "Bottom contains top" the top key is the term and the bottom key is searched for it; for
    // "Top contains bottom" the roles are swapped and this is false.
    bool termIsTop = true;
};

// Turns a list position into an operator and a term side. Position 9, "Top contains bottom", gives
// MatchContains with the bottom key as the term, so each bottom key is looked for inside the top
// key.
ComparisonRule comparisonRule(int matchType)
{
    switch (matchType) {
    case 3: return {MatchContains, true};
    case 4: return {MatchStartsWith, true};
    case 5: return {MatchEndsWith, true};
    case 6: return {MatchGreaterThan, true};
    case 7: return {MatchGreaterOrEqual, true};
    case 8: return {MatchRegex, true};
    case 9: return {MatchContains, false};
    case 10: return {MatchStartsWith, false};
    case 11: return {MatchEndsWith, false};
    // "top > bottom" is "bottom < top": the ordering tests are turned round so that
    // the top key stays the term, read once per top key, while the bottom keys are
    // values whose dates the matcher keeps.
    case 12: return {MatchLessThan, true};
    // With top 5 and bottom 5 this tests 5 <= 5 and hits, while the strict test of position 12
    // asks 5 < 5 and does not.
    case 13: return {MatchLessOrEqual, true};
    case 14: return {MatchRegex, false};
    case 16: return {MatchNotEqualTo, true};
    case 17: return {MatchNotContains, true};
    case 18: return {MatchNotStartsWith, true};
    case 19: return {MatchNotEndsWith, true};
    case 20: return {MatchNotContains, false};
    case 21: return {MatchNotStartsWith, false};
    case 22: return {MatchNotEndsWith, false};
    // Reached by "Equal" (2) and by "Not exact" (15). For the latter the caller ignores the
    // operator and compares the two strings itself.
    default: return {MatchEqualTo, true};
    }
}

// The values found for one top key, each text once, in the order of the bottom rows.
class FoundValues
{
public:
    // Tells whether any row matched, not whether the text is empty: a matching row whose value is
    // an empty string still makes the list non-empty.
    bool isEmpty() const { return m_values.isEmpty(); }
    void clear()
    {
        m_values.clear();
        // The set has to go with the list. add() builds it only when it is empty, so leftovers
        // from the previous top key would suppress values that are new for this one.
        m_seen.clear();
    }
    void add(const QString &value)
    {
        // A short list is searched; a long one (every bottom row matching) is hashed.
        if (m_values.size() < 8) {
            if (m_values.contains(value))
                return;
        } else {
            // The set is built late, from the list so far. The first eight distinct values go in
            // by searching the list; the next call finds size 8, hashes those eight, and from then
            // on the set and the list grow together.
            if (m_seen.isEmpty())
                m_seen = QSet<QString>(m_values.cbegin(), m_values.cend());
            if (m_seen.contains(value))
                return;
            m_seen.insert(value);
        }
        m_values.append(value);
    }
    QString joined(const QString &delimiter) const
    {
        return m_values.size() == 1 ? m_values.first() : m_values.join(delimiter);
    }

private:
    QStringList m_values;
    QSet<QString> m_seen;
};

// The outcome of every distinct top key already looked up, so that a key met again
// costs no comparisons: the cell it gets, or no match.
class KnownKeys
{
public:
    // The cell of a known key that matched; null for one that did not, or is not known.
    const QString *find(const QString &key, bool *known) const
    {
        // A null result is ambiguous by itself, so callers must test known first: null with known
        // true is a remembered miss, null with known false means the key still has to be compared.
        const auto it = m_outcomes.constFind(key);
        *known = it != m_outcomes.cend();
        return *known && it.value() >= 0 ? &m_texts[size_t(it.value())] : nullptr;
    }
    const QString *addMatch(const QString &key, const QString &text)
    {
        // The index is taken before the text is appended, so it is the position the text is about
        // to get. Callers add a key only after find() reported it unknown, which keeps one text
        // per key.
        m_outcomes.insert(key, int(m_texts.size()));
        m_texts.push_back(text);
        return &m_texts.back();
    }
    // -1 can't collide with a match, whose index starts at 0.
    void addMiss(const QString &key) { m_outcomes.insert(key, -1); }
    // Returns the keys in the form they were looked up, which is lower case when the matcher
    // folded them. The case flag passed along with this set must agree with that.
    QSet<QString> matchedKeys() const
    {
        QSet<QString> keys;
        for (auto it = m_outcomes.cbegin(); it != m_outcomes.cend(); ++it) {
            if (it.value() >= 0)
                keys.insert(it.key());
        }
        return keys;
    }

private:
    QHash<QString, int> m_outcomes;
    // A deque keeps the texts where they are while it grows.
    std::deque<QString> m_texts;
};
} // namespace

// The options and tables of one run.
struct TransformLookup::Run
{
    // The datasets are held by reference, so a Run must not outlive the fillColumn() call that
    // builds it. It is initialised by position there, so the order of the fields matters.
    const Dataset &top;
    const Dataset &bottom;
    Columns columns;
    bool caseSensitive = true;
    QString delimiter;
    QString bottomLabel;

    // Both sides of a comparison have to go through the same folding; lower-casing only one of
    // them would make keys such as "Ab" miss themselves.
    QString fold(const QString &key) const { return caseSensitive ? key : key.toLower(); }
    int topRows() const { return top.rowCount(); }
    int bottomRows() const { return bottom.rowCount(); }
    QString topKey(int r) const { return top.cell(RowIndex(r), columns.top); }
    QString bottomKey(int r) const { return bottom.cell(RowIndex(r), columns.bottom); }
    QString bottomValue(int r) const { return bottom.cell(RowIndex(r), columns.value); }
};

// Writes the new column's cells and counts the rows that matched and did not.
class TransformLookup::Cells
{
public:
    // The target is whatever column is last in result at this moment, so the new column must
    // already have been appended when the object is built.
    Cells(Dataset &result, const Dataset &top, ColumnIndex topKey, bool useNoMatchValue,
                const QString &noMatchText)
        : m_result(result), m_top(top), m_topKey(topKey), m_column(result.lastColumnIndex()),
          m_useNoMatchValue(useNoMatchValue), m_noMatchText(noMatchText)
    {
    }

    // found is the cell of a row that matched, null for one that did not.
    void write(int row, const QString *found)
    {
        // Each call handles one row and raises exactly one of the two counters, so a matcher must
        // call it once per top row for the summary to add up.
        if (found) {
            m_result.setCell(RowIndex(row), m_column, *found);
            ++matched;
        } else if (m_useNoMatchValue) {
            m_result.setCell(RowIndex(row), m_column, m_noMatchText);
            ++unmatched;
        } else {
            // The text is read from the top dataset again rather than taken from the matcher,
            // whose key may be lower-cased, so an unchanged cell keeps its original letters.
            m_result.setCell(RowIndex(row), m_column, m_top.cellText(RowIndex(row), m_topKey));
            ++unmatched;
        }
    }

    int matched = 0;
    int unmatched = 0;

private:
    Dataset &m_result;
    const Dataset &m_top;
    ColumnIndex m_topKey;
    ColumnIndex m_column;
    bool m_useNoMatchValue;
    QString m_noMatchText;
};

TransformLookup::TransformLookup()
    : TransformOf(TransformType::Lookup, topKeyKey, bottomKeyKey)
{
}

QSet<QString> TransformLookup::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("lookup"), QStringLiteral("ids"),      QStringLiteral("keys"),
                        QStringLiteral("table"),  QStringLiteral("matches"),  QStringLiteral("matching"),
                        QStringLiteral("fuzzy"),  QStringLiteral("replace")};
}

// Builds the parameters in a fixed order, then, only when defaults are wanted, guesses the
// columns. The guess comes last because it reads and sets the column parameters made by
// addColumnParameters().
void TransformLookup::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    const QString topLabel = QStringLiteral("Top key column");
    const QString bottomLabel = QStringLiteral("Bottom key column");
    addColumnParameters(inputs, topLabel,
                        QStringLiteral("Select the column in the top input dataset that you want to lookup in the "
                                       "bottom input dataset."),
                        bottomLabel,
                        QStringLiteral("Select a column in the bottom dataset containing the values you want to "
                                       "lookup."));

    auto *matchType = new Parameter(ParameterKind::Selection, matchTypeKey, QStringLiteral("Matching"),
                                    matchTypeNames().first(), matchTypeNames());
    matchType->setToolTip(QStringLiteral(
        "How to match keys.\nExact matches as text.\nFuzzy matching allows matching of rows that are close, but not "
        "identical.\nRegex matches values in the top dataset with regular expressions in the bottom dataset.\nEqual "
        "matches dates and numeric as dates and numeric.\nExact matching is fastest. Other matches types may be much "
        "slower.\nClick the ? button for more details."));
    addParameter(matchType);

    auto *fuzziness = new Parameter(ParameterKind::Int, fuzzinessKey, QStringLiteral("Closeness"), 80, QVariant());
    // The range stops at 99, so a fuzzy search always accepts something less than identical;
    // identical keys can still score 100 and end a "First best" search early.
    fuzziness->setMinimumInt(40);
    fuzziness->setMaximumInt(99);
    fuzziness->setSuffix(QStringLiteral("%"));
    fuzziness->setToolTip(
        QStringLiteral("How close the match has to be as a percentage to be considered a match."));
    addParameter(fuzziness);

    const QString valuesUsedLabel = QStringLiteral("Bottom values used");
    const QString all = QStringLiteral("All");
    auto *valuesUsed = new Parameter(ParameterKind::Selection, valuesUsedKey, valuesUsedLabel,
                                     QStringLiteral("First"), QStringList{QStringLiteral("First"), all});
    valuesUsed->setToolTip(QStringLiteral("If '%1' has duplicates, select whether to use the first lookup value or "
                                          "all unique lookup values.")
                               .arg(bottomLabel));
    addParameter(valuesUsed);

    const QString firstBest = QStringLiteral("First best");
    const QString allBest = QStringLiteral("All best");
    // It carries the same label as the plain "Bottom values used" parameter but has a third
    // choice. parameterStates() gives the two opposite states, so that one of them applies at a
    // time.
    auto *fuzzyValuesUsed = new Parameter(ParameterKind::Selection, fuzzyValuesUsedKey, valuesUsedLabel, firstBest,
                                          QStringList{firstBest, allBest, all});
    fuzzyValuesUsed->setToolTip(
        QStringLiteral("If '%1' has more than one fuzzy match, select whether to use:\n'%2': The best match. If "
                       "there are multiple values that are an equally good match, use the first one.\n'%3': The best "
                       "matches. If there are multiple values that are equally good, use all of them. Duplicate "
                       "values are only shown once.\n'%4': All matches. Duplicate values are only shown once.")
            .arg(valuesUsedLabel, firstBest, allBest, all));
    addParameter(fuzzyValuesUsed);

    auto *delimiter =
        new Parameter(ParameterKind::Text, delimiterKey, QStringLiteral("Delimiter"), QStringLiteral(","), QVariant());
    delimiter->setToolTip(
        QStringLiteral("The delimiter to use between concatenated terms for '%1'='%2' or '%1'='%3'.")
            .arg(valuesUsedLabel, all, allBest));
    addParameter(delimiter);

    const QString ifNoMatchLabel = QStringLiteral("If no match");
    const QString useNoMatchValue = QStringLiteral("Use no match value");
    auto *ifNoMatch = new Parameter(ParameterKind::Selection, ifNoMatchKey, ifNoMatchLabel, useNoMatchValue,
                                    QStringList{useNoMatchValue, QStringLiteral("Leave unchanged")});
    ifNoMatch->setToolTip(QStringLiteral("What to do if there is of no match amongst lookup values."));
    addParameter(ifNoMatch);

    auto *noMatchValue =
        new Parameter(ParameterKind::Text, noMatchValueKey, QStringLiteral("No match value"), QString(), QVariant());
    noMatchValue->setHighlightWhenEmpty(false);
    noMatchValue->setToolTip(QStringLiteral("The value to set for any value in '%1' not found in '%2' when '%3' set "
                                            "to '%4'.")
                                 .arg(topLabel, bottomLabel, ifNoMatchLabel, useNoMatchValue));
    addParameter(noMatchValue);

    addParameter(newCaseSensitiveParameter());

    if (!applyDefaults)
        return;
    Parameter *topKey = topColumnParameter();
    Parameter *bottomKey = bottomColumnParameter();
    Parameter *value = valueColumnParameter();
    // This has to come before the two-column rule, which starts from the bottom key column guessed
    // here.
    guessKeyColumns(topKey, bottomKey, false);
    // A bottom table of two columns is a key and its value.
    if (inputs.size() >= 2 && inputs.at(1)->columnCount() == 2) {
        // The number is read once, before the key may be changed below. With 0 (no column) the key
        // becomes column 1 and the value column 2; with 1 only the value is set, to 2; with 2 the
        // value is the other column, 1.
        const int chosen = bottomKey->column().value();
        if (chosen <= 0)
            bottomKey->setValue(bottomKey->columnNumberToVariant(ColumnNumber(1)));
        if (chosen <= 1)
            value->setValue(value->columnNumberToVariant(ColumnNumber(2)));
        else if (chosen == 2)
            value->setValue(value->columnNumberToVariant(ColumnNumber(1)));
    }
}

// Lists the parameters that fillColumn() uses without a null test. Closeness and the two "values
// used" parameters are absent on purpose, since fillColumn() tests them for the matching that
// needs them.
bool TransformLookup::hasOwnParameters() const
{
    return parameter(matchTypeKey) && parameter(delimiterKey) && parameter(ifNoMatchKey)
        && parameter(noMatchValueKey) && parameter(caseSensitiveKey);
}

// Picks the matcher by match type and then reports on the run. The summary has to come last
// because the counts in cells are only complete once the matcher has returned.
void TransformLookup::fillColumn(Dataset &result, const Dataset &top, const Dataset &bottom, const Columns &columns)
{
    const int matchType = selectedIndex(parameter(matchTypeKey), EqualMatch);
    const bool useNoMatchValue = selectedIndex(parameter(ifNoMatchKey), LeaveUnchanged) == UseNoMatchValue;
    const Run run{top, bottom, columns, parameter(caseSensitiveKey)->toBool(), parameter(delimiterKey)->toString(),
                  bottomColumnParameter()->label()};
    Cells cells(result, top, columns.top, useNoMatchValue, parameter(noMatchValueKey)->toString());

    // An option that only one kind of matching reads may be missing: that matching
    // is left out, and the cells stay empty.
    if (matchType == ExactMatch) {
        if (parameter(valuesUsedKey))
            matchExact(run, cells);
    } else if (matchType == FuzzyMatch) {
        if (parameter(fuzzinessKey) && parameter(fuzzyValuesUsedKey))
            matchFuzzy(run, cells);
    } else if (parameter(valuesUsedKey)) {
        matchByComparison(run, matchType, cells);
    }

    reportWhitespaceKeys(topColumnParameter()->label(), &top, columns.top);
    reportWhitespaceKeys(run.bottomLabel, &bottom, columns.bottom);
    setSummary(QStringLiteral("%1 matched, %2 unmatched")
                   .arg(intToString(cells.matched, true), intToString(cells.unmatched, true)));
}

// Matches by hashing instead of comparing pairs, so the work grows with the sum of the two row
// counts and not with their product. Keys are numbered in order of first appearance, and that
// number indexes both texts and allValues.
void TransformLookup::matchExact(const Run &run, Cells &cells)
{
    const bool all = selectedIndex(parameter(valuesUsedKey), FirstValue) == AllValues;
    const int bottomRows = run.bottomRows();
    const int topRows = run.topRows();
    // Splits the progress by row counts: with 1000 bottom and 3000 top rows the hashing covers 0
    // to 0.25 and the lookup 0.25 to 1.
    const double bottomShare = double(bottomRows) / double(bottomRows + topRows);

    // One pass over the bottom table hashes it: each key leads to the cell its top
    // rows get, made once, so that the top rows share it.
    QHash<QString, int> groupOf;
    groupOf.reserve(bottomRows);
    QVector<QString> texts;
    std::vector<FoundValues> allValues;
    for (int b = 0; b < bottomRows; ++b) {
        if (b % 1000 == 0)
            emit processed(bottomShare * b / bottomRows);
        const QString key = run.fold(run.bottomKey(b));
        const auto it = groupOf.constFind(key);
        if (it == groupOf.cend()) {
            // The size before the append is the index of the text added next. A later row with the
            // same key doesn't get here, so with "First" the value of the earliest bottom row
            // stays.
            groupOf.insert(key, texts.size());
            texts.append(run.bottomValue(b));
            if (all) {
                allValues.emplace_back();
                allValues.back().add(run.bottomValue(b));
            }
        } else if (all) {
            allValues[size_t(it.value())].add(run.bottomValue(b));
        }
    }
    // With "First" allValues is empty and the loop does nothing, leaving the first values in
    // texts. With "All" it replaces each one by the joined list of its key.
    for (size_t g = 0; g < allValues.size(); ++g)
        texts[int(g)] = allValues[g].joined(run.delimiter);
    allValues.clear();

    // The top keys are looked up in blocks on the worker threads; the cells are
    // written in order on the calling thread.
    forRowBlocksInOrder(
        topRows, rowBlockSize(),
        [&](int begin, int end) {
            // This part runs on worker threads, so it may only read groupOf and the tables, which
            // no longer change at this point. It returns group numbers, with -1 for a key the
            // bottom table lacks, and leaves writing and signals to the second function.
            std::vector<int> groups;
            groups.reserve(size_t(end - begin));
            for (int r = begin; r < end; ++r) {
                const QString &key = run.topKey(r);
                groups.push_back(run.caseSensitive ? groupOf.value(key, -1) : groupOf.value(key.toLower(), -1));
            }
            return groups;
        },
        [&](int begin, int end, std::vector<int> groups) {
            for (int r = begin; r < end; ++r) {
                if (r % 1000 == 0)
                    emit processed(bottomShare + (1.0 - bottomShare) * r / topRows);
                const int group = groups[size_t(r - begin)];
                // The pointer into texts stays valid because nothing is appended to it after the
                // bottom pass.
                cells.write(r, group < 0 ? nullptr : &texts.at(group));
            }
        });

    // Duplicates are only worth reporting with "First", where the values of the later rows are
    // dropped; with "All" they are part of the result.
    if (!all)
        reportDuplicateKeys(run.bottomLabel, &run.bottom, run.columns.bottom, run.caseSensitive);
    if (cells.unmatched > 0) {
        const QList<QString> keys = groupOf.keys();
        reportKeyMisses(run.bottomLabel, &run.top, run.columns.top, QSet<QString>(keys.cbegin(), keys.cend()),
                        run.caseSensitive);
    }
}

// Keeps progress moving inside a long top row. The caller owns pairs and carries it across rows,
// so the interval is counted in comparisons. For top row 2 of 10 and bottom row 500 of 1000 it
// reports (2 + 0.5) / 10 = 0.25. It divides by both row counts, so it may only be called from
// inside the row loops.
void TransformLookup::reportPairProgress(qint64 &pairs, int topRow, int bottomRow, const Run &run)
{
    if (++pairs % PairsPerReport == 0)
        emit processed((topRow + double(bottomRow) / run.bottomRows()) / run.topRows());
}

// Tests each distinct top key against the bottom rows in order, stopping at the first hit unless
// all values are wanted. What is compiled once depends on the side that gives the term: a top
// pattern per top key, or a matcher per distinct bottom key.
void TransformLookup::matchByComparison(const Run &run, int matchType, Cells &cells)
{
    const bool all = selectedIndex(parameter(valuesUsedKey), FirstValue) == AllValues;
    const ComparisonRule rule = comparisonRule(matchType);
    const bool notExact = matchType == NotExactMatch;
    const bool regex = rule.op == MatchRegex && !notExact;
    // A pattern keeps its letters, which may mean something (\D is not \d): without
    // case it is matched through the expression's option instead of lower-cased.
    const bool fold = !run.caseSensitive && !regex;
    // Folded keys are already lower case on both sides, so a case-sensitive comparison is enough
    // for them. Only a pattern matched without case needs the insensitive option.
    const Qt::CaseSensitivity cs = run.caseSensitive || !regex ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QString topFormat = columnDateFormats(&run.top, {run.columns.top}).value(run.columns.top);
    const QString bottomFormat = columnDateFormats(&run.bottom, {run.columns.bottom}).value(run.columns.bottom);

    const int topRows = run.topRows();
    const int bottomRows = run.bottomRows();
    // The bottom keys are read and folded once here, because the inner loop visits them again for
    // every distinct top key.
    QVector<QString> bottomKeys(bottomRows);
    for (int b = 0; b < bottomRows; ++b)
        bottomKeys[b] = fold ? run.bottomKey(b).toLower() : run.bottomKey(b);

    QStringList regexWarnings;
    const auto noteInvalid = [&regexWarnings](const ConditionMatcher &matcher) {
        if (!matcher.invalidRegexWarning().isEmpty())
            regexWarnings.append(matcher.invalidRegexWarning());
    };
    // The top key as the term: compiled again only when the key changes, which is
    // once per distinct key. Bottom keys as terms: each distinct one compiled once,
    // when first needed.
    const ConditionMatcher sharedMatcher(rule.op, QString(), cs);
    std::deque<ConditionMatcher> bottomMatchers;
    QHash<QString, int> bottomMatcherOf;
    // Maps a bottom row to its matcher, -1 until it is first needed. It is empty when the top key
    // is the term, so bottomMatcher must not be called in that case.
    QVector<int> bottomMatcherIndex(rule.termIsTop ? 0 : bottomRows, -1);
    const auto bottomMatcher = [&](int b) -> const ConditionMatcher & {
        int &index = bottomMatcherIndex[b];
        if (index < 0) {
            // A second lookup by text lets rows with equal keys share a matcher: if rows 0 and 5
            // hold the same pattern, row 5 takes over the index of row 0, and an invalid pattern
            // is noted once.
            const auto it = bottomMatcherOf.constFind(bottomKeys.at(b));
            if (it != bottomMatcherOf.cend()) {
                index = it.value();
            } else {
                index = int(bottomMatchers.size());
                bottomMatchers.emplace_back(rule.op, bottomKeys.at(b), cs);
                bottomMatcherOf.insert(bottomKeys.at(b), index);
                noteInvalid(bottomMatchers.back());
            }
        }
        return bottomMatchers[size_t(index)];
    };

    KnownKeys known;
    FoundValues found;
    qint64 pairs = 0;
    for (int r = 0; r < topRows; ++r) {
        reportProgress(r, topRows);
        const QString key = fold ? run.topKey(r).toLower() : run.topKey(r);
        bool isKnown = false;
        const QString *text = known.find(key, &isKnown);
        // Must come before the pattern is compiled: a repeated top key is answered here, so its
        // invalid pattern is not noted a second time.
        if (isKnown) {
            cells.write(r, text);
            continue;
        }

        // A top pattern: its own matcher, so that each invalid one is reported.
        ConditionMatcher topPattern;
        bool searchable = true;
        if (regex && rule.termIsTop) {
            topPattern = ConditionMatcher(MatchRegex, key, cs);
            noteInvalid(topPattern);
            // An invalid top pattern skips the bottom loop altogether. Nothing is found, so the
            // key is remembered as a miss and its rows count as unmatched.
            searchable = topPattern.invalidRegexWarning().isEmpty();
        }
        found.clear();
        for (int b = 0; searchable && b < bottomRows; ++b) {
            reportPairProgress(pairs, r, b, run);
            const QString &bottomKey = bottomKeys.at(b);
            // The order of these tests matters: "Not exact" has to come first because its rule
            // only holds a placeholder operator. The calls pass the tested value with its own date
            // format ahead of the format of the term, so top and bottom formats change places with
            // the roles.
            bool hit = false;
            if (notExact)
                hit = key != bottomKey;
            else if (!rule.termIsTop)
                hit = bottomMatcher(b).matches(key, topFormat, bottomFormat);
            else if (regex)
                hit = topPattern.matches(bottomKey, bottomFormat, topFormat);
            else
                hit = sharedMatcher.matchesText(bottomKey, bottomFormat, key, topFormat);
            if (!hit)
                continue;
            found.add(run.bottomValue(b));
            if (!all)
                break;
        }
        if (found.isEmpty()) {
            known.addMiss(key);
            cells.write(r, nullptr);
        } else {
            cells.write(r, known.addMatch(key, found.joined(run.delimiter)));
        }
    }

    for (int i = 0; i < regexWarnings.size() && i < ListedRegexWarnings; ++i)
        addWarning(regexWarnings.at(i));
    // Negative or zero when the list was short enough to be named in full. With 7 invalid patterns
    // five are named and the last warning counts 2 others.
    const int unlisted = regexWarnings.size() - ListedRegexWarnings;
    if (unlisted > 0) {
        addWarning(unlisted == 1 ? QStringLiteral("+ 1 other invalid regular expression")
                                 : QStringLiteral("+ %1 other invalid regular expressions").arg(unlisted));
    }
    // Regular expressions are matched by the keys as written.
    if (cells.unmatched > 0)
        reportKeyMisses(run.bottomLabel, &run.top, run.columns.top, known.matchedKeys(), !fold);
}

// Scores each distinct top key against the bottom rows and keeps the values according to use. With
// a threshold of 80 and scores 85, 90, 90, 88, "First best" keeps the second value, "All best" the
// second and third, and "All" all four.
void TransformLookup::matchFuzzy(const Run &run, Cells &cells)
{
    const int threshold = parameter(fuzzinessKey)->toInt();
    const int use = selectedIndex(parameter(fuzzyValuesUsedKey), FirstBest);
    const int topRows = run.topRows();
    const int bottomRows = run.bottomRows();
    QVector<QString> bottomKeys(bottomRows);
    for (int b = 0; b < bottomRows; ++b)
        bottomKeys[b] = run.fold(run.bottomKey(b));

    KnownKeys known;
    FoundValues found;
    qint64 pairs = 0;
    for (int r = 0; r < topRows; ++r) {
        if (r % 10 == 0)
            emit processed(double(r) / topRows);
        const QString key = run.fold(run.topKey(r));
        bool isKnown = false;
        const QString *text = known.find(key, &isKnown);
        if (isKnown) {
            cells.write(r, text);
            continue;
        }

        found.clear();
        // Below any score, so that the first candidate only has to reach the threshold. It stays
        // -1 with "All", where scores are not ranked.
        int best = -1;
        for (int b = 0; b < bottomRows; ++b) {
            reportPairProgress(pairs, r, b, run);
            // Scores that could not change the outcome are not worked out in full.
            int minimum = threshold;
            // An equal score must still pass here, since it adds another value. "First best" asks
            // for one more than the best so far, so a later tie loses to the earlier row.
            if (use == AllBest)
                minimum = std::max(threshold, best);
            else if (use != AllFuzzy)
                minimum = std::max(threshold, best + 1);
            if (minimum > 100)
                break; // the first exact match is the first best
            // A result under minimum is used only as a rejection and never stored, so it doesn't
            // have to be the exact score.
            const int score = similarityPercent(key, bottomKeys.at(b), minimum);
            if (score < minimum)
                continue;
            // When ranking, a score that gets this far is at least best. If it isn't equal it is
            // higher, which is why the other branch may drop the list collected so far.
            if (use == AllFuzzy || score == best) {
                found.add(run.bottomValue(b));
            } else {
                // A better score starts the list again.
                found.clear();
                found.add(run.bottomValue(b));
                best = score;
            }
        }
        if (found.isEmpty()) {
            known.addMiss(key);
            cells.write(r, nullptr);
        } else {
            cells.write(r, known.addMatch(key, found.joined(run.delimiter)));
        }
    }
    if (cells.unmatched > 0)
        reportKeyMisses(run.bottomLabel, &run.top, run.columns.top, known.matchedKeys(), run.caseSensitive);
}

QString TransformLookup::description() const
{
    return QStringLiteral("Create a new column in the top dataset using values looked up in the bottom dataset.");
}

QString TransformLookup::topKeyParameterKey() const
{
    return topKeyKey;
}

QString TransformLookup::bottomKeyParameterKey() const
{
    return bottomKeyKey;
}

QString TransformLookup::caseSensitiveParameterKey() const
{
    return caseSensitiveKey;
}

// Derives which parameters apply from the current choices. If a parameter it has to read is
// missing, or the base class gives no states, it returns an empty set instead of a partial one.
ParameterStates TransformLookup::parameterStates() const
{
    ParameterStates states = BottomValueTransform::parameterStates();
    const Parameter *matchType = parameter(matchTypeKey);
    const Parameter *ifNoMatch = parameter(ifNoMatchKey);
    const Parameter *valuesUsed = parameter(valuesUsedKey);
    const Parameter *fuzzyValuesUsed = parameter(fuzzyValuesUsedKey);
    if (states.isEmpty() || !matchType || !parameter(fuzzinessKey) || !ifNoMatch || !valuesUsed || !fuzzyValuesUsed)
        return {};
    const bool fuzzy = matchType->currentIndex() == FuzzyMatch;
    // The delimiter matters only when several values can be joined. Which list decides depends on
    // the match type: "All best" and "All" for fuzzy, "All" for the others.
    const bool joinsValues = fuzzy ? fuzzyValuesUsed->currentIndex() != FirstBest
                                   : valuesUsed->currentIndex() != FirstValue;
    states += {{valuesUsedKey, !fuzzy},
               {fuzzinessKey, fuzzy},
               {fuzzyValuesUsedKey, fuzzy},
               {noMatchValueKey, ifNoMatch->currentIndex() == UseNoMatchValue},
               {delimiterKey, joinsValues}};
    return states;
}
