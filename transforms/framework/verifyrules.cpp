/*
 * Keeps the setting of a table verification: numbered rules, each with a value, a severity and an
 * enabled flag. Small functions map a rule id to its default value and its value kind, and the
 * kind alone decides how a value becomes text and is parsed again. VerifyRules holds one fixed
 * list of dataset rules and a hash of rule lists by column. A column's list comes into being
 * through columnRules(), which fills in the defaults, or through addColumnRule(), which does not,
 * so the order of these two calls matters. The const queries create nothing.
 */
#include "transforms/framework/verifyrules.h"

#include "settings/settings.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <algorithm>

namespace {

// Ids run from 0 to one below the count, which makes each count equal to the matching invalid id
// in VerifyRule (6 and 49). A new rule has to raise both, or its id would read as invalid.
const int datasetRuleCount = 6;
const int columnRuleCount = 49;

// The order in which a new column lists its rules.
const int defaultColumnRuleOrder[columnRuleCount] = {
    0, 1, 2, 3, 4, 47, 48, 7, 8, 43, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
    5, 6, 28, 29, 30, 31, 32, 33, 24, 25, 26, 27, 37, 38, 39, 40, 41, 42, 34, 35, 36, 44, 45, 46};

// Ids 0 and 5 carry no value and get an invalid QVariant.
QVariant defaultDatasetRuleValue(int ruleId)
{
    switch (ruleId) {
    case 1: return 1;
    case 2: return 999;
    case 3: return 1;
    case 4: return 999999;
    default: return QVariant();
    }
}

// The date format is a parameter so that building a list of 49 rules reads the settings once. Ids
// 0 and 17 to 23 are of text or list kind but start unset, which reads as an empty string.
QVariant defaultColumnRuleValue(int ruleId, const QString &dateFormat)
{
    switch (ruleId) {
    // Both ids are of list kind, so this is a list with the single entry "NaN".
    case 1:
    case 2: return QStringLiteral("NaN");
    case 3: return dateFormat;
    case 9: return 0.0;
    case 10: return 999999.0;
    case 11: return 0;
    case 12: return 999999;
    case 13: return QDate(2000, 1, 1);
    // Taken when the list is made and then kept: the limit does not move on with the calendar.
    case 14: return QDate::currentDate();
    case 15: return 1;
    case 16: return 999;
    default: return QVariant();
    }
}

// The first preferred date format when the list is made; empty when none is set.
QString defaultVerifyDateFormat()
{
    const Settings *store = settings();
    return store ? store->firstDateFormat() : QString();
}

VerifyRule ruleFromVariant(const QVariant &stored, int invalidId)
{
    // A variant that holds no list converts to an empty one and so takes the invalid path too.
    // Elements after the fourth are ignored.
    const QVariantList list = stored.toList();
    if (list.size() < 4)
        return VerifyRule(invalidId, QVariant(), 1, false);
    // The severity is taken as stored; clampSeverities() is the step that brings it into range.
    return VerifyRule(list.at(0).toInt(), list.at(1), list.at(2).toInt(), list.at(3).toBool());
}

} // namespace

QVariant VerifyRule::toVariant() const
{
    // ruleFromVariant() reads these by position, so the order is part of the stored form. Dataset
    // rule 2 with its default, enabled as a warning, is [2, 999, 1, true].
    return QVariantList{ruleId, value, severity, enabled};
}

QString VerifyRule::datasetValueText() const
{
    // Dataset and column rules share id numbers with different meanings: id 3 is a count here but
    // text in columnValueText(). The caller has to know which list the rule came from.
    return verifyRuleValueToText(value, datasetRuleValueKind(ruleId));
}

QString VerifyRule::columnValueText() const
{
    return verifyRuleValueToText(value, columnRuleValueKind(ruleId));
}

QDate VerifyRule::dateValue() const
{
    return value.toDate();
}

QStringList VerifyRule::listValue() const
{
    // An unset value gives a list with one empty string, not an empty list.
    return value.toString().split(QLatin1Char(','));
}

QString verifyColumnTypeName(int columnType)
{
    switch (columnType) {
    case VerifySelectionColumn: return QStringLiteral("Selection");
    case VerifyRealColumn: return QStringLiteral("Numeric (real)");
    case VerifyIntegerColumn: return QStringLiteral("Numeric (integer)");
    case VerifyDateColumn: return QStringLiteral("Date");
    default: return QStringLiteral("Text");
    }
}

// This only selects what is offered. columnRules() creates all 49 rules whatever the type, and
// setColumnType() leaves the rule list alone, so settings survive a change of type.
QList<int> columnRulesForType(int columnType)
{
    switch (columnType) {
    case VerifySelectionColumn:
        return {0, 17, 19};
    case VerifyRealColumn:
        return {0, 1, 7, 8, 9, 10, 15, 16, 21, 22, 23, 37};
    case VerifyIntegerColumn:
        return {0, 2, 47, 5, 7, 8, 11, 12, 15, 16, 19, 21, 22, 23, 31, 32, 33, 37};
    case VerifyDateColumn:
        return {0, 3, 48, 6, 7, 8, 13, 14, 15, 16, 37};
    default:
        return {0,  4,  7,  8,  24, 25, 26, 27, 15, 16, 18, 19, 20, 21, 22, 23, 28, 29,
                30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46};
    }
}

QList<int> exclusiveColumnRules(int ruleId)
{
    // Groups whose members exclude one another.
    static const QList<QList<int>> groups = {
        {24, 25, 26, 27},         // letter case
        {28, 29, 30, 31, 32, 33}, // value form
    };
    // Rule 20 excludes 21, 22 and 23, yet those three may be combined, which a group could not
    // express; 37 stands in the same way against 38 to 43. Each pair must be entered from both
    // sides to keep the relation symmetric.
    switch (ruleId) {
    case 7: return {8, 15};
    case 8: return {7, 15};
    case 15: return {7, 8};
    case 20: return {21, 22, 23};
    case 21: case 22: case 23: return {20};
    case 37: return {38, 39, 40, 41, 42, 43};
    case 38: case 39: case 40: case 41: case 42: case 43: return {37};
    default: break;
    }
    for (const QList<int> &group : groups) {
        if (group.contains(ruleId)) {
            // The shared group is constant, so the id is removed from a copy: 25 gives 24, 26 and
            // 27.
            QList<int> others = group;
            others.removeOne(ruleId);
            return others;
        }
    }
    return {};
}

int datasetRuleValueKind(int ruleId)
{
    return ruleId >= 1 && ruleId <= 4 ? VerifyValueCount : VerifyValueNone;
}

int columnRuleValueKind(int ruleId)
{
    switch (ruleId) {
    case 0: case 3: case 20: case 21: case 22: case 23: return VerifyValueText;
    case 1: case 2: case 17: case 18: case 19: return VerifyValueList;
    case 9: case 10: return VerifyValueReal;
    case 11: case 12: return VerifyValueInteger;
    case 15: case 16: return VerifyValueCount;
    case 13: case 14: return VerifyValueDate;
    default: return VerifyValueNone;
    }
}

// An unset value shows as empty text for the text, list and date kinds, but as "0" for the numeric
// ones.
QString verifyRuleValueToText(const QVariant &value, int kind)
{
    switch (kind) {
    case VerifyValueText:
    case VerifyValueList:
        return value.toString();
    case VerifyValueReal:
        // Six digits can lose precision: 0.1234567 shows as "0.123457". Text meant for storing
        // comes from verifyRuleValueToExactText().
        return QString::number(value.toDouble(), 'g', 6);
    case VerifyValueInteger:
    case VerifyValueCount:
        return QString::number(value.toInt());
    case VerifyValueDate:
        return value.toDate().toString(Qt::ISODate);
    default:
        return QString();
    }
}

QString verifyRuleValueToExactText(const QVariant &value, int kind)
{
    if (kind == VerifyValueReal)
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return verifyRuleValueToText(value, kind);
}

// The inverse of the exact text. Text that is no number gives 0 and an unreadable date gives an
// invalid QDate, with no error reported. Numbers use a decimal point whatever the locale, as
// QString::number() writes them.
QVariant verifyRuleValueFromText(int kind, const QString &text)
{
    switch (kind) {
    case VerifyValueText:
    case VerifyValueList:
        return text;
    case VerifyValueReal:
        return text.toDouble();
    case VerifyValueInteger:
    case VerifyValueCount:
        return text.toInt();
    case VerifyValueDate:
        return QDate::fromString(text, Qt::ISODate);
    default:
        return QVariant();
    }
}

QVariant datasetRuleValueFromText(int ruleId, const QString &text)
{
    return verifyRuleValueFromText(datasetRuleValueKind(ruleId), text);
}

QVariant columnRuleValueFromText(int ruleId, const QString &text)
{
    return verifyRuleValueFromText(columnRuleValueKind(ruleId), text);
}

VerifyRule datasetRuleFromVariant(const QVariant &stored)
{
    return ruleFromVariant(stored, VerifyRule::invalidDatasetRuleId);
}

VerifyRule columnRuleFromVariant(const QVariant &stored)
{
    return ruleFromVariant(stored, VerifyRule::invalidColumnRuleId);
}

VerifyRules::VerifyRules()
{
    m_datasetRules.reserve(datasetRuleCount);
    // Every rule starts as a disabled warning, and each id occurs once, so setDatasetRule() can
    // stop at its first match.
    for (int id = 0; id < datasetRuleCount; ++id)
        m_datasetRules.append(VerifyRule(id, defaultDatasetRuleValue(id), 1, false));
}

QList<VerifyRule> VerifyRules::enabledDatasetRules() const
{
    QList<VerifyRule> enabled;
    for (const VerifyRule &rule : m_datasetRules) {
        if (rule.enabled)
            enabled.append(rule);
    }
    return enabled;
}

void VerifyRules::setDatasetRule(int ruleId, const QVariant &value, int severity, bool enabled)
{
    for (VerifyRule &rule : m_datasetRules) {
        if (rule.ruleId == ruleId) {
            rule.value = value;
            rule.severity = severity;
            rule.enabled = enabled;
            return;
        }
    }
}

QList<ColumnRef> VerifyRules::ruleColumns() const
{
    QList<ColumnRef> columns = m_columnRules.keys();
    // Origin node first, then serial: node 1 serial 9 comes before node 2 serial 3.
    std::sort(columns.begin(), columns.end(), [](const ColumnRef &a, const ColumnRef &b) {
        return a.originNodeId() != b.originNodeId() ? a.originNodeId() < b.originNodeId() : a.serial() < b.serial();
    });
    return columns;
}

QList<VerifyRule> VerifyRules::columnRules(const ColumnRef &column)
{
    // The caller gets a copy of the list; editing it does not change the stored rules.
    const auto it = m_columnRules.constFind(column);
    if (it != m_columnRules.constEnd())
        return it.value();
    // Read only when a list is created, so a later change of the preferred format leaves existing
    // lists as they are.
    const QString dateFormat = defaultVerifyDateFormat();
    QList<VerifyRule> rules;
    rules.reserve(columnRuleCount);
    for (int id : defaultColumnRuleOrder)
        rules.append(VerifyRule(id, defaultColumnRuleValue(id, dateFormat), 1, false));
    m_columnRules.insert(column, rules);
    return rules;
}

void VerifyRules::addColumnRule(const ColumnRef &column, int ruleId, const QVariant &value,
                                int severity, bool enabled)
{
    // A column without a list starts here from an empty one, so it holds just the rules added. If
    // columnRules() ran first, the defaults are already there and this appends a second entry with
    // the same id.
    m_columnRules[column].append(VerifyRule(ruleId, value, severity, enabled));
}

QList<VerifyRule> VerifyRules::enabledColumnRules(const ColumnRef &column) const
{
    QList<VerifyRule> enabled;
    const auto it = m_columnRules.constFind(column);
    if (it == m_columnRules.constEnd())
        return enabled;
    for (const VerifyRule &rule : it.value()) {
        if (rule.enabled)
            enabled.append(rule);
    }
    return enabled;
}

QHash<int, int> VerifyRules::datasetRuleSeverities(bool enabledOnly) const
{
    QHash<int, int> severities;
    for (const VerifyRule &rule : m_datasetRules) {
        if (rule.enabled || !enabledOnly)
            severities.insert(rule.ruleId, rule.severity);
    }
    return severities;
}

QHash<QPair<ColumnRef, int>, int> VerifyRules::columnRuleSeverities(bool enabledOnly) const
{
    QHash<QPair<ColumnRef, int>, int> severities;
    for (auto it = m_columnRules.constBegin(); it != m_columnRules.constEnd(); ++it) {
        for (const VerifyRule &rule : it.value()) {
            // The filter comes before the insert, so with enabledOnly a disabled later duplicate
            // does not replace the severity of an enabled earlier one.
            if (rule.enabled || !enabledOnly)
                severities.insert(qMakePair(it.key(), rule.ruleId), rule.severity);
        }
    }
    return severities;
}

int VerifyRules::clampSeverities()
{
    int changed = 0;
    const auto clamp = [&changed](VerifyRule &rule) {
        // Disabled rules are corrected and counted too. A severity of -1 or 7 becomes 1, while 0
        // to 2 stay untouched.
        if (rule.severity < VerifyInformation || rule.severity > VerifyError) {
            rule.severity = VerifyWarning;
            ++changed;
        }
    };
    for (VerifyRule &rule : m_datasetRules)
        clamp(rule);
    for (QList<VerifyRule> &rules : m_columnRules) {
        for (VerifyRule &rule : rules)
            clamp(rule);
    }
    return changed;
}

QString VerifyRules::summaryText() const
{
    int datasetCount = 0;
    for (const VerifyRule &rule : m_datasetRules)
        datasetCount += rule.enabled ? 1 : 0;
    int columnCount = 0;
    for (const QList<VerifyRule> &rules : m_columnRules) {
        // A rule enabled on three columns counts three times. The column type is not consulted, so
        // enabled rules that the type does not offer count as well.
        for (const VerifyRule &rule : rules)
            columnCount += rule.enabled ? 1 : 0;
    }
    return QStringLiteral("%1 dataset rule(s) and %2 column rule(s).")
        .arg(datasetCount)
        .arg(columnCount);
}
