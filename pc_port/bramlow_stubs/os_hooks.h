// Calls the console host makes upward, into modules that stand above it. The
// host only declares them; each is defined by the module that owns the
// service, which every program links.
#pragma once

#include <cstddef>

// Friend link (pc_port/coop): says goodbye to a linked friend and closes the
// link; nothing when no link is open. The quit path calls it first.
void bw_coop_net_leave();

// Program start-up (defined beside the arena, out_of_memory.cpp): the memory arena of `bytes` could not be
// allocated. Tells the user and ends the process with status 1.
[[noreturn]] void bw_vr_quit_out_of_memory(std::size_t bytes);
