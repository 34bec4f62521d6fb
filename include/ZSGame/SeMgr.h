// The sound-effect manager the sound frame runs: its eight delay checkers,
// each stepped once a frame. The checkers hold no delays yet: every start is
// accepted.
#pragma once

#include <cstdint>

namespace ZSGame {

class SeDelayChecker {
public:
    void exec() { ++frames; }
    bool acceptStart(uint32_t) const { return true; }
    uint32_t frames = 0;
};

class SeMgr {
public:
    // Makes the instance; none may exist.
    static SeMgr* create();
    static constexpr int kDelayCheckers = 8;
    SeDelayChecker delayCheckers[kDelayCheckers];
};

// Null until the sound system makes it.
extern SeMgr* seMgr;

} // namespace ZSGame
