/*
 * Supplies what is particular to subtracting rows: search words, texts, the results for incomplete
 * input and the closing report. The matching itself reaches report as a Run, which holds both
 * tables, their key columns and the matched rows. With a single input, or without keys, the table
 * passes through unchanged.
 */
#include "transforms/merge/transformsubtract.h"

#include "core/dataset.h"
#include "core/numbertext.h"

QSet<QString> TransformSubtract::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("subtracts"), QStringLiteral("removes"), QStringLiteral("setdiff"),
                        QStringLiteral("anti"), QStringLiteral("differences")};
}

QString TransformSubtract::description() const
{
    return QStringLiteral("Remove rows from the top dataset whose key values are also in the bottom dataset.");
}

QString TransformSubtract::topKeyToolTip() const
{
    return QStringLiteral("Select a common (key) column in top input dataset.");
}

QString TransformSubtract::bottomKeyToolTip() const
{
    return QStringLiteral("Select a common (key) column in the bottom input data.");
}

Dataset TransformSubtract::resultForOneInput(const Dataset &input) const
{
    // Nothing to subtract yet.
    return input;
}

// The second table is ignored: with no keys to compare nothing can be subtracted, so every row of
// the top table stays.
Dataset TransformSubtract::resultWithoutKeys(const Dataset &top, Dataset)
{
    setSummary(QStringLiteral("No changes"));
    return top;
}

void TransformSubtract::report(const Run &run, const Dataset &result)
{
    // Row numbers and keys are user data: one multi-argument arg() keeps a "%1" in a key as text.
    for (const RowIndex row : run.firstMatchedRows) {
        addInfo(QStringLiteral("Subtracted row %1 with key '%2'")
                    .arg(QString::number(indexToNumber(row).value()), run.top->cell(row, run.topKey)));
    }
    // firstMatchedRows may hold only some of the matches: with 12 matched and 10 listed, the extra
    // line reads "+ 2 others".
    const int unlisted = run.matchedRowCount - run.firstMatchedRows.size();
    if (unlisted > 0) {
        addInfo(QStringLiteral("+ %1 %2").arg(QString::number(unlisted),
                                              unlisted == 1 ? QStringLiteral("other") : QStringLiteral("others")));
    }
    reportWhitespaceKeys(run.topLabel, run.top, run.topKey);
    reportWhitespaceKeys(run.bottomLabel, run.bottom, run.bottomKey);
    // Taken from the two tables rather than from matchedRowCount, so the summary states what the
    // result lost.
    const int removed = run.top->rowCount() - result.rowCount();
    if (removed == 0)
        setSummary(QStringLiteral("No changes"));
    else
        setSummary(QStringLiteral("%1 row(s) removed").arg(intToString(removed, true)));
}
