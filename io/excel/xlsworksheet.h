#pragma once

#include "io/excel/sheet.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVector>

#include <functional>
#include <map>

namespace excel {

// One worksheet of a binary (BIFF8) workbook, opened for changes at the level of
// its records: the records before its cells and after them are kept as they are
// (drawings, charts, notes, page setup, views, conditional formats and the rest),
// its cells are kept row by row as their records, and only what a change touches
// is rewritten. Writing it gives the records again with its index records (INDEX,
// DBCELL) and its used area (DIMENSIONS) made to match.
class XlsWorksheet
{
public:
    struct Row
    {
        int index = 0;
        QByteArray info;  // the ROW record's data; empty when the row has none
        QByteArray cells; // its cell records, header included, in column order
        int firstCol = 0;
        int lastCol = 0; // one past the last column that holds a cell
    };

    // Reads a worksheet's substream (from its BOF record to its EOF record).
    // keepGoing is asked now and then: false ends the read. False with a message
    // when the records are damaged or the read was ended.
    bool read(const QByteArray &substream, const std::function<bool()> &keepGoing, QString *error);
    // An empty worksheet; selected for the first sheet of a new workbook.
    void makeNew(bool selected);

    // How many records were found among the cells that are neither cells nor rows,
    // and are not written again.
    int droppedRecords() const { return m_dropped; }

    // The cells go; the rows keep their heights and formats.
    void clearCells();
    void clearHyperlinks();
    // New rows of cells after the rows kept, in ascending order: a row kept from
    // firstNewRow on that holds no cell gives way to a new row of its index.
    void appendRows(QVector<Row> &rows, int firstNewRow);
    // Merged ranges added unless they overlap one already there.
    void addMerges(const QVector<CellRange> &ranges);
    // HLINK records' data to add.
    void addHyperlinks(const QVector<QByteArray> &records);
    // A height below 0 is the sheet's default.
    void setRowLayout(const QMap<int, QPair<double, bool>> &layout);
    void setColumnLayout(const QMap<int, QPair<double, bool>> &layout, int defaultXf);
    // The cell formats (XF indexes) of cells; a blank cell is made where there is
    // no cell.
    void setCellStyles(const std::map<int, QMap<int, int>> &styles);

    // The shared strings the cells refer to are marked used; true when a cell refers
    // to one past the end of the table.
    bool markStrings(QVector<bool> &used, quint32 *references) const;
    // The cells' shared string indexes renumbered by map; one past its end becomes
    // missing.
    void remapStrings(const QVector<int> &map, int missing);

    // The records, for a stream in which the sheet begins at start.
    QByteArray write(qint64 start) const;

    // A kept worksheet's, or other sheet's, substream as it is written at a new
    // place: its INDEX record moved by delta and its cells' shared string indexes
    // renumbered by map (none when map is empty).
    static QByteArray moved(const QByteArray &substream, qint64 delta, const QVector<int> &map, int missing);
    // Marks the shared strings that a substream's cells refer to.
    static bool markStrings(const QByteArray &substream, QVector<bool> &used, quint32 *references);

private:
    struct Record
    {
        quint16 id = 0;
        QByteArray bytes; // header and data, with its CONTINUE records; or a whole nested substream
    };

    int insertionPoint(const QVector<quint16> &after) const;
    void sortRows();
    // Each row's position in m_rows, by its index.
    QHash<int, int> rowPositions() const;
    // The row of that index, added at the end when the sheet has none (sortRows()
    // then puts it in its place).
    Row &rowWithIndex(QHash<int, int> &positions, int index);
    QByteArray cellTable(qint64 start, QVector<qint64> *dbCells) const;

    QVector<Record> m_prefix; // from BOF to the cells
    QVector<Row> m_rows;      // in ascending order
    QVector<Record> m_suffix; // after the cells, EOF last
    int m_dropped = 0;
};

}
