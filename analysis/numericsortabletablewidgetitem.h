#pragma once

#include <QTableWidgetItem>

// A cell that sorts by its text read as an integer (a text that is not one counts
// as 0), so that a column of counts sorts 9 before 10.
class NumericSortableTableWidgetItem : public QTableWidgetItem
{
public:
    explicit NumericSortableTableWidgetItem(const QString &text);
    ~NumericSortableTableWidgetItem() override;

    bool operator<(const QTableWidgetItem &other) const override;
};
