#include "transforms/row/transformdedupe.h"

#include "core/dataset.h"
#include "graph/node.h"
#include "core/options.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/summarytext.h"
#include "transforms/row/duplicatefinder.h"

namespace {

const QString columnsKey = QStringLiteral("Columns");
const QString matchTypeKey = QStringLiteral("Match_Type");
const QString fuzzinessKey = QStringLiteral("Fuzziness");
const QString caseSensitiveKey = QStringLiteral("Case_Sensitive");
const QString ignoreSpacesKey = QStringLiteral("Ignore_Spaces");
const QString ignorePunctuationKey = QStringLiteral("Ignore_Punctuation");
const QString modeKey = QStringLiteral("Dedupe_Mode");
const QString drilldownKey = QStringLiteral("Drilldown");

enum MatchType : int { ExactMatching = 0, FuzzyMatching };

QStringList matchTypeNames()
{
    return {QStringLiteral("Exact"), QStringLiteral("Fuzzy")};
}

QStringList modeNames()
{
    QStringList names;
    for (const int mode : duplicateActionValues())
        names.append(duplicateActionName(mode));
    return names;
}

Parameter *newBoolParameter(const QString &key, const QString &label, bool value, const QString &toolTip)
{
    auto *p = new Parameter(ParameterKind::Bool, key, label, value, QVariant());
    p->setToolTip(toolTip);
    return p;
}

// A stored text that is no entry is read as the first entry, the default, as execute
// reads it.
bool isFirstEntryOrUnknown(const Parameter *selection)
{
    return selection->currentIndex() <= 0;
}

} // namespace

QSet<QString> TransformDedupe::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word :
         {"dupe", "distinct", "fuzzy", "same", "duplicates", "removes", "unique", "deduplication", "dedupes"})
        words.insert(QString::fromLatin1(word));
    return words;
}

void TransformDedupe::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addParameter(new Parameter(ParameterKind::MultipleColumns, columnsKey, QStringLiteral("Columns"), inputs.value(0)));

    auto *matchType = new Parameter(ParameterKind::Selection, matchTypeKey, QStringLiteral("Matching"),
                                    matchTypeNames().at(ExactMatching), matchTypeNames());
    matchType->setToolTip(QStringLiteral("Match type. Fuzzy matching allows matching of rows that are close, but not "
                                         "identical.\nFuzzy matching is slower."));
    addParameter(matchType);

    auto *fuzziness = new Parameter(ParameterKind::Int, fuzzinessKey, QStringLiteral("Closeness"), 80, QVariant());
    fuzziness->setMinimumInt(40);
    fuzziness->setMaximumInt(99);
    fuzziness->setSuffix(QStringLiteral("%"));
    fuzziness->setToolTip(QStringLiteral("How close the match has to be as a percentage to be considered a "
                                         "duplicate.\nE.g. setting it to 80 means text in checked columns must be at "
                                         "least 80% the same."));
    addParameter(fuzziness);

    addParameter(newBoolParameter(caseSensitiveKey, QStringLiteral("case sensitive"), true,
                                  QStringLiteral("Check for case sensitive matching.")));
    addParameter(newBoolParameter(ignoreSpacesKey, QStringLiteral("ignore whitespace"), false,
                                  QStringLiteral("Check to ignore whitespace when matching.")));
    addParameter(newBoolParameter(ignorePunctuationKey, QStringLiteral("ignore punctuation"), false,
                                  QStringLiteral("Check to ignore punctuation when matching.")));

    auto *mode = new Parameter(ParameterKind::Selection, modeKey, QStringLiteral("Mode"),
                               duplicateActionName(DuplicatesRemove), modeNames());
    mode->setToolTip(QStringLiteral("%1: Removes all duplicate rows.\n%2: Keeps only the duplicate rows (the inverse "
                                    "of '%1').\n%3: Adds extra columns with information about duplicates. Reorders "
                                    "rows, but does not remove them.")
                         .arg(duplicateActionName(DuplicatesRemove), duplicateActionName(DuplicatesKeepOnly),
                              duplicateActionName(DuplicatesAddInformation)));
    addParameter(mode);

    addParameter(newBoolParameter(drilldownKey, QStringLiteral("allow drilldown"), false,
                                  QStringLiteral("Allow double-click to drilldown in the data table.")));
}

Dataset TransformDedupe::execute(const QList<Node *> &inputs, bool *failed)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *columns = parameter(columnsKey);
    const Parameter *matchType = parameter(matchTypeKey);
    const Parameter *fuzziness = parameter(fuzzinessKey);
    const Parameter *caseSensitive = parameter(caseSensitiveKey);
    const Parameter *ignoreSpaces = parameter(ignoreSpacesKey);
    const Parameter *ignorePunctuation = parameter(ignorePunctuationKey);
    const Parameter *modeOption = parameter(modeKey);
    const Parameter *drilldown = parameter(drilldownKey);
    if (!columns || !matchType || !fuzziness || !caseSensitive || !ignoreSpaces || !ignorePunctuation || !modeOption
        || !drilldown)
        return result;
    const Dataset *input = inputs.first()->dataset();
    const int mode = selectedIndex(modeOption, DuplicatesRemove);
    const bool fuzzy = selectedIndex(matchType, ExactMatching) == FuzzyMatching;

    DuplicateFinder::Matching matching;
    matching.keyColumns = columns->columns(true);
    if (matching.keyColumns.isEmpty()) {
        result = *input;
        if (mode == DuplicatesAddInformation)
            DuplicateFinder::appendDuplicateColumns(result);
        result.clearDrilldown();
    } else {
        matching.caseSensitive = caseSensitive->toBool();
        matching.ignoreSpaces = ignoreSpaces->toBool();
        matching.ignorePunctuation = ignorePunctuation->toBool();
        matching.closeness = fuzzy ? fuzziness->toInt() : 100;

        DuplicateFinder finder;
        // The run's Stop, seen while the node lets the event loop turn, ends the
        // search too: a long fuzzy search need not be waited for.
        connect(&finder, qOverload<double>(&DuplicateFinder::processed), this, [this, &finder](double progress) {
            emit processed(progress);
            if (stopProcessingRequested)
                finder.requestStop();
        });
        result = finder.findDuplicates(*input, matching, mode, drilldown->toBool());
        if (finder.wasStopped()) {
            // What a partial search gives is no result to keep or pass on.
            *failed = true;
            addWarning(QStringLiteral("Stopped by user"));
            return {};
        }
    }

    if (mode == DuplicatesAddInformation) {
        setSummary(QStringLiteral("Duplicate information added"));
    } else {
        setSummary(countSummary(input->rowCount() - result.rowCount(), QStringLiteral("row"), QStringLiteral("rows"),
                                QStringLiteral("removed")));
    }
    return result;
}

QString TransformDedupe::description() const
{
    return QStringLiteral("Remove duplicate rows by matching values in all the selected columns.");
}

QString TransformDedupe::caseSensitiveParameterKey() const
{
    return caseSensitiveKey;
}

QString TransformDedupe::columnsParameterKey() const
{
    return columnsKey;
}

QString TransformDedupe::matchTypeParameterKey() const
{
    return matchTypeKey;
}

QString TransformDedupe::ignoreSpacesParameterKey() const
{
    return ignoreSpacesKey;
}

QString TransformDedupe::ignorePunctuationParameterKey() const
{
    return ignorePunctuationKey;
}

QString TransformDedupe::fuzzinessParameterKey() const
{
    return fuzzinessKey;
}

QString TransformDedupe::dedupeModeParameterKey() const
{
    return modeKey;
}

ParameterStates TransformDedupe::parameterStates() const
{
    const Parameter *matchType = parameter(matchTypeKey);
    const Parameter *mode = parameter(modeKey);
    if (!matchType || !parameter(fuzzinessKey) || !mode)
        return {};
    const bool exact = isFirstEntryOrUnknown(matchType);
    return {{fuzzinessKey, !exact}, {drilldownKey, exact && isFirstEntryOrUnknown(mode)}};
}
