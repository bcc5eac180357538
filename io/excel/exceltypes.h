#pragma once

// The vocabulary of the workbook layer: cell and sheet kinds with the values the
// callers rely on, and the limits of the two file formats.
namespace excel {

enum CellType : int { CellEmpty = 0, CellNumber = 1, CellString = 2, CellBoolean = 3, CellBlank = 4, CellError = 5 };

// An ordinary worksheet, a chart sheet, or anything else (macro and dialog sheets).
enum SheetType : int { SheetTypeSheet = 0, SheetTypeChart = 1, SheetTypeUnknown = 2 };

// XLSX (Office Open XML) or XLS (BIFF8 in an OLE2 compound file).
enum BookKind : int { BookXlsx = 0, BookXls = 1 };

constexpr int XlsxMaxRows = 1048576;
constexpr int XlsxMaxColumns = 16384;
constexpr int XlsMaxRows = 65536;
constexpr int XlsMaxColumns = 256;
constexpr int XlsMaxSheetNameLength = 31;

// Built-in number formats the writers use.
constexpr int NumFormatGeneral = 0;
constexpr int NumFormatDate = 14; // the short date of the reader's locale
constexpr int NumFormatTime = 21; // h:mm:ss
constexpr int NumFormatText = 49; // @

}
