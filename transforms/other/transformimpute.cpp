/*
 * Fills the empty cells of chosen columns with the average, median or mode of other cells in the
 * same column. execute reads the options and hands each column to an ImputeRun, which takes its
 * candidates either from all rows or from the rows that agree in other columns. The run reads the
 * untouched input and writes to a copy, so a value filled in one column never affects another. It
 * also gathers the counts for the summary and limits the warnings.
 */
#include "transforms/other/transformimpute.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "core/statistics.h"
#include "core/valuecompare.h"
#include "graph/node.h"
#include "transforms/framework/columnrules.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/parameter.h"

#include <QHash>
#include <QMap>
#include <QVector>

#include <algorithm>
#include <functional>

namespace {
const QString columnsKey = QStringLiteral("Columns");
const QString usingKey = QStringLiteral("Using");
const QString ofKey = QStringLiteral("Of");
const QString matchingColumnsKey = QStringLiteral("Matching_Columns");
const QString matchTypeKey = QStringLiteral("Match_Type");
const QString caseSensitiveKey = QStringLiteral("Case_Sensitive");

const QString allRowsText = QStringLiteral("All rows");
const QString matchingRowsText = QStringLiteral("Rows with matching values for:");
const QString exactMatchText = QStringLiteral("Exact match");
const QString bestMatchText = QStringLiteral("Best match");

// These three enums are positions in the selection lists built by createParameters; the order must
// be the same in both.
enum Method { Average, Median, Mode };
enum Of { AllRows, MatchingRows };
enum MatchType { ExactMatch, BestMatch };

// Warnings stop being added once the list is this long.
constexpr int WarningLimit = 1000;
// Tied modes named in a warning before the rest are counted.
constexpr int MaxListedModes = 5;

// Used only in messages about averages and medians; those about modes carry their own wording, so
// Mode needs no case here.
QString methodName(int method)
{
    return method == Median ? QStringLiteral("median") : QStringLiteral("average");
}

// The texts of counts that occur most often, in text order, and that count. Cells
// are counted in a hash, the distinct texts then ordered once.
QStringList modesOf(const QHash<QString, int> &counts, int *highest)
{
    QMap<QString, int> ordered;
    int top = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        ordered.insert(it.key(), it.value());
        top = std::max(top, it.value());
    }
    *highest = top;
    return mostFrequentKeys(ordered);
}

// "a,b,c,d,e,+ 2 more"
QString listedModes(const QStringList &modes)
{
    // With 7 modes the first 5 are listed, followed by "+ 2 more".
    QStringList items = modes.mid(0, MaxListedModes);
    if (modes.size() > MaxListedModes)
        items.append(QStringLiteral("+ %1 more").arg(modes.size() - MaxListedModes));
    return items.join(QLatin1Char(','));
}

// The state of one execute: the output, the counts over all columns and the
// warnings, which stop at WarningLimit lines.
class ImputeRun
{
public:
    using Sink = std::function<void(const QString &)>;
    using Progress = std::function<void(double)>;

    // input and output are kept as references and must outlive the run. They must be separate
    // tables, as cells are still read after others are written. warningsSoFar lets lines added
    // before the run count towards the limit.
    ImputeRun(const Dataset &input, Dataset &output, int method, Sink warn, Sink inform, Progress progress,
              int warningsSoFar)
        : m_input(input),
          m_output(output),
          m_method(method),
          m_warn(std::move(warn)),
          m_inform(std::move(inform)),
          m_progress(std::move(progress)),
          m_warnings(warningsSoFar)
    {
    }

    void fillFromAllRows(ColumnIndex column, double start, double end);
    void fillFromMatchingRows(ColumnIndex column, const QList<ColumnIndex> &matching, int matchType,
                              bool caseSensitive, double start, double end);

    // The line that reaches the limit is still added; later ones are dropped without being
    // counted.
    void warn(const QString &line)
    {
        if (m_limitReached)
            return;
        m_warn(line);
        if (++m_warnings >= WarningLimit)
            m_limitReached = true;
    }

    qint64 changed() const { return m_changed; }
    qint64 emptyCells() const { return m_emptyCells; }
    bool limitReached() const { return m_limitReached; }

private:
    // What the candidates of a row give; rows with the same candidates share it.
    struct Imputed
    {
        // Set even when no value was found, so that a failed group is not worked out again for
        // each of its rows.
        bool computed = false;
        // False when an average or median found no number among the candidates.
        bool ok = false;
        QString value;
        // Filled for the mode only: all texts that share the highest count, the first of them
        // being the value used.
        QStringList tiedModes;
        int highest = 0;
    };

    bool fillOneRow(RowIndex row, const Imputed &imputed, ColumnIndex column, const QString &name);
    Imputed valueFromCandidates(const QVector<int> &candidates, ColumnIndex column) const;

    const Dataset &m_input;
    Dataset &m_output;
    int m_method;
    Sink m_warn;
    Sink m_inform;
    Progress m_progress;
    int m_warnings;
    bool m_limitReached = false;
    // Counts cells that received a non-empty value, over all columns.
    qint64 m_changed = 0;
    qint64 m_emptyCells = 0;
};

// Gives all empty cells of the column one value. A single pass gathers the empty rows along with
// either the counts of the texts or the numbers, depending on the method. start and end are the
// column's share of the overall progress, from 0 to 1.
void ImputeRun::fillFromAllRows(ColumnIndex column, double start, double end)
{
    const QString name = m_input.columnName(column);
    const int rowCount = m_input.rowCount();
    QVector<int> emptyRows;
    QList<double> numbers;
    QHash<QString, int> counts;
    for (int r = 0; r < rowCount; ++r) {
        const QString &text = m_input.cell(RowIndex(r), column);
        // Only text of length zero is empty; a cell holding a space is a value, which the mode can
        // count.
        if (text.isEmpty()) {
            emptyRows.append(r);
        } else if (m_method == Mode) {
            ++counts[text];
        } else {
            // Text that is no number is left out of averages and medians and does not stop the
            // column from being filled.
            bool ok = false;
            const double number = textToDouble(text, false, false, &ok);
            if (ok)
                numbers.append(number);
        }
    }
    // Added before the early returns, so that a column which cannot be filled still shows up as
    // left empty in the summary.
    m_emptyCells += emptyRows.size();
    if (emptyRows.isEmpty()) {
        warn(QStringLiteral("Column '%1' has no empty values to impute").arg(name));
        return;
    }

    QString value;
    if (m_method == Mode) {
        if (counts.isEmpty()) {
            warn(QStringLiteral("No non-empty values in column '%1' to set mode of %2 empty values")
                     .arg(name, QString::number(emptyRows.size())));
            return;
        }
        int highest = 0;
        const QStringList modes = modesOf(counts, &highest);
        // Ties go to the first in text order: if "red" and "blue" both occur 3 times, "blue" is
        // used. counts is not empty here, so there is a first mode.
        value = modes.first();
        m_inform(QStringLiteral("In column '%1' %2 empty value(s) set to mode of '%3', which occurs %4 time(s) in "
                                "%5 row(s)")
                     .arg(name, QString::number(emptyRows.size()), value, QString::number(highest),
                          QString::number(rowCount)));
        if (modes.size() > 1)
            warn(QStringLiteral("%1 values occur %2 time(s) in column '%3' and could be used as the mode value:\n"
                                "%4\nJust '%5' was used as the mode value")
                     .arg(QString::number(modes.size()), QString::number(highest), name, listedModes(modes), value));
    } else {
        if (numbers.isEmpty()) {
            warn(QStringLiteral("No numeric values in column '%1' to set %3 of %2 empty value(s)")
                     .arg(name, QString::number(emptyRows.size()), methodName(m_method)));
            return;
        }
        value = doubleToString(m_method == Median ? medianOf(numbers) : meanOf(numbers), false, 10, true);
        m_inform(QStringLiteral("%2 empty value(s) set to column '%1' %4 of %3")
                     .arg(name, QString::number(emptyRows.size()), value, methodName(m_method)));
    }

    for (int k = 0; k < emptyRows.size(); ++k) {
        // Reports once per 1000 rows. For the second of two columns, at row 1000 of 4000, this is
        // 0.5 + 0.5 * 1000 / 4000 = 0.625.
        if (k % 1000 == 0)
            m_progress(start + (end - start) * k / emptyRows.size());
        m_output.setCell(RowIndex(emptyRows.at(k)), column, value);
    }
    // Writing an empty text changes nothing, so such cells are not counted.
    if (!value.isEmpty())
        m_changed += emptyRows.size();
}

// Fills each empty cell from rows whose values in the matching columns agree with its own. Empty
// rows are grouped by their key, candidates are found once per group, and the value of a group is
// computed when its first row needs it. matching must hold at least one column and not the filled
// one, which execute sees to.
void ImputeRun::fillFromMatchingRows(ColumnIndex column, const QList<ColumnIndex> &matching, int matchType,
                                     bool caseSensitive, double start, double end)
{
    const QString name = m_input.columnName(column);
    const int rowCount = m_input.rowCount();
    QVector<int> emptyRows;
    QVector<int> filledRows;
    // Each row goes into exactly one of the two lists, in ascending order.
    for (int r = 0; r < rowCount; ++r)
        (m_input.cell(RowIndex(r), column).isEmpty() ? emptyRows : filledRows).append(r);
    m_emptyCells += emptyRows.size();
    if (emptyRows.isEmpty()) {
        warn(QStringLiteral("Column '%1' has no empty values to impute").arg(name));
        return;
    }
    if (filledRows.isEmpty()) {
        warn(QStringLiteral("No non-empty values in column '%1' to impute %2 empty values")
                 .arg(name, QString::number(emptyRows.size())));
        return;
    }

    // Each row's key as one number per matching column, equal numbers for equal
    // texts, so that keys are compared without touching the texts again.
    const int width = matching.size();
    // Laid out row by row: the number for row r and matching column j is at r * width + j.
    QVector<int> keys(rowCount * width);
    for (int j = 0; j < width; ++j) {
        QHash<QString, int> ids;
        for (int r = 0; r < rowCount; ++r) {
            const QString &text = m_input.cell(RowIndex(r), matching.at(j));
            // Case is removed before numbering, so that "Red" and "red" get the same number. Empty
            // texts are numbered like others, so two empty cells match each other.
            const QString key = caseSensitive ? text : text.toLower();
            // A known text keeps its number and a new one takes the next: "x", "y", "x" become 0,
            // 1, 0. Numbers are comparable only within one matching column, as ids starts afresh
            // for each.
            keys[r * width + j] = ids.insert(key, ids.value(key, ids.size())).value();
        }
    }
    const auto keyOf = [&](int row) { return QVector<int>(keys.cbegin() + row * width, keys.cbegin() + (row + 1) * width); };

    // Empty rows with one key have the same candidates: found once per key.
    QHash<QVector<int>, int> groupOfKey;
    // The position in groupKeys is the group's number, which groupOfKey finds from a key.
    // groupOfRow runs parallel to emptyRows.
    QVector<QVector<int>> groupKeys;
    QVector<int> groupOfRow(emptyRows.size());
    for (int k = 0; k < emptyRows.size(); ++k) {
        const QVector<int> key = keyOf(emptyRows.at(k));
        auto found = groupOfKey.find(key);
        if (found == groupOfKey.end()) {
            // The size before the append is the position the key is about to take.
            found = groupOfKey.insert(key, groupKeys.size());
            groupKeys.append(key);
        }
        groupOfRow[k] = found.value();
    }

    // One list per group, holding the rows with a value in the column that its empty rows may draw
    // on.
    QVector<QVector<int>> candidates(groupKeys.size());
    if (matchType == BestMatch) {
        // Compares every group with every filled row, so the work grows with groups times filled
        // rows times matching columns.
        for (int g = 0; g < groupKeys.size(); ++g) {
            if (g % 25 == 0)
                m_progress(start + (end - start) * g / groupKeys.size());
            const int *key = groupKeys.at(g).constData();
            // Starting at 0 lets rows without any agreement in until a better one appears. If no
            // row agrees anywhere, all filled rows remain candidates, so a best match never comes
            // up empty.
            int bestScore = 0;
            QVector<int> &rows = candidates[g];
            for (int n : qAsConst(filledRows)) {
                const int *other = keys.constData() + n * width;
                int score = 0;
                for (int j = 0; j < width; ++j)
                    score += key[j] == other[j] ? 1 : 0;
                // A better score discards the rows kept so far and an equal one adds to them.
                // Scores 0, 1, 1, 0, 2 leave just the fifth row.
                if (score > bestScore) {
                    bestScore = score;
                    rows.clear();
                }
                if (score == bestScore)
                    rows.append(n);
            }
        }
    } else {
        // One pass with a hash lookup per filled row; a key that no empty row has is skipped.
        for (int n : qAsConst(filledRows)) {
            const auto found = groupOfKey.constFind(keyOf(n));
            if (found != groupOfKey.cend())
                candidates[found.value()].append(n);
        }
    }

    QVector<Imputed> imputed(groupKeys.size());
    qint64 changedHere = 0;
    for (int k = 0; k < emptyRows.size(); ++k) {
        if (k % 25 == 0)
            m_progress(start + (end - start) * k / emptyRows.size());
        const int group = groupOfRow.at(k);
        // Happens for exact matches only. The cell stays empty and is covered by the closing
        // warning, not by one of its own.
        if (candidates.at(group).isEmpty())
            continue;
        // Groups without candidates never get this far, so valueFromCandidates can rely on at
        // least one row.
        if (!imputed.at(group).computed)
            imputed[group] = valueFromCandidates(candidates.at(group), column);
        if (fillOneRow(RowIndex(emptyRows.at(k)), imputed.at(group), column, name))
            ++changedHere;
    }
    m_changed += changedHere;
    // Sums up the cells left empty for whatever reason: no candidates, no numbers among them, or
    // an empty value.
    if (changedHere < emptyRows.size())
        warn(QStringLiteral("%1 empty value(s) not imputed in column '%2'")
                 .arg(QString::number(emptyRows.size() - changedHere), name));
}

// Works out the shared value of a group without writing or warning; fillOneRow does both for each
// row.
ImputeRun::Imputed ImputeRun::valueFromCandidates(const QVector<int> &candidates, ColumnIndex column) const
{
    Imputed imputed;
    imputed.computed = true;
    // Candidates all have text in the column, so there is at least one mode and this branch cannot
    // fail.
    if (m_method == Mode) {
        QHash<QString, int> counts;
        for (int n : candidates)
            ++counts[m_input.cell(RowIndex(n), column)];
        imputed.tiedModes = modesOf(counts, &imputed.highest);
        imputed.value = imputed.tiedModes.first();
        imputed.ok = true;
        return imputed;
    }
    QList<double> numbers;
    for (int n : candidates) {
        bool ok = false;
        const double number = textToDouble(m_input.cell(RowIndex(n), column), false, false, &ok);
        if (ok)
            numbers.append(number);
    }
    // Without numbers ok stays false, and fillOneRow then warns for each row of the group.
    if (!numbers.isEmpty()) {
        imputed.value = doubleToString(m_method == Median ? medianOf(numbers) : meanOf(numbers), false, 10, true);
        imputed.ok = true;
    }
    return imputed;
}

// Writes one cell and returns whether it received a value. Warnings are given per row although the
// value is shared, because each names its row number.
bool ImputeRun::fillOneRow(RowIndex row, const Imputed &imputed, ColumnIndex column, const QString &name)
{
    const QString rowNumber = QString::number(indexToNumber(row).value());
    if (!imputed.ok) {
        warn(QStringLiteral("No matches with numeric values in column '%1' to set %2 of row %3 empty value")
                 .arg(name, methodName(m_method), rowNumber));
        return false;
    }
    if (m_method == Mode) {
        m_output.setCell(row, column, imputed.value);
        if (imputed.tiedModes.size() > 1)
            warn(QStringLiteral("%1 values occur %2 time(s) in column '%3' and could be used as the mode value for "
                                "row %4:\n%5\nJust '%6' was used as the mode value")
                     .arg(QString::number(imputed.tiedModes.size()), QString::number(imputed.highest), name,
                          rowNumber, listedModes(imputed.tiedModes), imputed.value));
        return true;
    }
    if (imputed.value.isEmpty())
        return false;
    m_output.setCell(row, column, imputed.value);
    return true;
}
}

QSet<QString> TransformImpute::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("completes"), QStringLiteral("empty"),      QStringLiteral("missing"),
                        QStringLiteral("fill"),      QStringLiteral("guess"),      QStringLiteral("imputation"),
                        QStringLiteral("impute")};
}

// Adds the parameters that execute looks up again by key. The last three matter only when rows
// with matching values are used, and parameterStates switches them accordingly.
void TransformImpute::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addParameter(newColumnsParameter(inputs.value(0)));

    // The entries stand in the order of the Method enum, because execute uses the selected
    // position as the method.
    auto *method = new Parameter(ParameterKind::Selection, usingKey, QStringLiteral("Using"), QStringLiteral("Mode"),
                                 QStringList{QStringLiteral("Average"), QStringLiteral("Median"),
                                             QStringLiteral("Mode")});
    method->setToolTip(QStringLiteral("Whether to use the average (mean), median or mode of other non-empty values "
                                      "in the column.\nAverage and median only work on numerical values."));
    addParameter(method);

    // The texts are shared constants, so that the tooltip quotes the entries exactly as the list
    // shows them.
    auto *of = new Parameter(ParameterKind::Selection, ofKey, QStringLiteral("Of"), allRowsText,
                             QStringList{allRowsText, matchingRowsText});
    of->setToolTip(QStringLiteral("What rows to use when imputing values.\n'%1' uses all non-empty values in the "
                                  "same column.\n'%2' uses values in the same column which have matching values for "
                                  "the columns selected below. It can be slow for large datasets.\nClick the ? "
                                  "button for more details.")
                       .arg(allRowsText, matchingRowsText));
    addParameter(of);

    addParameter(new Parameter(ParameterKind::MultipleColumns, matchingColumnsKey, QStringLiteral("Matching columns"),
                               inputs.value(0)));

    auto *matchType = new Parameter(ParameterKind::Selection, matchTypeKey, QStringLiteral("Matching"),
                                    exactMatchText, QStringList{exactMatchText, bestMatchText});
    matchType->setToolTip(QStringLiteral("What matches to accept.\n'%1' only uses matches where all values in the "
                                         "columns above match.\n'%2' uses the best matches. If there are no matches "
                                         "then it uses all non-empty values in the same column.\nClick the ? button "
                                         "for more details.")
                              .arg(exactMatchText, bestMatchText));
    addParameter(matchType);

    Parameter *caseSensitive = newCaseSensitiveParameter();
    caseSensitive->setToolTip(QStringLiteral("Check for case sensitive matching."));
    addParameter(caseSensitive);
}

// Handles the chosen columns one after another, each either from all rows or from matching ones. A
// column that cannot be handled gets a warning and the others go on.
Dataset TransformImpute::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *columns = parameter(columnsKey);
    const Parameter *method = parameter(usingKey);
    const Parameter *of = parameter(ofKey);
    if (!columns || !method || !of)
        return result;
    const Dataset *input = inputs.first()->dataset();
    // The output starts as a full copy, so that only filled cells differ from the input.
    result = *input;

    const QList<ColumnIndex> chosen = chosenColumnIndexes(columns);
    if (chosen.isEmpty()) {
        setSummary(QStringLiteral("No changes"));
        return result;
    }
    const int methodIndex = selectedIndex(method, Mode);
    const int ofIndex = selectedIndex(of, AllRows);
    const Parameter *matchingColumns = parameter(matchingColumnsKey);
    const Parameter *matchType = parameter(matchTypeKey);
    const Parameter *caseSensitive = parameter(caseSensitiveKey);
    // The three options count only together, and only when matching rows are asked for; filling
    // from all rows works without them.
    const bool matchingOptions = matchingColumns && matchType && caseSensitive;
    const int matchTypeIndex = ofIndex != AllRows && matchType ? selectedIndex(matchType, ExactMatch) : ExactMatch;

    ImputeRun run(
        *input, result, methodIndex, [this](const QString &line) { addWarning(line); },
        [this](const QString &line) { addInfo(line); }, [this](double fraction) { emit processed(fraction); },
        warnings().size());
    const int n = chosen.size();
    for (int i = 0; i < n; ++i) {
        const ColumnIndex column = chosen.at(i);
        // Columns share the progress evenly: the third of four covers 0.5 to 0.75.
        const double start = double(i) / n;
        const double end = double(i + 1) / n;
        if (ofIndex == AllRows) {
            run.fillFromAllRows(column, start, end);
            continue;
        }
        if (!matchingOptions) {
            // A document without them: say why the column stays as it is.
            run.warn(QStringLiteral("Column '%1' not imputed: the options of the matching rows are missing")
                         .arg(input->columnName(column)));
            continue;
        }
        // Read anew for each column, because the column itself is then taken out. With A and B
        // chosen and A, B and C to match, A is matched on B and C, and B on A and C.
        QList<ColumnIndex> matching = chosenColumnIndexes(matchingColumns);
        // A column is never matched against itself.
        matching.removeAll(column);
        if (matching.isEmpty()) {
            run.warn(QStringLiteral("No columns checked to match against"));
            continue;
        }
        run.fillFromMatchingRows(column, matching, matchTypeIndex, caseSensitive->toBool(), start, end);
    }

    if (run.changed() == 0) {
        setSummary(QStringLiteral("No changes"));
    } else {
        // With 5 empty cells of which 3 were filled, the summary reads "3 changed, 2 left empty".
        const qint64 left = run.emptyCells() - run.changed();
        setSummary(left == 0 ? QStringLiteral("%1 changed").arg(intToString(run.changed(), true))
                             : QStringLiteral("%1 changed, %2 left empty")
                                   .arg(intToString(run.changed(), true), intToString(left, true)));
    }
    // Added directly, as run.warn drops every line once the limit is reached.
    if (run.limitReached())
        addWarning(QStringLiteral("\n...etc"));
    return result;
}

QString TransformImpute::description() const
{
    return QStringLiteral("Infer values of missing data.");
}

ParameterStates TransformImpute::parameterStates() const
{
    const Parameter *of = parameter(ofKey);
    if (!of)
        return {};
    // Position 0 is all rows, where the matching options have no effect.
    const bool matching = of->currentIndex() > 0;
    return {{matchingColumnsKey, matching}, {matchTypeKey, matching}, {caseSensitiveKey, matching}};
}
