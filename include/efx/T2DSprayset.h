// The battle's 2D spray set: a burst at a point of the 2D screen in two
// colours, where a banked card's lamp lights. No 2D particle is made yet:
// each burst is written into the 2D spray log, which the callers' tests read.
#pragma once

#include "Color4.h"

namespace efx2d {

// The last burst and how many there were.
struct SprayLog {
    int count = 0;
    float x = 0.0f, y = 0.0f;
    Color4 colours[2];
    float scale = 0.0f;
};
SprayLog& sprayLog();
// An empty log. Tests only.
void resetSprayLogForTest();

class T2DSprayset_forVS {
public:
    T2DSprayset_forVS(const Color4& first, const Color4& second) : mColours{first, second} {}
    bool create(float x, float y, float scale);

private:
    Color4 mColours[2];
};

} // namespace efx2d
