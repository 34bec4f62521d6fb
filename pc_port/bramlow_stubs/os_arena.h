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

// For tests: the allocators OSInit's first run uses (aligned first, then plain).
using PcArenaAllocator = void* (*)(std::size_t bytes);
void pc_os_set_arena_allocators(PcArenaAllocator aligned, PcArenaAllocator plain);
