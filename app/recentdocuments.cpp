#include "app/recentdocuments.h"

#include "core/paths.h"
#include "settings/settingskeys.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSet>
#include <QSettings>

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
    const QStringList entries = menuEntriesToShow(documentPath);
    for (const QString &entry : entries) {
        QAction *action = menu->addAction(entry);
        action->setStatusTip(QCoreApplication::translate("RecentDocuments", "Open this transform template document."));
        QObject::connect(action, &QAction::triggered, context, [onSelected, entry] { onSelected(entry); });
    }
    if (!entries.isEmpty()) {
        menu->addSeparator();
        QAction *clear = menu->addAction(QCoreApplication::translate("RecentDocuments", "&Clear Menu"));
        clear->setStatusTip(
            QCoreApplication::translate("RecentDocuments", "Clear recent transform template documents menu."));
        QObject::connect(clear, &QAction::triggered, context, onClear);
    }
    menu->setEnabled(!entries.isEmpty());
}
