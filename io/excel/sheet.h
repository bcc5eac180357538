#pragma once

#include "io/excel/exceltypes.h"

#include <QHash>
#include <QString>
#include <QVector>

namespace excel {

class Book;
class Format;

// One cell as a sheet keeps it: 16 bytes, its text in a string table.
struct Cell
{
    enum Flag : quint8 {
        SharedText = 1, // text indexes the workbook's shared strings, else the sheet's own
        HasFormula = 2,
        IsoDate = 4, // a number read from a date written as text: always a date
        // A number cell whose value is no finite double (1e400, "inf", a damaged
        // value): a string holding the value as the file writes it.
        NumberText = 8,
    };
    quint16 column = 0;
    quint8 type = CellEmpty;
    quint8 flags = 0;
    quint32 format = 0; // 1 + the index of the workbook's format; 0 for none
    union {
        double number = 0.0;
        quint32 text;
        quint32 boolean;
        quint32 error; // the error code as the file stores it
    };
};

struct SheetRow
{
    int index = 0;
    QVector<Cell> cells; // in ascending column order
};

// A cell range, last row and column included.
struct CellRange
{
    int firstRow = 0;
    int lastRow = 0;
    int firstCol = 0;
    int lastCol = 0;
};

// A worksheet of a Book: its cells (only those that hold something), the used area
// they span, hidden and sized rows and columns, merged ranges and hyperlinks. The
// used area's last row and column lie one past the last used ones; an empty sheet
// has the area 0, 0, 0, 0.
class Sheet
{
public:
    Sheet(Book *book, const QString &name);
    Sheet(const Sheet &) = delete;
    Sheet &operator=(const Sheet &) = delete;

    Book *book() const { return m_book; }
    QString name() const { return m_name; }

    int firstRow() const { return m_firstRow; }
    int lastRow() const { return m_lastRow; }
    int firstCol() const { return m_firstCol; }
    int lastCol() const { return m_lastCol; }

    CellType cellType(int row, int col) const;
    bool isFormula(int row, int col) const;
    bool isDate(int row, int col) const;
    double readNum(int row, int col) const;
    QString readStr(int row, int col) const;
    bool readBool(int row, int col) const;
    // The formula text of a formula cell (without "="); empty otherwise.
    QString readFormula(int row, int col) const;
    Format *cellFormat(int row, int col) const;

    bool rowHidden(int row) const;
    bool colHidden(int col) const;
    // In points and in characters; -1 for the sheet's default.
    double rowHeight(int row) const;
    double colWidth(int col) const;

    int hyperlinkSize() const { return m_hyperlinks.size(); }
    // The target of a hyperlink and the range it covers.
    QString hyperlink(int index, int *rowFirst, int *rowLast, int *colFirst, int *colLast) const;
    int mergeSize() const { return m_merges.size(); }
    bool merge(int index, int *rowFirst, int *rowLast, int *colFirst, int *colLast) const;

    // The rows that hold cells, in ascending order, for readers that walk the sheet.
    const QVector<SheetRow> &rows() const { return m_rows; }
    // The text of a string cell (or of a formula's text result).
    QString text(const Cell &cell) const;
    bool isDate(const Cell &cell) const;
    const Cell *findCell(int row, int col) const;

    // Building, for the loaders: rows may come in any order; finish() puts them in
    // order and computes the used area.
    SheetRow &appendRow(int index);
    quint32 addText(const QString &text);
    void setFormula(int row, int col, const QString &formula);
    struct RowInfo
    {
        double height = -1.0;
        bool hidden = false;
    };
    void setRowInfo(int row, const RowInfo &info);
    struct ColumnInfo
    {
        int first = 0;
        int last = 0;
        double width = -1.0;
        bool hidden = false;
        quint32 format = 0;
    };
    void addColumnInfo(const ColumnInfo &info);
    void addMerge(const CellRange &range);
    void addHyperlink(const CellRange &range, const QString &target);
    void finish();

private:
    static quint64 key(int row, int col) { return (quint64(quint32(row)) << 16) | quint64(quint16(col)); }
    const ColumnInfo *columnInfo(int col) const;

    Book *m_book;
    QString m_name;
    QVector<SheetRow> m_rows;
    bool m_rowsInOrder = true;
    QVector<QString> m_texts;
    QHash<quint64, QString> m_formulas;
    QHash<int, RowInfo> m_rowInfo;
    QVector<ColumnInfo> m_columns;
    QVector<CellRange> m_merges;
    struct Link
    {
        CellRange range;
        QString target;
    };
    QVector<Link> m_hyperlinks;
    int m_firstRow = 0;
    int m_lastRow = 0;
    int m_firstCol = 0;
    int m_lastCol = 0;
};

}
