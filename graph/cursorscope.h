#pragma once

#include <Qt>

// Shows the cursor over the whole application while it lives (nothing without a
// GUI application); scopes nest, the innermost shape shows.
class CursorScope
{
public:
    explicit CursorScope(Qt::CursorShape shape);
    ~CursorScope();
    CursorScope(const CursorScope &) = delete;
    CursorScope &operator=(const CursorScope &) = delete;

private:
    bool m_set;
};
