/*
 * Totals the sequences of consecutive words found in one text column, either by counting
 * occurrences or by adding up a second column's number. Each row's text is split into words, every
 * sequence within the length limits is built up and added to a hash keyed by its text, and the
 * hash is then written out as a table and sorted. Source rows are attached only after the sort, by
 * looking the text up in the hash again. Progress runs from 0 to 0.4 while counting and from 0.4
 * to 0.8 while filling the table. Numbers that can't be read are collected on the way and become
 * warnings at the end.
 */
#include "transforms/analysis/transformngram.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "graph/node.h"
#include "transforms/analysis/analysisparameters.h"
#include "transforms/analysis/wordngrams.h"
#include "transforms/framework/parameter.h"

#include <QHash>


namespace {
const QString columnKey = QStringLiteral("Column");
const QString minNKey = QStringLiteral("Min_N");
const QString maxNKey = QStringLiteral("Max_N");
const QString sumKey = QStringLiteral("Sum");
const QString caseSensitiveKey = QStringLiteral("Case_Sensitive");
const QString drilldownKey = QStringLiteral("Drilldown");
// Serves both as the entry for no sum column and as the header of the total column when counting.
const QString rowsText = QStringLiteral("Rows");

// Sum cells that are no numbers are listed up to this many, then counted.
constexpr int MaxListedFailures = 5;
// A single cell can hold millions of n-grams: progress (and with it the memory
// guard and Stop) is also reported after this many within the counting loop.
constexpr qint64 NgramsPerReport = 1 << 20;

// One distinct n-gram: its length, its total and the rows it occurs in.
struct NgramTotal
{
    int words = 0;
    // A run uses either this or sum, never both. It is 64 bits wide because one row can add many
    // occurrences.
    qint64 count = 0; // occurrences, when counting rows
    double sum = 0.0; // when summing a column
    // The row last added to rows. It starts at -1, which matches no row, so the first occurrence
    // is recorded.
    int lastRow = -1;
    QList<RowIndex> rows;
};

// Limits a length to 1 to 9 words. The caller hands the returned parameter to addParameter.
Parameter *newWordCountParameter(const QString &key, const QString &label, int value, const QString &toolTip)
{
    auto *p = new Parameter(ParameterKind::Int, key, label, value, QVariant());
    p->setMinimumInt(1);
    p->setMaximumInt(9);
    p->setToolTip(toolTip);
    return p;
}

QString summaryText(qint64 ngrams, qint64 rowsRead)
{
    return QStringLiteral("%1 ngrams from %2 rows").arg(intToString(ngrams, true), intToString(rowsRead, true));
}
}

QSet<QString> TransformNgram::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("frequencies"), QStringLiteral("frequency"), QStringLiteral("words"),
                        QStringLiteral("trigrams"),    QStringLiteral("bigrams"),   QStringLiteral("ngrams"),
                        QStringLiteral("grams"),       QStringLiteral("sequences"), QStringLiteral("count")};
}

void TransformNgram::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    Node *source = inputs.value(0);

    auto *column = new Parameter(ParameterKind::SingleColumn, columnKey, QStringLiteral("Column"), source);
    column->preselectOnlyColumn();
    column->setToolTip(QStringLiteral("The column in the input dataset to count ngrams in."));
    addParameter(column);

    addParameter(newWordCountParameter(
        minNKey, QStringLiteral("Minimum N"), 1,
        QStringLiteral("The minimum number of words in the ngram.\n"
                       "E.g. set to 2 if you want to count sequences of 2 words or longer.")));
    addParameter(newWordCountParameter(
        maxNKey, QStringLiteral("Maximum N"), 5,
        QStringLiteral("The maximum number of words in the ngram.\n"
                       "E.g. set to 5 if you want to count sequences of 5 words or less.")));

    auto *sum = new Parameter(ParameterKind::SingleColumn, sumKey, QStringLiteral("Sum"), source);
    sum->setNoneText(rowsText);
    // Leaving this parameter without a column is valid and means counting.
    sum->setColumnRequired(false);
    sum->setToolTip(QStringLiteral("Select '%1' to count the number of rows that contain each ngram.\n"
                                   "Select a column to sum numeric values in that column for all rows containing "
                                   "the ngram.")
                        .arg(rowsText));
    addParameter(sum);

    addParameter(newLowerCaseUnlessSensitiveParameter());
    addParameter(newDrilldownParameter());
}

Dataset TransformNgram::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *column = parameter(columnKey);
    const Parameter *minNOption = parameter(minNKey);
    const Parameter *maxNOption = parameter(maxNKey);
    const Parameter *sum = parameter(sumKey);
    const Parameter *caseSensitiveOption = parameter(caseSensitiveKey);
    const Parameter *drilldownOption = parameter(drilldownKey);
    if (!column || !minNOption || !maxNOption || !sum || !caseSensitiveOption || !drilldownOption) {
        setSummary(summaryText(0, 0));
        return result;
    }

    const Dataset *input = inputs.first()->dataset();
    ColumnNumber columnNumber = column->column();
    // A column that doesn't fit the input is treated as not chosen, which leads to the empty table
    // below.
    if (columnNumber.isValid() && !isKeyColumnOf(column, columnNumber, input))
        columnNumber = ColumnNumber();
    ColumnNumber sumNumber = sum->column();
    // An unusable sum column falls back to counting instead of ending the run.
    if (sumNumber.isValid() && !isKeyColumnOf(sum, sumNumber, input))
        sumNumber = ColumnNumber();
    const bool summing = sumNumber.isValid();
    // Meaningful only while summing is true; the uses below are guarded by it.
    const ColumnIndex sumColumn = numberToIndex(sumNumber);
    const QString totalName = summing ? input->columnName(sumColumn) : rowsText;

    if (!columnNumber.isValid()) {
        result.resize(0, 3);
        result.setHeader({QStringLiteral("Ngrams"), QStringLiteral("Words"), totalName});
        setSummary(summaryText(0, 0));
        return result;
    }
    const ColumnIndex textColumn = numberToIndex(columnNumber);

    const int minN = minNOption->toInt();
    const int maxN = maxNOption->toInt();
    const bool caseSensitive = caseSensitiveOption->toBool();
    const bool drilldown = drilldownOption->toBool();

    QHash<QString, NgramTotal> totals;
    qint64 rowsRead = 0;
    int nonNumeric = 0;
    QStringList failures;
    // Limits in the wrong order skip the counting but not the rest, so the result is a table with
    // a header, no rows, and a summary of 0 rows read.
    if (maxN < minN) {
        addWarning(QStringLiteral("%1 must be >= %2").arg(maxNOption->label(), minNOption->label()));
    } else {
        const int rowCount = input->rowCount();
        qint64 sinceReport = 0;
        QString key;
        for (int r = 0; r < rowCount; ++r) {
            if (r % 1000 == 0)
                emit processed(r * 0.4 / rowCount);
            // Counted before the checks below, so the summary includes rows with blank text or an
            // unreadable number.
            ++rowsRead;
            const QString text = input->cell(RowIndex(r), textColumn).trimmed();
            // Comes before the sum cell is read, so a bad number beside a blank text isn't
            // reported.
            if (text.isEmpty())
                continue;
            double amount = 1.0;
            if (summing) {
                const QString cell = input->cell(RowIndex(r), sumColumn).trimmed();
                bool ok = false;
                amount = textToDouble(cell, true, true, &ok);
                // The count rises for each bad cell, while the text is kept for the first five
                // only.
                if (!ok && ++nonNumeric <= MaxListedFailures) {
                    failures.append(QStringLiteral("Invalid numeric value '%1' for column '%2' row %3")
                                        .arg(cell, totalName, QString::number(r + 1)));
                }
                // A zero amount can't change a sum, so the row is left out entirely: a sequence
                // found only in such rows doesn't appear in the table, and these rows aren't
                // linked as sources. Negative amounts are kept.
                if (!ok || amount == 0.0)
                    continue;
            }

            // The loop below relies on a minimum of at least 1. With 0 its condition would still
            // hold at first == wordCount, and words.at(first) would be out of range.
            if (minN < 1)
                continue;

            // Every n-gram of this row, grown word by word from each first word.
            const QStringList words = splitIntoWords(text, caseSensitive);
            const int wordCount = words.size();
            // Stops where too few words are left for the shortest sequence. For "a b c d" with
            // limits 2 and 3, first = 0 gives "a b" and "a b c", first = 1 gives "b c" and "b c
            // d", first = 2 gives "c d", and first = 3 ends the loop.
            for (int first = 0; wordCount - first >= minN; ++first) {
                const int longest = qMin(maxN, wordCount - first);
                key = words.at(first);
                for (int n = 1; n <= longest; ++n) {
                    if (n > 1) {
                        key += QLatin1Char(' ');
                        key += words.at(first + n - 1);
                    }
                    // Sequences that are still too short have to be built, as the longer ones
                    // extend them, but they aren't entered.
                    if (n < minN)
                        continue;
                    // The hash keeps its own copy of the key, so extending key in the next step
                    // leaves the stored text unchanged. The reference is used only within this
                    // step, before another insertion.
                    NgramTotal &total = totals[key];
                    total.words = n;
                    if (summing)
                        total.sum += amount;
                    else
                        ++total.count;
                    // Rows are visited in ascending order, so comparing with the last one is
                    // enough to list a row once, however often the sequence occurs in it.
                    if (drilldown && total.lastRow != r) {
                        total.lastRow = r;
                        total.rows.append(RowIndex(r));
                    }
                    // Runs on across rows and restarts at 0 after each report, so many
                    // medium-sized cells trigger it as well as one huge cell.
                    if (++sinceReport == NgramsPerReport) {
                        sinceReport = 0;
                        emit processed(r * 0.4 / rowCount);
                    }
                }
            }
        }
    }

    const int ngramCount = totals.size();
    result.resize(ngramCount, 3);
    int filled = 0;
    // Writes the entries in the hash's arbitrary order; the sort below gives them their final
    // place.
    for (auto it = totals.cbegin(); it != totals.cend(); ++it, ++filled) {
        if (filled % 1000 == 0)
            emit processed(0.4 + filled * 0.4 / ngramCount);
        const NgramTotal &total = it.value();
        const RowIndex row(filled);
        result.setCell(row, ColumnIndex(0), it.key());
        result.setCell(row, ColumnIndex(1), intToString(total.words, false));
        result.setCell(row, ColumnIndex(2),
                       summing ? doubleToString(total.sum, false, 10, true) : intToString(total.count, false));
    }
    // Longest first, then the largest total, then by text; the sort decides every
    // order but that of texts of equal value as numbers (1 and 01).
    result.sortRows({-2, -3, 1}, QStringList(), false, 0, 0, false, true, true);
    // Has to follow the sort, because the links are made by row position. The text in column 0 is
    // the hash key, so the lookup finds the entry, provided that totals and that column remain
    // unchanged until here.
    if (drilldown) {
        for (int i = 0; i < ngramCount; ++i) {
            const RowIndex row(i);
            result.addDrilldownRows(row, ColumnIndex(-1), totals.constFind(result.cell(row, ColumnIndex(0)))->rows);
        }
    }

    const QString ngramsName = input->hasHeader()
        ? QStringLiteral("%1 Ngrams").arg(input->columnName(textColumn))
        : QStringLiteral("Ngrams");
    result.setHeader({ngramsName, QStringLiteral("Words"), totalName});
    if (nonNumeric > 0) {
        // With eight bad cells the heading says 8, five are listed and the last line stands for
        // the other 3.
        const int unlisted = nonNumeric - failures.size();
        if (unlisted > 0)
            failures.append(unlistedLine(unlisted));
        addWarning(QStringLiteral("'%1' non-numeric %2:")
                       .arg(QString::number(nonNumeric),
                            nonNumeric == 1 ? QStringLiteral("value") : QStringLiteral("values")));
        for (const QString &line : qAsConst(failures))
            addWarning(line);
    }
    setSummary(summaryText(ngramCount, rowsRead));
    return result;
}

QString TransformNgram::description() const
{
    return QStringLiteral("Count sequences of N consecutive words in the selected column.");
}
