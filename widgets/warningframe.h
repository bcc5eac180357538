#pragma once

class QColor;
class QPaintDevice;
class QRect;

// The colour of a value that still needs the user's attention, the same in the light
// and the dark appearance.
QColor warningColor();
// Draws a one-pixel outline in the warning colour (no fill) on the device, usually
// a control's viewport or the control itself after it has painted.
void drawWarningFrame(QPaintDevice *device, const QRect &rect);
