/*
 * Holds what transforms have in common: their options, the messages of a run, and the help for
 * guessing key columns. Names, category, input limits and feature flags are read from info(). The
 * transform owns the Parameters in m_parameters, so replacing or clearing the list deletes them.
 * Column options need their source nodes, as assigned by setSourceNodes(), before keys can be
 * guessed, because the guess reads the datasets of those nodes. Checks and reports add to the
 * shared warning and info lists, which grow until clearMessages() or copyMessagesFrom() replaces
 * their content.
 */
#include "transforms/framework/transform.h"

#include "core/dataset.h"
#include "graph/node.h"
#include "settings/settings.h"
#include "transforms/framework/keycolumns.h"
#include "transforms/framework/messageblock.h"
#include "transforms/framework/parameter.h"

#include <QHash>

#include <algorithm>

Transform::Transform(TransformType type)
    : m_type(type)
{
}

Transform::~Transform()
{
    deleteParameters();
}

// Pointers handed out earlier by parameter(), parameterForNode() or parametersForNode() dangle
// after this call.
void Transform::deleteParameters()
{
    // From the end, so that the list never holds a deleted option.
    while (!m_parameters.isEmpty())
        delete m_parameters.takeLast();
}

int Transform::typeId() const
{
    return static_cast<int>(m_type);
}

// Joins the lower-cased parts of the display name with fixed words for the category: a RowCategory
// transform named "Split Here" gives split, here and rows. matchingKeywordCount() searches this
// set.
QSet<QString> Transform::keywords() const
{
    QSet<QString> words;
    // Empty parts are kept: a double space yields the empty keyword.
    const QStringList nameWords = displayName().toLower().split(QLatin1Char(' '));
    for (const QString &word : nameWords)
        words.insert(word);
    switch (category()) {
    case MergeCategory:
        words << QStringLiteral("blends") << QStringLiteral("merges");
        break;
    case ColumnCategory:
        words << QStringLiteral("columns");
        break;
    case RowCategory:
        words << QStringLiteral("rows");
        break;
    case FormatCategory:
        words << QStringLiteral("formatting") << QStringLiteral("formats");
        break;
    case AnalysisCategory:
        words << QStringLiteral("analyse") << QStringLiteral("analyze") << QStringLiteral("analysis");
        break;
    default:
        break;
    }
    return words;
}

int Transform::category() const
{
    return info().category;
}

bool Transform::isAdvanced() const
{
    return info().has(Advanced);
}

bool Transform::supportsCompareChanges() const
{
    return info().has(CompareChanges);
}

bool Transform::supportsDrilldown() const
{
    return info().has(Drilldown);
}

bool Transform::supportsVerifyFails() const
{
    return info().has(VerifyFails);
}

// This version only removes the existing options; both arguments are ignored.
void Transform::createParameters(const QList<Node *> &, bool)
{
    deleteParameters();
}

// Returns the first option with the key, so a second one with the same key is never found here;
// null when there is none.
Parameter *Transform::parameter(const QString &key) const
{
    for (Parameter *p : m_parameters) {
        if (p->key() == key)
            return p;
    }
    return nullptr;
}

// Returns only the first match. A null source finds the first option that is not bound to a node.
Parameter *Transform::parameterForNode(Node *source) const
{
    for (Parameter *p : m_parameters) {
        if (p->sourceNode() == source)
            return p;
    }
    return nullptr;
}

QList<Parameter *> Transform::parametersForNode(Node *source) const
{
    QList<Parameter *> found;
    for (Parameter *p : m_parameters) {
        if (p->sourceNode() == source)
            found.append(p);
    }
    return found;
}

QString Transform::displayName() const
{
    return QString::fromLatin1(info().displayName);
}

QString Transform::typeName() const
{
    return QString::fromLatin1(info().typeName);
}

bool Transform::updateInputOrder(const QList<Node *> &)
{
    return false;
}

QString Transform::helpImageHtml() const
{
    return QStringLiteral("<img src=':/images/%1'>").arg(iconFile());
}

QString Transform::iconFile() const
{
    return {};
}

QString Transform::buttonToolTip() const
{
    // The order of the tests matters: 1 and 1 comes first for its singular noun, and
    // UnlimitedInputs is tested before the range so that it is not printed as a number. Limits of
    // 1 and 3 give "1 to 3 input/transform items"; a maximum below the minimum gives no tooltip.
    const int min = minInputs();
    const int max = maxInputs();
    QString items;
    if (min == 1 && max == 1)
        items = QStringLiteral("1 input/transform item");
    else if (max == min)
        items = QStringLiteral("%1 input/transform items").arg(max);
    else if (max == UnlimitedInputs)
        items = QStringLiteral("%1 or more input/transform items").arg(min);
    else if (max > min)
        items = QStringLiteral("%1 to %2 input/transform items").arg(min).arg(max);
    else
        return {};
    return QStringLiteral("Select %1 in the Center pane\nand then click this button to perform this transform.")
        .arg(items);
}

int Transform::minInputs() const
{
    return info().minInputs;
}

int Transform::maxInputs() const
{
    return info().maxInputs;
}

// Takes ownership of the options in the list. Options that are not in the new list are deleted, so
// callers must not go on using them.
void Transform::setParameters(const QList<Parameter *> &list)
{
    if (list == m_parameters)
        return;
    // Options that the new list keeps must survive the replacement.
    for (Parameter *p : qAsConst(m_parameters)) {
        if (!list.contains(p))
            delete p;
    }
    m_parameters = list;
}

void Transform::setSourceNodes(const QList<Node *> &upstream, bool)
{
    QList<Node *> remaining = upstream;
    // With a limit below 2, the column options all share the first input. Otherwise each takes the
    // next input in turn: for inputs A and B and three column options, the third is left without a
    // source.
    const bool oneInput = maxInputs() < 2;
    for (Parameter *p : qAsConst(m_parameters)) {
        // Other kinds of option keep their source node and use up no input.
        if (!p->isColumnKind())
            continue;
        if (remaining.isEmpty())
            p->setSourceNode(nullptr, false);
        else if (oneInput)
            p->setSourceNode(remaining.first(), false);
        else
            p->setSourceNode(remaining.takeFirst(), false);
    }
}

bool Transform::usesDateFormats() const
{
    return info().has(DateFormats);
}

bool Transform::supportsExploreKeys() const
{
    return info().has(ExploreKeys);
}

bool Transform::supportsExploreDuplicates() const
{
    return info().has(ExploreDuplicates);
}

bool Transform::hidesDisabledParameters() const
{
    return info().has(HidesDisabledParameters);
}

// Options are enabled unless stated otherwise: a key that does not occur in states gives false,
// and a single false entry for it is enough to disable it.
bool Transform::isDisabledParameter(const ParameterStates &states, const QString &key)
{
    for (const auto &state : states) {
        if (state.first == key && !state.second)
            return true;
    }
    return false;
}

bool Transform::checkBoundColumns()
{
    const ParameterStates states = parameterStates();
    bool ok = true;
    QStringList moved;
    for (Parameter *p : qAsConst(m_parameters)) {
        // The &= still calls the check after an earlier option has failed, so one run collects the
        // warnings of all enabled column options.
        if (p->isColumnKind() && !isDisabledParameter(states, p->key()))
            ok &= p->checkBoundColumns(&m_warnings, &moved);
    }
    // The texts go into both lists: users of m_infos see them among the rest, while
    // m_movedColumnInfos keeps them apart.
    m_infos += moved;
    m_movedColumnInfos += moved;
    return ok;
}

void Transform::reportUnsetOptions()
{
    const ParameterStates states = parameterStates();
    int unset = 0;
    for (const Parameter *p : qAsConst(m_parameters)) {
        // Disabled options are left out of the count even when they are unset.
        if (p->isUnset() && !isDisabledParameter(states, p->key()))
            ++unset;
    }
    if (unset == 1)
        m_warnings.append(QStringLiteral("1 option not set"));
    else if (unset > 1)
        m_warnings.append(QStringLiteral("%1 options not set").arg(unset));
}

// Takes ownership: the option must be allocated with new and added only once, because
// deleteParameters() deletes each element of the list.
void Transform::addParameter(Parameter *p)
{
    m_parameters.append(p);
}

// Replaces this transform's own messages instead of adding to them.
void Transform::copyMessagesFrom(const Transform &other)
{
    m_warnings = other.m_warnings;
    m_infos = other.m_infos;
    m_movedColumnInfos = other.m_movedColumnInfos;
    m_summary = other.m_summary;
}

void Transform::clearMessages()
{
    m_warnings.clear();
    m_infos.clear();
    m_movedColumnInfos.clear();
    m_summary.clear();
}

// Counts the words that begin at least one keyword. For the keywords split and rows, the words
// "ro", "spl" and "x" give 2. The break keeps a word from counting twice when it begins several
// keywords; an empty word begins any of them.
int Transform::matchingKeywordCount(const QStringList &words) const
{
    const QSet<QString> keys = keywords();
    int count = 0;
    for (const QString &word : words) {
        for (const QString &key : keys) {
            if (key.startsWith(word)) {
                ++count;
                break;
            }
        }
    }
    return count;
}

QMap<ColumnIndex, QString> Transform::columnDateFormats(const Dataset *data, const QSet<ColumnIndex> &columns) const
{
    QMap<ColumnIndex, QString> formats;
    if (!data)
        return formats;
    const QStringList preferred = settings() ? settings()->dateFormats() : QStringList();
    for (const ColumnIndex column : columns) {
        // Columns outside the dataset are skipped, so the set may contain stale indexes.
        if (!column.isValid() || column.value() >= data->columnCount())
            continue;
        // Declared inside the loop so that a format found for one column cannot carry over to the
        // next. Columns that are not dates get no entry in the map.
        QString best;
        if (data->isDateColumn(column, preferred, &best))
            formats.insert(column, best);
    }
    return formats;
}

// Scores pairs of columns by the distinct values they share, with a bonus for similar names, and
// sets both keys to the best pair. On false neither option has been changed, which lets
// guessOrPreselectKeyColumns() go on with its fallback.
bool Transform::guessKeyColumns(Parameter *topKey, Parameter *bottomKey, bool scaleByRows)
{
    const auto isBoundColumn = [](const Parameter *p) {
        return p && p->kind() == ParameterKind::SingleColumn && p->sourceNode();
    };
    if (!isBoundColumn(topKey) || !isBoundColumn(bottomKey))
        return false;
    const Dataset *top = topKey->sourceNode()->dataset();
    const Dataset *bottom = bottomKey->sourceNode()->dataset();
    // Bounds the work of a guess: one table above this size is enough to give up, while exactly
    // 10000 rows still pass.
    constexpr int MaxRows = 10000;
    if (top->rowCount() > MaxRows || bottom->rowCount() > MaxRows)
        return false;
    // Without rows no pair shares a value, and names alone never reach a threshold.
    if (top->isEmpty() || bottom->isEmpty())
        return false;

    const QStringList dateFormats = settings() ? settings()->dateFormats() : QStringList();
    const QSet<QPair<int, int>> candidateSet = top->keyColumnPairCandidates(*bottom, 100, dateFormats);
    // A fixed order, so that equal scores are decided the same way every time.
    QList<QPair<int, int>> candidates = candidateSet.values();
    std::sort(candidates.begin(), candidates.end());

    const bool bothNamed = top->hasHeader() && bottom->hasHeader();
    QHash<int, QSet<QString>> topValues;
    QHash<int, QSet<QString>> bottomValues;
    // A column can occur in many candidate pairs, so its distinct values are collected once and
    // then reused.
    const auto valuesOf = [](QHash<int, QSet<QString>> &cache, const Dataset *data, int column) -> const QSet<QString> & {
        auto it = cache.find(column);
        if (it == cache.end())
            it = cache.insert(column, distinctColumnValues(data, ColumnIndex(column), 1000, 200));
        return it.value();
    };

    float bestScore = 0.0f;
    QPair<int, int> best(-1, -1);
    for (const QPair<int, int> &pair : qAsConst(candidates)) {
        // Two caches are needed as well for the references: looking up b may insert into
        // bottomValues, which leaves the set behind a where it is.
        const QSet<QString> &a = valuesOf(topValues, top, pair.first);
        const QSet<QString> &b = valuesOf(bottomValues, bottom, pair.second);
        float score = float(sharedValueCount(a, b, false));
        if (bothNamed) {
            const QString topName = top->columnName(ColumnIndex(pair.first)).toLower();
            const QString bottomName = bottom->columnName(ColumnIndex(pair.second)).toLower();
            // With 6 shared values, equal names score (6 + 2) * 1.5 = 12, a name contained in the
            // other (6 + 1) * 1.25 = 8.75, and unrelated names 6. A contained name needs at least
            // three characters, so that very short names do not match by chance.
            if (topName == bottomName)
                score = (score + 2.0f) * 1.5f;
            else if ((topName.size() > 2 && bottomName.contains(topName))
                     || (bottomName.size() > 2 && topName.contains(bottomName)))
                score = (score + 1.0f) * 1.25f;
        }
        // Strictly greater, so the first pair in sorted order wins a tie, and a score of 0 leaves
        // best at -1.
        if (score > bestScore) {
            bestScore = score;
            best = pair;
        }
    }

    // The score must exceed this: 5 shared values are not enough on their own and 6 are, while
    // with equal names 2 suffice, as (2 + 2) * 1.5 = 6.
    float threshold = 5.0f;
    if (scaleByRows) {
        const float rowShare = std::min(200.0f / float(top->rowCount()), 200.0f / float(bottom->rowCount()));
        threshold = std::max(10.0f, 150.0f * rowShare);
    }
    if (best.first < 0 || bestScore <= threshold)
        return false;
    // The pairs hold column indexes but the options take column numbers, hence the conversion.
    topKey->setValue(topKey->columnNumberToVariant(indexToNumber(ColumnIndex(best.first))));
    bottomKey->setValue(bottomKey->columnNumberToVariant(indexToNumber(ColumnIndex(best.second))));
    return true;
}

void Transform::guessOrPreselectKeyColumns(Parameter *topKey, Parameter *bottomKey, bool scaleByRows)
{
    if (guessKeyColumns(topKey, bottomKey, scaleByRows))
        return;
    // Each key is handled by itself, and a null key, which already made the guess fail, is passed
    // over.
    for (Parameter *key : {topKey, bottomKey}) {
        if (key)
            key->preselectOnlyColumn();
    }
}

// Adds a warning as a side effect when the number is refused, so calling it twice for the same bad
// key reports it twice.
bool Transform::isKeyColumnOf(const Parameter *key, ColumnNumber number, const Dataset *data)
{
    const QString warning = keyColumnRangeWarning(key->label(), number, data);
    if (warning.isEmpty())
        return true;
    m_warnings.append(warning);
    return false;
}

void Transform::reportDuplicateKeys(const QString &where, const Dataset *data, ColumnIndex keyColumn,
                                    bool caseSensitive)
{
    m_warnings += duplicateKeysMessage(where, data, keyColumn, caseSensitive);
}

void Transform::reportWhitespaceKeys(const QString &where, const Dataset *data, ColumnIndex keyColumn)
{
    m_infos += whitespaceKeysMessage(where, data, keyColumn);
}

// Returns the number of misses that keyMissesMessage() writes through its last argument, besides
// adding its text to the infos.
int Transform::reportKeyMisses(const QString &where, const Dataset *data, ColumnIndex keyColumn,
                               const QSet<QString> &keysInBoth, bool caseSensitive)
{
    int misses = 0;
    m_infos += keyMissesMessage(where, data, keyColumn, keysInBoth, caseSensitive, &misses);
    return misses;
}

// A negative index means that the option's text is none of its choices; the default then stands in
// and a warning says so.
int Transform::selectedIndex(const Parameter *option, int defaultIndex)
{
    const int index = option->currentIndex();
    return index >= 0 ? index : fallBackToDefault(option, defaultIndex);
}

// Unlike selectedIndex(), this hands the negative index on. The caller has to test for it and
// leave the values alone, as the warning promises.
int Transform::selectedIndexOrNone(const Parameter *option)
{
    const int index = option->currentIndex();
    if (index < 0) {
        m_warnings.append(QStringLiteral("Option \"%1\": \"%2\" is not one of its choices; values left unchanged")
                              .arg(option->label(), option->toString()));
    }
    return index;
}

int Transform::fallBackToDefault(const Parameter *option, int defaultIndex)
{
    const QString used = option->optionText(defaultIndex);
    // One arg() call fills in the three texts together, so a "%3" inside a label or value stays as
    // it is.
    m_warnings.append(QStringLiteral("Option \"%1\": \"%2\" is not one of its choices; \"%3\" used instead")
                          .arg(option->label(), option->toString(), used));
    return defaultIndex;
}

void Transform::addWarnings(const MessageBlock &block, const QString &header)
{
    m_warnings += block.lines(header);
}

void Transform::addInfos(const MessageBlock &block, const QString &header)
{
    m_infos += block.lines(header);
}

// When the top key's source has a larger y than the bottom key's, swaps the sources and values of
// the two options, so that each value stays with its node. Returns true only after a swap; equal
// heights change nothing.
bool Transform::keepKeyOptionsInInputOrder(const QList<Node *> &upstream, int topPosition, int bottomPosition,
                                           int minimumCount)
{
    // Together with the size check below, this keeps both at() calls within the list.
    Q_ASSERT(topPosition < minimumCount && bottomPosition < minimumCount);
    if (upstream.isEmpty() || m_parameters.size() < minimumCount)
        return false;
    Parameter *topKey = m_parameters.at(topPosition);
    Parameter *bottomKey = m_parameters.at(bottomPosition);
    Node *topSource = topKey->sourceNode();
    Node *bottomSource = bottomKey->sourceNode();
    if (!topSource || !bottomSource || topSource->pos().y() <= bottomSource->pos().y())
        return false;
    // Saved first, because topKey is overwritten before bottomKey can take its value.
    const QVariant topValue = topKey->value();
    topKey->setSourceNode(bottomSource, true);
    bottomKey->setSourceNode(topSource, true);
    topKey->setValue(bottomKey->value());
    bottomKey->setValue(topValue);
    return true;
}

// Clones are appended to whatever options the copy already has, and the copy owns them from then
// on.
void Transform::copyParametersTo(Transform *copy) const
{
    for (const Parameter *p : m_parameters)
        copy->addParameter(p->clone());
}

// Returns the list's own pointer, not a new transform; null when no type name matches exactly,
// including case.
Transform *prototypeByTypeName(const QList<Transform *> &prototypes, const QString &typeName)
{
    for (Transform *prototype : prototypes) {
        if (prototype->typeName() == typeName)
            return prototype;
    }
    return nullptr;
}
