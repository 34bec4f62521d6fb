// The one system object: it owns the game's process-wide services and the
// frame time every part of the game reads. Reached through `sys`.
#pragma once

#include <cstdint>

#include "pc_port/host/pc_vi.h"

class GameFlow;
class QKRHeap;

class System {
public:
    // Once, before the constructor: sets up the in-house framework.
    static void initialize();
    // The render mode in use: 608 x 448.
    static const pc_render_mode* getRenderMode();

    System();
    // Runs the game flow's section loop; 0 should it ever return.
    int run();

    // Installed as the heaps' allocation-failure handler: reports the failed
    // request and stops the program. Never returns.
    [[noreturn]] static void heapErrorCallback(QKRHeap* heap, std::uint32_t size, int alignment);

    GameFlow* gameFlow;
    float deltaTime;  // seconds per game frame
    float frameScale; // deltaTime * 60
    // 0 English, 1 French, 2 German, 4 Italian, 5 Japanese, 6 Spanish (3 is
    // never produced); set from the game configuration at start-up.
    int language = 0;
};

extern System* sys;

// Game frames run so far (advanced once per game frame).
extern unsigned int gameFrameCounter;
