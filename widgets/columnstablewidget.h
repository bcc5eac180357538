#pragma once

#include "widgets/tablewidget.h"

// The grid of the editors with one row per upstream column (renames, unique
// options): every trigger edits, no row numbers. An empty grid shows "No columns"
// and, while enabled, a frame in the warning colour.
class ColumnsTableWidget : public TableWidget
{
    Q_OBJECT
public:
    explicit ColumnsTableWidget(QWidget *parent = nullptr);
    ~ColumnsTableWidget() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
