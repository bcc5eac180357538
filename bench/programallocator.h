#pragma once

// The program's allocator and options (app/main.cpp), for a benchmark linked with
// it: the header of a table of millions of rows is one large block, whose page
// faults these options cut down. Included by one file per benchmark.
#ifdef QUARROW_JEMALLOC
extern "C" {
extern const char *malloc_conf;
const char *malloc_conf = "thp:always,metadata_thp:always,narenas:1,dirty_decay_ms:-1";
}
#endif
