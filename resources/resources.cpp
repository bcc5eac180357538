#include "resources/resources.h"

#include <QtGlobal>

#include <mutex>

void initQuarrowResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Q_INIT_RESOURCE(quarrow_icons);
#ifdef QUARROW_DARKSTYLE
        Q_INIT_RESOURCE(quarrow_darkstyle);
#endif
    });
}
