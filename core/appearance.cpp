#include "core/appearance.h"

#include "core/colorutils.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

bool windowsUsesDarkTheme()
{
    // The application palette is the platform's; the program's dark appearance is
    // a style sheet, so it does not feed back into this answer.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    return !isLightColor(QGuiApplication::palette().color(QPalette::Window));
}

bool isWindows10Version1809OrLater()
{
    return true;
}
