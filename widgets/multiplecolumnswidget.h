#pragma once

#include <QWidget>

class ColumnsListWidget;
class FilterEdit;
class QLabel;
class QListWidgetItem;
class QToolButton;

// The columns to tick, with select-all and unselect-all buttons, a filter that
// hides columns by name and the count line "%1 of %2 columns selected". Columns
// are numbered from 1. Every change of the ticks is reported by checkedChanged().
class MultipleColumnsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MultipleColumnsWidget(QWidget *parent = nullptr);

    void setColumns(const QStringList &names, const QStringList &data, const QList<int> &checked);
    // Ticks exactly the listed columns, reported as one change.
    void setCheckedColumns(const QList<int> &checked);
    QList<int> checkedColumns() const;
    // The button icons and the filter's style again, after a change of appearance.
    void updateIcons();
    void updateCountLabel();

    ColumnsListWidget *list() const { return m_list; }
    FilterEdit *filter() const { return m_filter; }
    QLabel *countLabel() const { return m_countLabel; }
    QToolButton *selectAllButton() const { return m_selectAll; }
    QToolButton *unselectAllButton() const { return m_unselectAll; }

signals:
    void checkedChanged();

protected:
    void showEvent(QShowEvent *event) override;

protected slots:
    virtual void onChanged();
    void onItemClicked(QListWidgetItem *listItem);
    void onSelectAll();
    void onUnselectAll();
    void onFilterChanged();
    void onShowTip();

private:
    void setVisibleItems(bool checked);

    QToolButton *m_selectAll;
    QToolButton *m_unselectAll;
    FilterEdit *m_filter;
    ColumnsListWidget *m_list;
    QLabel *m_countLabel;
};
