#include "app/preferencechanges.h"

#include "app/application.h"
#include "app/preferencesdialog.h"
#include "core/options.h"
#include "core/ui/dialogservice.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/transformnode.h"
#include "settings/settings.h"

#include <QApplication>
#include <QBrush>
#include <QGraphicsView>
#include <QWidget>

PreferenceValues PreferenceValues::current()
{
    PreferenceValues values;
    const Settings *store = settings();
    if (!store)
        return values;
    values.uiTheme = store->uiTheme();
    values.toolbarIconSize = store->toolbarIconSize();
    values.uiFont = store->uiFont();
    values.dataFont = store->dataFont();
    values.dateFormats = store->dateFormats();
    values.locale = store->locale();
    values.colorScheme = store->colorScheme();
    values.grayLeftPaneButtons = store->grayLeftPaneButtons();
    values.maxMemoryUsage = store->maxMemoryUsage();
    return values;
}

PreferenceChanges PreferenceChanges::between(const PreferenceValues &before, const PreferenceValues &after)
{
    PreferenceChanges changes;
    changes.accepted = true;
    changes.toolbarIconSize = before.toolbarIconSize != after.toolbarIconSize;
    changes.uiFont = before.uiFont != after.uiFont;
    changes.dataFont = before.dataFont != after.dataFont;
    changes.locale = before.locale.language() != after.locale.language()
                     || before.locale.country() != after.locale.country();
    changes.dateFormats = before.dateFormats != after.dateFormats;
    changes.colors = before.colorScheme != after.colorScheme || after.colorScheme == ColorThemeCustom;
    changes.grayLeftPaneButtons = before.grayLeftPaneButtons != after.grayLeftPaneButtons;
    changes.maxMemoryUsage = before.maxMemoryUsage != after.maxMemoryUsage;
    changes.uiTheme = before.uiTheme != after.uiTheme;
    return changes;
}

PreferenceChanges editPreferences(QWidget *window, GraphScene *scene)
{
    const PreferenceValues before = PreferenceValues::current();
    PreferencesDialog dialog(window);
    if (execDialog(&dialog, QDialog::Rejected) != QDialog::Accepted)
        return PreferenceChanges();
    return applyPreferenceChanges(before, window, scene);
}

PreferenceChanges applyPreferenceChanges(const PreferenceValues &before, QWidget *window, GraphScene *scene)
{
    const PreferenceValues after = PreferenceValues::current();
    PreferenceChanges changes = PreferenceChanges::between(before, after);
    if (changes.uiFont)
        QApplication::setFont(after.uiFont);
    bool reprocess = false;
    if (changes.locale) {
        QLocale::setDefault(after.locale);
        if (scene) {
            for (Node *node : scene->nodes(false))
                node->update();
            // Numbers and dates are read and written in the locale: every transform
            // is computed again.
            for (TransformNode *node : scene->transformNodes(false)) {
                node->setStatus(Node::Stale, false);
                reprocess = true;
            }
        }
    }
    if (window && window->locale() != after.locale)
        window->setLocale(after.locale);
    if (changes.dateFormats && scene) {
        for (TransformNode *node : scene->transformNodes(false)) {
            if (node->usesDateFormats()) {
                node->setStatus(Node::Stale, true);
                reprocess = true;
            }
        }
    }
    if (changes.colors && scene) {
        const QColor background = app() ? app()->color(ColorRoleBackground) : Colors().color(ColorRoleBackground);
        scene->setBackgroundBrush(QBrush(background));
        for (QGraphicsItem *item : scene->items())
            item->update();
        if (QGraphicsView *view = scene->graphView())
            view->viewport()->repaint();
    }
    changes.reprocess = reprocess;
    if (reprocess && scene)
        scene->autoRun();
    return changes;
}
