#pragma once

#include <QFont>
#include <QLocale>
#include <QStringList>

class GraphScene;
class QWidget;

// The preferences that the running window follows, read from the store.
struct PreferenceValues
{
    int uiTheme = 0;
    int toolbarIconSize = 1;
    QFont uiFont;
    QFont dataFont;
    QStringList dateFormats;
    QLocale locale;
    int colorScheme = 0;
    bool grayLeftPaneButtons = false;
    double maxMemoryUsage = 4.0;

    static PreferenceValues current();
};

// What the window must refresh after the preferences were edited.
struct PreferenceChanges
{
    bool accepted = false;
    bool toolbarIconSize = false;
    bool uiFont = false;
    bool dataFont = false;
    bool locale = false;
    bool dateFormats = false;
    // The diagram's colours: the scheme changed, or it is Custom.
    bool colors = false;
    bool grayLeftPaneButtons = false;
    bool maxMemoryUsage = false;
    bool uiTheme = false;
    // Items were marked for computing again; the scene ran them if automatic running is on.
    bool reprocess = false;

    static PreferenceChanges between(const PreferenceValues &before, const PreferenceValues &after);
};

// Runs the preferences dialog over the window; when it is accepted, applies what
// changed to the process and the diagram: the application font, the default locale
// (items are computed again in the new one), the date formats (the items that read
// dates are computed again), the diagram's colours; then runs what changed when
// automatic running is on. The window refreshes the rest (tool bar, panes, memory
// label, theme) by the answer.
PreferenceChanges editPreferences(QWidget *window, GraphScene *scene);
// The part of editPreferences after the dialog.
PreferenceChanges applyPreferenceChanges(const PreferenceValues &before, QWidget *window, GraphScene *scene);
