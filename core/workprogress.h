#pragma once

// Long work on the GUI thread tells its caller through this how far it got, and
// learns that it should end early. The work calls proceed() every so many steps;
// the receiver decides how often to repaint and to let the event loop turn.
class WorkProgress
{
public:
    virtual ~WorkProgress() = default;
    // fraction is the share of the work done, 0 to 1; false asks the work to end now.
    virtual bool proceed(double fraction) = 0;
};
