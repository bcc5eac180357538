#pragma once

#include <QList>

class QWidget;

// Chains the keyboard focus of the controls laid out in top in reading order: rows
// top to bottom, each row left to right (the rows a grid's item spans read as one,
// column by column), a nested layout or container read whole where it stands; the tabs of a tab widget come before its pages, a main window's
// status bar after its panes, a control's own focusable parts (a table's cell
// widgets) right after it. Controls made later join the chain at its end, so a
// widget that builds its fields after its frame calls this once they are all there.
void orderTabsByLayout(QWidget *top);

// The controls where orderTabsByLayout has Tab stop, in that order (hidden and
// disabled ones included).
QList<QWidget *> layoutTabOrder(QWidget *top);
