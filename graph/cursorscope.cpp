/*
 * Pairs one push on the application's stack of override cursors with one pop, remembering whether
 * the push was made.
 */
#include "graph/cursorscope.h"

#include <QCursor>
#include <QGuiApplication>

CursorScope::CursorScope(Qt::CursorShape shape)
    : m_set(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
{
    if (m_set)
        QGuiApplication::setOverrideCursor(QCursor(shape));
}

CursorScope::~CursorScope()
{
    if (m_set)
        QGuiApplication::restoreOverrideCursor();
}
