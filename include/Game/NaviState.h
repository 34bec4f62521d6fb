// The captain state unit. Its static records are zero at program start but
// for two values of 14.0 that the states read.
#pragma once

namespace Game {

struct NaviStateStatics {
    float first = 14.0f;
    float second = 14.0f;
};

extern NaviStateStatics naviStateStatics;

} // namespace Game
