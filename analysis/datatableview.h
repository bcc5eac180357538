#pragma once

#include <QHash>
#include <QSet>
#include <QTableView>

class Dataset;
class DataTableModel;
class QHeaderView;
class Node;
class QMenu;

// The table of an item's result, used by the item panes and the analysis dialogs:
// placeholder texts when there is nothing to show, columns fitted to a sample of
// their contents, copying of the selected block, statistics of the selected
// cells, filtering of rows and columns by text, navigation to changed cells and
// highlighted rows, cell and header menus and the value, row and drill-down
// viewers. A host sets the table with setNode (or setDataset), calls refreshData
// after the item ran, shows selectionSummary() on selectedDataCellsChanged() and
// the change message of the current cell on changeMessage().
class DataTableView : public QTableView
{
    Q_OBJECT

public:
    // isNodeView: the view shows an item pane's own table (offers the filter entries).
    DataTableView(QWidget *parent, bool isNodeView);
    ~DataTableView() override;

    // Shows the item's table, measuring changes against its single upstream item's
    // table (none when it has several or none). Null shows nothing.
    void setNode(Node *node);
    // Shows data (not copied; it must outlive the view's model) for the item node,
    // with changes measured against sourceDataset. Both may be null.
    void setDataset(Dataset *data, Node *node, Dataset *sourceDataset);
    DataTableModel *dataModel() const { return m_model; }
    // After the item changed: keeps the scroll position over a re-run.
    void refreshData();
    void autoSizeColumns();
    void showAllRowsAndColumns();
    // mode 0 column names, 1 row cells, 2 column cells contain the text (any case).
    void applyFilter(const QString &text, int mode);
    // "Selected: 3 Empty: 0 Numeric: 3 Sum: 6 ..." for the status bar.
    QString selectionSummary() const;
    void copySelection(bool withHeader, bool withData);
    void goToNextChange();
    void goToPreviousChange();
    void goToNextHighlightedRow();
    void goToPreviousHighlightedRow();
    void setHighlightedRows(const QSet<int> &rows, const QColor &foreground, const QColor &background);
    void setPlaceholderText(const QString &text) { m_placeholderText = text; }
    void showColumnFrequencies(int column);
    int firstVisibleColumn() const;

    QColor changedDataColor() const;
    QColor verifyErrorColor() const;
    QColor verifyWarningColor() const;
    QColor verifyInfoColor() const;
    void setChangedDataColor(const QColor &color);
    void setVerifyErrorColor(const QColor &color);
    void setVerifyWarningColor(const QColor &color);
    void setVerifyInfoColor(const QColor &color);
    void setShowChanges(bool on);
    void setShowVerifyColors(bool on);
    void setShowWhitespace(bool on);

    // An item pane's view shows the first rows of a larger table at once and
    // attaches the others after its first paint. Enough rows for any first screen,
    // few enough that the row header for them costs next to nothing. Process-wide;
    // tests lower it.
    static constexpr int DefaultFirstStepRows = 100000;
    static void setFirstStepRows(int rows);

    // Asks before a copy of a million cells or more; true to go on.
    static bool confirmCopy(QWidget *parent, qint64 rows, qint64 columns);
    // The table as text in the preferred format, with HTML and CSV beside it.
    static void copyToClipboard(const Dataset &table);

    // The least height shows the header, that many rows and the horizontal scroll
    // bar; 0 (the default) leaves it to the style, which counts the vertical scroll
    // bar's arrows rather than the header.
    void setLeastRows(int rows);
    // The height of the header and that many rows, with the horizontal scroll bar
    // and the frame around them.
    int heightForRows(int rows) const;
    // The size of a section of the header showing the text, its font bold as the
    // header draws a section it highlights.
    static QSize headerSectionSize(const QHeaderView *header, const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void changeMessage(const QString &message);
    void selectedDataCellsChanged();
    void filterRowColContains(const QString &text, bool isRow);

protected slots:
    void onVerticalHeaderDoubleClicked(int row);
    void onHorizontalHeaderDoubleClicked(int column);
    void onVerticalHeaderRightClicked(const QPoint &pos);
    void onShowRowData();
    void onHorizontalHeaderRightClicked(const QPoint &pos);
    void onShowColData();
    void onCopySelectedWithHeader();
    void onCopySelectedWithoutHeader();
    void onCopySelectedHeaderOnly();
    void onFilterRowContains();
    void onFilterColContains();
    void onHeaderSectionResized(int logicalIndex, int oldSize, int newSize);
    void onDoubleClicked(const QModelIndex &index);
    void onDrilldown();
    void onShowValue();

protected:
    bool event(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    QString placeholder() const;
    QString singleSelectedCellText() const;
    void addCopyActions(QMenu *menu, bool withHeaderOnly);
    void showRowValues(int row);
    void showValue(const QModelIndex &index);
    void goToChange(bool forward);
    void goToHighlightedRow(bool forward);
    void updateHeaderMinimumSizes();
    void reserveRowHeaderWidth();

    int m_rightClickedRow = -1;
    int m_rightClickedColumn = -1;
    DataTableModel *m_model = nullptr;
    // The width of each column position the user sized or the view fitted; kept
    // through later fitting.
    QHash<int, int> m_userColumnWidths;
    bool m_resizePending = false;
    // Set while the header lays out its sections or the view sets their widths: the
    // sections' resizes are not the user's.
    bool m_fitting = false;
    bool m_isNodeView;
    int m_leastRows = 0;
    bool m_columnsHidden = false;
    bool m_rowsHidden = false;
    QString m_placeholderText;
    int m_savedHorizontalScroll = 0;
    int m_savedVerticalScroll = 0;
    bool m_scrollRestored = true;
};
