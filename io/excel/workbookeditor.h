#pragma once

#include "io/excel/cellstyle.h"
#include "io/excel/sheetchanges.h"

#include <QString>
#include <QStringList>

namespace excel {

// A workbook opened for changes: sheets are added or changed and cell formats
// added, and saving writes it to a temporary file beside the target that then
// takes the target's place. What does not change is kept.
class WorkbookEditor
{
public:
    virtual ~WorkbookEditor() = default;

    // The workbook at path, or a new empty one.
    virtual bool open(const QString &path) = 0;
    virtual void createNew() = 0;
    virtual QString error() const = 0;
    virtual bool isDate1904() const = 0;

    virtual int sheetCount() const = 0;
    virtual QString sheetName(int index) const = 0;
    virtual bool isWorksheet(int index) const = 0;
    // Adds a worksheet after the others; -1 when the name is not allowed.
    virtual int addSheet(const QString &name) = 0;
    // The index of a new cell format.
    virtual int addStyle(const CellStyle &style) = 0;
    virtual SheetChanges &changes(int sheet) = 0;
    // The largest row count and column count a sheet can hold.
    virtual int maxRows() const = 0;
    virtual int maxColumns() const = 0;

    virtual bool save(const QString &path) = 0;
    // What the last save could not keep or write as asked, one message a line.
    virtual QStringList warnings() const { return {}; }
    // Whether the last save made the workbook but could not put it in the file's place.
    bool notPlaced() const { return m_notPlaced; }

protected:
    bool m_notPlaced = false;
};

}
