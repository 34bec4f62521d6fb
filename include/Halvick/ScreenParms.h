// The default parameter sets of the screens of this module: the layout
// and animation tuning that each owner screen reads by position, one static
// record per set (a set in two or three records has one per record), in
// storage order. Fields are named by kind and position: f float, i signed
// 32-bit integer, c colour (r, g, b, a), b byte; a zero field holds the
// same bits whichever kind its owner reads it as. Every record is complete
// before the first initialiser of the program runs; all instances of an
// owner share its record, and a few owners write theirs at run time.
#pragma once

#include <cstdint>

#include "Color4.h"

namespace Halvick {

// Halvick::TChallengeSelect.
struct TChallengeSelectParms {
    float f0 = -22.0f;
    float f1 = -22.0f;
};
extern TChallengeSelectParms challengeSelectParms;

// Halvick::THiScore.
struct THiScoreParms {
    float f0 = 8.0f;
    float f1 = 0.9f;
    float f2 = 1.1f;
    float f3 = 1.5f;
    float f4 = 2.0f;
};
extern THiScoreParms hiScoreParms;

// Halvick::TVsSelect, record 1 of 2. The byte after the five floats is the one
// the owner clears when it writes its values.
struct TVsSelectParms {
    float f0 = 8.0f;
    float f1 = 0.9f;
    float f2 = 1.1f;
    float f3 = 1.5f;
    float f4 = 2.0f;
    uint8_t b5 = 0;
};
extern TVsSelectParms vsSelectParms;

// Halvick::TVsSelect, record 2 of 2.
struct TVsSelectParms2 {
    float f0 = 12.5f;
    float f1 = -0.5f;
};
extern TVsSelectParms2 vsSelectParms2;

// Halvick::TZukanBase. Shared by Halvick::TItemZukan and Halvick::TEnemyZukan.
struct TZukanBaseParms {
    Color4 c0 = {255, 255, 255, 0};
    Color4 c1 = {255, 255, 255, 255};
    Color4 c2 = {255, 255, 255, 0};
    Color4 c3 = {0, 0, 255, 255};
    float f4 = 1.3f;
    float f5 = 1.15f;
    Color4 c6 = {225, 0, 0, 255};
    Color4 c7 = {255, 96, 80, 0};
    float f8 = 0.0f;
    float f9 = -30.0f;
    float f10 = 0.0f;
    float f11 = -12.5f;
    float f12 = 8.0f;
    float f13 = 0.9f;
    float f14 = 1.1f;
    float f15 = 1.5f;
    float f16 = 2.0f;
};
extern TZukanBaseParms zukanBaseParms;

} // namespace Halvick
