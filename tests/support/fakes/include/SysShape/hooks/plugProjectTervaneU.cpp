/*
 * Counts each dropped recording and then runs the test's callback, if there is one.
 */
#include "tests/support/fakes/include/SysShape/hooks/plugProjectTervaneU.h"

#include "SysShape/hooks/plugProjectTervaneU.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::sysshape {
namespace {
MovieInterp g_interp;
const ResetRegistration g_reset([] { g_interp = MovieInterp{}; });
} // namespace
MovieInterp& movieInterp() { return g_interp; }
} // namespace zbtest::fake::sysshape

void dropMovieRecording() {
    auto& interp = zbtest::fake::sysshape::movieInterp();
    // The count rises first, so a callback in the first call already reads 1.
    ++interp.frameResets;
    if (interp.onFrameReset) interp.onFrameReset();
}
