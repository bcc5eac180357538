#pragma once

#include "core/columnref.h"

#include <QHash>
#include <QList>
#include <QVariant>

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

int datasetRuleValueKind(int ruleId);
int columnRuleValueKind(int ruleId);
QString verifyRuleValueToText(const QVariant &value, int kind);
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
    // Updates the dataset rule with that id; nothing when there is none.
    void setDatasetRule(int ruleId, const QVariant &value, int severity, bool enabled);

    // The columns that have a rule list.
    QList<ColumnRef> ruleColumns() const { return m_columnRules.keys(); }
    // The column's rule list; a column without one first gets every column rule with
    // its default value.
    QList<VerifyRule> columnRules(const ColumnRef &column);
    // 0 (Text) when the column has no type.
    int columnType(const ColumnRef &column) const { return m_columnTypes.value(column, 0); }
    void setColumnType(const ColumnRef &column, int type) { m_columnTypes.insert(column, type); }
    void addColumnRule(const ColumnRef &column, int ruleId, const QVariant &value, int severity,
                       bool enabled);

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
