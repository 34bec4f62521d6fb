#include "tests/support/fakes/include/hooks/vr_view.h"

#include "hooks/vr_view.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::sysVTU {
namespace {
VrView g_view;
const ResetRegistration g_reset([] { g_view = VrView{}; });
} // namespace
VrView& vrView() { return g_view; }
} // namespace zbtest::fake::sysVTU

float bw_view_music_gain() { return zbtest::fake::sysVTU::vrView().musicGain; }
