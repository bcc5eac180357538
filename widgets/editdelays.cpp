#include "widgets/editdelays.h"

#include <QTimer>

namespace {
int g_delayedEditMsecs = 1000;
int g_filterEditMsecs = 400;
}

int delayedEditMsecs()
{
    return g_delayedEditMsecs;
}

void setDelayedEditMsecs(int msecs)
{
    g_delayedEditMsecs = msecs;
}

int filterEditMsecs()
{
    return g_filterEditMsecs;
}

void setFilterEditMsecs(int msecs)
{
    g_filterEditMsecs = msecs;
}

void restartDelay(QTimer &timer, int msecs)
{
    timer.stop();
    timer.setSingleShot(true);
    timer.start(msecs);
}
