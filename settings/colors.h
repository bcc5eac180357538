#pragma once

class QColor;

// The colours of the diagram by theme and role (ColorTheme, ColorRole). Ten built-in
// themes are fixed tables; Custom takes its colours from the preferences. Holds no
// state: the current theme and the custom colours live in the store, so a change
// takes effect at the next lookup. Every operation calls the others through the
// virtual table, so a subclass can redirect the current theme (a preview).
class Colors
{
public:
    virtual ~Colors();

    // The built-in colour; invalid where the theme leaves the role unset or the role
    // is unknown. Custom and unknown themes give customColor.
    virtual QColor themeColor(int theme, int role) const;
    // The colour of the role in the current theme.
    virtual QColor color(int role) const;
    // The Custom theme's colour; by default the role's colour in the default theme.
    virtual QColor customColor(int role) const;
    virtual void setCustomColor(int role, const QColor &color);
    // Gradient level, 0 to maxGradientEffect().
    virtual int themeGradientEffect(int theme) const;
    virtual int gradientEffect() const;
    virtual int customGradientEffect() const;
    virtual void setCustomGradientEffect(int level);
};

int maxGradientEffect();
