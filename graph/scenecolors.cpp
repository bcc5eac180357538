/*
 * Finds the colour or shading an item is drawn with. Each scene function looks for SceneColors on
 * the item's scene and asks it first; without one it falls back to the application's theme, read
 * afresh from Colors() on every call.
 */
#include "graph/scenecolors.h"

#include "core/colorutils.h"
#include "core/ui/uihelpers.h"
#include "settings/colors.h"
#include "core/options.h"

#include <QColor>
#include <QGraphicsItem>
#include <QGraphicsScene>

SceneColors::~SceneColors() = default;

namespace {
const SceneColors *sceneColorsOf(const QGraphicsItem *item)
{
    // dynamic_cast of a null scene gives null, so an item in no scene takes the fallback as well.
    return item ? dynamic_cast<const SceneColors *>(item->scene()) : nullptr;
}
} // namespace

QColor applicationColor(int role, bool active)
{
    const QColor color = Colors().color(role);
    // An invalid colour goes back unlightened, so callers can still test it with isValid().
    return active || !color.isValid() ? color : lighterColor(color);
}

QColor applicationSelectionColor()
{
    const QColor color = Colors().color(ColorRoleSelection);
    return color.isValid() ? color : highlightColor();
}

QColor sceneColor(const QGraphicsItem *item, int role, bool active)
{
    if (const SceneColors *colors = sceneColorsOf(item))
        return colors->color(role, active);
    return applicationColor(role, active);
}

QColor sceneSelectionColor(const QGraphicsItem *item)
{
    if (const SceneColors *colors = sceneColorsOf(item))
        return colors->selectionColor();
    return applicationSelectionColor();
}

int sceneGradientEffect(const QGraphicsItem *item)
{
    if (const SceneColors *colors = sceneColorsOf(item))
        return colors->gradientEffect();
    return Colors().gradientEffect();
}
