#pragma once

class QFont;
class QPainter;
class QPixmap;
class QRectF;

// Drawing shared by the diagram items and the widgets that show item states.

// The circular mark of a NodeStatusIcon value filling rect: a coloured disc with a
// white tick, cross, question mark, ... A value outside 0 to 5 draws nothing.
void paintStatusIcon(QPainter *painter, const QRectF &rect, int iconType);
// A transparent size x size picture of the mark.
QPixmap statusIconPixmap(int iconType, int size);

// The platform's general font, normal weight and style: the face of every text on
// the canvas. Callers set its pixel size.
QFont diagramFont();
