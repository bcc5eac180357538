#pragma once

#include <QWidget>

class ColumnComboBox;
class CompleterComboBox;
class QToolButton;

// A column chooser: a column combo box, and a filter button that swaps it for a
// field in which typing filters the columns by name. Used in table cells and by the
// column parameter editors.
class SingleColumnFilteredWidget : public QWidget
{
    Q_OBJECT
public:
    SingleColumnFilteredWidget(QWidget *parent, bool compact);

    // Refills without emitting. When names has one entry more than data, the first
    // name is a none entry that the filter field does not list.
    void setColumns(const QStringList &names, const QStringList &data, int current);
    int currentIndex() const;
    // Item index when below the count, else the first item.
    void setCurrentIndex(int index);
    QString itemText(int index) const;
    void setHighlightFirstItem(bool on);
    void setComboStretch(int stretch);
    void setComboToolTip(const QString &toolTip);
    // The filter button's icon again, after a change of appearance.
    void updateIcons();
    // While the filter field is open or the combo's list is shown.
    bool isPopupVisible() const;

    ColumnComboBox *comboBox() const { return m_combo; }
    CompleterComboBox *filterField() const { return m_filter; }
    QToolButton *filterButton() const { return m_button; }

signals:
    void currentIndexChanged(int index);

protected slots:
    void onToggled(bool on);
    void onCompleterFinished();

private:
    void closeFilter();

    QToolButton *m_button;
    ColumnComboBox *m_combo;
    CompleterComboBox *m_filter;
    bool m_hasNoneItem = true;
    bool m_closing = false;
};
