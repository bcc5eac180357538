#pragma once

#include <QList>
#include <QTableWidget>

// A read-only grid that draws a separator line above chosen rows.
class TableWidgetWithBorders : public QTableWidget
{
    Q_OBJECT
public:
    explicit TableWidgetWithBorders(QWidget *parent = nullptr);

    // Replaces the rows above which a line is drawn (no repaint of its own).
    void setBorders(const QList<int> &rows);
    QList<int> borders() const { return m_borders; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<int> m_borders;
};
