#pragma once

#include "widgets/columnstablewidget.h"

// The grid of the unique editor: one row per upstream column, its name and the
// option that says how the column's values of a group of rows combine. A change of
// an option cell is reported as contentChanged().
//
// The options live in the items; a row gets its drop-down only when it first comes
// into view, so a table of hundreds of columns opens at once.
class UniqueTableWidget : public ColumnsTableWidget
{
    Q_OBJECT
public:
    explicit UniqueTableWidget(QWidget *parent = nullptr);
    ~UniqueTableWidget() override;

    // One row per name, as many as there are both names and options.
    void setColumns(const QStringList &names, const QList<int> &options);
    // The UniqueAggregation value of each row, in row order.
    QList<int> options() const;
    int option(int row) const;
    // A value outside the option list shows the first option.
    void setRowOption(int row, int option);
    // The rows set to "Keep unique".
    int uniqueCount() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void scheduleOptionCells();
    void openVisibleOptionCells();
    void onOptionChosen(int row, int position);

    bool m_cellsScheduled = false;
};
