// Fake of include/Game/hooks/vr_view.h: what the head-driven walk and the
// room step answer, how often they were asked, and whether the tabletop
// view is on.
#pragma once

#include "Vector3.h"

namespace zbtest::fake::game {

struct VrWalk {
    int walkAnswer = 0;
    Vector3f walkVelocity; // written when walkAnswer is non-zero
    int walkCalls = 0;
    int roomAnswer = 0;
    float roomX = 0, roomZ = 0;
    bool tabletopOn = false;
};
VrWalk& vrWalk();

} // namespace zbtest::fake::game
