// Fake of include/Game/hooks/frontend.h: the file-select flow's answers are
// what a test sets; the calls are counted.
#pragma once

class QKRHeap;

namespace zbtest::fake::game {

struct FileSelect {
    int creates = 0;
    int starts = 0;
    int updates = 0;
    int draws = 0;
    int resets = 0;
    QKRHeap* heap = nullptr;
    // Run inside the create (on the thread that makes the flow), if set.
    void (*duringCreate)(QKRHeap* heap) = nullptr;
    bool finished = false;
    int result = 0;
};
FileSelect& fileSelect();

} // namespace zbtest::fake::game
