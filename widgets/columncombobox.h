#pragma once

#include <QComboBox>

// A combo box of columns, each shown as its name over grey sample values (the
// sample text is the item's user-role data). It is framed in the warning colour
// while its first item, usually the none entry, is current.
class ColumnComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ColumnComboBox(QWidget *parent = nullptr);

    void setHighlightFirstItem(bool on);
    // Refills without emitting: one item per name with the sample text of the same
    // position. current is made current when below the count (negative: none),
    // else the first item.
    void setItems(const QStringList &names, const QStringList &data, int current);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_highlightFirstItem = true;
};
