// Fake of include/efx/hooks/plugProjectTervaneU.h: a flat ground at a height
// the test sets, or no map.
#pragma once

namespace zbtest::fake::efx {

struct Ground {
    bool loaded = false;
    float height = 0.0f;
};
Ground& ground();

} // namespace zbtest::fake::efx
