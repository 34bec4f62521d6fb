// The system object until the system layer is built: a frame time of 1/60 s
// and a game flow; no heaps, loader thread or managers yet.
#include "system.h"

#include "gameFlow.h"
#include "pc_port/host/host_hooks.h"

System* sys = nullptr;
unsigned int gameFrameCounter = 0;

void System::initialize() {}

System::System() : gameFlow(nullptr), deltaTime(1.0f / 60.0f), frameScale(1.0f) {
    sys = this;
    gameFlow = new GameFlow();
}

int System::run() {
    gameFlow->run();
    return 0;
}

// Frame timing follows the display at 60 Hz until the settings and the
// frame-rate modes exist.
int pc_video_refresh_rate() { return 60; }

bool pc_vi_system_clock(uint32_t* section_ticks, float* frame_time) {
    if (!sys) return false;
    if (section_ticks) *section_ticks = gameFrameCounter;
    if (frame_time) *frame_time = sys->deltaTime;
    return true;
}

// No system heap exists yet.
bool pc_vi_system_heap_figures(pc_vi_heap_figures*) { return false; }
