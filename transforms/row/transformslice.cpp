/*
 * Keeps or removes one continuous run of rows. The execute method compiles up to two conditions,
 * walks the rows with findRow to settle an inclusive start and end, and then copies the rows
 * inside or outside that range into a new table. The To search is bounded by the result of the
 * From search, so the two must run in that order. A pattern found to be invalid, before or during
 * the searches, hands back the input unchanged with a warning. The same mode indexes tell
 * parameterStates which options of each bound matter.
 */
#include "transforms/row/transformslice.h"

#include "core/dataset.h"
#include "graph/node.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/matchoperator.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/summarytext.h"
#include "transforms/row/rowoptions.h"
#include "transforms/row/singlerowcondition.h"

#include <optional>

namespace {
// The From and To keys for column, operation and value must equal the texts addBoundOptions builds
// from the bound's name, such as "From" plus "_Column". If they drift apart, execute does not find
// its parameters and returns an empty table.
const QString keepRemoveKey = QStringLiteral("Keep_Remove");
const QString fromModeKey = QStringLiteral("From_Mode");
const QString fromColumnKey = QStringLiteral("From_Column");
const QString fromOperationKey = QStringLiteral("From_Operation");
const QString fromValueKey = QStringLiteral("From_Value");
const QString fromIncludeKey = QStringLiteral("From_Include_First");
const QString toModeKey = QStringLiteral("To_Mode");
const QString toColumnKey = QStringLiteral("To_Column");
const QString toOperationKey = QStringLiteral("To_Operation");
const QString toValueKey = QStringLiteral("To_Value");
const QString toIncludeKey = QStringLiteral("To_Include_Last");
const QString caseSensitiveKey = QStringLiteral("Case_Sensitive");

// The values of these three enums are positions in the choice lists of createParameters, so a list
// and its enum must be reordered together.
enum KeepRemove { Keep = 0, Remove = 1 };
enum FromMode { FromStart = 0, FromFirstRowWhere = 1, FromLastRowWhere = 2 };
enum ToMode { ToEnd = 0, ToNextRowWhere = 1, ToLastRowWhere = 2 };

// The share of the progress of each phase: the From search, the To search, the copy.
constexpr double FromSearchShare = 0.33;
// The copy gets what the two searches leave: 1 - 0.33 - 0.34 = 0.33.
constexpr double ToSearchShare = 0.34;

// The column, operator, value and include options of the From or To bound, whose
// texts differ by the bound's name only.
void addBoundOptions(Transform &transform, const QString &bound, const QString &includeKey, Node *source,
                     const QStringList &operators)
{
    const QString quoted = QStringLiteral("'%1'").arg(bound);
    transform.addParameter(newConditionColumnParameter(QStringLiteral("%1_Column").arg(bound),
                                                       QStringLiteral("The %1 column to match.").arg(quoted), source));
    transform.addParameter(newSelectionParameter(QStringLiteral("%1_Operation").arg(bound), QStringLiteral("Matches"),
                                                 operators, MatchContains,
                                                 QStringLiteral("The %1 match operation.").arg(quoted)));
    auto *value = new Parameter(ParameterKind::Text, QStringLiteral("%1_Value").arg(bound), QStringLiteral("Value"),
                                QString(), QVariant());
    value->setToolTip(QStringLiteral("The %1 value to match.\nYou can use column variables. e.g. $(1) to reference "
                                     "the first column value.")
                          .arg(quoted));
    transform.addParameter(value);
    // The key is passed in rather than built from the bound, because its ending differs:
    // "Include_First" for From and "Include_Last" for To.
    auto *include = new Parameter(ParameterKind::Bool, includeKey, QStringLiteral("include %1 row").arg(quoted), true,
                                  QVariant());
    include->setToolTip(QStringLiteral("Check to include the %1 row in the slice.").arg(quoted));
    transform.addParameter(include);
}
} // namespace

QSet<QString> TransformSlice::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("slices"),   QStringLiteral("continuous"), QStringLiteral("section"),
                        QStringLiteral("keeps"),    QStringLiteral("removes"),    QStringLiteral("from"),
                        QStringLiteral("to"),       QStringLiteral("starts"),     QStringLiteral("ends"),
                        QStringLiteral("matching"), QStringLiteral("matches")};
}

void TransformSlice::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    Node *source = inputs.value(0);
    const QStringList operators = matchOperatorNames(true);

    // The choices stand in the order of KeepRemove, since execute compares the selected index with
    // that enum.
    addParameter(newSelectionParameter(
        keepRemoveKey, QStringLiteral("Mode"), {QStringLiteral("Keep"), QStringLiteral("Remove")}, Keep,
        QStringLiteral("Choose to keep only the rows in the slice or remove only the rows in the slice.")));

    addParameter(newSelectionParameter(
        fromModeKey, QStringLiteral("From"),
        {QStringLiteral("Start"), QStringLiteral("First row where"), QStringLiteral("Last row where")},
        FromFirstRowWhere, QStringLiteral("Where to start the slice.")));
    addBoundOptions(*this, QStringLiteral("From"), fromIncludeKey, source, operators);

    addParameter(newSelectionParameter(
        toModeKey, QStringLiteral("To"),
        {QStringLiteral("End"), QStringLiteral("Next row where"), QStringLiteral("Last row where")}, ToLastRowWhere,
        QStringLiteral("Where to end the slice. Note that the 'From' row and above are ignored "
                       "for matching.")));
    addBoundOptions(*this, QStringLiteral("To"), toIncludeKey, source, operators);

    addParameter(newCaseSensitiveParameter());
}

// Tests one row after another and stops at the first match, so the direction decides which match
// is found: going down gives the first one, going up from the last row gives the last one.
int TransformSlice::findRow(const SingleRowCondition &condition, int first, int last, double progressFrom,
                            double progressSpan)
{
    // With first 9 and last 0 the step is -1 and the distance 9, so ten rows are examined, 9 down
    // to 0. Equal ends give a distance of 0 and one examined row.
    const int step = first <= last ? 1 : -1;
    const int distance = qAbs(last - first);
    for (int examined = 0, r = first; examined <= distance; ++examined, r += step) {
        // A range of one row has distance 0, which must not become a divisor. Otherwise progress
        // goes out every 1000 rows: at 2000 of 4000, from 0.33 over 0.34, it reads 0.33 + 0.34 *
        // 0.5 = 0.50.
        if (distance > 0 && examined % 1000 == 0)
            emit processed(progressFrom + progressSpan * examined / distance);
        if (condition.matches(RowIndex(r)))
            return r;
    }
    return -1;
}

Dataset TransformSlice::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *keepRemove = parameter(keepRemoveKey);
    const Parameter *fromMode = parameter(fromModeKey);
    const Parameter *fromColumn = parameter(fromColumnKey);
    const Parameter *fromOperation = parameter(fromOperationKey);
    const Parameter *fromValue = parameter(fromValueKey);
    const Parameter *fromInclude = parameter(fromIncludeKey);
    const Parameter *toMode = parameter(toModeKey);
    const Parameter *toColumn = parameter(toColumnKey);
    const Parameter *toOperation = parameter(toOperationKey);
    const Parameter *toValue = parameter(toValueKey);
    const Parameter *toInclude = parameter(toIncludeKey);
    const Parameter *caseSensitive = parameter(caseSensitiveKey);
    if (!keepRemove || !fromMode || !fromColumn || !fromOperation || !fromValue || !fromInclude || !toMode || !toColumn
        || !toOperation || !toValue || !toInclude || !caseSensitive) {
        return result;
    }

    const Dataset *input = inputs.first()->dataset();
    // The columns are set up before any row is looked at, so a result that ends with no rows still
    // has the input's columns.
    result.setColumnCount(input->columnCount());
    result.setColumnRefs(input->columnRefs());
    const int rowCount = input->rowCount();
    if (rowCount > 0) {
        // A text that is no entry takes the branch the other entries leave.
        const bool keep = selectedIndex(keepRemove, Remove) == Keep;
        const int from = selectedIndex(fromMode, FromStart);
        const int to = selectedIndex(toMode, ToEnd);
        const Qt::CaseSensitivity cs = caseSensitive->toBool() ? Qt::CaseSensitive : Qt::CaseInsensitive;

        // Both conditions are compiled before any row is searched, so a pattern
        // that does not compile leaves the table as it is whatever the rows hold.
        std::optional<SingleRowCondition> fromCondition;
        // An empty optional means that this bound needs no search. The code below relies on it:
        // toCondition is dereferenced only in the two modes that fill it here.
        std::optional<SingleRowCondition> toCondition;
        if (from == FromFirstRowWhere || from == FromLastRowWhere)
            fromCondition.emplace(*this, input, fromColumn, selectedIndex(fromOperation, MatchContains),
                                  fromValue->toString(), cs);
        if (to == ToNextRowWhere || to == ToLastRowWhere)
            toCondition.emplace(*this, input, toColumn, selectedIndex(toOperation, MatchContains), toValue->toString(),
                                cs);
        // Reads the conditions afresh at each call, so the same check serves after compiling and
        // again after the searches. When both conditions have a warning, the From one is reported.
        const auto invalidRegexWarning = [&] {
            for (const auto *condition : {&fromCondition, &toCondition}) {
                if (*condition && !(*condition)->invalidRegexWarning().isEmpty())
                    return (*condition)->invalidRegexWarning();
            }
            return QString();
        };
        if (!invalidRegexWarning().isEmpty()) {
            addWarning(invalidRegexWarning());
            setSummary(QStringLiteral("No changes"));
            return *input;
        }

        const int lastRow = rowCount - 1;
        // Row 0 stands when there is no From condition. A search without a match puts -1 here,
        // which skips the To search and leaves no slice.
        int start = 0;
        if (fromCondition) {
            start = from == FromFirstRowWhere ? findRow(*fromCondition, 0, lastRow, 0.0, FromSearchShare)
                                              : findRow(*fromCondition, lastRow, 0, 0.0, FromSearchShare);
        }
        int end = -1;
        if (start >= 0) {
            // Leaving the bound out applies in every From mode. With "Start" it moves the slice
            // from row 0 to row 1.
            if (!fromInclude->toBool())
                ++start;
            // Leaving out a From row that is the last row leaves nothing to slice. Without this
            // reset, start would be one past the end.
            if (start > lastRow)
                start = -1;
        }
        if (start >= 0) {
            if (to == ToNextRowWhere) {
                // The guard keeps the search in range. With start equal to lastRow, say 9, findRow
                // would get first 10 and last 9, take that as an upward search and test row 10,
                // which does not exist.
                end = start < lastRow ? findRow(*toCondition, start + 1, lastRow, FromSearchShare, ToSearchShare) : -1;
            } else if (to == ToLastRowWhere) {
                // Searching upward from the end makes the first hit the last matching row, without
                // visiting the rows above it.
                end = findRow(*toCondition, lastRow, start, FromSearchShare, ToSearchShare);
            } else {
                end = lastRow;
            }
            // As with From, this holds in every To mode, so "End" without its row stops at the row
            // before the last. The slice can become empty here: start 4 and end 4 give end 3,
            // which the end >= start test below turns away.
            if (end >= 0 && !toInclude->toBool())
                --end;
        }
        // A pattern made of a row's cells may break on some rows only.
        if (!invalidRegexWarning().isEmpty()) {
            addWarning(invalidRegexWarning());
            setSummary(QStringLiteral("No changes"));
            return *input;
        }

        // When there is no slice, Keep copies no row and the result stays without rows, while
        // Remove returns the whole input.
        if (start >= 0 && end >= start) {
            const double copyFrom = FromSearchShare + ToSearchShare;
            for (int r = 0; r < rowCount; ++r) {
                if (r % 1000 == 0)
                    emit processed(copyFrom + (1.0 - copyFrom) * r / rowCount);
                // Both ends are included. With 10 rows, start 2 and end 5, Keep copies rows 2 to 5
                // and Remove copies the other six.
                const bool inSlice = r >= start && r <= end;
                if (inSlice == keep)
                    result.appendRowOf(*input, RowIndex(r));
            }
        } else if (!keep) {
            // Nothing to remove.
            result = *input;
        }
    }
    // The copy loop moves rows only, so the header has to be carried over separately.
    if (input->hasHeader())
        result.setHeader(input->header());

    // Counts what is gone from the result in either mode: keeping 4 of 10 rows reports 6 removed.
    setSummary(countSummary(rowCount - result.rowCount(), QStringLiteral("row"), QStringLiteral("rows"),
                            QStringLiteral("removed")));
    return result;
}

QString TransformSlice::description() const
{
    return QStringLiteral("Keep or remove a continuous section of rows.");
}

// Each bound contributes its column, operation and value, which matter only when its mode searches
// for a row. The include options are not listed, since execute applies them in every mode.
ParameterStates TransformSlice::parameterStates() const
{
    ParameterStates states;
    const auto addBound = [this, &states](const QString &modeKey, const QString &columnKey, const QString &operationKey,
                                          const QString &valueKey) {
        const Parameter *mode = parameter(modeKey);
        const Parameter *operation = parameter(operationKey);
        if (!mode || !operation)
            return;
        // Index 0 is "Start" or "End", as is a text that is no entry.
        const bool searched = mode->currentIndex() > 0;
        // Falls back to the same operator as execute when the text is no entry, so the state shown
        // and the match performed agree.
        const int op = operation->currentIndex() >= 0 ? operation->currentIndex() : int(MatchContains);
        states.append({columnKey, searched});
        states.append({operationKey, searched});
        // An operator that tests for emptiness compares with nothing, so the value is of no use to
        // it.
        states.append({valueKey, searched && !isEmptinessOperator(op)});
    };
    addBound(fromModeKey, fromColumnKey, fromOperationKey, fromValueKey);
    addBound(toModeKey, toColumnKey, toOperationKey, toValueKey);
    return states;
}
