// Fake of include/QSystem/Q3D/hooks/sysVTU.h: the frame timing a test sets.
// The record is per thread, as the game loop's is.
#pragma once

namespace zbtest::fake::q3d {

struct FrameTiming {
    bool valid = false;
    double gameSeconds = 0.0;
};
// The calling thread's record.
FrameTiming& frameTiming();

} // namespace zbtest::fake::q3d
