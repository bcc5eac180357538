/*
 * Orders the rows of a copy of the input by the chosen levels and can add a rank column. The
 * execute method turns the levels into signed column numbers, appends the rank column if asked
 * for, and leaves the ordering to the table's own sortRows. RunProgress links that long call back
 * to the transform, passing progress out and a stop request in. A stopped sort gives up its
 * partial result and marks the run as failed.
 */
#include "transforms/row/transformsort.h"

#include "core/dataset.h"
#include "core/workprogress.h"
#include "graph/node.h"
#include "settings/settings.h"
#include "core/options.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/parametervalues.h"

namespace {
const QString columnsKey = QStringLiteral("Columns");
const QString rankAddKey = QStringLiteral("Rank_Add");
const QString rankTypesKey = QStringLiteral("Rank_Types");
const QString rankByKey = QStringLiteral("Rank_By");
const QString intelligentKey = QStringLiteral("Intelligent_Sort");
const QString localeAwareKey = QStringLiteral("Locale_Aware_Sort");
const QString caseSensitiveKey = QStringLiteral("Case_Sensitive");

// Shows the sort's progress on the item, which lets the event loop turn, and ends
// the sort on the run's Stop.
class RunProgress : public WorkProgress
{
public:
    // The transform is borrowed, not owned, and must outlive this object. In execute the object
    // lives on the stack for the length of the sort only.
    explicit RunProgress(Transform *transform) : m_transform(transform) {}
    // The signal goes out before the flag is read. A Stop pressed while the event loop turns is
    // therefore seen in this same call, and false tells the sort to end.
    bool proceed(double fraction) override
    {
        emit m_transform->processed(fraction);
        return !stopProcessingRequested;
    }

private:
    Transform *m_transform;
};

Parameter *newBool(const QString &key, const QString &label, bool value, const QString &toolTip)
{
    auto *p = new Parameter(ParameterKind::Bool, key, label, value, QVariant());
    p->setToolTip(toolTip);
    return p;
}

// Builds the choices and the tooltip in one pass over rankTypeValues, so both show the same types
// in the same order. That order matters: execute passes the selected position on as the rank type,
// so each type's value must equal its place in the list.
Parameter *newRankTypes()
{
    QStringList names;
    QString toolTip = QStringLiteral("Rank type:\n");
    for (const int type : rankTypeValues()) {
        names.append(rankTypeName(type));
        toolTip += QStringLiteral("%1: %2\n").arg(rankTypeName(type), rankTypeDescription(type));
    }
    toolTip += QStringLiteral("Click ? button for details.");
    auto *p = new Parameter(ParameterKind::Selection, rankTypesKey, QStringLiteral("Rank type"),
                            rankTypeName(RankMinimum), names);
    p->setToolTip(toolTip);
    return p;
}
}

QSet<QString> TransformSort::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("cumulative"), QStringLiteral("dense"),     QStringLiteral("rankings"),
                        QStringLiteral("descending"), QStringLiteral("arrange"),   QStringLiteral("ascending"),
                        QStringLiteral("ordering"),   QStringLiteral("levels"),    QStringLiteral("sorting"),
                        QStringLiteral("sorts")};
}

void TransformSort::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    Node *source = inputs.value(0);
    addParameter(new Parameter(ParameterKind::SortColumns, columnsKey, QStringLiteral("Sorting"), source));
    addParameter(newBool(rankAddKey, QStringLiteral("add rank"), false, QStringLiteral("Add a rank column.")));
    addParameter(newRankTypes());
    auto *rankBy = new Parameter(ParameterKind::SingleColumn, rankByKey, QStringLiteral("Rank by"), source);
    // No column is a valid choice here and means one ranking over the whole table.
    rankBy->setColumnRequired(false);
    rankBy->setToolTip(QStringLiteral("Rank separately for each distinct value in this column.\n"
                                      "Leave as %1 if you only want a single ranking.")
                           .arg(rankBy->noneText()));
    addParameter(rankBy);
    addParameter(newBool(intelligentKey, QStringLiteral("intelligent sort"), true,
                         QStringLiteral("Check to sort dates as dates and numbers as numbers (slower).\n"
                                        "If unchecked, everything is sorted alphabetically as text.")));
    addParameter(newBool(localeAwareKey, QStringLiteral("locale aware"), false,
                         QStringLiteral("Check to sort text based on the locale set in 'Preferences' (slower).")));
    addParameter(newBool(caseSensitiveKey, QStringLiteral("case sensitive"), true,
                         QStringLiteral("Ignore case if unchecked.")));
}

Dataset TransformSort::execute(const QList<Node *> &inputs, bool *failed)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *columns = parameter(columnsKey);
    const Parameter *rankAdd = parameter(rankAddKey);
    const Parameter *rankTypes = parameter(rankTypesKey);
    const Parameter *rankBy = parameter(rankByKey);
    const Parameter *intelligent = parameter(intelligentKey);
    const Parameter *localeAware = parameter(localeAwareKey);
    const Parameter *caseSensitive = parameter(caseSensitiveKey);
    if (!columns || !rankAdd || !rankTypes || !rankBy || !intelligent || !localeAware || !caseSensitive)
        return result;
    const Dataset *input = inputs.first()->dataset();
    // The sort works in place on this copy, which leaves the input untouched for the comparison
    // that picks the summary.
    result = *input;

    // Levels on columns that are gone are dropped.
    QList<int> keys;
    for (const SortLevel &level : columns->sortLevels()) {
        const ColumnIndex column = input->columnIndex(level.column);
        if (column.isValid()) {
            // The sign carries the direction, which is why column numbers are used and not
            // indexes: an index of 0 has no negative. Number 3 becomes 3 for ascending and -3 for
            // descending. The keys keep the order of the levels.
            const int number = indexToNumber(column).value();
            keys.append(level.ascending ? number : -number);
        }
    }

    const bool addRank = rankAdd->toBool();
    const int rankType = addRank ? selectedIndex(rankTypes, RankMinimum) : RankMinimum;
    if (addRank) {
        // The column is added before the sort, so the table already has it when sortRows is told
        // to rank. The keys found above stay valid because it goes in last.
        result.addColumn();
        result.setColumnName(result.lastColumnIndex(), QStringLiteral("Rank"));
    }
    // With no usable level there is nothing to order by, so the sort is skipped.
    if (!keys.isEmpty()) {
        const QStringList dateFormats = settings() ? settings()->dateFormats() : QStringList();
        RunProgress progress(this);
        if (!result.sortRows(keys, dateFormats, addRank, rankType, rankBy->column().value(), localeAware->toBool(),
                             caseSensitive->toBool(), intelligent->toBool(), &progress)) {
            // Rows half in order are no result to keep or pass on.
            *failed = true;
            // The caller must pass a valid pointer for failed, as it is written without a check.
            // The empty table returned next replaces the half-sorted copy.
            addWarning(QStringLiteral("Stopped by user"));
            return {};
        }
    }

    // Compares contents, so a table that was already in order, with no rank added, reports no
    // changes.
    setSummary(result == *input ? QStringLiteral("No changes") : QStringLiteral("Sorted"));
    return result;
}

QString TransformSort::description() const
{
    return QStringLiteral("Sort rows by text, numeric and date values in the selected column(s).");
}

ParameterStates TransformSort::parameterStates() const
{
    const Parameter *rankAdd = parameter(rankAddKey);
    const Parameter *localeAware = parameter(localeAwareKey);
    if (!rankAdd || !localeAware)
        return {};
    const bool ranked = rankAdd->toBool();
    // The rank options matter only when a rank is added, and case sensitivity only when the sort
    // is not locale aware.
    return {{rankTypesKey, ranked}, {rankByKey, ranked}, {caseSensitiveKey, !localeAware->toBool()}};
}
