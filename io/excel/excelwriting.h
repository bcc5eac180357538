#pragma once

#include <QMap>
#include <QString>

class Dataset;
class Node;
class QStringList;

// Writing a table into a workbook sheet, and styling a sheet from a template
// sheet. Each call opens what it needs, works and saves; a workbook is saved into
// a temporary file beside it that then takes its place, so a failure never
// damages the workbook that was there.

// The sheet a table goes to when none is named.
QString defaultSheetName();

// Writes the table into the sheet of the workbook at path (XLS for file type 2,
// else XLSX): with loadExisting the workbook there is edited and keeps its other
// sheets, else a new workbook replaces it; with append the rows go below the
// sheet's last used row, else the sheet is emptied first. columnFormats gives the
// ExcelFormat of each column (Text when missing), dateFormats the date format of
// each Date column. False with a message in error when nothing was saved, a text
// longer than a cell holds (32,767 characters) included. Characters an XLSX
// workbook cannot hold (halves of surrogate pairs that stand alone) are written
// as U+FFFD, which *warnings (when given) says; so does it name the cells of a
// Number column that read as no number and stay texts (the first five, and a
// count of the others). Stop pressed during a progress report on progressNode
// throws ProcessingStopped, with nothing saved. *notPlaced (when given) tells a
// failure to put the finished workbook in the file's place (a folder that takes
// no new file, a file that may only grow) from the others.
bool writeExcelSheet(int fileType, const QString &path, const QString &sheet, bool loadExisting, bool append,
                     const Dataset &data, const QMap<int, int> &columnFormats, const QMap<int, QString> &dateFormats,
                     bool writeHeader, QString *error, Node *progressNode, QStringList *warnings = nullptr,
                     bool *notPlaced = nullptr);

// Gives the target sheet the template sheet's column widths, row heights, hidden
// rows and columns, merged ranges and cell formats over the area both sheets use,
// and saves the target workbook. A cell format is copied whole (number format,
// font, fill, borders, alignment, protection) between workbooks of either kind;
// theme colours of another workbook become the colours they show, and an XLS
// target shows a colour its palette lacks as the palette's nearest. False with a
// message in error otherwise. What the save could not keep is added to *warnings
// (when given).
bool copyExcelStyling(int templateType, const QString &templatePath, const QString &templateSheet, int targetType,
                      const QString &targetPath, const QString &targetSheet, QString *error,
                      QStringList *warnings = nullptr);
