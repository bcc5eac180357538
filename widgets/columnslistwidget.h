#pragma once

#include <QListWidget>

// A list of columns to tick: each row shows the column's name over its sample
// values and is toggled by a click anywhere on it or by Space. Columns are numbered
// from 1 by their position. An empty list shows "No columns"; while nothing is
// ticked the list is framed in the warning colour.
class ColumnsListWidget : public QListWidget
{
    Q_OBJECT
public:
    explicit ColumnsListWidget(QWidget *parent = nullptr);

    // Appends one row per name (the list is not cleared), ticked when its number is
    // listed.
    void setColumns(const QStringList &names, const QStringList &data, const QList<int> &checked);
    // Ticks exactly the listed columns, without itemToggled().
    void setCheckedColumns(const QList<int> &checked);
    QList<int> checkedColumns() const;
    int checkedCount() const;

signals:
    void itemToggled(QListWidgetItem *item);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

protected slots:
    void onScrollChanged();
    void onItemClicked(QListWidgetItem *listItem);

private:
    bool hasCheckedItem() const;
};
