#pragma once

#include "core/positions.h"
#include "widgets/highlightnotlastitemcombo.h"

#include <QList>

// How many rows an analysis takes: evenly spread samples of 1,000 to 1,000,000 rows
// or all of them. The choice is remembered (as its position) in the preferences;
// any sample is shown in the warning colour.
class SamplingComboBox : public HighlightNotLastItemCombo
{
    Q_OBJECT

public:
    explicit SamplingComboBox(QWidget *parent = nullptr);

    // Refills the choices for a table of that many rows, keeping the current choice
    // (on the first fill the remembered one).
    void setRowCount(int rows);
    int rowCount() const { return m_rows; }
    // Every row for all rows; otherwise the sample, ascending, spread evenly.
    QList<RowIndex> sampleRows() const;

public slots:
    void onSelectionChanged();

private:
    int m_rows = 0;
};
