#pragma once

#include "widgets/headerlabel.h"

#include <QList>

// A header with an open/closed arrow; a click shows or hides the widgets of its
// section (not owned).
class CollapsibleHeaderLabel : public HeaderLabel
{
    Q_OBJECT

public:
    CollapsibleHeaderLabel(const QString &text, const QColor &background, const QColor &textColour,
                           const QColor &border, QWidget *parent = nullptr);

    // The widget's visibility changes only with the next click.
    void addWidget(QWidget *widget);
    bool isOpen() const { return m_open; }

signals:
    void opened();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_open = true;
    QList<QWidget *> m_widgets;
};
