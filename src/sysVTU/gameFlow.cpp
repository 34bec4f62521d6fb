// The section loop until the sections exist: frames run through the retrace
// wait (which presents, paces and pumps events) until the window is closed
// and the quit path ends the process.
#include "gameFlow.h"

#include "pc_port/host/pc_vi.h"
#include "System.h"

GameFlow::GameFlow() = default;

void GameFlow::run() {
    for (;;) {
        ++gameFrameCounter;
        pc_vi_wait_retrace();
    }
}

void* GameFlow::getActiveSection() { return nullptr; }
