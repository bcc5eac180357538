/*
 * Breaks each row into several shorter rows placed one below the other. The split specification is
 * first resolved to a list of column positions, and every input row is then cut at those same
 * positions. Pieces are padded to a common width, so the result stays a regular table. When no
 * split positions come back, the input passes through unchanged.
 */
#include "transforms/row/transformsplitrows.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "graph/node.h"
#include "settings/settings.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/parametervalues.h"
#include "transforms/row/splitrowscolumngroups.h"

namespace {
const QString splitRowsKey = QStringLiteral("Split_Rows");
const QString caseSensitiveKey = QStringLiteral("Case_Sensitive");
}

QSet<QString> TransformSplitRows::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("wraprows"), QStringLiteral("splitting"), QStringLiteral("splitter"),
                        QStringLiteral("breaks"), QStringLiteral("splits")};
}

void TransformSplitRows::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addParameter(new Parameter(ParameterKind::SplitRows, splitRowsKey, QStringLiteral("Split Rows"),
                               inputs.value(0)));
    auto *caseSensitive = new Parameter(ParameterKind::Bool, caseSensitiveKey, QStringLiteral("case sensitive"),
                                        true, QVariant());
    caseSensitive->setToolTip(QStringLiteral("Check for case sensitive text matching."));
    addParameter(caseSensitive);
}

Dataset TransformSplitRows::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Dataset *input = inputs.first()->dataset();
    const Parameter *splitRows = parameter(splitRowsKey);
    const Parameter *caseSensitive = parameter(caseSensitiveKey);
    if (input->hasColumns() && splitRows && caseSensitive) {
        const QStringList dateFormats = settings() ? settings()->dateFormats() : QStringList();
        int widest = 0;
        QString invalidRegex;
        // Besides the positions, the call fills in widest, the column count of the result, and the
        // text of any invalid pattern. That text becomes a warning but does not end the run.
        const QList<int> splitColumns = splitRowsColumnGroups(splitRows->splitRowsSpec(), input, dateFormats,
                                                              caseSensitive->toBool(), &widest, &invalidRegex);
        if (!invalidRegex.isEmpty())
            addWarning(invalidRegex);
        if (splitColumns.isEmpty()) {
            result = *input;
        } else {
            // Completes the positions so that each neighbouring pair encloses one piece. For 6
            // columns, positions 2 and 4 become 0, 2, 4, 6, giving the pieces 0-1, 2-3 and 4-5.
            // The tests avoid a doubled end, which would add a blank row for every input row.
            QList<int> bounds = splitColumns;
            if (bounds.first() != 0)
                bounds.prepend(0);
            if (bounds.last() != input->columnCount())
                bounds.append(input->columnCount());

            result.setColumnCount(widest);
            // The pieces share one set of columns, which takes its references from the first
            // columns of the input.
            for (int c = 0; c < widest; ++c)
                result.setColumnRef(ColumnIndex(c), input->columnRef(ColumnIndex(c)));
            const int rowCount = input->rowCount();
            for (int r = 0; r < rowCount; ++r) {
                reportProgress(r, rowCount);
                const QStringList row = input->rowView(RowIndex(r)).toStringList();
                // All pieces of one row are appended before the next row is read, so 2 rows with 3
                // pieces each give 6 rows, the first 3 from row 0.
                for (int i = 1; i < bounds.size(); ++i) {
                    QStringList piece = row.mid(bounds.at(i - 1), bounds.at(i) - bounds.at(i - 1));
                    piece.reserve(widest);
                    // Shorter pieces are filled with empty cells on the right to match the column
                    // count set above.
                    while (piece.size() < widest)
                        piece.append(QString());
                    result.appendRow(piece, false);
                }
            }
            // The header is not split into rows. Only its first cells are kept, as many as the
            // result has columns.
            if (input->hasHeader())
                result.setHeader(input->header().mid(0, widest));
        }
    }

    const int rowsIn = input->rowCount();
    const int rowsOut = result.rowCount();
    // Judged by row counts alone, so rows that each yield a single piece are reported as no
    // changes.
    if (rowsOut != rowsIn) {
        setSummary(QStringLiteral("%1 %2 split into %3")
                       .arg(intToString(rowsIn, true), rowsIn == 1 ? QStringLiteral("row") : QStringLiteral("rows"),
                            intToString(rowsOut, true)));
    } else {
        setSummary(QStringLiteral("No changes"));
    }
    return result;
}

QString TransformSplitRows::description() const
{
    return QStringLiteral("Split each row into multiple rows.");
}

ParameterStates TransformSplitRows::parameterStates() const
{
    const Parameter *splitRows = parameter(splitRowsKey);
    if (!splitRows)
        return {};
    return {{caseSensitiveKey, splitRows->splitRowsSpec().mode != 2}};
}
