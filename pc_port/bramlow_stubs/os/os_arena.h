// Host start (OSInit), the memory arena the in-house heaps are carved from,
// and the emulated console address space. Console data written by the game
// (display lists, graphics registers) holds 32-bit physical addresses: an
// arena pointer maps to its offset in the arena, any other host pointer to a
// 32-byte granule of a side table at 0x1e000000 and above.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kPcOsArenaSize = 0x1e000000u; // 480 MiB
inline constexpr uint32_t kPcVtSideBase = 0x1e000000u;
inline constexpr uint32_t kPcVtSideSlots = 1u << 20;
// The answer for a pointer that gets no address because the side table is
// full: the first address past the table, which translates to null (so does
// every address a caller derives from it by adding an offset).
inline constexpr uint32_t kPcVtPhysNone = kPcVtSideBase + kPcVtSideSlots * 32u;

// Starts the console host. May run more than once: the first run allocates
// the arena (or ends the program when it cannot); every run takes a new time
// origin, resets the main thread record, stores the clock values and prints
// "[PC Port] OSInit() arena=%p size=%zu".
void OSInit();

void* pc_os_get_arena_lo();
void* pc_os_get_arena_hi();
void pc_os_set_arena_lo(void* lo);
void pc_os_set_arena_hi(void* hi);
void* pc_os_set_arena(void* lo, void* hi);
// The arena's first byte (null before the first OSInit); fixed from then on.
void* pc_os_get_arena_base();

// Host pointer -> emulated physical address. Null gives 0.
uint32_t pc_host_to_vt_phys(const void* host);
// Emulated physical address -> host pointer, null when unmapped. The top two
// bits (the console's cache window) are ignored.
void* pc_vt_phys_to_host(uint32_t address);

// The answer of the sized questions below when the length of a block is not
// known (a side-table block registered without one).
inline constexpr std::size_t kPcVtUnknownLength = SIZE_MAX;

// As pc_host_to_vt_phys, for a block whose length is known: the side table
// keeps the length, so data the console's commands point into it (display
// lists, arrays, images read from the user's disc) is never read past its end.
// A block registered before keeps its address and takes the new length.
uint32_t pc_host_to_vt_phys_sized(const void* host, std::size_t length);
// As pc_vt_phys_to_host, also answering how many bytes stay mapped from the
// address on: to the arena's end, to the end of a sized side-table block, or
// kPcVtUnknownLength for a block registered without a length. An address at
// or past the end of a sized block is unmapped (null, 0 bytes).
void* pc_vt_phys_to_host_span(uint32_t address, std::size_t* remaining);
// Bytes mapped from a host pointer on: to the arena's end for a pointer into
// the arena, to the end of a sized side-table block for its start address,
// else kPcVtUnknownLength.
std::size_t pc_vt_host_mapped_bytes(const void* host);

// For tests: the allocators OSInit's first run uses (aligned first, then plain).
using PcArenaAllocator = void* (*)(std::size_t bytes);
void pc_os_set_arena_allocators(PcArenaAllocator aligned, PcArenaAllocator plain);
