#pragma once

#include "widgets/tablewidget.h"

// The batch dialog's table of locations: its cells hold location fields, and a
// column sized to its contents is as wide as its longest location shown whole (up
// to two thirds of the screen), not only as wide as its header.
class BatchLocationsTable : public TableWidget
{
    Q_OBJECT
public:
    explicit BatchLocationsTable(QWidget *parent);

    int sizeHintForColumn(int column) const override;
    // Columns sized to their contents measure them again (a location changed).
    void fitColumns();
    // The width at which every column shows its header and its locations whole
    // when the columns share the width equally (the widest column's need each).
    int evenlySharedWidth() const;
};
