#pragma once

#include "core/positions.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QMultiHash>
#include <QSet>
#include <QStringList>
#include <QVector>

class CellText;
class Dataset;
class Node;
class QColor;
class QWidget;
class WorkProgress;
struct ColumnStatistics;

// The read-only model over one item's table, shared by the item panes and the
// analysis dialogs. It presents the dataset it is given (never a copy), colours
// changed cells against a source table, verification results, compare marks and
// highlighted rows, and shows nothing while its item is stale or processing or the
// table is too large to display.
//
// The dataset, item and source belong to the caller. When the item goes, the model
// lets go of its tables and shows nothing; when the upstream item that the source
// table belongs to goes, it stops measuring changes: a view's timers or a queued
// call may still reach the model afterwards. The table may change under the model
// (a re-run) before the view refreshes, so every cell lookup checks its position
// against the table as it is now.
//
// A view keeps a few bytes per row of its model in its row header, made when the
// model is set or reset: for millions of rows that costs more than painting the
// first screen. A model given a first-step size reports only that many rows of a
// larger table until attachRemainingRows() appends the rest in one insertion, which
// its view asks for once it has painted. Row numbers are always the table's own.
class DataTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int MaxColumns = 100000;
    static constexpr int MaxRows = 10000000;

    // A null dataset shows as an empty table. firstStepRows 0 reports every row at once.
    DataTableModel(QObject *parent, Dataset *data, Node *node, Dataset *sourceDataset, int firstStepRows = 0);
    ~DataTableModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The rows the table shows once every row is attached; rowCount() may still be
    // smaller for a moment after a large table arrived.
    int tableRowCount() const;
    bool hasPendingRows() const { return m_attachedRows >= 0; }
    void attachRemainingRows();
    // Attaches them once the event loop turns, unless the model is reset first.
    void attachRemainingRowsSoon();

    bool isEmpty() const;
    bool isTooLarge() const;
    QString tooLargeText() const;
    // The item's state (0 stale, 1 processing, 2 up to date, 3 error); 2 without an item.
    int nodeState() const;
    Node *node() const { return m_node; }
    Dataset *sourceDataset() const { return m_sourceDataset; }
    bool showWhitespace() const { return m_showWhitespace; }
    bool showChanges() const { return m_showChanges; }
    bool showVerifyColors() const { return m_showVerifyColors; }

    QColor changedDataColor() const;
    QColor verifyErrorColor() const;
    QColor verifyWarningColor() const;
    QColor verifyInfoColor() const;

    // The item's transform records source rows / verification results.
    bool hasDrilldown() const;
    bool hasVerifyMarks() const;
    bool canDrilldown(const QModelIndex &index) const;

    // True for a cell whose text differs from the source's cell at the same place;
    // both texts are then given as shown (whitespace symbols when on).
    bool changedTexts(int row, int column, QString *sourceText, QString *shownText) const;
    // The raw text of a cell; empty outside the table.
    QString cellText(int row, int column) const;
    QModelIndex cellIndex(int row, int column) const { return createIndex(row, column); }
    // The listed rows and columns as a table of their own, with the column names as
    // its header when asked. Rows outside the table are left out; whole rows are
    // shared with the shown table, not copied.
    Dataset subTable(const QList<int> &rows, const QList<int> &columns, bool withHeader) const;
    QString columnName(int column) const;
    QStringList headerNames() const;
    QStringList columnExamples(int maxRows, int maxLength) const;
    // The statistics of the column over the rows that the table still has; nothing
    // for a column it no longer has. The event loop may turn during the work
    // (progress), so it runs on the table as it was when it started.
    ColumnStatistics columnStatistics(ColumnIndex column, const QList<RowIndex> &rows, int numFrequencies,
                                      bool mostFrequent, bool textMode, bool includeDates,
                                      bool includeStatistics, const QStringList &dateFormats,
                                      int maxExamples, WorkProgress *progress = nullptr) const;
    bool columnContains(int column, const QString &text, Qt::CaseSensitivity cs) const;
    bool rowContains(int row, const QString &text, Qt::CaseSensitivity cs) const;

    // Each resets the model when the value changes.
    void setShowWhitespace(bool on);
    void setShowChanges(bool on);
    void setShowVerifyColors(bool on);
    // These store the colour in the preferences too; the caller repaints.
    void setChangedDataColor(const QColor &color);
    void setVerifyErrorColor(const QColor &color);
    void setVerifyWarningColor(const QColor &color);
    void setVerifyInfoColor(const QColor &color);
    // Also forgets what was learnt about the columns of the previous result.
    void reset();

    // Marks of the compare dialog and highlighted rows of the duplicate explorer;
    // the caller repaints. Column -1 marks a whole row.
    void markCell(int row, int column);
    void markColumn(int column);
    void clearCellMarks();
    void setHatchedRows(const QSet<int> &rows);
    void clearHatchedRows();
    bool rowHasMarkedCells(int row) const { return m_markedCells.contains(row); }
    // The rows with marked cells, ascending.
    QList<int> markedRows() const;
    void setHighlightedRows(const QSet<int> &rows, const QColor &foreground, const QColor &background);
    bool hasHighlightedRows() const { return !m_highlightedRows.isEmpty(); }
    // One label per row of the table, or empty for the row numbers.
    void setRowHeaderLabels(const QStringList &labels);

    // Each returns an invalid index when there is no target.
    QModelIndex nextChange(const QModelIndex &from) const;
    QModelIndex previousChange(const QModelIndex &from) const;
    QModelIndex nextMarkedCell(const QModelIndex &from) const;
    QModelIndex previousMarkedCell(const QModelIndex &from) const;
    QModelIndex nextMarkedRow(const QModelIndex &from) const;
    QModelIndex previousMarkedRow(const QModelIndex &from) const;
    QModelIndex nextHighlightedRow(const QModelIndex &from) const;
    QModelIndex previousHighlightedRow(const QModelIndex &from) const;

    // Opens the source rows behind the result cell, when it has any.
    void drilldown(const QModelIndex &index, QWidget *parent);

private:
    bool cellAt(int row, int column, CellText *text) const;
    QString shownText(const QString &text) const;
    bool isVerifyMode() const;
    bool isChangedCell(int row, int column) const;
    bool isColumnChanged(int column) const;
    Qt::Alignment columnAlignment(int column) const;
    QVariant verifyBrush(int row, int column) const;
    QVariant cellBackground(int row, int column) const;
    QVariant cellToolTip(int row, int column) const;
    bool transformSupports(bool drilldown) const;
    void forgetColumnFacts();
    void holdBackRows();
    void followOwners();
    void letGoOfTables();
    void letGoOfSource();

    QBrush m_changedBrush;
    QBrush m_changedHatchBrush;
    QBrush m_verifyErrorBrush;
    QBrush m_verifyWarningBrush;
    QBrush m_verifyInfoBrush;
    Dataset *m_data;
    Node *m_node;
    Dataset *m_sourceDataset;
    bool m_showWhitespace = false;
    bool m_showChanges = false;
    bool m_showVerifyColors = false;
    QSet<int> m_highlightedRows;
    QBrush m_highlightForeground;
    QBrush m_highlightBackground;
    QStringList m_rowHeaderLabels;
    QSet<int> m_hatchedRows;
    QMultiHash<int, int> m_markedCells;
    QSet<int> m_markedColumns;
    int m_firstStepRows;
    // Rows reported until the rest is attached; -1 when every row is.
    int m_attachedRows = -1;
    // Counts resets, so that an attachment queued for an earlier table is dropped.
    quint64 m_resetSerial = 0;
    bool m_attachQueued = false;

    // Facts of a column of the current result, learnt when a painted cell or header
    // first needs them: 0 not known yet.
    mutable QVector<qint8> m_columnAlignments; // 1 left, 2 right
    mutable QVector<qint8> m_columnChanges;    // 1 equal to the source, 2 changed
};
