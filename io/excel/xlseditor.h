#pragma once

#include "io/excel/exceltypes.h"
#include "io/excel/workbookeditor.h"

#include <QHash>
#include <QString>
#include <QVector>

namespace excel {

class Book;

// Writes binary (BIFF8) workbooks: our own records in an OLE2 compound file made
// with libgsf, within the format's limits (65,536 rows, 256 columns, 31-character
// sheet names, 32,767 characters a cell). An existing workbook is read and written
// anew with its worksheets' values, number formats, fonts' weight and colour,
// column widths, row heights, hidden rows and columns, merged cells and
// hyperlinks; formulas keep their last results, and chart sheets and drawings are
// not carried over.
class XlsEditor : public WorkbookEditor
{
public:
    XlsEditor();
    ~XlsEditor() override;

    bool open(const QString &path) override;
    void createNew() override;
    QString error() const override { return m_error; }
    bool isDate1904() const override { return m_date1904; }

    int sheetCount() const override { return m_sheets.size(); }
    QString sheetName(int index) const override { return m_sheets.value(index).name; }
    bool isWorksheet(int) const override { return true; }
    int addSheet(const QString &name) override;
    int addStyle(const CellStyle &style) override;
    SheetChanges &changes(int sheet) override;
    int maxRows() const override { return XlsMaxRows; }
    int maxColumns() const override { return XlsMaxColumns; }

    bool save(const QString &path) override;

    struct StoredCell
    {
        quint16 column = 0;
        quint8 type = CellEmpty;
        int style = 0; // index of the workbook's XF
        double number = 0.0;
        int text = -1; // index of the shared strings
    };
    struct StoredRow
    {
        int index = 0;
        QVector<StoredCell> cells;
    };

private:
    struct SheetModel
    {
        QString name;
        QVector<StoredRow> rows;
        QHash<int, QPair<double, bool>> rowLayout;
        QMap<int, QPair<double, bool>> columnLayout;
        QVector<CellRange> merges;
        QVector<QPair<CellRange, QString>> hyperlinks;
        SheetChanges changes;
    };

    void loadSheet(Book &book, int index, SheetModel &model, QHash<int, int> &styleOfFormat);
    int sharedString(const QString &text);
    void applyChanges(SheetModel &sheet);
    QByteArray sheetStream(const SheetModel &sheet, bool first) const;

    QString m_error;
    bool m_date1904 = false;
    QVector<SheetModel> m_sheets;
    QVector<CellStyle> m_styles; // cell formats after the built-in ones
    QVector<QString> m_strings;
    QHash<QString, int> m_stringIndex;
    bool m_textTooLong = false;
    bool m_rowsRefused = false; // a writer of new rows gave up: nothing is saved
};

}
