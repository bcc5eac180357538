#pragma once

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QPointer>

class DataTableView;

// The narrow strip beside a compared table: a band in the difference colour for
// every run of rows with differences, scaled to the whole table, and an outline of
// the rows in view. A click or drag scrolls the table to that place.
class DiffsOverview : public QLabel
{
    Q_OBJECT

public:
    explicit DiffsOverview(QWidget *parent);
    ~DiffsOverview() override;

    // Not owned.
    void setView(DataTableView *view);
    void setColor(const QColor &color);
    // Draws the bands anew from the view's model; after every comparison.
    void updatePixmap();
    // Scrolls the view to the row at that height of the strip.
    void scrollToY(int y);

public slots:
    void onViewScrolled();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect stripRect() const;

    QColor m_color;
    QPointer<DataTableView> m_view;
    QPixmap m_pixmap;
};
