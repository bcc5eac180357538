#include "app/recentdocuments.h"

#include "core/paths.h"
#include "settings/settingskeys.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QStyle>
#include <QStyleOption>

namespace {
const QString MenuKey = QLatin1String(SettingsKey::RecentDocs);
const QString WindowKey = QLatin1String(SettingsKey::RecentDocsWindow);

void putFirst(QStringList &list, const QString &entry, int maximum)
{
    list.removeAll(entry);
    list.prepend(entry);
    while (list.size() > maximum)
        list.removeLast();
}

// A menu takes an ampersand for the mark of a shortcut letter unless it is doubled.
QString menuText(const QString &text)
{
    return QString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

// The path within width pixels: whole where it fits; else its folders lose their
// middle and the file's name stays whole, so that documents of one folder differ;
// where even the name takes the room, the whole path loses its middle.
QString elidedPath(const QString &path, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    const int nameStart = path.lastIndexOf(QDir::separator()) + 1;
    const QString name = path.mid(nameStart);
    const QString folders =
        metrics.elidedText(path.left(nameStart), Qt::ElideMiddle, width - metrics.horizontalAdvance(name));
    // More than the ellipsis alone: something of the folders' start shows.
    if (folders.size() > 1)
        return folders + name;
    return metrics.elidedText(path, Qt::ElideMiddle, width);
}
}

void RecentDocuments::load(const QSettings &store)
{
    m_menu = store.value(MenuKey).toStringList();
    m_window = store.value(WindowKey).toStringList();
    if (m_window.isEmpty())
        m_window = m_menu;
}

void RecentDocuments::save(QSettings &store) const
{
    store.setValue(MenuKey, m_menu);
    store.setValue(WindowKey, m_window);
}

void RecentDocuments::add(const QString &path)
{
    QString entry = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (!m_baseDir.isEmpty())
        entry = QDir::toNativeSeparators(relativePath(entry, m_baseDir));
    putFirst(m_menu, entry, MaxMenuEntries);
    putFirst(m_window, entry, MaxWindowEntries);
}

QString RecentDocuments::resolved(const QString &entry) const
{
    return m_baseDir.isEmpty() ? entry : QDir::toNativeSeparators(absolutePath(entry, m_baseDir));
}

QString RecentDocuments::key(const QString &entry)
{
    return QDir::toNativeSeparators(entry).trimmed().toLower();
}

QStringList RecentDocuments::menuEntriesToShow(const QString &documentPath) const
{
    QStringList shown;
    QSet<QString> keys;
    for (const QString &entry : m_menu) {
        const QString path = resolved(entry);
        if (path == documentPath || !QFileInfo::exists(path) || keys.contains(key(entry)))
            continue;
        keys.insert(key(entry));
        shown.append(QDir::toNativeSeparators(entry));
    }
    return shown;
}

bool RecentDocuments::canOpenRecent(const QString &documentPath) const
{
    for (const QString &entry : m_window) {
        const QString path = resolved(entry);
        if (path != documentPath && QFileInfo::exists(path))
            return true;
    }
    return false;
}

void RecentDocuments::fillMenu(QMenu *menu, const QString &documentPath, QObject *context,
                               const std::function<void(const QString &)> &onSelected,
                               const std::function<void()> &onClear) const
{
    // An entry's own slot may rebuild the menu: its action must outlive the call.
    const QList<QAction *> old = menu->actions();
    for (QAction *action : old) {
        menu->removeAction(action);
        action->deleteLater();
    }
    // The tool tips are the status tips: the window copies every menu's tool tips
    // into its status tips at start-up.
    const QString entryTip = QCoreApplication::translate("RecentDocuments", "Open this transform template document.");
    const QStringList entries = menuEntriesToShow(documentPath);
    for (const QString &entry : entries) {
        QAction *action = menu->addAction(menuText(entry));
        action->setData(entry);
        action->setToolTip(entryTip);
        action->setStatusTip(entryTip);
        QObject::connect(action, &QAction::triggered, context, [onSelected, entry] { onSelected(entry); });
    }
    if (!entries.isEmpty()) {
        menu->addSeparator();
        QAction *clear = menu->addAction(QCoreApplication::translate("RecentDocuments", "&Clear Menu"));
        clear->setToolTip(
            QCoreApplication::translate("RecentDocuments", "Clear recent transform template documents menu."));
        clear->setStatusTip(clear->toolTip());
        QObject::connect(clear, &QAction::triggered, context, onClear);
    }
    menu->setEnabled(!entries.isEmpty());
}

void RecentDocuments::fitEntriesToScreen(QMenu *menu)
{
    // Whole first: the screen may be another one, or wider, than at the last showing.
    QList<QAction *> entries;
    for (QAction *action : menu->actions()) {
        if (action->data().type() != QVariant::String)
            continue;
        entries.append(action);
        action->setText(menuText(action->data().toString()));
    }
    if (entries.isEmpty())
        return;
    QStyleOption option;
    option.initFrom(menu);
    const int frame = menu->style()->pixelMetric(QStyle::PM_MenuDesktopFrameWidth, &option, menu);
    const int room = menu->screen()->availableGeometry().width() - 2 * frame;
    const QFontMetrics metrics = menu->fontMetrics();
    int width = 0;
    for (const QAction *action : entries)
        width = qMax(width, metrics.horizontalAdvance(action->data().toString()));
    // The menu adds its frame, margins and columns to its widest text, as its style
    // and font have them; a second pass takes what the texts' measure missed.
    int excess = menu->sizeHint().width() - room;
    for (int pass = 0; excess > 0 && width > 1 && pass < 3; ++pass) {
        width = qMax(1, width - excess);
        for (QAction *action : entries)
            action->setText(menuText(elidedPath(action->data().toString(), metrics, width)));
        excess = menu->sizeHint().width() - room;
    }
}
