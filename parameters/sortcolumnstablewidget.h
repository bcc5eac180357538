#pragma once

#include "widgets/tablewidget.h"

#include <QStringList>

// The sort levels as a grid: per row a column chooser and an "Ascending" or
// "Descending" choice. A level travels as a signed 1-based column number: +n sorts
// column n ascending, -n descending. Without columns to offer, no level is added.
class SortColumnsTableWidget : public TableWidget
{
    Q_OBJECT
public:
    explicit SortColumnsTableWidget(QWidget *parent);

    // Does nothing when names is empty.
    void setSortColumns(const QStringList &names, const QStringList &data, const QList<int> &levels);
    // The rows holding both a column chooser and an order choice.
    QList<int> sortColumns() const;
    void setupRow(int row, int level);
    // No columns to offer (the source has none): no rows, and none can be added.
    void clearColumns();

public slots:
    void onAdd();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_names;
    QStringList m_data;
    const QStringList m_orders;
};
