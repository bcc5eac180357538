/*
 * Edits verification rules as a tree with one branch for the whole dataset and one for its
 * columns; a row's id, value, severity and check state live in its item data, and the editor
 * widgets merely show and change that data. setRules() builds the rows and rulesVariant() reads
 * them back, rebuilding only the columns marked as changed since the last call. Editors are made
 * for rows in or near the visible area, tied to their row through m_rowOfWidget, and return to a
 * pool by kind when the row leaves. A user's edit reaches a slot, which stores it in the row,
 * refreshes what depends on it, marks the column and emits contentChanged().
 */
#include "parameters/verifyruleswidget.h"

#include "core/ui/mousewheeleventfilter.h"
#include "core/ui/updateblocker.h"
#include "core/ui/waitcursor.h"
#include "core/verifyrulenames.h"
#include "transforms/framework/parametervalues.h"
#include "transforms/framework/verifyrules.h"
#include "widgets/highlightemptylineedit.h"
#include "widgets/warningframe.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>

#include <limits>

namespace {

// Column 0 of a rule row holds its rule id, of a column or type row the column's
// reference; column 1 the rule's value, or the column type of a type row; column 2
// the severity.
constexpr int IdRole = Qt::UserRole;
// These roles share one number without clashing because each belongs to its own column of the row.
constexpr int ValueRole = Qt::UserRole;
constexpr int SeverityRole = Qt::UserRole;
// Column 0 of a column row: its position among the column rows.
constexpr int ColumnIndexRole = Qt::UserRole + 1;
// Column 0 of the dataset and column rows: the text before the active-count suffix,
// kept apart so that a column name holding " [" is never cut.
constexpr int BaseTextRole = Qt::UserRole + 2;

constexpr int ValueColumn = 1;
constexpr int SeverityColumn = 2;

// Types are numbered 0 to 4, and the type choice lists them in that order, so its index is the
// type itself.
constexpr int VerifyColumnTypeCount = 5;

bool isRuleRow(const QTreeWidgetItem *row)
{
    return row->type() == VerifyRulesWidget::DatasetRuleRow || row->type() == VerifyRulesWidget::ColumnRuleRow;
}

// The dataset root, the columns root and the column rows are left out: their first column spans
// the tree and they carry no editors.
bool needsWidgets(const QTreeWidgetItem *row)
{
    return isRuleRow(row) || row->type() == VerifyRulesWidget::ColumnTypeRow;
}

bool isChecked(const QTreeWidgetItem *row)
{
    return row->checkState(0) == Qt::Checked;
}

int ruleIdOf(const QTreeWidgetItem *row)
{
    return row->data(0, IdRole).toInt();
}

// Dataset and column rules have separate tables, so an id means nothing without the row's type,
// which picks the table to ask.
int valueKindOf(const QTreeWidgetItem *row)
{
    const int id = ruleIdOf(row);
    return row->type() == VerifyRulesWidget::DatasetRuleRow ? datasetRuleValueKind(id) : columnRuleValueKind(id);
}

QString helpTextOf(const QTreeWidgetItem *row)
{
    const int id = ruleIdOf(row);
    return row->type() == VerifyRulesWidget::DatasetRuleRow ? datasetRuleHelpText(id) : columnRuleHelpText(id);
}

QString severityToolTip()
{
    return QStringLiteral("The severity of a fail for this verification rule.");
}

QString columnTypeChoiceToolTip()
{
    return QStringLiteral(
               "Set the expected type for this column. Use:\n'%1' if free format text is expected.\n'%2' if a "
               "choice among a fixed number of text values is expected (categorical data). E.g. 'Yes' or "
               "'No'.\n'%3' if floating point numerical values are expected. E.g. '1.23', '0.0', '-0.123'.\n'%4' "
               "if integer (whole number) numeric values are expected. E.g. '17', '0', '-1'.\n'%5' if date "
               "values are expected. E.g. '01/01/2024'.")
        .arg(verifyColumnTypeName(0), verifyColumnTypeName(1), verifyColumnTypeName(2), verifyColumnTypeName(3),
             verifyColumnTypeName(4));
}

// The value as the row's editor holds it: the stored form of the rule after an edit.
QVariant editorValue(int kind, const QVariant &value)
{
    // Held as 64 bits so that both bounds and the value compare in one type before the result is
    // narrowed to int.
    const qint64 maxInt = std::numeric_limits<int>::max();
    switch (kind) {
    case VerifyValueText:
    case VerifyValueList:
        return value.toString();
    case VerifyValueReal:
        return value.toDouble();
    case VerifyValueInteger:
        // The bounds are symmetric and match the spin box's range in createRowWidgets():
        // 3000000000 becomes 2147483647.
        return int(qBound(-maxInt, value.toLongLong(), maxInt));
    case VerifyValueCount:
        // A count cannot be negative: -5 is stored as 0.
        return int(qBound(qint64(0), value.toLongLong(), maxInt));
    case VerifyValueDate:
        return value.toDate();
    default:
        // An invalid variant stands for a rule without a value; addRuleRow() then leaves column 1
        // unset.
        return QVariant();
    }
}

// The kinds of editor of a row, each reused by rows of its kind.
enum FieldKind { NoField = -1, TypeChoiceField, SeverityChoiceField, LineField, RealField, WholeField, DateField };

// Text and list rules share a line edit, integer and count rules a spin box. Since a spare spin
// box may come from either kind, its range is set again at each use.
int fieldKindOf(int valueKind)
{
    switch (valueKind) {
    case VerifyValueText:
    case VerifyValueList:
        return LineField;
    case VerifyValueReal:
        return RealField;
    case VerifyValueInteger:
    case VerifyValueCount:
        return WholeField;
    case VerifyValueDate:
        return DateField;
    default:
        return NoField;
    }
}

// Equal limits are accepted: 5 and 5 pass, 6 and 5 do not. Both values are read as the given kind,
// so the two rules of a pair must have the same one.
bool minimumAboveMaximum(const QVariant &minimum, const QVariant &maximum, int kind)
{
    switch (kind) {
    case VerifyValueReal:
        return minimum.toDouble() > maximum.toDouble();
    case VerifyValueDate:
        return minimum.toDate() > maximum.toDate();
    default:
        return minimum.toInt() > maximum.toInt();
    }
}

// The column rules offered for the type, as a mask of rule ids (all below 64).
quint64 offeredRuleMask(int columnType)
{
    quint64 mask = 0;
    // Rules 9 and 10, for instance, set the bits 512 and 1024 and give the mask 1536.
    for (int id : columnRulesForType(columnType))
        mask |= quint64(1) << id;
    return mask;
}

// The range test must come before the shift, because shifting a 64-bit number by a negative count
// or by 64 and more is undefined. An id outside 0 to 63 therefore counts as not offered.
bool isOffered(quint64 mask, int ruleId)
{
    return ruleId >= 0 && ruleId < 64 && (mask & (quint64(1) << ruleId));
}

// Reads the type from the column's type row rather than from its editor, so it also works for
// columns out of view. A column row without a type row counts as text.
int columnTypeOf(const QTreeWidgetItem *columnRow)
{
    for (int i = 0; i < columnRow->childCount(); ++i) {
        const QTreeWidgetItem *child = columnRow->child(i);
        if (child->type() == VerifyRulesWidget::ColumnTypeRow)
            return child->data(ValueColumn, ValueRole).toInt();
    }
    return VerifyTextColumn;
}

// A row whose name and tool tips come from its rule, so that tens of thousands of
// rows do not each hold copies of them.
class RuleTreeItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    QVariant data(int column, int role) const override
    {
        if (role == Qt::DisplayRole && column == 0 && isRuleRow(this)) {
            // ruleIdOf() calls data() again, but with IdRole, which falls through to the base
            // class, so this does not recurse endlessly.
            const int id = ruleIdOf(this);
            return type() == VerifyRulesWidget::DatasetRuleRow ? datasetRuleName(id, true) : columnRuleName(id, true);
        }
        if (role == Qt::ToolTipRole) {
            if (isRuleRow(this))
                return column == SeverityColumn ? severityToolTip() : helpTextOf(this);
            if (type() == VerifyRulesWidget::ColumnTypeRow && column == 0)
                return QStringLiteral("Set the column type to change the verification rules available.");
        }
        return QTreeWidgetItem::data(column, role);
    }
};

void addRuleRow(QTreeWidgetItem *parent, int type, const VerifyRule &rule)
{
    auto *row = new RuleTreeItem(parent, type);
    const int id = rule.ruleId;
    // These flags replace the defaults, so rows can be checked but neither selected nor edited in
    // place; values are changed through the editors laid over them.
    row->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    row->setCheckState(0, rule.enabled ? Qt::Checked : Qt::Unchecked);
    // The id has to be stored before the value, because valueKindOf() below reads it back from the
    // row to decide how to convert the value.
    row->setData(0, IdRole, id);
    const QVariant value = editorValue(valueKindOf(row), rule.value);
    if (value.isValid())
        row->setData(ValueColumn, ValueRole, value);
    // Kept within the known severities because the number serves directly as the index of the
    // severity choice.
    row->setData(SeverityColumn, SeverityRole, qBound(int(VerifyInformation), rule.severity, int(VerifyError)));
}

// A hidden rule is written as disabled even if its box is checked. The row itself keeps the check,
// so a rule hidden by a change of type is active again once the type offers it.
QVariant ruleVariant(const QTreeWidgetItem *row)
{
    const bool enabled = isChecked(row) && !row->isHidden();
    return QVariantList{ruleIdOf(row), row->data(ValueColumn, ValueRole),
                        row->data(SeverityColumn, SeverityRole).toInt(), enabled};
}

// The combo box has no parent yet; takeEditor() hands it to the viewport. The current index is set
// before a slot is connected, so it is not reported as a choice by the user.
QComboBox *newChoice(const QStringList &entries, int current)
{
    auto *combo = new QComboBox;
    combo->setAttribute(Qt::WA_MacSmallSize);
    installWheelFilter(combo);
    combo->addItems(entries);
    combo->setCurrentIndex(current);
    return combo;
}

} // namespace

VerifyRulesWidget::VerifyRulesWidget(QWidget *parent) : QTreeWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setColumnCount(3);
    setHeaderLabels({QStringLiteral("Verify"), QStringLiteral("Value"), QStringLiteral("Severity")});
    // The first and last columns fit their contents (fitColumnWidths), the values
    // take the rest.
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    header()->setSectionResizeMode(ValueColumn, QHeaderView::Stretch);
    header()->setSectionResizeMode(SeverityColumn, QHeaderView::Interactive);
    header()->setStretchLastSection(false);
    // Also the lower limit that fitColumnWidths() uses for the name and severity columns.
    header()->setMinimumSectionSize(140);
    // Every row is equally high (the style sheet's item height), which spares the
    // view measuring tens of thousands of rows.
    setUniformRowHeights(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    // itemChanged comes for changes made by code as well as for clicks, so code that changes a row
    // without meaning a user's edit has to block this widget's signals.
    connect(this, &QTreeWidget::itemChanged, this, &VerifyRulesWidget::onItemChanged);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &VerifyRulesWidget::onScrollChanged);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &VerifyRulesWidget::onScrollChanged);
    // Both objects are watched because mouse events go to the viewport, while keys and focus go to
    // the tree.
    installEventFilter(this);
    viewport()->installEventFilter(this);
}

VerifyRulesWidget::~VerifyRulesWidget() = default;

// Replaces all the rows. The names and examples belong to the references by position; a list that
// is too short gives empty text for the remaining columns.
void VerifyRulesWidget::setRules(const QList<ColumnRef> &columnRefs, const QStringList &columnNames,
                                 const QStringList &columnExamples, const VerifyRules &rules)
{
    WaitCursor wait;
    UpdateBlocker blocker(this);
    // Loading is not an edit: with signals blocked, onItemChanged() does not run. That is why
    // m_checkedRows, the suffixes and the colours are brought up to date by hand further down.
    const QSignalBlocker signalBlocker(this);
    clearRows();

    // columnRules() gives a column without a list every rule with its default. A
    // stored list may name only some rules: the column still offers the others,
    // unchecked with their defaults, after the stored ones.
    VerifyRules shown = rules;
    const QList<VerifyRule> defaultRules = VerifyRules().columnRules(ColumnRef());

    // The rows are made before they join the tree, so that the model reports the two
    // branches once instead of every row.
    auto *datasetRoot = new RuleTreeItem(DatasetRootRow);
    datasetRoot->setData(0, BaseTextRole, QStringLiteral("Dataset"));
    datasetRoot->setToolTip(0, QStringLiteral("Rules that apply to the whole dataset"));
    for (const VerifyRule &rule : shown.datasetRules())
        addRuleRow(datasetRoot, DatasetRuleRow, rule);

    auto *columnsRoot = new RuleTreeItem(ColumnsRootRow);
    columnsRoot->setText(0, QStringLiteral("Columns [%1]").arg(columnRefs.size()));
    columnsRoot->setToolTip(0, QStringLiteral("Rules that apply per column"));
    for (int i = 0; i < columnRefs.size(); ++i) {
        const ColumnRef &ref = columnRefs.at(i);
        auto *columnRow = new RuleTreeItem(columnsRoot, ColumnRow);
        // Name and example go in with a single arg() call, so that a column name holding something
        // like "%3" is not taken for a place marker.
        const QString text =
            QStringLiteral("Column %1: %2 %3").arg(i + 1).arg(columnNames.value(i), columnExamples.value(i));
        columnRow->setText(0, text);
        columnRow->setData(0, BaseTextRole, text);
        columnRow->setData(0, IdRole, ref.toVariant());
        // markChanged() uses this position as the index into m_columnChanged, so it has to equal
        // the row's place under the columns root.
        columnRow->setData(0, ColumnIndexRole, i);
        columnRow->setFlags(Qt::ItemIsEnabled);

        auto *typeRow = new RuleTreeItem(columnRow, ColumnTypeRow);
        typeRow->setText(0, QStringLiteral("Column type:"));
        typeRow->setData(0, IdRole, ref.toVariant());
        typeRow->setFlags(Qt::ItemIsEnabled);
        const int type = shown.columnType(ref);
        // A type outside 0 to 4 becomes 0, since the number later selects an entry of the type
        // choice.
        typeRow->setData(ValueColumn, ValueRole, type >= 0 && type < VerifyColumnTypeCount ? type : 0);

        // Bit n is set once rule n has a row, and the defaults then fill in the rules whose bit is
        // clear. If the list names rules 1 and 3, the mask is 10 and the default for rule 2 is
        // still added.
        quint64 listed = 0;
        for (const VerifyRule &rule : shown.columnRules(ref)) {
            addRuleRow(columnRow, ColumnRuleRow, rule);
            if (rule.ruleId >= 0 && rule.ruleId < 64)
                listed |= quint64(1) << rule.ruleId;
        }
        for (const VerifyRule &rule : defaultRules) {
            if (!(listed & (quint64(1) << rule.ruleId)))
                addRuleRow(columnRow, ColumnRuleRow, rule);
        }
    }

    addTopLevelItems({datasetRoot, columnsRoot});
    // The tree owns both branches from here on; the two members merely point into it and are reset
    // by clearRows().
    m_datasetRoot = datasetRoot;
    m_columnsRoot = columnsRoot;
    // Spans first: each one lays the rows out again when a layout is pending.
    datasetRoot->setFirstColumnSpanned(true);
    columnsRoot->setFirstColumnSpanned(true);
    const int columnCount = columnsRoot->childCount();
    for (int i = 0; i < columnCount; ++i)
        columnsRoot->child(i)->setFirstColumnSpanned(true);
    expandAll();
    // With a layout pending, the view skips the work of each row's change below.
    scheduleDelayedItemsLayout();
    // Possible only now that the rows are in the tree, as a row outside it has no index to
    // measure.
    fitColumnWidths();

    for (int i = 0; i < columnCount; ++i) {
        QTreeWidgetItem *columnRow = columnsRoot->child(i);
        // Hiding comes before the suffix, which counts only checked rules that are shown.
        hideRulesNotOffered(columnRow, true);
        updateActiveSuffix(columnRow);
        updateMinMaxColours(columnRow);
    }
    updateActiveSuffix(datasetRoot);
    updateMinMaxColours(datasetRoot);

    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        // Checked rules that are hidden enter the set too; updateNothingChecked() looks at their
        // visibility itself.
        if (isRuleRow(*it) && isChecked(*it))
            m_checkedRows.insert(*it);
    }
    m_columnValues.fill(QVariant(), columnCount);
    // With every column marked as changed, the first call of rulesVariant() builds all the column
    // values.
    m_columnChanged.fill(true, columnCount);
    updateNothingChecked();
}

VerifyRules VerifyRulesWidget::rules() const
{
    WaitCursor wait;
    return verifyRulesFromVariant(rulesVariant());
}

// Dataset rules are read from their rows at each call, column rules only where m_columnChanged is
// set. After one edit in a table of 1000 columns, one column is rebuilt and 999 come from
// m_columnValues. Code that alters a column's rows must therefore call markChanged(), or the old
// value is returned.
QVariant VerifyRulesWidget::rulesVariant() const
{
    // Before setRules() there are no rows, and the result is the variant of a default set of
    // rules.
    if (!m_datasetRoot)
        return verifyRulesToVariant(VerifyRules());
    QVariantList datasetRules;
    for (int i = 0; i < m_datasetRoot->childCount(); ++i)
        datasetRules.append(ruleVariant(m_datasetRoot->child(i)));
    QVariantList columns;
    columns.reserve(m_columnValues.size());
    for (int i = 0; i < m_columnValues.size(); ++i) {
        if (m_columnChanged.at(i)) {
            m_columnValues[i] = columnVariant(m_columnsRoot->child(i));
            m_columnChanged[i] = false;
        }
        columns.append(m_columnValues.at(i));
    }
    return QVariantList{QVariant(datasetRules), QVariant(columns)};
}

// Hidden rules are written as well, as disabled ones, so their values and severities are kept. The
// order of reference, type and rules is part of the format passed to verifyRulesFromVariant().
QVariant VerifyRulesWidget::columnVariant(QTreeWidgetItem *columnRow) const
{
    int type = VerifyTextColumn;
    QVariantList rules;
    rules.reserve(columnRow->childCount());
    for (int i = 0; i < columnRow->childCount(); ++i) {
        const QTreeWidgetItem *child = columnRow->child(i);
        if (child->type() == ColumnTypeRow)
            type = child->data(ValueColumn, ValueRole).toInt();
        else if (child->type() == ColumnRuleRow)
            rules.append(ruleVariant(child));
    }
    return QVariantList{columnRow->data(0, IdRole), type, QVariant(rules)};
}

void VerifyRulesWidget::collapseToColumns()
{
    WaitCursor wait;
    UpdateBlocker blocker(this);
    // This closes the columns branch too, so it is opened again below to show the column rows.
    collapseAll();
    if (m_columnsRoot)
        m_columnsRoot->setExpanded(true);
}

void VerifyRulesWidget::uncheckAll()
{
    WaitCursor wait;
    UpdateBlocker blocker(this);
    // One change for the whole action: the rows are unchecked here, not one by one
    // through onItemChanged().
    const QList<QTreeWidgetItem *> checked = m_checkedRows.values();
    // Collected so that a parent's suffix and colours are worked out once, however many of its
    // rules were checked.
    QSet<QTreeWidgetItem *> parents;
    if (!checked.isEmpty())
        scheduleDelayedItemsLayout(); // spares the view the work of each row's change
    {
        // Blocked for the loop alone: the signals emitted at the end come from this same object
        // and have to get through.
        const QSignalBlocker signalBlocker(this);
        // Runs over a copy, because the loop takes rows out of m_checkedRows.
        for (QTreeWidgetItem *row : checked) {
            row->setCheckState(0, Qt::Unchecked);
            m_checkedRows.remove(row);
            setRowEditorsEnabled(row, false);
            // Brings back the rules that were hidden because this one was checked.
            if (row->type() == ColumnRuleRow)
                applyExclusions(row, false);
            parents.insert(row->parent());
            markChanged(row);
        }
    }
    for (QTreeWidgetItem *parentRow : qAsConst(parents)) {
        updateActiveSuffix(parentRow);
        updateMinMaxColours(parentRow);
    }
    updateNothingChecked();
    if (!checked.isEmpty()) {
        emit numCheckedChanged(checkedCount());
        emit contentChanged();
    }
}

// Walks up the parents of the active popup; the walk crosses from the popup's window into the
// tree, so the open list of an editor in the viewport leads to this widget.
bool VerifyRulesWidget::isPopupVisible() const
{
    // The list of a choice is a window of its own whose parent is the choice.
    for (const QWidget *w = QApplication::activePopupWidget(); w; w = w->parentWidget()) {
        if (w == this)
            return true;
    }
    return false;
}

// Asks for the height of all the open rows, so that a pane around the tree can do the scrolling.
QSize VerifyRulesWidget::sizeHint() const
{
    QSize hint = QTreeWidget::sizeHint();
    // Without rows there is nothing to measure, and at least 500 pixels are asked for.
    if (!m_columnsRoot) {
        hint.setHeight(qMax(hint.height(), 500));
        return hint;
    }
    QTreeWidgetItem *last = m_columnsRoot;
    // Goes down to the lowest row on show: the last child that is not hidden, then its last such
    // child, until a row is closed or has none to show.
    while (last->isExpanded()) {
        QTreeWidgetItem *shown = nullptr;
        for (int i = last->childCount() - 1; i >= 0 && !shown; --i) {
            if (!last->child(i)->isHidden())
                shown = last->child(i);
        }
        if (!shown)
            break;
        last = shown;
    }
    // The rows' height and whatever surrounds the viewport: header, frame, a
    // horizontal scroll bar.
    const int rowsHeight = visualItemRect(last).bottom() + 1 + verticalOffset();
    hint.setHeight(qMax(hint.height(), rowsHeight + height() - viewport()->height()));
    return hint;
}

// The full height is also the minimum, so a layout cannot squeeze the tree to less than its open
// rows. Much of the viewport may then lie outside the pane, which is why visibleViewportRect()
// checks the parents.
QSize VerifyRulesWidget::minimumSizeHint() const
{
    // Its width stays the tree's own: in a pane narrower than its columns the tree
    // scrolls across by itself, rather than the whole form with the pane.
    return QSize(QTreeWidget::minimumSizeHint().width(), sizeHint().height());
}

void VerifyRulesWidget::onColumnTypeChange()
{
    QTreeWidgetItem *typeRow = rowOfSender();
    auto *choice = qobject_cast<QComboBox *>(sender());
    if (!typeRow || !choice)
        return;
    WaitCursor wait;
    UpdateBlocker blocker(this);
    {
        const QSignalBlocker signalBlocker(this);
        // A combo box without a current entry reports -1, which is stored as 0.
        typeRow->setData(ValueColumn, ValueRole, qMax(choice->currentIndex(), 0));
    }
    QTreeWidgetItem *columnRow = typeRow->parent();
    // The new type must be in the type row by now, since hideRulesNotOffered() reads it from
    // there. The suffix and the warning frame depend in turn on which rules are hidden.
    hideRulesNotOffered(columnRow, false);
    updateActiveSuffix(columnRow);
    updateNothingChecked();
    updateMinMaxColours(columnRow);
    markChanged(columnRow);
    emit contentChanged();
}

void VerifyRulesWidget::onItemChanged(QTreeWidgetItem *item, int column)
{
    if (column == 0 && (item->flags() & Qt::ItemIsUserCheckable) && isRuleRow(item)) {
        const bool checked = isChecked(item);
        // itemChanged also arrives for changes other than the check state. Comparing with
        // m_checkedRows lets the work below run only when the box has really been switched.
        if (checked != m_checkedRows.contains(item)) {
            WaitCursor wait;
            // Exclusions come first because they may uncheck other rules of the column; the
            // suffix, the frame and the colours below then see the final state.
            if (item->type() == ColumnRuleRow)
                applyExclusions(item, checked);
            if (checked)
                m_checkedRows.insert(item);
            else
                m_checkedRows.remove(item);
            setRowEditorsEnabled(item, checked);
            updateActiveSuffix(item->parent());
            updateNothingChecked();
            updateMinMaxColours(item->parent());
            markChanged(item);
            emit contentChanged();
        }
        emit numCheckedChanged(checkedCount());
    }
}

void VerifyRulesWidget::onRuleValueChanged()
{
    QTreeWidgetItem *row = rowOfSender();
    if (!row)
        return;
    QVariant value;
    // The editor's class gives the type of the stored value, string, double, int or date, the same
    // types that editorValue() stores when the rows are built.
    if (const auto *line = qobject_cast<QLineEdit *>(sender()))
        value = line->text();
    else if (const auto *real = qobject_cast<QDoubleSpinBox *>(sender()))
        value = real->value();
    else if (const auto *whole = qobject_cast<QSpinBox *>(sender()))
        value = whole->value();
    else if (const auto *date = qobject_cast<QDateEdit *>(sender()))
        value = date->date();
    {
        // Keeps itemChanged from going out for this write; contentChanged() below reports the edit
        // once.
        const QSignalBlocker signalBlocker(this);
        row->setData(ValueColumn, ValueRole, value);
    }
    updateMinMaxColours(row->parent());
    markChanged(row);
    emit contentChanged();
}

// Severity affects neither the suffix nor the minimum and maximum colours, so marking the column
// is enough here.
void VerifyRulesWidget::onFailComboChanged()
{
    QTreeWidgetItem *row = rowOfSender();
    auto *choice = qobject_cast<QComboBox *>(sender());
    if (!row || !choice)
        return;
    {
        const QSignalBlocker signalBlocker(this);
        row->setData(SeverityColumn, SeverityRole, qMax(choice->currentIndex(), 0));
    }
    markChanged(row);
    emit contentChanged();
}

void VerifyRulesWidget::onScrollChanged()
{
    // The warning frame stays at the viewport's edge, while scrolling shifts the pixels already
    // painted, so the whole viewport has to be drawn again.
    if (m_nothingChecked)
        viewport()->update();
    updateRowWidgets();
}

bool VerifyRulesWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this || watched == viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::FocusIn:
            emit userInteraction();
            break;
        default:
            break;
        }
    }
    // The filter only reports the event and passes it on, so the tree still handles it as usual.
    return QTreeWidget::eventFilter(watched, event);
}

void VerifyRulesWidget::paintEvent(QPaintEvent *event)
{
    // Tells updateGeometries(), which the base class may reach from inside this call, to put off
    // making editors until the painting is over.
    m_painting = true;
    QTreeWidget::paintEvent(event);
    m_painting = false;
    // Drawn after the rows, so that the frame lies on top of them.
    if (isEnabled() && m_nothingChecked)
        drawWarningFrame(viewport(), viewport()->rect().adjusted(1, 1, -2, -2));

    // A pane around the tree may have scrolled it into view: rows painted without
    // their editors get them right after.
    if (m_rowWidgetsPending)
        return;
    const QRect area = event->rect();
    for (QTreeWidgetItem *row = itemAt(QPoint(0, qMax(area.top(), 0))); row; row = itemBelow(row)) {
        if (visualItemRect(row).top() > area.bottom())
            break;
        // One row without editors is reason enough to stop looking, since updateRowWidgets() goes
        // through the whole visible area.
        if (needsWidgets(row) && !m_rowEditors.contains(row)) {
            scheduleRowWidgets();
            break;
        }
    }
}

void VerifyRulesWidget::showEvent(QShowEvent *event)
{
    QTreeWidget::showEvent(event);
    // While the tree was hidden, visibleViewportRect() was empty and no editors were made, so they
    // have to be requested now.
    scheduleRowWidgets();
}

void VerifyRulesWidget::resizeEvent(QResizeEvent *event)
{
    QTreeWidget::resizeEvent(event);
    scheduleRowWidgets();
}

void VerifyRulesWidget::changeEvent(QEvent *event)
{
    QTreeWidget::changeEvent(event);
    // Both changes alter how wide the rule names and the severity choice are.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        fitColumnWidths();
}

void VerifyRulesWidget::fitColumnWidths()
{
    // Measured once per build rather than by the header at every layout, which would
    // read hundreds of rows each time: the names repeat from column to column, so
    // one row of each rule tells the width.
    if (!m_datasetRoot)
        return;
    // A cell's size hint leaves out the indentation, which is added per level. With a hint of 150,
    // an indentation of 20 and decorated roots, a rule on level 2 needs 150 + 20 * 3 = 210 pixels.
    const int decoration = rootIsDecorated() ? 1 : 0;
    int nameWidth = 0;
    const auto measureOnce = [&](QTreeWidgetItem *row, int level, int id, quint64 &measured) {
        // An id outside 0 to 63 has no bit to remember it by, so such a row is measured each time
        // it is met.
        const quint64 bit = id >= 0 && id < 64 ? quint64(1) << id : 0;
        if (measured & bit)
            return;
        measured |= bit;
        const int hint = sizeHintForIndex(indexFromItem(row, 0)).width();
        nameWidth = qMax(nameWidth, hint + indentation() * (level + decoration));
    };
    quint64 datasetRules = 0;
    quint64 columnRules = 0;
    quint64 typeRow = 0;
    for (int i = 0; i < m_datasetRoot->childCount(); ++i)
        measureOnce(m_datasetRoot->child(i), 1, ruleIdOf(m_datasetRoot->child(i)), datasetRules);
    for (int c = 0; c < m_columnsRoot->childCount(); ++c) {
        QTreeWidgetItem *columnRow = m_columnsRoot->child(c);
        // Hidden rules are measured as well, so the width still fits after a column's type
        // changes.
        for (int i = 0; i < columnRow->childCount(); ++i) {
            QTreeWidgetItem *row = columnRow->child(i);
            if (row->type() == ColumnTypeRow)
                measureOnce(row, 2, 0, typeRow);
            else
                measureOnce(row, 2, ruleIdOf(row), columnRules);
        }
    }
    header()->resizeSection(0, qMax(nameWidth, header()->minimumSectionSize()));

    // Borrowed from the pool just for its width and put back without being tied to a row.
    auto *severity = static_cast<QComboBox *>(takeEditor(SeverityChoiceField));
    header()->resizeSection(SeverityColumn, qMax(severity->sizeHint().width(), header()->minimumSectionSize()));
    m_spareEditors[SeverityChoiceField].append(severity);
}

void VerifyRulesWidget::clearRows()
{
    // Has to come before clear(): removeRowWidgets() reads a row's type and rule id to find the
    // right pool, and clear() deletes the rows.
    removeAllRowWidgets();
    clear();
    m_checkedRows.clear();
    m_datasetRoot = nullptr;
    m_columnsRoot = nullptr;
    m_columnValues.clear();
    m_columnChanged.clear();
}

// allShown promises that no rule row is hidden yet, as in a fresh tree, so only the rows to hide
// are touched. Otherwise a row is touched when its state differs. Check marks stay as they are.
void VerifyRulesWidget::hideRulesNotOffered(QTreeWidgetItem *columnRow, bool allShown)
{
    const quint64 offered = offeredRuleMask(columnTypeOf(columnRow));
    for (int i = 0; i < columnRow->childCount(); ++i) {
        QTreeWidgetItem *child = columnRow->child(i);
        if (child->type() != ColumnRuleRow)
            continue;
        const bool hide = !isOffered(offered, ruleIdOf(child));
        if (allShown ? hide : child->isHidden() != hide) {
            child->setHidden(hide);
            // An editor is a child of the viewport, not of the row, so it would otherwise stay on
            // screen where the row had been.
            if (hide)
                removeRowWidgets(child);
        }
    }
}

// Checking a rule unchecks and hides those that exclude it. Unchecking shows them again as far as
// the column's type offers them, but does not restore their check marks.
void VerifyRulesWidget::applyExclusions(QTreeWidgetItem *ruleRow, bool checked)
{
    WaitCursor wait;
    UpdateBlocker blocker(this);
    const QList<int> excluded = exclusiveColumnRules(ruleIdOf(ruleRow));
    if (excluded.isEmpty())
        return;
    QTreeWidgetItem *columnRow = ruleRow->parent();
    const quint64 offered = offeredRuleMask(columnTypeOf(columnRow));
    for (int i = 0; i < columnRow->childCount(); ++i) {
        QTreeWidgetItem *other = columnRow->child(i);
        if (other == ruleRow || other->type() != ColumnRuleRow || !excluded.contains(ruleIdOf(other)))
            continue;
        if (checked) {
            if (isChecked(other)) {
                // With the signal blocked, onItemChanged() does not run for the other row, so its
                // editors and its place in m_checkedRows are updated here.
                const QSignalBlocker signalBlocker(this);
                other->setCheckState(0, Qt::Unchecked);
                setRowEditorsEnabled(other, false);
                m_checkedRows.remove(other);
            }
            other->setHidden(true);
            removeRowWidgets(other);
        } else if (other->isHidden() && isOffered(offered, ruleIdOf(other))) {
            other->setHidden(false);
        }
    }
}

// A row without editors needs nothing now: createRowWidgets() reads the check state when the row
// comes into view.
void VerifyRulesWidget::setRowEditorsEnabled(QTreeWidgetItem *row, bool enabled)
{
    const auto it = m_rowEditors.constFind(row);
    if (it == m_rowEditors.constEnd())
        return;
    for (QWidget *editor : {it->value, it->severity}) {
        if (editor)
            editor->setEnabled(enabled);
    }
}

void VerifyRulesWidget::updateActiveSuffix(QTreeWidgetItem *parentRow)
{
    int active = 0;
    for (int i = 0; i < parentRow->childCount(); ++i) {
        const QTreeWidgetItem *child = parentRow->child(i);
        if (isRuleRow(child) && isChecked(child) && !child->isHidden())
            ++active;
    }
    // Built from the stored base text, not from the text on show, so that suffixes do not pile up.
    // One active rule gives " [1 rule active]", none gives " [0 rules active]".
    const QString text = parentRow->data(0, BaseTextRole).toString()
        + QStringLiteral(" [%1 %2 active]").arg(active).arg(active == 1 ? QStringLiteral("rule") : QStringLiteral("rules"));
    const QSignalBlocker signalBlocker(this);
    parentRow->setText(0, text);
    if (active > 0) {
        QFont bold = font();
        bold.setWeight(QFont::Bold);
        parentRow->setFont(0, bold);
    } else if (parentRow->data(0, Qt::FontRole).isValid()) {
        // An invalid variant removes the bold font, so the row follows the view's font again.
        parentRow->setData(0, Qt::FontRole, QVariant());
    }
}

// Checked rules that are hidden do not count, in line with ruleVariant(), which writes them as
// disabled.
void VerifyRulesWidget::updateNothingChecked()
{
    bool nothing = true;
    for (const QTreeWidgetItem *row : qAsConst(m_checkedRows)) {
        if (!row->isHidden()) {
            nothing = false;
            break;
        }
    }
    // The frame is drawn by paintEvent() from this flag, so a repaint is needed only when the flag
    // flips.
    if (nothing != m_nothingChecked) {
        m_nothingChecked = nothing;
        viewport()->update();
    }
}

void VerifyRulesWidget::updateMinMaxColours(QTreeWidgetItem *parentRow)
{
    // Pairs of a minimum and a maximum rule; a later row of the same rule wins.
    static const int datasetPairs[][2] = {{1, 2}, {3, 4}};
    static const int columnPairs[][2] = {{9, 10}, {11, 12}, {13, 14}, {15, 16}};
    QHash<int, QTreeWidgetItem *> byId;
    for (int i = 0; i < parentRow->childCount(); ++i) {
        QTreeWidgetItem *child = parentRow->child(i);
        if (!isRuleRow(child))
            continue;
        const int id = ruleIdOf(child);
        // These are the ids that occur in the pairs above; other rules cannot be marked.
        if (child->type() == DatasetRuleRow ? (id >= 1 && id <= 4) : (id >= 9 && id <= 16))
            byId.insert(id, child);
    }
    const auto mark = [this, &byId](int minimumId, int maximumId) {
        QTreeWidgetItem *minimum = byId.value(minimumId);
        QTreeWidgetItem *maximum = byId.value(maximumId);
        if (!minimum || !maximum)
            return;
        // Both rules must be checked: a minimum of 10 with a maximum of 5 marks both rows, and
        // unchecking either one clears both.
        const bool wrong = isChecked(minimum) && isChecked(maximum)
            && minimumAboveMaximum(minimum->data(ValueColumn, ValueRole), maximum->data(ValueColumn, ValueRole),
                                   valueKindOf(minimum));
        const QSignalBlocker signalBlocker(this);
        for (QTreeWidgetItem *row : {minimum, maximum}) {
            // A valid foreground means the row is marked now, so the item is written only when
            // that has to change.
            if (row->data(0, Qt::ForegroundRole).isValid() != wrong)
                row->setData(0, Qt::ForegroundRole, wrong ? QVariant(QBrush(warningColor())) : QVariant());
        }
    };
    if (parentRow == m_datasetRoot) {
        for (const auto &pair : datasetPairs)
            mark(pair[0], pair[1]);
    } else {
        for (const auto &pair : columnPairs)
            mark(pair[0], pair[1]);
    }
}

// Takes a column row or a row inside one. From a dataset rule the climb ends at null and nothing
// is marked, as dataset rules are not cached.
void VerifyRulesWidget::markChanged(QTreeWidgetItem *row)
{
    while (row && row->type() != ColumnRow)
        row = row->parent();
    if (row)
        m_columnChanged[row->data(0, ColumnIndexRole).toInt()] = true;
}

void VerifyRulesWidget::updateGeometries()
{
    QTreeWidget::updateGeometries();
    // sizeHint() follows the rows, so the layout around the tree must hear of it when rows open,
    // close, hide or show.
    updateGeometry();
    // A paint event may lay the rows out; editors are not made while painting.
    if (m_painting)
        scheduleRowWidgets();
    else
        updateRowWidgets();
}

// The base class places only the editors it made itself; those in m_rowEditors have to be moved
// here.
void VerifyRulesWidget::updateEditorGeometries()
{
    QTreeWidget::updateEditorGeometries();
    placeRowWidgets();
}

// Cuts the viewport by each parent up to the window, in viewport coordinates. A viewport 2000
// pixels high in a pane that shows 400 of them from 600 on gives a top of 600 and a height of 400.
// The result is empty if the tree is hidden or scrolled out of sight.
QRect VerifyRulesWidget::visibleViewportRect() const
{
    if (!isVisible())
        return QRect();
    QRect area = viewport()->rect();
    for (const QWidget *w = viewport()->parentWidget(); w; w = w->parentWidget()) {
        area &= QRect(viewport()->mapFrom(w, QPoint(0, 0)), w->size());
        if (w->isWindow())
            break;
    }
    return area;
}

// Requests made before control returns to the event loop end in one update. The delay also lets a
// paint or layout in progress finish first.
void VerifyRulesWidget::scheduleRowWidgets()
{
    if (m_rowWidgetsPending)
        return;
    m_rowWidgetsPending = true;
    QTimer::singleShot(0, this, &VerifyRulesWidget::updateRowWidgets);
}

void VerifyRulesWidget::updateRowWidgets()
{
    // Cleared before the early return, since otherwise no later request could start the timer
    // again.
    m_rowWidgetsPending = false;
    QRect area = visibleViewportRect();
    if (area.isEmpty())
        return;
    // Half a view more on either side, so that scrolling finds the next rows ready.
    const int margin = area.height() / 2;
    // If 400 pixels are visible, rows up to 200 pixels above and below are served too.
    area.adjust(0, -margin, 0, margin);
    QSet<QTreeWidgetItem *> wanted;
    // The search starts no higher than the viewport's top edge, so the margin above matters where
    // a pane cuts the viewport off.
    for (QTreeWidgetItem *row = itemAt(QPoint(0, qMax(area.top(), 0))); row; row = itemBelow(row)) {
        if (visualItemRect(row).top() > area.bottom())
            break;
        if (needsWidgets(row))
            wanted.insert(row);
    }

    // Rows that left the view give up their editors, unless the user is in one.
    const QWidget *focus = QApplication::focusWidget();
    const QWidget *popup = QApplication::activePopupWidget();
    // Focus may sit in a part of the editor, such as the line inside a spin box, and an open list
    // is a popup whose parent is the choice. Taking such an editor away would break off the user's
    // input.
    const auto inUse = [focus, popup](const RowEditors &editors) {
        for (const QWidget *editor : {editors.value, editors.severity}) {
            if (editor && ((focus && (focus == editor || editor->isAncestorOf(focus)))
                           || (popup && popup->parentWidget() == editor)))
                return true;
        }
        return false;
    };
    // The keys are copied because removeRowWidgets() changes the hash during the loop.
    const QList<QTreeWidgetItem *> existing = m_rowEditors.keys();
    for (QTreeWidgetItem *row : existing) {
        if (!wanted.contains(row) && !inUse(m_rowEditors.value(row)))
            removeRowWidgets(row);
    }
    // Runs after the removals, so that editors just given up can be used again for the new rows.
    for (QTreeWidgetItem *row : qAsConst(wanted)) {
        if (!m_rowEditors.contains(row))
            createRowWidgets(row);
    }
    placeRowWidgets();
}

void VerifyRulesWidget::createRowWidgets(QTreeWidgetItem *row)
{
    // Makes the entry at once. Its presence marks the row as served, even for a rule that has no
    // value editor.
    RowEditors &editors = m_rowEditors[row];
    const auto attach = [this, row](QWidget *editor) {
        m_rowOfWidget.insert(editor, row);
        editor->show();
        return editor;
    };
    if (row->type() == ColumnTypeRow) {
        auto *choice = static_cast<QComboBox *>(takeEditor(TypeChoiceField));
        // Refilling a reused editor is not an edit, so its signals are held back. The editor is
        // tied to the row by attach() only after it holds the row's value.
        const QSignalBlocker blocker(choice);
        choice->setCurrentIndex(row->data(ValueColumn, ValueRole).toInt());
        editors.value = attach(choice);
        return;
    }

    const bool checked = isChecked(row);
    const QVariant value = row->data(ValueColumn, ValueRole);
    const int valueKind = valueKindOf(row);
    const int fieldKind = fieldKindOf(valueKind);
    if (fieldKind != NoField) {
        QWidget *editor = takeEditor(fieldKind);
        const QSignalBlocker blocker(editor);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            line->setText(value.toString());
        } else if (auto *real = qobject_cast<QDoubleSpinBox *>(editor)) {
            real->setValue(value.toDouble());
        } else if (auto *whole = qobject_cast<QSpinBox *>(editor)) {
            const int maximum = std::numeric_limits<int>::max();
            // The range comes before the value, since a spin box forces its value into the current
            // range, and a spare one may still have the range of another kind of rule.
            whole->setRange(valueKind == VerifyValueCount ? 0 : -maximum, maximum);
            whole->setValue(value.toInt());
        } else if (auto *date = qobject_cast<QDateEdit *>(editor)) {
            date->setDate(value.toDate().isValid() ? value.toDate() : QDate(2000, 1, 1));
        }
        editor->setToolTip(helpTextOf(row));
        editor->setEnabled(checked);
        editors.value = attach(editor);
    }

    auto *severity = static_cast<QComboBox *>(takeEditor(SeverityChoiceField));
    const QSignalBlocker blocker(severity);
    severity->setCurrentIndex(row->data(SeverityColumn, SeverityRole).toInt());
    severity->setEnabled(checked);
    editors.severity = attach(severity);
}

// Returns a spare editor of the kind or builds one; either way it is hidden and a child of the
// viewport. Signals are connected once, when the editor is built: the slots look the row up
// through rowOfSender(), so an editor can pass from row to row.
QWidget *VerifyRulesWidget::takeEditor(int fieldKind)
{
    QVector<QWidget *> &spare = m_spareEditors[fieldKind];
    if (!spare.isEmpty())
        return spare.takeLast();

    QWidget *editor = nullptr;
    switch (fieldKind) {
    case TypeChoiceField: {
        QStringList names;
        for (int type = 0; type < VerifyColumnTypeCount; ++type)
            names.append(verifyColumnTypeName(type));
        QComboBox *choice = newChoice(names, 0);
        choice->setToolTip(columnTypeChoiceToolTip());
        connect(choice, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &VerifyRulesWidget::onColumnTypeChange);
        editor = choice;
        break;
    }
    case SeverityChoiceField: {
        // The names are listed in the order of the severity numbers, so that the index is the
        // severity.
        QComboBox *choice = newChoice({verifySeverityName(VerifyInformation), verifySeverityName(VerifyWarning),
                                       verifySeverityName(VerifyError)},
                                      VerifyWarning);
        choice->setObjectName(QStringLiteral("severity"));
        choice->setToolTip(severityToolTip());
        connect(choice, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &VerifyRulesWidget::onFailComboChanged);
        editor = choice;
        break;
    }
    case LineField: {
        auto *line = new HighlightEmptyLineEdit;
        // textEdited comes only from the user's typing, not from setText().
        connect(line, &QLineEdit::textEdited, this, &VerifyRulesWidget::onRuleValueChanged);
        editor = line;
        break;
    }
    case RealField: {
        auto *real = new QDoubleSpinBox;
        real->setDecimals(2);
        // Widens the default range of 0 to 99.99. lowest() is the most negative double, whereas
        // min() would be the smallest positive one.
        real->setRange(std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max());
        connect(real, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &VerifyRulesWidget::onRuleValueChanged);
        editor = real;
        break;
    }
    case WholeField: {
        // No range is set here, because it depends on the rule and is set by createRowWidgets().
        auto *whole = new QSpinBox;
        connect(whole, QOverload<int>::of(&QSpinBox::valueChanged), this, &VerifyRulesWidget::onRuleValueChanged);
        editor = whole;
        break;
    }
    default: {
        auto *date = new QDateEdit;
        connect(date, &QDateEdit::dateChanged, this, &VerifyRulesWidget::onRuleValueChanged);
        editor = date;
        break;
    }
    }
    editor->setAttribute(Qt::WA_MacSmallSize);
    // The choices already got their wheel filter in newChoice().
    if (qobject_cast<QAbstractSpinBox *>(editor))
        installWheelFilter(editor);
    // The viewport owns the editors from here on, spare ones included, and deletes them along with
    // itself.
    editor->setParent(viewport());
    // Shown only over its row: a child not hidden by name would show with the tree
    // when the tree is hidden now (the pane between the window and full size), at
    // the viewport's top left if it is only measuring its column.
    editor->hide();
    return editor;
}

// Column 0 gives null. Editors exist only for rows near the visible area, so callers must be ready
// for a row that has none.
QWidget *VerifyRulesWidget::rowEditor(QTreeWidgetItem *row, int column) const
{
    const RowEditors editors = m_rowEditors.value(row);
    return column == ValueColumn ? editors.value : column == SeverityColumn ? editors.severity : nullptr;
}

// visualRect() uses viewport coordinates, which are also those of the editors' parent, so the
// rectangles fit unchanged. They go stale at each scroll or new layout, after which this has to
// run again.
void VerifyRulesWidget::placeRowWidgets()
{
    for (auto it = m_rowEditors.constBegin(); it != m_rowEditors.constEnd(); ++it) {
        if (it->value)
            it->value->setGeometry(visualRect(indexFromItem(it.key(), ValueColumn)));
        if (it->severity)
            it->severity->setGeometry(visualRect(indexFromItem(it.key(), SeverityColumn)));
    }
}

void VerifyRulesWidget::removeRowWidgets(QTreeWidgetItem *row)
{
    const auto it = m_rowEditors.find(row);
    if (it == m_rowEditors.end())
        return;
    // Copied because erasing the entry ends the iterator's use.
    const RowEditors editors = it.value();
    m_rowEditors.erase(it);
    // Kept for the next rows that come into view: making editors costs more than
    // refilling them.
    const auto keep = [this](QWidget *editor, int fieldKind) {
        if (!editor)
            return;
        // Once untied, a spare editor leads rowOfSender() to null, so a signal from it changes no
        // row.
        m_rowOfWidget.remove(editor);
        editor->hide();
        m_spareEditors[fieldKind].append(editor);
    };
    if (row->type() == ColumnTypeRow) {
        keep(editors.value, TypeChoiceField);
        return;
    }
    // The pool is worked out again from the rule id, so the id must not change while the row has
    // editors. A rule without a value gives NoField, but its editor is null and keep() returns
    // before using that as an index.
    keep(editors.value, fieldKindOf(valueKindOf(row)));
    keep(editors.severity, SeverityChoiceField);
}

void VerifyRulesWidget::removeAllRowWidgets()
{
    // A copy of the keys, since each removal takes an entry out of the hash.
    const QList<QTreeWidgetItem *> rows = m_rowEditors.keys();
    for (QTreeWidgetItem *row : rows)
        removeRowWidgets(row);
}

// Meaningful only in a slot called by an editor's signal. For a sender not tied to a row the
// result is null, and the slots then return without a change.
QTreeWidgetItem *VerifyRulesWidget::rowOfSender() const
{
    return m_rowOfWidget.value(sender());
}
