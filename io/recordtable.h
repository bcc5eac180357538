#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class Dataset;
class ReadReport;
class TreeNode;

// The table the JSON, XML and vCard readers collect: columns in the order their
// names first appear, found by name, and rows that may be shorter than the column
// list (missing cells are empty).
class RecordTable
{
public:
    // The position of the named column, appended when new (names are compared
    // case-sensitively).
    int column(const QString &name);
    int columnCount() const { return m_columns.size(); }

    // Pads every row to the column count and puts the value in the column.
    void setInAllRows(QList<QStringList> &rows, int column, const QString &value) const;
    // Puts the value in the row: in the named column, or when that cell is taken
    // (isTaken) in the first of name.1, name.2, ... that is new or free in this
    // row. Returns the column used.
    template <typename IsTaken>
    int setNumbered(QStringList &row, const QString &name, const QString &value, IsTaken isTaken)
    {
        int target = column(name);
        pad(row);
        for (int n = 1; isTaken(row, target); ++n) {
            const QString candidate = name + QLatin1Char('.') + QString::number(n);
            const bool isNew = !m_index.contains(candidate);
            target = column(candidate);
            pad(row);
            if (isNew)
                break;
        }
        row[target] = value;
        return target;
    }

    // Rows are taken over; the list is left empty.
    void appendRows(QList<QStringList> &rows);
    void appendRow(QStringList &row);

    // Replaces the dataset's content by the table: the column names as its header,
    // then the rows fitted to the columns, all-empty ones left out when asked. The
    // collected rows are released on the way.
    void moveInto(Dataset &dataset, bool ignoreEmptyRows);

private:
    void pad(QStringList &row) const;

    QStringList m_columns;
    QHash<QString, int> m_index;
    QList<QStringList> m_rows;
};

// What flattening a tree into a table needs: the table, the layout (Long: repeated
// items give more rows), and for progress the share of the whole read that the
// tree stands for.
struct TreeFlattening
{
    RecordTable &table;
    bool longLayout;
    const ReadReport &report;
    double from;
    double span;

    // The node's place in the tree, by its id among the live nodes, within the
    // tree's share.
    void reportProgress(const TreeNode *node) const;
};

// Layout Long: the rows are repeated once per item, each copy given to
// flattenInto(item, copy) and the results appended in item order, so that n items
// multiply the rows by n.
template <typename Items, typename FlattenInto>
void multiplyRows(QList<QStringList> &rows, const Items &items, FlattenInto flattenInto)
{
    const QList<QStringList> before = std::move(rows);
    rows = QList<QStringList>();
    for (const auto *item : items) {
        QList<QStringList> copy = before;
        flattenInto(item, copy);
        rows += copy;
    }
}

// "path.name", or whichever of the two is not empty.
QString joinPath(const QString &path, const QString &name);

// Progress as a fraction from 0 to 1 of the whole read.
void reportFraction(const ReadReport &report, double fraction);
