#pragma once

#include <QStringList>

#include <functional>

class QMenu;
class QObject;
class QSettings;

// The documents the user opened or saved, newest first, in two lists kept in the
// preferences: a short one for the File menu's submenu and a longer one for the
// open-recent dialog. Entries are native absolute paths; with a base folder (the
// program's folder of a portable install) they are stored relative to it.
class RecentDocuments
{
public:
    static constexpr int MaxMenuEntries = 7;
    static constexpr int MaxWindowEntries = 15;

    // baseDir: empty, or the folder that relative entries are resolved against.
    explicit RecentDocuments(const QString &baseDir = QString()) : m_baseDir(baseDir) {}

    void load(const QSettings &store);
    void save(QSettings &store) const;

    // Puts the document first in both lists, once.
    void add(const QString &path);
    // Empties the short list; the dialog's list is kept.
    void clearMenu() { m_menu.clear(); }

    const QStringList &menuEntries() const { return m_menu; }
    const QStringList &windowEntries() const { return m_window; }
    QString baseDir() const { return m_baseDir; }

    // The entries of the submenu: those whose file exists, without the current
    // document and without a second entry differing only in letter case.
    QStringList menuEntriesToShow(const QString &documentPath) const;
    // Whether the dialog has anything to offer besides the current document.
    bool canOpenRecent(const QString &documentPath) const;
    // Rebuilds the submenu: one action per entry (its text the entry as stored, an
    // ampersand shown as one, its data the entry) calling onSelected with the entry,
    // then "&Clear Menu" calling onClear; the menu is disabled when it lists nothing.
    void fillMenu(QMenu *menu, const QString &documentPath, QObject *context,
                  const std::function<void(const QString &entry)> &onSelected,
                  const std::function<void()> &onClear) const;
    // Fits the entries of a menu so filled to the screen it opens on, as it is about
    // to show (fittedPaths): a path that fits shows whole, a longer one keeps its
    // start, its name and the folders that tell it from another; no two read alike,
    // and the menu is wide enough that its style draws each as fitted.
    static void fitEntriesToScreen(QMenu *menu);

    // The entry as the file system finds it: a relative one against the base folder.
    QString resolved(const QString &entry) const;
    // Letter case, blanks and separators aside.
    static QString key(const QString &entry);

private:
    QString m_baseDir;
    QStringList m_menu;
    QStringList m_window;
};
