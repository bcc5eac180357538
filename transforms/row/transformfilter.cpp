#include "transforms/row/transformfilter.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "core/orderedwork.h"
#include "graph/node.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/filterspec.h"
#include "transforms/framework/parameter.h"

#include <vector>

namespace {
const QString columnsKey = QStringLiteral("Columns");
const QString caseSensitiveKey = QStringLiteral("Case_Sensitive");
const QString disableKey = QStringLiteral("Disable");
}

QSet<QString> TransformFilter::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("selects"),  QStringLiteral("grep"),     QStringLiteral("regex"),
                        QStringLiteral("regular"),  QStringLiteral("any"),      QStringLiteral("all"),
                        QStringLiteral("removes"),  QStringLiteral("keeps"),    QStringLiteral("matches"),
                        QStringLiteral("matching"), QStringLiteral("filtering"), QStringLiteral("filters")};
}

void TransformFilter::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addParameter(new Parameter(ParameterKind::FilterColumns, columnsKey, QStringLiteral("Filtering"),
                               inputs.value(0)));
    addParameter(newCaseSensitiveParameter());
    auto *disable = new Parameter(ParameterKind::Bool, disableKey, QStringLiteral("disable filtering"), false,
                                  QVariant());
    disable->setHighlightWhenChecked(true);
    disable->setToolTip(QStringLiteral("Check to disable filtering (which means that transform does nothing)."));
    addParameter(disable);
}

Dataset TransformFilter::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *columns = parameter(columnsKey);
    const Parameter *caseSensitive = parameter(caseSensitiveKey);
    const Parameter *disable = parameter(disableKey);
    if (!columns || !caseSensitive || !disable)
        return result;
    const Dataset *input = inputs.first()->dataset();

    const FilterSpec spec = columns->filterSpec();
    if (disable->toBool()) {
        result = *input;
        addWarning(QStringLiteral("Filtering is disabled"));
    } else if (spec.isDefault()) {
        result = *input;
    } else {
        result.setColumnCount(input->columnCount());
        QString regexWarning;
        if (input->hasRows()) {
            const QHash<QString, ColumnIndex> columnsByName = input->columnIndexesByName();
            const QMap<ColumnIndex, QString> dateFormats = columnDateFormats(input, spec.columnIndexes(input));
            const FilterMatcher matcher = spec.matcher(
                input, dateFormats, caseSensitive->toBool() ? Qt::CaseSensitive : Qt::CaseInsensitive);
            // A pattern as written is known to be broken before any row is tested.
            regexWarning = matcher.invalidRegexWarning();
            if (regexWarning.isEmpty()) {
                // Rows are tested in blocks on the worker threads, each with a copy
                // of the matcher, whose caches are its own; a pattern made of a
                // row's cells may break on some rows only, and the first block that
                // found one tells the warning one thread would have given.
                const int rowCount = input->rowCount();
                struct Kept
                {
                    std::vector<int> rows;
                    QString regexWarning;
                };
                std::vector<int> kept;
                forRowBlocksInOrder(
                    rowCount, rowBlockSize(),
                    [&](int begin, int end) {
                        const FilterMatcher blockMatcher = matcher;
                        Kept block;
                        for (int r = begin; r < end; ++r) {
                            if (blockMatcher.matches(columnsByName, input->rowView(RowIndex(r))))
                                block.rows.push_back(r);
                        }
                        block.regexWarning = blockMatcher.invalidRegexWarning();
                        return block;
                    },
                    [&](int begin, int end, Kept block) {
                        for (int r = begin; r < end; ++r)
                            reportProgress(r, rowCount);
                        kept.insert(kept.end(), block.rows.begin(), block.rows.end());
                        if (regexWarning.isEmpty())
                            regexWarning = block.regexWarning;
                    });
                // The kept rows are the input's, referred to rather than copied.
                if (regexWarning.isEmpty())
                    result.appendRowsOf(*input, kept);
            }
        }
        if (regexWarning.isEmpty()) {
            result.setColumnRefs(input->columnRefs());
            if (input->hasHeader())
                result.setHeader(input->header());
        } else {
            // The whole input rather than rows dropped because a pattern failed.
            addWarning(regexWarning);
            result = *input;
        }
    }

    const int removed = input->rowCount() - result.rowCount();
    if (removed == 0)
        setSummary(QStringLiteral("No changes"));
    else
        setSummary(QStringLiteral("%1 %2 removed")
                       .arg(intToString(removed, true), removed == 1 ? QStringLiteral("row") : QStringLiteral("rows")));
    return result;
}

QString TransformFilter::description() const
{
    return QStringLiteral("Filter rows by text, date or numeric values in selected columns.");
}

ParameterStates TransformFilter::parameterStates() const
{
    const Parameter *disable = parameter(disableKey);
    if (!disable || !parameter(columnsKey))
        return {};
    const bool enabled = !disable->toBool();
    return {{columnsKey, enabled}, {caseSensitiveKey, enabled}};
}
