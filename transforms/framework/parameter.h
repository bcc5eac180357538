#pragma once

#include "core/columnref.h"
#include "core/positions.h"
#include "transforms/framework/columnbinding.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

class Node;
class Dataset;
class VerifyRules;
struct ColumnRename;
struct FilterSpec;
struct IfTable;
struct ReplaceTerm;
struct SortLevel;
struct SplitRowsSpec;
struct UniqueColumnOption;

// The kinds of parameter; the numbers are stored in project documents.
enum class ParameterKind : int {
    SingleColumn = 0,
    MultipleColumns = 1,
    SortColumns = 2,
    FilterColumns = 3,
    ReorderColumns = 4,
    Bool = 5,
    Selection = 6,
    Text = 7,
    Int = 8,
    Char = 9,
    If = 10,
    RemoveColumns = 11,
    Script = 12,
    RenameColumns = 13,
    SplitRows = 14,
    Unique = 15,
    ReplaceTerms = 16,
    Real = 17,
    LongText = 18,
    VerifyRules = 19
};

// How the transform pane lays out a parameter's editor.
enum ParameterLabelStyle : int {
    LabelBeside = 0,   // form row "label:" and the editor
    LabelOnButton = 1, // a check box carrying the label
    NoLabel = 4        // the editor alone
};

// One typed option of a transform. Column kinds store column references, never
// positions, and resolve them against the table of their source at every use, so a
// chosen column survives renaming, reordering, insertion and removal upstream.
// The value is a QVariant whose content depends on the kind (see parametervalues.h).
class Parameter
{
public:
    // A value parameter (Bool, Selection, Text, Int, Char, ReplaceTerms, Real, LongText).
    Parameter(ParameterKind kind, const QString &key, const QString &label, const QVariant &value,
              const QVariant &options);
    // A column parameter bound to source (may be null); FilterColumns, If, SplitRows,
    // Unique and VerifyRules start with their default value when source is set.
    Parameter(ParameterKind kind, const QString &key, const QString &label, Node *source);

    // A copy that the caller owns; it keeps the source and any pending text.
    Parameter *clone() const { return new Parameter(*this); }

    ParameterKind kind() const { return m_kind; }
    QString key() const { return m_key; }
    QString label() const { return m_label; }
    QString toolTip() const { return m_toolTip; }
    QString suffix() const { return m_suffix; }
    QString specialValueText() const { return m_specialValueText; }
    QString noneText() const { return m_noneText; }
    QVariant value() const { return m_value; }
    QVariant options() const { return m_options; }
    int minimumInt() const { return m_minimumInt; }
    int maximumInt() const { return m_maximumInt; }
    double minimumReal() const { return m_minimumReal; }
    double maximumReal() const { return m_maximumReal; }
    bool highlightWhenChecked() const { return m_highlightWhenChecked; }
    bool highlightWhenEmpty() const { return m_highlightWhenEmpty; }
    bool highlightWhenZero() const { return m_highlightWhenZero; }
    bool highlightFirstItem() const { return m_highlightFirstItem; }
    Node *sourceNode() const { return m_sourceNode; }

    bool toBool() const { return m_value.toBool(); }
    int toInt() const { return m_value.toInt(); }
    double toReal() const { return m_value.toReal(); }
    QString toString() const { return m_value.toString(); }
    QChar toChar() const { return m_value.toChar(); }
    // Position of the value among the options (exact match); -1 when absent, as
    // for a stored text that is no entry: execute reads Selection options through
    // Transform::selectedIndex, which falls back to a default with a warning.
    int currentIndex() const;
    // The entry at that position of a Selection option's list; empty when there is none.
    QString optionText(int index) const { return m_options.toStringList().value(index); }
    bool isColumnKind() const;
    ParameterLabelStyle labelStyle() const;

    // Setters store their argument and nothing else: no range check, no clamping.
    // setValue() also remembers the names of the columns the value newly names.
    void setValue(const QVariant &value);
    void setToolTip(const QString &text) { m_toolTip = text; }
    void setSuffix(const QString &text) { m_suffix = text; }
    void setSpecialValueText(const QString &text) { m_specialValueText = text; }
    void setNoneText(const QString &text) { m_noneText = text; }
    void setMinimumInt(int value) { m_minimumInt = value; }
    void setMaximumInt(int value) { m_maximumInt = value; }
    void setMinimumReal(double value) { m_minimumReal = value; }
    void setMaximumReal(double value) { m_maximumReal = value; }
    void setHighlightWhenChecked(bool on) { m_highlightWhenChecked = on; }
    void setHighlightWhenEmpty(bool on) { m_highlightWhenEmpty = on; }
    void setHighlightWhenZero(bool on) { m_highlightWhenZero = on; }
    void setHighlightFirstItem(bool on) { m_highlightFirstItem = on; }
    void setColumnRequired(bool on) { m_columnRequired = on; }

    // Binding to the source. Without applyDefault the value stays as it is and is
    // resolved against the new source at its next use.
    void setSourceNode(Node *source, bool applyDefault);
    void clearSourceNode() { m_sourceNode = nullptr; }

    // Stored references, unresolved.
    ColumnRef columnRef() const;
    QList<ColumnRef> columnRefList() const;

    // Resolution against the source table; 0 and empty lists mean none.
    ColumnNumber column() const;
    ColumnNumber columnNumberFromVariant(const QVariant &variant) const;
    QList<ColumnNumber> columns(bool sorted) const;
    QList<ColumnNumber> columnNumbersFromVariant(const QVariant &variant) const;
    ColumnNumber columnNumber(const ColumnRef &ref) const;
    // The reference of the column at that position of the source table; the null
    // reference when out of range or without a source.
    ColumnRef columnRefFromNumber(ColumnNumber number) const;
    QVariant columnNumberToVariant(ColumnNumber number) const;
    QVariant columnNumbersToVariant(const QList<ColumnNumber> &numbers) const;
    QHash<ColumnRef, int> sourceColumnRefs() const;
    QStringList resolvedColumnRenames() const;

    // Defaults from the source.
    void selectAllColumns();
    void preselectOnlyColumn();
    void applySourceDefault();

    // Structured values as stored, references unresolved.
    FilterSpec filterSpec() const;
    IfTable ifTable() const;
    QList<ColumnRename> columnRenames() const;
    QList<ReplaceTerm> replaceTerms() const;
    QList<SortLevel> sortLevels() const;
    SplitRowsSpec splitRowsSpec() const;
    QList<UniqueColumnOption> uniqueOptions() const;
    VerifyRules verifyRules() const;

    // Text form in the project document. Columns are written as their numbers in the
    // source table and read back against it, so a stored text is parsed only once
    // its source is up to date; until then it stays pending and is written back as
    // it came.
    QString toText() const;
    // text is the attribute as the document holds it: fields joined with U+001F
    // (or '^' in old documents), free texts still percent-encoded.
    void setPendingText(const QString &text, int documentVersion);
    void applyPendingText();
    // Replaces the value by the one the stored text describes (same form as above);
    // for some kinds an unusable text leaves the value as it was (a Selection keeps
    // any text, entry or not).
    void fromText(const QString &text, int documentVersion);
    bool hasPendingText() const { return m_hasPendingText; }
    QString pendingText() const { return m_pendingText; }
    int pendingVersion() const { return m_pendingVersion; }

    // The columns the value names (null references left out), each once, in the
    // order of the value. A Unique entry with the default aggregation, a SplitRows
    // start column outside its mode and a verified column without an enabled rule
    // name nothing.
    QList<ColumnRef> boundColumnRefs() const;
    // Before a run: compares the columns the option names with those now at their
    // places in the source table. A column whose remembered name is now at another
    // place, and at only one, is followed there: the value names that column from
    // now on, with a line in infos. Where the name is nowhere, the column now at the
    // place is used with a warning; where no column is left at the place, a line in
    // warnings and false. Columns remembered without a name are not checked. The
    // names now found are remembered for the next run.
    bool checkBoundColumns(QStringList *warnings, QStringList *infos);
    // The remembered names in the project document: pairs of fields, the column's
    // number in the source table (0 when it has none) and its encoded name. Read
    // back together with the pending text.
    QString boundColumnsText() const;
    void setPendingBoundColumns(const QString &text);
    // For a copy of a branch: the columns that copied nodes make carry the copies'
    // ids (old id to new id), so the value names those instead of the originals'.
    void renumberColumnOrigins(const QHash<int, int> &copiedIds);

    // One line describing the value, for the node's option summary.
    QString summaryText() const;
    // Whether the option still lacks something the transform needs.
    bool isUnset() const;

private:
    const Dataset *sourceData() const;
    QString columnNameForSummary(const Dataset *data, ColumnIndex index) const;
    // Keeps the remembered names of the columns the value still names and learns
    // those of the columns it newly names.
    void rememberBoundColumns();
    // The numbers the pending names give, and the columns the document named at
    // places its source no longer has.
    QSet<int> pendingBoundNumbers() const;
    void applyPendingBoundColumns();
    // fromText(), where the numbers in unplaced that are out of range give an
    // unplaced reference instead of none.
    void readText(const QString &text, int documentVersion, const QSet<int> &unplaced);

    ParameterKind m_kind;
    QString m_key;
    QString m_label;
    int m_pendingVersion = -1;
    bool m_hasPendingText = false;
    QString m_pendingText;
    QVariant m_value;
    QVariant m_options;
    int m_minimumInt = 0;
    QString m_specialValueText;
    int m_maximumInt = 999999999;
    double m_minimumReal = 0.0;
    double m_maximumReal = 100.0;
    QString m_suffix;
    Node *m_sourceNode = nullptr; // not owned
    QString m_toolTip;
    bool m_highlightWhenChecked = false;
    bool m_highlightWhenEmpty = true;
    bool m_highlightWhenZero = false;
    QString m_noneText = QStringLiteral("<None selected>");
    bool m_columnRequired = true;
    bool m_highlightFirstItem = false;
    ColumnBinding m_binding;
};
