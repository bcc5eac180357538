#pragma once

// Shows the busy cursor over the whole application while it lives. Guards nest:
// the first one pushes the wait cursor and the end of the last one removes it. A
// guard that begins while another override cursor is showing pushes nothing and
// so removes nothing. Without a GUI application it does nothing. GUI thread only.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

    // Brings the application's override cursor in line with the guards alive.
    static void updateOverrideCursor();
    static int busyCount();
};

// The arrow cursor over a question asked in the middle of a busy period, so that
// the dialog is not shown under the wait cursor.
class ArrowCursorScope
{
public:
    ArrowCursorScope();
    ~ArrowCursorScope();
    ArrowCursorScope(const ArrowCursorScope &) = delete;
    ArrowCursorScope &operator=(const ArrowCursorScope &) = delete;

private:
    bool m_pushed;
};
