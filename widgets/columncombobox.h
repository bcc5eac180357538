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
    // A text its least width shows whole (the none entry of an option's chooser),
    // rather than the first letters that a narrow pane leaves room for; none when
    // empty (the default).
    void setWholeText(const QString &text);
    QSize minimumSizeHint() const override;
    // Refills without emitting: one item per name with the sample text of the same
    // position. current is made current when below the count (negative: none),
    // else the first item.
    void setItems(const QStringList &names, const QStringList &data, int current);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_highlightFirstItem = true;
    QString m_wholeText;
};
