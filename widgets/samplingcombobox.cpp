/*
 * Offers the sample sizes below the table's row count plus an entry for all rows, and turns the
 * chosen one into row positions. Each item carries its size as data, which sampleRows compares
 * with the stored row count to tell all rows from a sample.
 */
#include "widgets/samplingcombobox.h"

#include "core/numbertext.h"
#include "core/ui/signalblockerlist.h"
#include "core/ui/updateblocker.h"
#include "settings/settings.h"

SamplingComboBox::SamplingComboBox(QWidget *parent)
    : HighlightNotLastItemCombo(parent)
{
    // Its items come with the table, after it shows: sized then, the whole choice
    // shows ("All 1,234,567 rows").
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &SamplingComboBox::onSelectionChanged);
}

void SamplingComboBox::setRowCount(int rows)
{
    m_rows = rows;
    SignalBlockerList blocker;
    blocker.add(this);
    UpdateBlocker noRepaint(this);

    const Settings *store = settings();
    int restore = count() > 0 ? currentIndex() : (store ? store->sampleComboIndex() : 1);
    clear();
    for (int size : {1000, 10000, 100000, 1000000}) {
        if (size < rows)
            addItem(QStringLiteral("%1 rows").arg(intToString(size, true)), size);
    }
    addItem(QStringLiteral("All %1 rows").arg(intToString(rows, true)), rows);
    // With 5,000 rows the choices are 1,000 and all, so a remembered index of 3 comes down to 1.
    setCurrentIndex(qBound(0, restore, count() - 1));
    setEnabled(count() >= 2);
}

QList<RowIndex> SamplingComboBox::sampleRows() const
{
    const int size = currentData().toInt();
    QList<RowIndex> rows;
    if (size == m_rows) {
        rows.reserve(m_rows);
        for (int row = 0; row < m_rows; ++row)
            rows.append(RowIndex(row));
        return rows;
    }
    if (size <= 0)
        return rows;
    rows.reserve(size);
    // Dividing by size + 1 keeps both ends clear: 1,000 of 2,002 rows gives positions 2, 4 and so
    // on to 2,000. The product is a double because it can exceed an int.
    for (int k = 1; k <= size; ++k)
        rows.append(RowIndex(int(double(m_rows) * k / (size + 1))));
    return rows;
}

void SamplingComboBox::onSelectionChanged()
{
    if (Settings *store = settings())
        store->setSampleComboIndex(currentIndex());
}
