#pragma once

#include <QTableWidget>

class QComboBox;
class SingleColumnFilteredWidget;

// The grid of the editable option tables: whole rows are selected, moved up and
// down, removed; cells may hold a combo box or a column chooser whose changes are
// reported as contentChanged(). Any press, key or focus inside the grid is reported
// as userInteraction(). Its height follows its rows.
class TableWidget : public QTableWidget
{
    Q_OBJECT
public:
    // acceptDeleteKeys: Backspace and Delete reach the grid before any shortcut.
    TableWidget(QWidget *parent, bool acceptDeleteKeys);

    // Rows whose whole width is selected, each once, ascending.
    QList<int> selectedRows() const;
    int selectedRowCount() const;
    bool hasSelectedRows() const;
    bool isRowSelected(int row) const;
    QList<int> allRows() const;
    int lastRow() const;

    virtual bool canMoveUp() const;
    virtual bool canMoveDown() const;

    void removeSelectedRows();
    void removeAllRows();
    // Drops the current cell and keeps the selection.
    void clearCurrentCell();
    void moveSelectedRowsUp();
    void moveSelectedRowsDown();
    // Swaps the row with the one above, keeping items and cell widgets.
    void moveRowUp(int row);

    // Replace whatever the cell held. current outside the items leaves the first.
    QComboBox *setComboBoxCell(int row, int column, const QStringList &items, int current);
    SingleColumnFilteredWidget *setColumnChooserCell(int row, int column, const QStringList &names,
                                                     const QStringList &data, int current);

    // Whether a combo box of that column has its list open.
    bool isComboPopupVisible(int column) const;
    // The column choosers' icons again, after a change of appearance.
    void updateCellIcons();

    QSize sizeHint() const override;

public slots:
    // The row buttons of the table editors: each ends with one contentChanged().
    void onDel();
    void onClear();
    void onUp();
    void onDown();

signals:
    void contentChanged();
    void userInteraction();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void clearCell(int row, int column);
    void watch(QWidget *widget);
    void selectMovedRows(const QList<int> &rows);

    const bool m_acceptDeleteKeys;
    bool m_tabOrderPending = false;
};
