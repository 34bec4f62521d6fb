/*
 * Appends the models handed to the cutscene interpolator to a list in call order, keeping repeats
 * and null pointers, until the reset lambda empties it.
 */
#include "tests/support/fakes/include/QSystem/Q3D/hooks/plugProjectTervaneU.h"

#include "QSystem/Q3D/hooks/plugProjectTervaneU.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::q3d {
namespace {
MovieInterp g_interp;
const ResetRegistration g_reset([] { g_interp = MovieInterp{}; });
} // namespace
MovieInterp& movieInterp() { return g_interp; }
} // namespace zbtest::fake::q3d

void recordMovieModel(Q3DModel* model) { zbtest::fake::q3d::movieInterp().registered.push_back(model); }
