/*
 * Keeps one flag per thread, off until that thread sets it.
 */
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"

namespace {
thread_local bool t_uses_malloc = false;
}

bool pc_thread_uses_malloc() { return t_uses_malloc; }
void pc_set_thread_uses_malloc(bool on) { t_uses_malloc = on; }
