/*
 * Hands the same gain to every caller and remembers just the latest track, as a pointer that is
 * stored but not dereferenced here.
 */
#include "tests/support/fakes/include/QSystem/QAudio/hooks/vr_view.h"

#include "QSystem/QAudio/hooks/vr_view.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::QAudio {
namespace {
View g_view;
const ResetRegistration g_reset([] { g_view = View{}; });
} // namespace
View& view() { return g_view; }
} // namespace zbtest::fake::QAudio

float bw_view_sound_gain(const void* track) {
    zbtest::fake::QAudio::view().last_track = track;
    return zbtest::fake::QAudio::view().gain;
}
