#pragma once

#include "parameters/sourcecolumns.h"
#include "widgets/tablewidget.h"

struct Condition;
struct IfClause;
struct IfTable;

// The kinds of row of the If grid; the kind is the type of the row's label item.
enum IfRowKind : int {
    IfRowClauseStart = 0, // "IF" or "ELSE IF" and a condition
    IfRowAnd = 1,         // a further condition of the clause
    IfRowThen = 2,        // the clause's result
    IfRowElse = 3         // the result when no clause holds
};

// The chain of an If option as rows: each clause is its conditions (IF or ELSE IF,
// then ANDs) closed by its THEN= row; the one ELSE= row is last. Every action keeps
// that shape: clauses move and are removed whole, an AND goes alone.
class IfTableWidget : public TableWidget
{
    Q_OBJECT
public:
    explicit IfTableWidget(QWidget *parent);

    void setContents(const SourceColumns &columns, const IfTable &table);
    IfTable ifTable() const;

    bool canAddAnd() const;
    bool canDelete() const;
    bool canMoveUp() const override;
    bool canMoveDown() const override;
    // A chooser or operator list of a row is open.
    bool isPopupVisible() const;
    // The source columns the rows were loaded against.
    const SourceColumns &columns() const { return m_columns; }

    static QString logicLabel(int kind, int row);

public slots:
    void onAddIf();
    void onAddAnd();
    void onUp();
    void onDown();
    void onDel();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Range
    {
        int first;
        int last; // the THEN= row
    };

    int rowKind(int row) const;
    // The clauses in row order; a clause stored without conditions is its THEN= row.
    QList<Range> clauseRanges() const;
    // The clause holding the row; -1 for the ELSE= row.
    int clauseOf(const QList<Range> &ranges, int row) const;
    bool selectionIsClauseStarts(bool needFollowing, bool needPreceding) const;

    void insertLabelRow(int row, int kind);
    void insertResultRow(int row, int kind, const QString &text);
    void insertConditionRow(int row, int kind, const Condition &condition);
    void insertClause(const IfClause &clause, bool focus);
    void moveClauseAbove(const Range &clause, int target);
    void moveRow(int from, int to);
    void updateLogicLabels();
    void focusRow(int row);
    void selectRows(const QList<int> &rows);

    SourceColumns m_columns;
    QStringList m_chooserNames;
};
