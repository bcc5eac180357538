#pragma once

#include "io/excel/bookloader.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

namespace excel {

class BiffReader;

// Reads a binary (BIFF) workbook into a Book. BIFF8 workbooks (Excel 97 and later)
// are read here, record by record, from the stream libgsf takes out of the compound
// file: shared strings, numbers with their cell formats (for dates to the
// millisecond), formula results, booleans and errors, hidden rows and columns, row
// heights and column widths, merged cells and hyperlinks. FreeXL reads them without
// formula results, booleans, milliseconds or any of the layout, and finds no sheet
// at all in a workbook with a chart sheet, so it reads only the older BIFF versions
// (Excel 2 to 95), with the values it gives.
class XlsReader : public BookLoader
{
public:
    explicit XlsReader(const QString &path);
    ~XlsReader() override;

    bool load(Book &book) override;
    bool loadSheet(Book &book, int index, Sheet &sheet) override;

    // Cells that hold only a format are kept (for styling and editing) or dropped.
    void setKeepBlankCells(bool keep) { m_keepBlankCells = keep; }

private:
    bool loadGlobals(Book &book);
    bool loadWithFreeXl(Book &book);
    bool loadBiff8Sheet(Book &book, int index, Sheet &sheet);
    bool loadFreeXlSheet(Book &book, int freexlIndex, Sheet &sheet);
    void readHyperlink(const BiffReader &record, Sheet &sheet) const;

    QString m_path;
    bool m_keepBlankCells = false;
    const void *m_freexl = nullptr;
    QByteArray m_stream;
    struct SheetPlace
    {
        qint64 offset = -1; // of the sheet's BOF record in the stream (BIFF8)
        int freexlIndex = -1; // among FreeXL's worksheets (older versions)
    };
    QVector<SheetPlace> m_places;
};

}
