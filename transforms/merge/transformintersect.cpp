/*
 * Decides what Intersect returns and reports, while the filtering itself is left to
 * KeyFilterTransform. Without a second input or a chosen key the result has columns but no rows.
 * After a filtering run, report turns what the run saw into messages and a summary.
 */
#include "transforms/merge/transformintersect.h"

#include "core/dataset.h"
#include "core/numbertext.h"

QSet<QString> TransformIntersect::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("intersects"), QStringLiteral("intersection"), QStringLiteral("keys"),
                        QStringLiteral("both")};
}

QString TransformIntersect::description() const
{
    return QStringLiteral("Keep only rows from the top dataset whose key values are also in the bottom dataset.");
}

QString TransformIntersect::topKeyToolTip() const
{
    return QStringLiteral("Select a common (key) column in the top input dataset.");
}

QString TransformIntersect::bottomKeyToolTip() const
{
    return QStringLiteral("Select a common (key) column in the bottom input dataset.");
}

Dataset TransformIntersect::resultForOneInput(const Dataset &input) const
{
    // The columns to intersect on are shown, with no rows until there is a second input.
    Dataset result;
    result.setColumnCount(input.columnCount());
    // Copied only when there is one, so that a table without a header does not gain one here.
    if (input.hasHeader())
        result.setHeader(input.header());
    return result;
}

// With no key chosen nothing can match, hence the fixed count of 0. columnsOnly is this method's
// own copy, so it can take the header and be returned.
Dataset TransformIntersect::resultWithoutKeys(const Dataset &top, Dataset columnsOnly)
{
    setSummary(QStringLiteral("0 intersecting rows"));
    if (top.hasHeader())
        columnsOnly.setHeader(top.header());
    return columnsOnly;
}

void TransformIntersect::report(const Run &run, const Dataset &result)
{
    // The kept rows are the matched ones here, because keepsMatchedRows() is true.
    const int kept = result.rowCount();
    addInfo(QStringLiteral("%1 rows have keys in both datasets").arg(intToString(kept, true)));
    // Counts keys, not rows: top keys A, A, B that are all in the bottom table make 3 rows but 2
    // unique keys.
    addInfo(QStringLiteral("%1 unique keys appear in both datasets").arg(intToString(run.matchedKeys.size(), true)));
    addInfo(QString());
    // Reports the misses and also returns their number, which the summary needs. caseSensitive
    // must be the run's own, since matchedKeys holds lower-case keys when case is ignored.
    const int topOnly = reportKeyMisses(run.topLabel, run.top, run.topKey, run.matchedKeys, run.caseSensitive);
    const int bottomOnly =
        reportKeyMisses(run.bottomLabel, run.bottom, run.bottomKey, run.matchedKeys, run.caseSensitive);
    reportDuplicateKeys(run.topLabel, run.top, run.topKey, run.caseSensitive);
    reportDuplicateKeys(run.bottomLabel, run.bottom, run.bottomKey, run.caseSensitive);
    reportWhitespaceKeys(run.topLabel, run.top, run.topKey);
    reportWhitespaceKeys(run.bottomLabel, run.bottom, run.bottomKey);
    setSummary(QStringLiteral("%1 %2 with keys in both, %3 top only, %4 bottom only")
                   .arg(intToString(kept, true), kept == 1 ? QStringLiteral("row") : QStringLiteral("rows"),
                        intToString(topOnly, true), intToString(bottomOnly, true)));
}
