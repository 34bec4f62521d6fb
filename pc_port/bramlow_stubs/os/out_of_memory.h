// The start-up memory failure of the program entry, kept beside the arena so
// that the console host's start-up can report it without the program host.
#pragma once

#include <cstddef>

// The memory arena of `bytes` could not be allocated. Tells the user and ends
// the process with status 1.
[[noreturn]] void bw_vr_quit_out_of_memory(std::size_t bytes);
