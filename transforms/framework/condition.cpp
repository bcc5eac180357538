/*
 * Tests cell values against an operator and a comparison text, for single values or for whole
 * rows. ConditionMatcher compiles the text into a Comparand, picks the fixed or the substituted
 * one for each row, and passes it with the value to evaluate, which holds the rules of every
 * operator. RowConditionMatcher resolves the column and date formats beforehand and runs that
 * matcher on one cell or on each cell of the row. The const tests fill caches inside the matcher,
 * so one matcher must not be used by two threads at once.
 */
#include "transforms/framework/condition.h"

#include "transforms/framework/matchoperator.h"

#include "core/dataset.h"
#include "core/datasettext.h"
#include "core/datetext.h"
#include "core/numbertext.h"
#include "core/similarity.h"

namespace {

// A text holding this anywhere is treated as having variables and goes through substitution for
// every row.
const QString variableStart = QStringLiteral("$(");

// Dates kept per format before the store starts afresh.
const int maxStoredDates = 1 << 16;

// Contains and starts with, and their negations, on a string or on a cell read
// in place; *answered is false for the other operators.
template <typename Text>
bool containmentHolds(int op, const Text &value, const QString &text, Qt::CaseSensitivity cs, bool *answered)
{
    *answered = true;
    // When *answered comes back false the returned value means nothing, and the caller has to go
    // on to its own switch.
    switch (op) {
    case MatchContains:
        return value.contains(text, cs);
    case MatchNotContains:
        return !value.contains(text, cs);
    case MatchStartsWith:
        return value.startsWith(text, cs);
    case MatchNotStartsWith:
        return !value.startsWith(text, cs);
    default:
        *answered = false;
        return false;
    }
}

} // namespace

bool Condition::matches(const QHash<QString, ColumnIndex> &columnsByName, const RowView &row,
                        const QString &value, const QString &dateFormat,
                        Qt::CaseSensitivity cs) const
{
    return ConditionMatcher(op, text, cs).matches(columnsByName, row, value, dateFormat);
}

QString invalidRegexWarning(const QRegularExpression &regex)
{
    return QStringLiteral("Invalid regular expression \"%1\": %2").arg(regex.pattern(), regex.errorString());
}

// data is used unchecked and must not be null. Conditions whose column no longer resolves add
// nothing.
void addConditionColumns(const QList<Condition> &conditions, const Dataset *data,
                         QSet<ColumnIndex> &indexes)
{
    for (const Condition &condition : conditions) {
        if (condition.column.isNull()) {
            for (int c = 0; c < data->columnCount(); ++c)
                indexes.insert(ColumnIndex(c));
            return;
        }
        const ColumnIndex column = data->columnIndex(condition.column);
        if (column.isValid())
            indexes.insert(column);
    }
}

// Prepares just what the operator will read later; the other members keep their defaults. The
// operator given here must therefore be the one evaluate switches on.
ConditionMatcher::Comparand::Comparand(const QString &text, int op, Qt::CaseSensitivity cs)
    : text(text)
{
    switch (op) {
    case MatchRegex:
    case MatchNotRegex:
        regex.setPattern(text);
        if (cs == Qt::CaseInsensitive)
            regex.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
        // An invalid pattern is kept as it is, so that evaluate can test for it and
        // noteInvalidRegex can report it.
        if (regex.isValid())
            regex.optimize();
        break;
    case MatchEqualTo:
    case MatchNotEqualTo:
    case MatchGreaterThan:
    case MatchLessThan:
    case MatchGreaterOrEqual:
    case MatchLessOrEqual:
        // A text that is no number leaves isNumber false, which makes evaluate skip the numeric
        // comparison. The flags are the same as for the cell value, so both sides are read by the
        // same rules.
        number = textToDouble(text, false, true, &isNumber);
        break;
    case MatchFuzzy90:
    case MatchFuzzy80:
    case MatchFuzzy70:
    case MatchFuzzy60:
    case MatchFuzzy50:
        // Must follow the same case rule as the value in evaluate, or equal words would score as
        // different.
        lowered = cs == Qt::CaseInsensitive ? text.toLower() : text;
        break;
    default:
        break;
    }
}

QDate ConditionMatcher::Comparand::date(const QString &format) const
{
    // The list is mutable and so not const even here; qAsConst keeps the loop from detaching it.
    for (const QPair<QString, QDate> &entry : qAsConst(dates)) {
        if (entry.first == format)
            return entry.second;
    }
    // An invalid date is stored too, so a text that is no date is parsed once per format and not
    // again for each row.
    const QDate parsed = parseDate(text, format);
    dates.append(qMakePair(format, parsed));
    return parsed;
}

ConditionMatcher::ConditionMatcher(int op, const QString &text, Qt::CaseSensitivity cs)
    : m_op(op), m_cs(cs), m_hasVariables(text.contains(variableStart)), m_text(text, op, cs)
{
    // A text with variables is only ever used substituted.
    if (!m_hasVariables)
        noteInvalidRegex(m_text);
}

void ConditionMatcher::noteInvalidRegex(const Comparand &comparand) const
{
    // Only the first failure is kept; patterns substituted for later rows do not replace it.
    if (m_invalidRegexWarning.isEmpty() && (m_op == MatchRegex || m_op == MatchNotRegex)
        && !comparand.regex.isValid()) {
        // The :: is needed because the member function of the same name hides the free one.
        m_invalidRegexWarning = ::invalidRegexWarning(comparand.regex);
    }
}

bool ConditionMatcher::matches(const QString &value, const QString &dateFormatValue,
                               const QString &dateFormatText) const
{
    return evaluate(value, dateFormatValue, m_text, dateFormatText);
}

bool ConditionMatcher::matches(const QHash<QString, ColumnIndex> &columnsByName, const RowView &row,
                               const QString &value, const QString &dateFormat) const
{
    return evaluate(value, dateFormat, comparandFor(columnsByName, row), dateFormat);
}

bool ConditionMatcher::matches(const QHash<QString, ColumnIndex> &columnsByName, const RowView &row, CellText value,
                               const QString &dateFormat) const
{
    return evaluate(value, dateFormat, comparandFor(columnsByName, row), dateFormat);
}

const ConditionMatcher::Comparand &ConditionMatcher::comparandFor(
    const QHash<QString, ColumnIndex> &columnsByName, const RowView &row) const
{
    if (!m_hasVariables)
        return m_text;
    return comparandForText(substituteVariables(columnsByName, row, m_text.text));
}

// The returned reference points at the single substituted slot, so it holds its content only until
// a call with a different text.
const ConditionMatcher::Comparand &ConditionMatcher::comparandForText(const QString &text) const
{
    // The flag matters for an empty first text: it equals the text of the untouched slot and would
    // otherwise never be compiled for the operator.
    if (!m_hasSubstituted || text != m_substituted.text) {
        m_substituted = Comparand(text, m_op, m_cs);
        m_hasSubstituted = true;
        noteInvalidRegex(m_substituted);
    }
    return m_substituted;
}

bool ConditionMatcher::matchesText(const QString &value, const QString &dateFormatValue, const QString &text,
                                   const QString &dateFormatText) const
{
    return evaluate(value, dateFormatValue, comparandForText(text), dateFormatText);
}

// The complete set of operators, on a string. The version for cells read in place answers what it
// can by itself and ends up here for the rest, so a change to the text comparison has to be made
// in both.
bool ConditionMatcher::evaluate(const QString &v, const QString &formatValue, const Comparand &t,
                                const QString &formatText) const
{
    bool answered = false;
    const bool holds = containmentHolds(m_op, v, t.text, m_cs, &answered);
    if (answered)
        return holds;
    switch (m_op) {
    case MatchEndsWith:
        return v.endsWith(t.text, m_cs);
    case MatchNotEndsWith:
        return !v.endsWith(t.text, m_cs);
    case MatchEqualTo:
    case MatchNotEqualTo:
    case MatchGreaterThan:
    case MatchLessThan:
    case MatchGreaterOrEqual:
    // Reduces the comparison to an order of -1, 0 or 1, which orderHolds then judges. The kind of
    // comparison matters: 10 against 9 gives 1 as numbers, but -1 as text because the character 1
    // sorts before 9.
    case MatchLessOrEqual: {
        // Dates first, then numbers, then text: the order of the value comparison.
        int order = 0;
        bool unordered = false;
        bool classified = false;
        // Both sides need a format and a valid date. If either fails, classified stays false and
        // the pair is tried as numbers, then as text.
        if (!formatValue.isEmpty() && !formatText.isEmpty()) {
            const QDate dateValue = valueDate(v, formatValue);
            if (dateValue.isValid()) {
                const QDate dateText = t.date(formatText);
                if (dateText.isValid()) {
                    order = dateValue < dateText ? -1 : (dateValue > dateText ? 1 : 0);
                    classified = true;
                }
            }
        }
        // A cell that is no number is compared as text even when the comparison text is a number,
        // so one column can use both kinds of comparison.
        if (!classified && t.isNumber) {
            bool ok = false;
            const double number = textToDouble(v, false, true, &ok);
            if (ok) {
                if (number < t.number)
                    order = -1;
                else if (number > t.number)
                    order = 1;
                else if (number == t.number)
                    order = 0;
                else
                    unordered = true; // NaN on either side
                classified = true;
            }
        }
        if (!classified)
            order = QString::compare(v, t.text, m_cs);
        return orderHolds(order, unordered);
    }
    // A pattern that does not compile matches nothing: this operator is then false for every value
    // and its negation below true for every value.
    case MatchRegex:
        return t.regex.isValid() && v.contains(t.regex);
    case MatchNotRegex:
        return !(t.regex.isValid() && v.contains(t.regex));
    case MatchFuzzy90:
    case MatchFuzzy80:
    case MatchFuzzy70:
    case MatchFuzzy60:
    case MatchFuzzy50: {
        // The value is lowered per call while the comparison text was lowered once in the
        // Comparand. The score has to reach the threshold, so an exact hit on it counts.
        const int threshold = fuzzyThreshold(m_op);
        const QString value = m_cs == Qt::CaseInsensitive ? v.toLower() : v;
        return similarityPercent(value, t.lowered, threshold) >= threshold;
    }
    case MatchIsEmpty:
        return v.isEmpty();
    case MatchIsNotEmpty:
        return !v.isEmpty();
    // An operator not listed here never holds.
    default:
        return false;
    }
}

// Unordered means that a NaN took part: only not-equal holds then, and less-or-equal fails
// although order is still 0. The default case stands for less-or-equal, so this may be called for
// the six comparison operators only.
bool ConditionMatcher::orderHolds(int order, bool unordered) const
{
    switch (m_op) {
    case MatchEqualTo:
        return !unordered && order == 0;
    case MatchNotEqualTo:
        return unordered || order != 0;
    case MatchGreaterThan:
        return !unordered && order > 0;
    case MatchLessThan:
        return !unordered && order < 0;
    case MatchGreaterOrEqual:
        return !unordered && order >= 0;
    default:
        return !unordered && order <= 0;
    }
}

// Tries to answer without making a string from the cell. Whatever this switch does not settle,
// such as ends with, regular expressions, fuzzy matching, emptiness, dates and numbers, is
// converted and passed to the string version.
bool ConditionMatcher::evaluate(CellText v, const QString &formatValue, const Comparand &t,
                                const QString &formatText) const
{
    bool answered = false;
    const bool holds = containmentHolds(m_op, v, t.text, m_cs, &answered);
    if (answered)
        return holds;
    switch (m_op) {
    case MatchEqualTo:
    case MatchNotEqualTo:
    case MatchGreaterThan:
    case MatchLessThan:
    case MatchGreaterOrEqual:
    case MatchLessOrEqual:
        // Compared as text unless a date or a number could be read; texts of
        // different lengths are never equal, in either case sensitivity.
        if ((formatValue.isEmpty() || formatText.isEmpty()) && !t.isNumber) {
            const bool equalityOnly = m_op == MatchEqualTo || m_op == MatchNotEqualTo;
            // The 1 stands for any order other than 0: equal-to becomes false and not-equal-to
            // true without looking at the characters.
            if (equalityOnly && v.size() != t.text.size())
                return orderHolds(1, false);
            return orderHolds(v.compare(t.text, m_cs), false);
        }
        break;
    default:
        break;
    }
    return evaluate(v.toString(), formatValue, t, formatText);
}

// Looks up the store for the format, then the value in it, and parses only on a miss. Invalid
// dates are stored as well, so repeated text that is no date costs one parse.
QDate ConditionMatcher::valueDate(const QString &value, const QString &format) const
{
    QHash<QString, QDate> *dates = nullptr;
    for (QPair<QString, QHash<QString, QDate>> &entry : m_valueDates) {
        if (entry.first == format) {
            dates = &entry.second;
            break;
        }
    }
    if (!dates) {
        m_valueDates.append(qMakePair(format, QHash<QString, QDate>()));
        // Taken after the append, since growing the list may move its entries and leave an earlier
        // pointer dangling.
        dates = &m_valueDates.last().second;
    }
    const auto it = dates->constFind(value);
    if (it != dates->constEnd())
        return it.value();
    // The whole store for this format is dropped at 65536 values instead of evicting single ones;
    // values seen again are simply parsed again.
    if (dates->size() >= maxStoredDates)
        dates->clear();
    const QDate date = parseDate(value, format);
    dates->insert(value, date);
    return date;
}

// Uses the text as it stands: a variable such as "$(name)" is compared literally, as there is no
// row to take its value from.
bool evaluateCondition(int op, const QString &value, const QString &text,
                       const QString &dateFormatValue, const QString &dateFormatText,
                       Qt::CaseSensitivity cs)
{
    return ConditionMatcher(op, text, cs).matches(value, dateFormatValue, dateFormatText);
}

// For any column, data is not needed and the formats are laid out by column index. For a single
// column, null data leaves m_column at -1, so matches returns false for each row.
RowConditionMatcher::RowConditionMatcher(const Condition &condition, const Dataset *data,
                                         const QMap<ColumnIndex, QString> &dateFormats,
                                         Qt::CaseSensitivity cs)
    : m_matcher(condition.op, condition.text, cs), m_anyColumn(condition.column.isNull())
{
    if (m_anyColumn) {
        if (!dateFormats.isEmpty()) {
            // The map is sorted, so its last key is the highest column. Formats for columns 1 and
            // 4 give five entries, with 0, 2 and 3 left empty, meaning no date format.
            m_dateFormats.resize(qMax(0, dateFormats.lastKey().value() + 1));
            for (auto it = dateFormats.cbegin(); it != dateFormats.cend(); ++it) {
                if (it.key().isValid())
                    m_dateFormats[it.key().value()] = it.value();
            }
        }
        return;
    }
    if (data) {
        const ColumnIndex column = data->columnIndex(condition.column);
        m_column = column.value();
        m_dateFormat = dateFormats.value(column);
    }
}

bool RowConditionMatcher::matches(const QHash<QString, ColumnIndex> &columnsByName,
                                  const RowView &row) const
{
    if (!m_anyColumn) {
        // Also covers a row with fewer cells than the column's position.
        if (m_column < 0 || m_column >= row.size())
            return false;
        return m_matcher.matches(columnsByName, row, row.text(m_column), m_dateFormat);
    }
    // Kept as a static so that the reference in the loop can bind to it without making a string
    // for each cell.
    static const QString noFormat;
    // Substituted once per row and then used for all its cells; evaluate does not touch the slot,
    // so the reference stays good during the loop.
    const ConditionMatcher::Comparand &text = m_matcher.comparandFor(columnsByName, row);
    // One cell that passes is enough, for negated operators too: with cells a and b, "not contains
    // a" holds because of b. A row without cells never matches.
    for (int c = 0; c < row.size(); ++c) {
        const QString &format = c < m_dateFormats.size() ? m_dateFormats.at(c) : noFormat;
        if (m_matcher.evaluate(row.text(c), format, text, format))
            return true;
    }
    return false;
}
