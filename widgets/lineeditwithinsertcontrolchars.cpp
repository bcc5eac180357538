/*
 * Extends the standard context menu with a submenu whose four actions each lead to a slot
 * inserting one character at the cursor. The menu is built anew for each request and lives only
 * until it closes.
 */
#include "widgets/lineeditwithinsertcontrolchars.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>

#include <memory>

LineEditWithInsertControlChars::LineEditWithInsertControlChars(QWidget *parent)
    : QLineEdit(parent)
{
}

LineEditWithInsertControlChars::~LineEditWithInsertControlChars() = default;

void LineEditWithInsertControlChars::onInsertLf()
{
    insert(QString(QChar(0x000A)));
}

void LineEditWithInsertControlChars::onInsertCr()
{
    insert(QString(QChar(0x000D)));
}

void LineEditWithInsertControlChars::onInsertTab()
{
    insert(QString(QChar(0x0009)));
}

void LineEditWithInsertControlChars::onInsertNul()
{
    // QString stores its length, so this is a string of one null character, not an empty one.
    insert(QString(QChar(0x0000)));
}

void LineEditWithInsertControlChars::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu runs its own event loop, during which this line edit can be destroyed; the guarded
    // pointer then becomes null.
    QPointer<LineEditWithInsertControlChars> self(this);
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    menu->addSeparator();
    QMenu *insertMenu = menu->addMenu(QStringLiteral("&Insert Character"));
    connect(insertMenu->addAction(QStringLiteral("&Carriage Return")), &QAction::triggered, this,
            &LineEditWithInsertControlChars::onInsertCr);
    connect(insertMenu->addAction(QStringLiteral("&Line Feed")), &QAction::triggered, this,
            &LineEditWithInsertControlChars::onInsertLf);
    connect(insertMenu->addAction(QStringLiteral("&Tab")), &QAction::triggered, this,
            &LineEditWithInsertControlChars::onInsertTab);
    connect(insertMenu->addAction(QStringLiteral("&Null")), &QAction::triggered, this,
            &LineEditWithInsertControlChars::onInsertNul);
    menu->exec(event->globalPos());
    // When the line edit is gone, its child menu is gone too, and the unique_ptr must give up its
    // pointer or it would delete the menu twice.
    if (!self)
        menu.release(); // deleted with this line edit, its parent
}
