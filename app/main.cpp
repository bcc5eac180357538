#include "app/entrypoint.h"

#ifdef QUARROW_JEMALLOC
// The allocator's options, which jemalloc reads at start-up: transparent huge
// pages where the system allows them, so that the memory of a large table costs
// fewer page faults.
extern "C" {
extern const char *malloc_conf;
const char *malloc_conf = "thp:always,metadata_thp:always";
}
#endif

int main(int argc, char *argv[])
{
    return runQuarrow(argc, argv);
}
