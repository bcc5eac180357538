#include "app/recentdocuments.h"

#include "app/fittedpaths.h"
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

// What a menu of this font and style adds to the width of its widest text: its
// frame, its margins and the columns beside the text. Asked of a menu of its own,
// so that the menu shown keeps the sizes it last laid out.
int menuChrome(const QMenu *menu, const QString &text)
{
    QMenu probe;
    if (menu->testAttribute(Qt::WA_SetStyle))
        probe.setStyle(menu->style());
    probe.setFont(menu->font());
    probe.addAction(text);
    const int shown =
        menu->fontMetrics().boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic, text).width();
    return probe.sizeHint().width() - shown;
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
    QList<QAction *> entries;
    QStringList paths;
    for (QAction *action : menu->actions()) {
        if (action->data().type() != QVariant::String)
            continue;
        entries.append(action);
        paths.append(action->data().toString());
    }
    menu->setMinimumWidth(0);
    if (entries.isEmpty())
        return;
    // A style may cut a text wider than its place as it measures it, each doubled
    // ampersand as two, where the menu sized the place for one: every entry is fitted
    // as so measured, and the menu widened to match.
    const QFontMetrics metrics = menu->fontMetrics();
    const auto drawn = [&metrics](const QString &text) { return metrics.horizontalAdvance(menuText(text)); };
    int widest = 0;
    QString widestText;
    for (const QString &path : qAsConst(paths)) {
        const int width = drawn(path);
        if (width > widest) {
            widest = width;
            widestText = menuText(path);
        }
    }
    QStyleOption option;
    option.initFrom(menu);
    const int frame = menu->style()->pixelMetric(QStyle::PM_MenuDesktopFrameWidth, &option, menu);
    const int room = menu->screen()->availableGeometry().width() - 2 * frame;
    const int chrome = menuChrome(menu, widestText);
    // Whole where the screen has room; a second pass takes what the texts' measure missed.
    int width = qMin(widest, room - chrome);
    for (int pass = 0; pass < 3 && width > 0; ++pass) {
        const QStringList texts = fittedPaths(paths, width, drawn);
        for (int i = 0; i < entries.size(); ++i)
            entries.at(i)->setText(menuText(texts.at(i)));
        menu->setMinimumWidth(chrome + width);
        const int excess = menu->sizeHint().width() - room;
        if (excess <= 0)
            break;
        width -= excess;
    }
}
