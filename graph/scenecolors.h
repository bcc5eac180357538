#pragma once

class QColor;
class QGraphicsItem;

// The colours a scene gives the items it holds. The diagram's scene implements it
// (its colour source may be a preview's); items in any other scene, or in none,
// take the application's colour theme.
class SceneColors
{
public:
    virtual ~SceneColors();

    // The colour of a ColorRole; inactive colours are the lighter variant.
    virtual QColor color(int role, bool active) const = 0;
    // The selection role's colour, or the window's highlight colour without one.
    virtual QColor selectionColor() const = 0;
    // How strongly boxes are shaded from light to dark, 0 (flat) to maxGradientEffect.
    virtual int gradientEffect() const = 0;
};

// The colours of the item's scene, as above.
QColor sceneColor(const QGraphicsItem *item, int role, bool active);
QColor sceneSelectionColor(const QGraphicsItem *item);
int sceneGradientEffect(const QGraphicsItem *item);

// The application's colour theme, used where no SceneColors is at hand.
QColor applicationColor(int role, bool active);
QColor applicationSelectionColor();
