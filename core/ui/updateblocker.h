#pragma once

class QWidget;

// Suspends the repaints of one widget for a scope. The widget must outlive the
// guard; one whose repaints were already off stays off.
class UpdateBlocker
{
public:
    explicit UpdateBlocker(QWidget *widget);
    virtual ~UpdateBlocker();
    UpdateBlocker(const UpdateBlocker &) = delete;
    UpdateBlocker &operator=(const UpdateBlocker &) = delete;

private:
    QWidget *m_widget;
    bool m_suspended = false;
};
