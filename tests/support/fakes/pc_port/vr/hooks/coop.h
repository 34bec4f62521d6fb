// Fake of pc_port/vr/hooks/coop.h.
#pragma once

namespace zbtest::fake::vr {

// What the friend link answers the test script's waits.
struct CoopNet {
    float friendDistance = -1.0f; // metres while drawn, else -1
};
CoopNet& coop_net();

} // namespace zbtest::fake::vr
