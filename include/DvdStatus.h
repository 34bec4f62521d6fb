// The system's disc-status watcher. The host's drive always reports ready, so
// no disc screen is ever put up.
#pragma once

#include <cstdint>

class QUTFader;

class DvdStatus {
public:
    DvdStatus();
    // Once per frame from the frame start: true while a disc screen is up.
    bool update();
    // False while no disc screen is up.
    bool isError() const { return fader != nullptr; }
    // From the end of rendering: the disc screen, when one is up.
    void draw();

    std::int32_t status = -1; // -1: no disc screen
    QUTFader* fader = nullptr;
    std::int32_t savedCpuLockCount = 0;
};
