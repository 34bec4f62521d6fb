// What the host asks of the system layer (src/sysVTU): the display rate frame
// timing uses, and the system's clock and heap figures for the retrace wait.
#pragma once

#include <cstdint>

// The display rate in Hz that frame timing uses.
int pc_video_refresh_rate();
// The system's section frame counter and its per-frame game time in seconds;
// false while there is no system object.
bool pc_vi_system_clock(uint32_t* section_ticks, float* frame_time);
// Heap figures of the retrace heap log; false while there is no system heap.
struct pc_vi_heap_figures {
    int32_t system_total_free;
    int32_t system_free;
    const void* current_heap;
    int32_t current_total_free; // -1 without a current heap
};
bool pc_vi_system_heap_figures(pc_vi_heap_figures* out);
