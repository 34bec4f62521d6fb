/*
 * Answers three headset view questions straight from the shared VrView; nothing is counted or
 * logged, and the registered lambda restores no fades, no hold and a gain of 1.
 */
#include "tests/support/fakes/include/hooks/vr_view.h"

#include "hooks/vr_view.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::sysVTU {
namespace {
VrView g_vrView;
const ResetRegistration g_reset([] { g_vrView = VrView{}; });
} // namespace
VrView& vrView() { return g_vrView; }
} // namespace zbtest::fake::sysVTU

bool bw_view_headset_fades() { return zbtest::fake::sysVTU::vrView().headsetFades; }
float bw_view_music_gain() { return zbtest::fake::sysVTU::vrView().musicGain; }
bool bw_view_headset_off_hold() { return zbtest::fake::sysVTU::vrView().headsetOffHold; }
