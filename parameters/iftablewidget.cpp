/*
 * Shows an IfTable as grid rows and reads it back from them, so the rows themselves hold the
 * clauses being edited. What a row is sits in the type of its column 0 item, and the limits of a
 * clause are worked out from the THEN= rows when an action needs them. An action changes rows with
 * signals blocked, then corrects labels and selection, and emits itemSelectionChanged and
 * contentChanged itself once the blocker is gone. Inserting or removing rows makes earlier row
 * numbers and ranges stale, so the move actions compute the ranges again for each clause.
 */
#include "parameters/iftablewidget.h"

#include "core/ui/signalblockerlist.h"
#include "parameters/conditioncells.h"
#include "transforms/framework/iftable.h"
#include "widgets/lineeditwithinsertcontrolchars.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

namespace {

const QString variablesHint =
    QStringLiteral("\nYou can use column variables. e.g. $(1) to reference the first column value.");

const ConditionCells::ToolTips &clauseToolTips()
{
    static const ConditionCells::ToolTips tips{
        QStringLiteral("The column(s) to test."), QStringLiteral("The test operation."),
        QStringLiteral("The value you wish to test for (case and whitespace sensitive).") + variablesHint};
    return tips;
}

const ConditionCells::ToolTips &andToolTips()
{
    static const ConditionCells::ToolTips tips{
        QStringLiteral("The column(s) to test."), QStringLiteral("The test operation."),
        QStringLiteral("The value you wish to test for (whitespace sensitive).") + variablesHint};
    return tips;
}

} // namespace

// m_chooserNames is computed from m_columns, which works because the header declares m_columns
// first and members are constructed in that order.
IfTableWidget::IfTableWidget(QWidget *parent)
    : TableWidget(parent, true), m_chooserNames(ConditionCells::chooserNames(m_columns))
{
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setColumnCount(4);
    setHorizontalHeaderLabels(
        {QStringLiteral("Logic"), QStringLiteral("Column"), QStringLiteral("Op."), QStringLiteral("Value")});
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The operator column keeps a fixed width of about seven characters; columns 1 and 3 share the
    // space that is left.
    horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    horizontalHeader()->resizeSection(2, fontMetrics().boundingRect(QStringLiteral("xxxxxxx")).width() + 1);
    horizontalHeader()->setStretchLastSection(true);
}

// Only a clause start depends on its row: it reads IF at row 0 and ELSE IF below, so its text must
// be renewed when clauses move.
QString IfTableWidget::logicLabel(int kind, int row)
{
    switch (kind) {
    case IfRowClauseStart:
        return row == 0 ? QStringLiteral("IF") : QStringLiteral("ELSE IF");
    case IfRowAnd:
        return QStringLiteral("AND");
    case IfRowThen:
        return QStringLiteral("  THEN=");
    case IfRowElse:
        return QStringLiteral("  ELSE=");
    default:
        return QString();
    }
}

void IfTableWidget::setContents(const SourceColumns &columns, const IfTable &table)
{
    // The columns and chooser names must be set before any row is built, as insertConditionRow()
    // reads both.
    m_columns = columns;
    m_chooserNames = ConditionCells::chooserNames(columns);
    SignalBlockerList blocker(this);
    removeAllRows();
    // The ELSE= row goes in first and each clause is then inserted above it. With two conditions,
    // THEN= enters at row 0 and the conditions at 0 and 1, which leaves THEN= at 2 and ELSE= at 3,
    // where the next clause starts.
    insertResultRow(0, IfRowElse, table.elseResult);
    for (const IfClause &clause : table.clauses) {
        const int at = lastRow();
        insertResultRow(at, IfRowThen, clause.result);
        for (int k = 0; k < clause.conditions.size(); ++k)
            insertConditionRow(at + k, k == 0 ? IfRowClauseStart : IfRowAnd, clause.conditions.at(k));
    }
    updateLogicLabels();
    scrollToTop();
}

// Walks the rows once, collecting conditions until a THEN= row closes them into a clause. A
// condition that ConditionCells::read() refuses is left out, but its clause stays, if need be
// without conditions.
IfTable IfTableWidget::ifTable() const
{
    IfTable table;
    QList<Condition> pending;
    for (int row = 0; row < rowCount(); ++row) {
        const int kind = rowKind(row);
        if (kind == IfRowClauseStart || kind == IfRowAnd) {
            Condition condition;
            if (ConditionCells::read(this, row, 1, &condition))
                pending.append(condition);
        } else if (kind == IfRowThen || kind == IfRowElse) {
            const auto *field = qobject_cast<const QLineEdit *>(cellWidget(row, 1));
            const QString text = field ? field->text() : QString();
            if (kind == IfRowThen) {
                IfClause clause;
                clause.conditions = pending;
                clause.result = text;
                table.clauses.append(clause);
                pending.clear();
            } else {
                table.elseResult = text;
            }
        }
    }
    return table;
}

int IfTableWidget::rowKind(int row) const
{
    // An item's type is fixed when it is constructed, so a row keeps its kind for life and takes
    // it along when the item moves. A row without a label gives -1, which matches no IfRowKind.
    const QTableWidgetItem *label = item(row, 0);
    return label ? label->type() : -1;
}

// Each THEN= row ends a range and the next row starts another. Rows IF, AND, THEN=, THEN=, ELSE=
// give {0,2} and {3,3}; the ELSE= row belongs to none.
QList<IfTableWidget::Range> IfTableWidget::clauseRanges() const
{
    QList<Range> ranges;
    int first = 0;
    for (int row = 0; row < rowCount(); ++row) {
        if (rowKind(row) == IfRowThen) {
            ranges.append({first, row});
            first = row + 1;
        }
    }
    return ranges;
}

int IfTableWidget::clauseOf(const QList<Range> &ranges, int row) const
{
    for (int i = 0; i < ranges.size(); ++i) {
        if (row >= ranges.at(i).first && row <= ranges.at(i).last)
            return i;
    }
    return -1;
}

// True when the selection is not empty and each selected row is the first of its clause, so that
// whole clauses can move. The flags also demand a clause below or above each of them, which rules
// out the last or the first clause.
bool IfTableWidget::selectionIsClauseStarts(bool needFollowing, bool needPreceding) const
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return false;
    const QList<Range> ranges = clauseRanges();
    for (int row : rows) {
        const int clause = clauseOf(ranges, row);
        if (clause < 0 || ranges.at(clause).first != row)
            return false;
        if (needFollowing && clause + 1 >= ranges.size())
            return false;
        if (needPreceding && clause == 0)
            return false;
    }
    return true;
}

bool IfTableWidget::canAddAnd() const
{
    const QList<int> rows = selectedRows();
    return rows.size() == 1 && rowKind(rows.first()) != IfRowElse;
}

bool IfTableWidget::canDelete() const
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return false;
    return std::none_of(rows.cbegin(), rows.cend(), [this](int row) { return rowKind(row) == IfRowElse; });
}

bool IfTableWidget::canMoveUp() const
{
    return TableWidget::canMoveUp() && selectionIsClauseStarts(false, true);
}

bool IfTableWidget::canMoveDown() const
{
    return TableWidget::canMoveDown() && selectionIsClauseStarts(true, false);
}

bool IfTableWidget::isPopupVisible() const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (ConditionCells::isPopupVisible(this, row, 1))
            return true;
    }
    return false;
}

void IfTableWidget::insertLabelRow(int row, int kind)
{
    insertRow(row);
    auto *label = new QTableWidgetItem(logicLabel(kind, row), kind);
    // The table opens editors on all triggers, so the label has to refuse editing itself.
    label->setFlags(label->flags() & ~Qt::ItemIsEditable);
    setItem(row, 0, label);
}

void IfTableWidget::insertResultRow(int row, int kind, const QString &text)
{
    insertLabelRow(row, kind);
    // The result field covers columns 1 to 3; moveRow() must set this span again, because it
    // builds a new row.
    setSpan(row, 1, 1, 3);
    auto *field = new LineEditWithInsertControlChars(this);
    field->setAttribute(Qt::WA_MacSmallSize);
    field->setText(text);
    field->setToolTip((kind == IfRowThen ? QStringLiteral("The value set if this test is met.")
                                         : QStringLiteral("The value set if no tests are met."))
                      + variablesHint);
    setCellWidget(row, 1, field);
    // textEdited is not emitted by setText(), so filling the field does not count as a change of
    // content.
    connect(field, &QLineEdit::textEdited, this, &TableWidget::contentChanged);
}

void IfTableWidget::insertConditionRow(int row, int kind, const Condition &condition)
{
    insertLabelRow(row, kind);
    ConditionCells::set(this, row, 1, m_chooserNames, m_columns, condition, clauseToolTips());
}

void IfTableWidget::insertClause(const IfClause &clause, bool focus)
{
    // A grid that was never filled has no ELSE= row to insert above, so only the signals go out.
    if (rowCount() == 0) {
        emit itemSelectionChanged();
        emit contentChanged();
        return;
    }
    {
        SignalBlockerList blocker(this);
        // The new clause goes directly below the one holding the first selected row, or above
        // ELSE= when nothing or only the ELSE= row is selected. With a selection in rows 0 to 2 it
        // starts at row 3.
        int at = lastRow();
        const QList<int> selected = selectedRows();
        if (!selected.isEmpty()) {
            const QList<Range> ranges = clauseRanges();
            const int clauseIndex = clauseOf(ranges, selected.first());
            if (clauseIndex >= 0)
                at = ranges.at(clauseIndex).last + 1;
        }
        // THEN= is inserted first and each condition pushes it down by one, so at ends up as the
        // clause's first row, the one to focus.
        insertResultRow(at, IfRowThen, clause.result);
        for (int k = 0; k < clause.conditions.size(); ++k)
            insertConditionRow(at + k, k == 0 ? IfRowClauseStart : IfRowAnd, clause.conditions.at(k));
        updateLogicLabels();
        if (focus)
            focusRow(at);
    }
    emit itemSelectionChanged();
    emit contentChanged();
}

void IfTableWidget::onAddIf()
{
    insertClause(defaultIfClause(), true);
    updateGeometry();
}

void IfTableWidget::onAddAnd()
{
    const QList<int> selected = selectedRows();
    if (selected.size() != 1)
        return;
    {
        SignalBlockerList blocker(this);
        const QList<Range> ranges = clauseRanges();
        const int clauseIndex = clauseOf(ranges, selected.first());
        if (clauseIndex < 0)
            return;
        const Range clause = ranges.at(clauseIndex);
        // Inserting at the index of the THEN= row pushes that row down and makes the new condition
        // the last of its clause.
        const int at = clause.last;
        // A clause stored without conditions gets its first one as its IF.
        if (at == clause.first) {
            insertConditionRow(at, IfRowClauseStart, Condition());
        } else {
            insertLabelRow(at, IfRowAnd);
            ConditionCells::set(this, at, 1, m_chooserNames, m_columns, Condition(), andToolTips(), 1);
        }
        updateLogicLabels();
        focusRow(at);
    }
    emit itemSelectionChanged();
    emit contentChanged();
    updateGeometry();
}

void IfTableWidget::onUp()
{
    if (!canMoveUp())
        return;
    {
        SignalBlockerList blocker(this);
        QList<int> moved;
        // Going from the top down, a move only reorders rows above the next selected clause, so
        // its row number still holds. This needs selectedRows() in ascending order. With clauses
        // of three rows and 3 and 6 selected, 3 goes to 0 and then 6 to 3.
        for (int start : selectedRows()) {
            const QList<Range> ranges = clauseRanges();
            const int clauseIndex = clauseOf(ranges, start);
            const int target = ranges.at(clauseIndex - 1).first;
            moveClauseAbove(ranges.at(clauseIndex), target);
            moved.append(target);
        }
        updateLogicLabels();
        selectRows(moved);
    }
    emit itemSelectionChanged();
    emit contentChanged();
}

void IfTableWidget::onDown()
{
    if (!canMoveDown())
        return;
    {
        SignalBlockerList blocker(this);
        QList<int> moved;
        const QList<int> selected = selectedRows();
        // The mirror of onUp(): going from the bottom up keeps the remaining row numbers valid.
        for (int i = selected.size() - 1; i >= 0; --i) {
            const QList<Range> ranges = clauseRanges();
            const int clauseIndex = clauseOf(ranges, selected.at(i));
            const Range &clause = ranges.at(clauseIndex);
            const Range &next = ranges.at(clauseIndex + 1);
            // A clause goes down by lifting the next one above it, so rows only ever move upwards.
            // With the clause at 0 to 1 and the next at 2 to 4, the clause then starts at 0 + 4 -
            // 2 + 1 = 3.
            moveClauseAbove(next, clause.first);
            moved.append(clause.first + next.last - next.first + 1);
        }
        updateLogicLabels();
        selectRows(moved);
    }
    emit itemSelectionChanged();
    emit contentChanged();
}

void IfTableWidget::onDel()
{
    if (!canDelete())
        return;
    {
        SignalBlockerList blocker(this);
        const QList<int> selected = selectedRows();
        const QList<Range> ranges = clauseRanges();
        QList<int> rows;
        for (int row : selected) {
            // An AND row goes alone, while an IF, ELSE IF or THEN= row takes its whole clause with
            // it.
            if (rowKind(row) == IfRowAnd) {
                rows.append(row);
                continue;
            }
            const int clauseIndex = clauseOf(ranges, row);
            if (clauseIndex < 0)
                continue;
            for (int r = ranges.at(clauseIndex).first; r <= ranges.at(clauseIndex).last; ++r)
                rows.append(r);
        }
        // A selected AND inside a clause that is removed whole is listed twice: selecting rows 0
        // and 1 of clause 0 to 2 gives 0, 1, 2, 1. Without std::unique the second removal would
        // hit another row; removing from the bottom keeps the smaller indexes valid.
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        for (int i = rows.size() - 1; i >= 0; --i)
            removeRow(rows.at(i));
        updateLogicLabels();
        focusRow(std::min(selected.first(), lastRow()));
    }
    updateGeometry();
    emit itemSelectionChanged();
    emit contentChanged();
}

void IfTableWidget::keyPressEvent(QKeyEvent *event)
{
    // Insert adds a clause and Ctrl+Insert an AND. These keys and the delete keys end here even
    // when the action is not possible, so the base class does not see them.
    if (event->key() == Qt::Key_Insert) {
        if (!(event->modifiers() & Qt::ControlModifier))
            onAddIf();
        else if (canAddAnd())
            onAddAnd();
        return;
    }
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        if (canDelete())
            onDel();
        return;
    }
    TableWidget::keyPressEvent(event);
}

// Needs a target at or above the clause's first row. Each row lifted shifts only the rows between
// target and source, so the next source is still at clause.first + i.
void IfTableWidget::moveClauseAbove(const Range &clause, int target)
{
    for (int i = 0; i <= clause.last - clause.first; ++i)
        moveRow(clause.first + i, target + i);
}

void IfTableWidget::moveRow(int from, int to)
{
    insertRow(to);
    // The blank row pushes the source down when it is inserted at or above it: moving 4 to 1 reads
    // from row 5. Without this the wrong row would be copied and removed.
    if (from >= to)
        ++from;
    for (int column = 0; column < columnCount(); ++column) {
        // takeItem() gives up the table's ownership of the item, which setItem() needs before it
        // can place it in another cell.
        if (QTableWidgetItem *cell = takeItem(from, column))
            setItem(to, column, cell);
        else if (QWidget *widget = cellWidget(from, column))
            setCellWidget(to, column, widget); // the widget is not deleted with its old row
    }
    const int span = columnSpan(from, 1);
    if (span > 1)
        setSpan(to, 1, 1, span);
    removeRow(from);
}

void IfTableWidget::updateLogicLabels()
{
    // With a single row there is only ELSE=, and the loop below leaves out that last row too.
    if (rowCount() <= 1)
        return;
    SignalBlockerList blocker(this);
    for (int row = 0; row < rowCount() - 1; ++row) {
        if (rowKind(row) != IfRowClauseStart)
            continue;
        const QString text = logicLabel(IfRowClauseStart, row);
        if (item(row, 0)->text() != text)
            item(row, 0)->setText(text);
    }
}

void IfTableWidget::focusRow(int row)
{
    if (row < 0)
        return;
    scrollTo(model()->index(row, 0));
    setFocus(Qt::OtherFocusReason);
    setCurrentCell(row, 0);
}

// Selects by ranges, so several moved clauses stay selected and can be moved again. The first
// entry decides the scrolling; onDown() lists the lowest clause first.
void IfTableWidget::selectRows(const QList<int> &rows)
{
    setFocus(Qt::OtherFocusReason);
    clearSelection();
    const int lastColumn = columnCount() - 1;
    for (int row : rows)
        setRangeSelected(QTableWidgetSelectionRange(row, 0, row, lastColumn), true);
    if (!rows.isEmpty())
        scrollTo(model()->index(rows.first(), 0));
}
