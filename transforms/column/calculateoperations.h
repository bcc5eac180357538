#pragma once

#include "core/positions.h"

#include <QList>
#include <QString>
#include <QStringList>

// The operations of the Calculate transform and how each turns one or two cell
// texts into the text of a new cell. Pure functions: no nodes, no widgets, no state
// beyond what the caller hands in.

// The values are stored nowhere (documents hold the display names) but fix the
// order of calculateOperationName's table.
enum class CalculateOperation : int {
    Add = 0,
    Subtract = 1,
    Multiply = 2,
    Divide = 3,
    Power = 4,
    Abs = 5,
    Ceiling = 6,
    Floor = 7,
    Round = 8,
    Sign = 9,
    Increment = 10,
    Decrement = 11,
    DayOfWeek = 12,
    DayOfMonth = 13,
    DayOfYear = 14,
    Month = 15,
    Year = 16,
    MSecsToDateTime = 17,
    DateTimeToMSecs = 18,
    Length = 19,
    Log10 = 20,
    Ln = 21,
    Modulus = 22,
    WeekOfYear = 23,
    DateToJulianDay = 24,
    LevDistance = 25,
    Maximum = 26,
    Minimum = 27,
    Or = 28,
    And = 29,
    Xor = 30,
    Log2 = 31,
    IndexOf = 32,
    LastIndexOf = 33,
    JulianDayToDate = 34,
    Quarter = 35,
    WordCount = 36,
    DaysInMonth = 37,
    DaysInYear = 38,
    Occurrences = 39
};

// All 40 in the order the operation list shows them.
QList<CalculateOperation> calculateOperations();
// "+ Add", "DayOfWeek", ...; empty for a value outside the enumeration.
QString calculateOperationName(CalculateOperation operation);
// The operation with exactly that display name; Add when none has it.
CalculateOperation calculateOperationFromName(const QString &name);
// True for the operations that take a second value.
bool isBinaryOperation(CalculateOperation operation);

// What a run decides once, before its first cell.
struct CalculateSetup
{
    CalculateOperation operation = CalculateOperation::Add;
    // Whether value 1's column holds dates, and in which format.
    bool value1IsDate = false;
    QString dateFormat1;
    // Dates the run writes: in value 1's format, zero-padded where its cells are.
    QString resultDateFormat;
    // Whether value 2 counts as a date, and in which format.
    bool value2IsDate = false;
    QString dateFormat2;
    bool value2IsConstant = false;
    // Named in warnings.
    QString columnName1;
    QString columnName2;
};

// The counts of a run and the warning lines of its first failures.
struct CalculateTally
{
    static constexpr int MaxWarningLines = 5;

    int succeeded = 0;
    int failures = 0;
    QStringList warningLines;
};

// The text of the new cell for one row. value2 (a cell or the constant, as it
// stands) is read only by two-operand operations. A cell that cannot be computed
// gets an error text (or, for a result that no integer or date can hold, an empty
// text) and counts as a failure in tally; one that can counts as succeeded.
QString calculateCell(const CalculateSetup &setup, const QString &value1, const QString &value2, RowNumber row,
                      CalculateTally &tally);
