#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Dataset;
class Node;
class QWidget;

namespace excel {
class Book;
class Sheet;
}

// Opening workbooks, listing and choosing their sheets, and reading a sheet into a
// table. Each call opens the workbook, works and releases it; nothing is cached.

// The finest time unit among the date cells of a column.
enum ExcelDatePrecision : int {
    ExcelDateNone = 0, // no date cell in the sample: written with milliseconds
    ExcelDateDays = 1,
    ExcelDateMinutes = 2,
    ExcelDateSeconds = 3,
    ExcelDateMilliseconds = 4,
};

// A new empty workbook of the file type's kind (XLS for 2, else XLSX); null when
// the trimmed path is empty.
std::unique_ptr<excel::Book> createExcelBook(int fileType, const QString &path);

// The index of the sheet a reference names: an empty reference the first sheet,
// else the sheet of that name (letter case ignored), else the sheet at that 1-based
// position; -1 when none.
int findExcelSheet(excel::Book &book, const QString &reference);

// A worksheet with at least one used row and column and a name.
bool isUsableExcelSheet(excel::Book &book, int index);

// The names of the usable sheets in workbook order; empty when the workbook cannot
// be read.
QStringList listExcelSheets(int fileType, const QString &path);

// Asks which sheets to take: one or several, shown as "Name (3 cols x 10 rows)".
// The dialogs belong to the panes, which register them; without them, and in
// unattended runs, the first usable sheet is taken. Problems are shown in a
// warning box (logged in unattended runs) and give an empty list.
using ExcelSheetChooser = std::function<QStringList(QWidget *parent, const QStringList &displayTexts,
                                                    bool singleSheet, const QString &labelSuffix, int current)>;
void setExcelSheetChooser(ExcelSheetChooser chooser);
QStringList chooseExcelSheets(QWidget *parent, int fileType, const QString &path, bool singleSheet,
                              const QString &labelSuffix, const QString &currentSheet);

// Reads a sheet into data (no header, null column references): rows from
// ignoredRows to the last used row, columns from the first used column to the last.
// Hyperlinks follow their cells' text after "|". The counters receive what was
// removed; error a failure's message. progressNode may be null. A number cell
// whose value is no finite number keeps the text an XLSX workbook writes for it
// (an XLS infinity or NaN reads as empty), and *warnings (when given) receives a
// line naming the sheet, the first five such cells and a count of the others.
// True when the sheet was read, also when it is empty.
bool readExcelSheet(int fileType, const QString &path, const QString &sheet, bool trim, bool simplify,
                    bool ignoreEmptyRows, int ignoredRows, bool ignoreHiddenColumns, bool ignoreHiddenRows,
                    Dataset *data, int *emptyRowsRemoved, int *hiddenColumnsRemoved, int *hiddenRowsRemoved,
                    QString *error, Node *progressNode, QStringList *warnings = nullptr);

// True when the sheet holds no data or cannot be read: a header goes into it when
// rows are appended.
bool isExcelSheetEmpty(int fileType, const QString &path, const QString &sheet);

// The date precision of each used column (sheet column index), sampled from at most
// 1000 rows from firstRow and 20 dates a column.
QMap<int, int> excelDatePrecisions(excel::Book *book, excel::Sheet *sheet, int firstRow);

// The text of a cell: a date as 2024-03-05 with the time part the precision asks
// for, a number in its shortest exact form in the default locale without group
// separators, a string, true or false; empty for anything else, an infinity or
// NaN included.
QString excelCellText(excel::Book *book, excel::Sheet *sheet, int row, int column, int precision);

// The name and version of the workbook layer, for the about box.
QString excelLibraryVersionText();
