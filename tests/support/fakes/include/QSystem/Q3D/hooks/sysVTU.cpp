/*
 * Answers the frame timing query from a per-thread record: values set on one thread are not seen
 * on another, and a reset clears only the thread it runs on.
 */
#include "tests/support/fakes/include/QSystem/Q3D/hooks/sysVTU.h"

#include "QSystem/Q3D/hooks/sysVTU.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::q3d {
namespace {
thread_local FrameTiming t_timing;
const ResetRegistration g_reset([] { t_timing = FrameTiming{}; });
} // namespace
FrameTiming& frameTiming() { return t_timing; }
} // namespace zbtest::fake::q3d

bool q3d_frame_timing(double* gameSeconds) {
    const auto& f = zbtest::fake::q3d::frameTiming();
    if (f.valid && gameSeconds) *gameSeconds = f.gameSeconds;
    return f.valid;
}
