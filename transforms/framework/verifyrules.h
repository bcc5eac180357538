#pragma once

#include "core/columnref.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>

class QDate;

// One verification rule and its setting.
struct VerifyRule
{
    VerifyRule() = default;
    VerifyRule(int ruleId, const QVariant &value, int severity, bool enabled)
        : value(value), severity(severity), enabled(enabled), ruleId(ruleId) {}

    // The stored form [ruleId, value, severity, enabled].
    QVariant toVariant() const;
    bool isValidDatasetRule() const { return ruleId != invalidDatasetRuleId; }
    bool isValidColumnRule() const { return ruleId != invalidColumnRuleId; }
    // The value as text, by the value kind of the rule's id.
    QString datasetValueText() const;
    QString columnValueText() const;

    // The value as the checks read it. listValue() splits the text at every ","
    // keeping empty parts and blanks: "a, b,,c" gives "a", " b", "" and "c".
    QDate dateValue() const;
    int intValue() const { return value.toInt(); }
    double realValue() const { return value.toDouble(); }
    QString textValue() const { return value.toString(); }
    QStringList listValue() const;

    friend bool operator==(const VerifyRule &a, const VerifyRule &b)
    {
        return a.ruleId == b.ruleId && a.value == b.value && a.severity == b.severity
            && a.enabled == b.enabled;
    }

    static constexpr int invalidDatasetRuleId = 6;
    static constexpr int invalidColumnRuleId = 49;

    QVariant value;
    int severity = 1;  // 0 Information, 1 Warning, 2 Error
    bool enabled = false;
    int ruleId = 0;
};

// How a rule value is held, shown and parsed.
enum VerifyValueKind : int {
    VerifyValueNone = 0,
    VerifyValueText = 1,
    VerifyValueList = 2,
    VerifyValueReal = 3,
    VerifyValueInteger = 4,
    VerifyValueCount = 5,
    VerifyValueDate = 6
};

// Verify types of a column; any other value reads as Text.
enum VerifyColumnType : int {
    VerifyTextColumn = 0,
    VerifySelectionColumn = 1,
    VerifyRealColumn = 2,
    VerifyIntegerColumn = 3,
    VerifyDateColumn = 4
};

// Severities of a rule; a count array per severity has verifySeverityCount slots.
enum VerifySeverity : int {
    VerifyInformation = 0,
    VerifyWarning = 1,
    VerifyError = 2
};
constexpr int verifySeverityCount = 3;

// The rule vocabulary. Names and the severity names are in core/verifyrulenames.h,
// since a verified dataset explains its failures with them.
QString datasetRuleHelpText(int ruleId);
QString columnRuleHelpText(int ruleId);
// "Text", "Selection", "Numeric (real)", "Numeric (integer)", "Date".
QString verifyColumnTypeName(int columnType);
// The rules a column of the type offers, in the order the editor lists them.
QList<int> columnRulesForType(int columnType);
// The rules that cannot be checked together with ruleId (symmetric).
QList<int> exclusiveColumnRules(int ruleId);

int datasetRuleValueKind(int ruleId);
int columnRuleValueKind(int ruleId);
// The display text of a value: reals with six significant digits, dates yyyy-MM-dd.
QString verifyRuleValueToText(const QVariant &value, int kind);
// The text that reads back as exactly the same value, for storing (reals in their
// shortest exact form); the display text for every other kind.
QString verifyRuleValueToExactText(const QVariant &value, int kind);
QVariant verifyRuleValueFromText(int kind, const QString &text);
QVariant datasetRuleValueFromText(int ruleId, const QString &text);
QVariant columnRuleValueFromText(int ruleId, const QString &text);

// The stored form read back; a list of fewer than four elements gives the invalid rule.
VerifyRule datasetRuleFromVariant(const QVariant &stored);
VerifyRule columnRuleFromVariant(const QVariant &stored);

// The setting of a verification: the six dataset rules, and per column its verify
// type and its rule list.
class VerifyRules
{
public:
    // The six dataset rules with their defaults, disabled; no columns.
    VerifyRules();

    QList<VerifyRule> datasetRules() const { return m_datasetRules; }
    QList<VerifyRule> enabledDatasetRules() const;
    // Updates the dataset rule with that id; nothing when there is none.
    void setDatasetRule(int ruleId, const QVariant &value, int severity, bool enabled);

    // The columns that have a rule list, by origin node and serial: a fixed order, so
    // that what is stored from them never follows the hash's.
    QList<ColumnRef> ruleColumns() const;
    // The column's rule list; a column without one first gets every column rule with
    // its default value.
    QList<VerifyRule> columnRules(const ColumnRef &column);
    // 0 (Text) when the column has no type.
    int columnType(const ColumnRef &column) const { return m_columnTypes.value(column, 0); }
    void setColumnType(const ColumnRef &column, int type) { m_columnTypes.insert(column, type); }
    void addColumnRule(const ColumnRef &column, int ruleId, const QVariant &value, int severity,
                       bool enabled);
    // The column's enabled rules in list order; empty (and nothing created) without a list.
    QList<VerifyRule> enabledColumnRules(const ColumnRef &column) const;

    // Severity by rule id; by (column, rule id) for the column rules, a later rule of
    // one list with the same id winning.
    QHash<int, int> datasetRuleSeverities(bool enabledOnly) const;
    QHash<QPair<ColumnRef, int>, int> columnRuleSeverities(bool enabledOnly) const;

    // Sets every severity outside 0-2 to Warning; returns how many rules changed.
    int clampSeverities();

    // "%1 dataset rule(s) and %2 column rule(s)." with the enabled rules.
    QString summaryText() const;

    friend bool operator==(const VerifyRules &a, const VerifyRules &b)
    {
        return a.m_datasetRules == b.m_datasetRules && a.m_columnTypes == b.m_columnTypes
            && a.m_columnRules == b.m_columnRules;
    }

private:
    QList<VerifyRule> m_datasetRules;
    QHash<ColumnRef, int> m_columnTypes;
    QHash<ColumnRef, QList<VerifyRule>> m_columnRules;
};
