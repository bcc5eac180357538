#include "core/ui/waitcursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

int g_busyCount = 0;
// Whether the wait cursor on the override stack is the one these guards pushed.
bool g_pushed = false;

bool hasGuiApplication()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

WaitCursor::WaitCursor()
{
    ++g_busyCount;
    updateOverrideCursor();
}

WaitCursor::~WaitCursor()
{
    --g_busyCount;
    updateOverrideCursor();
}

void WaitCursor::updateOverrideCursor()
{
    if (!hasGuiApplication())
        return;
    const QCursor *current = QGuiApplication::overrideCursor();
    if (g_busyCount > 0) {
        if (!current) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            g_pushed = true;
        }
        return;
    }
    // Another part of the program may have pushed its cursor on top of ours, or
    // removed ours: only our own wait cursor is taken off.
    if (g_pushed && current && current->shape() == Qt::WaitCursor)
        QGuiApplication::restoreOverrideCursor();
    g_pushed = false;
}

int WaitCursor::busyCount()
{
    return g_busyCount;
}

ArrowCursorScope::ArrowCursorScope() : m_pushed(hasGuiApplication())
{
    if (m_pushed)
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
}

ArrowCursorScope::~ArrowCursorScope()
{
    if (m_pushed)
        QGuiApplication::restoreOverrideCursor();
}
