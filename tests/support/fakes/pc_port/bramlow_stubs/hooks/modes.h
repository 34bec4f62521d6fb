// Fake of pc_port/bramlow_stubs/hooks/modes.h: the randomizer switch the card
// folders read, set by the test.
#pragma once

#include <atomic>

namespace zbtest::fake::bramlow_stubs {

struct Modes {
    std::atomic<bool> randomizer{false}; // rnd_enabled's answer; card writes read it on their own thread
};
Modes& modes();

} // namespace zbtest::fake::bramlow_stubs
