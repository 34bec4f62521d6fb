// The system layer's answers to the host and the utility library: the system
// pointer, the frame counter, the display rate, the frame-step flag and the
// heaps' allocation-failure handler. Kept
// apart from the system object so that programs that only reach these hooks
// do not link the display, the loader and the reset.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/hooks/sysVTU.h"
#include "System.h"
#include "frameTimingState.h"
#include "hooks/vr_controls.h"
#include "pc_port/host/hooks/system.h"
#include "pc_port/host/pc_video.h"

System* sys = nullptr;
unsigned int gameFrameCounter = 0;
TimingState gFrameTiming;

void System::heapErrorCallback(QKRHeap* heap, std::uint32_t size, int alignment) {
    std::fprintf(stderr, "[PC Port] Memory Alloc Error! heap=%p size=%u align=%d\n", static_cast<void*>(heap), size,
                 alignment);
    std::fflush(stderr);
    const unsigned heapLow = unsigned(reinterpret_cast<std::uintptr_t>(heap));
    const int totalFree = heap ? int(heap->getTotalFreeSize()) : 0;
    const int largestFree = heap ? int(heap->getFreeSize()) : 0;
    QUTException::panic("src/sysVTU/system", __LINE__,
                        "Memory Alloc Error!\n%x (size %d) align(%d)\nRestTotal=%d\nRestFree =%d\n", heapLow, int(size),
                        alignment, totalFree, largestFree);
}

int frameTimingMonitorRate() {
    const int rate = int(pc_video_get_refresh_rate() + 0.5);
    return std::clamp(rate, 30, 360);
}

// The rate the game's ticks and the audio pump are paced by: the headset's
// while VR runs (rounded, never below 1 so that a period exists), else the
// flat display's by fpsMode.
int System::getDisplayRate() {
    const float headset = bw_play_headset_hz();
    if (headset > 0.0f) return std::max(1, int(headset + 0.5f));
    switch (gFrameTiming.fpsMode) {
    case 2: return 120;
    case 3: return frameTimingMonitorRate();
    default: return 60;
    }
}

int pc_video_refresh_rate() { return System::getDisplayRate(); }

// The pads' repeat and the fader count only frames that advance game time.
std::uint32_t sysGetFrameStep() { return gFrameTiming.tickDue; }

bool pc_vi_system_clock(uint32_t* section_ticks, float* frame_time) {
    if (!sys) return false;
    if (section_ticks) *section_ticks = gameFrameCounter;
    if (frame_time) *frame_time = sys->deltaTime;
    return true;
}

bool pc_vi_system_heap_figures(pc_vi_heap_figures* out) {
    QKRHeap* system = QKRHeap::getSystemHeap();
    if (!system || !out) return false;
    out->system_total_free = std::int32_t(system->getTotalFreeSize());
    out->system_free = std::int32_t(system->getFreeSize());
    QKRHeap* current = QKRHeap::getCurrentHeap();
    out->current_heap = current;
    out->current_total_free = current ? std::int32_t(current->getTotalFreeSize()) : -1;
    return true;
}
