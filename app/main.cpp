#include "app/entrypoint.h"

#ifdef QUARROW_JEMALLOC
// The allocator's options, which jemalloc reads at start-up: transparent huge
// pages where the system allows them, so that the memory of a large table costs
// fewer page faults; and one arena for all threads, whose caches spare them the
// arena's lock: the readers' worker threads would otherwise each fill arenas of
// their own, leaving more memory half used, and gain no speed from it.
// Freed memory is kept for the next tables instead of being given back a few
// pages at a time: giving back part of a huge page splits it, and on some
// virtual machines every later read of the rest of it then costs a trip to the
// host (a sort of 10,000,000 rows took ten times as long to write out).
extern "C" {
extern const char *malloc_conf;
const char *malloc_conf = "thp:always,metadata_thp:always,narenas:1,dirty_decay_ms:-1";
}
#endif

int main(int argc, char *argv[])
{
    return runQuarrow(argc, argv);
}
