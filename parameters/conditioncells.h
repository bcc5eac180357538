#pragma once

#include <QStringList>

class SourceColumns;
class TableWidget;
struct Condition;

// The three cells of one condition in a row of a terms table, from a first column
// on: a column chooser ("<Any>" then the source's columns), an operator combo of
// symbols and a value field. The filter and If editors build their condition rows
// with it.
//
// Each row keeps the column reference it was given until the user picks another
// column, so a column that the source no longer offers (shown as "<Any>") stays
// stored as it was. The value field is disabled for the emptiness operators and
// marked while a regular expression in it does not compile.
class ConditionCells
{
public:
    struct ToolTips
    {
        QString column;
        QString op;
        QString value;
    };

    // The chooser's entries for these source columns: "<Any>", then the names.
    static QStringList chooserNames(const SourceColumns &columns);
    // The symbols of every operator, in value order, so a combo index is the operator.
    static QStringList operatorSymbols();

    // Fills the cells of the row; comboStretch > 0 widens the chooser's combo.
    static void set(TableWidget *table, int row, int firstColumn, const QStringList &chooserNames,
                    const SourceColumns &columns, const Condition &condition, const ToolTips &toolTips,
                    int comboStretch = 0);
    // False when the row lacks one of the three cells.
    static bool read(const TableWidget *table, int row, int firstColumn, Condition *condition);
    // Whether the operator combo of the row (when the row has one) shows its list.
    static bool isPopupVisible(const TableWidget *table, int row, int firstColumn);
};
