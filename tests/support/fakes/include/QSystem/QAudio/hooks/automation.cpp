#include "tests/support/fakes/include/QSystem/QAudio/hooks/automation.h"

#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/hooks/automation.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::QAudio {
namespace {
TimingProbe g_probe;
const ResetRegistration g_reset([] { g_probe = TimingProbe{}; });
} // namespace
TimingProbe& timing_probe() { return g_probe; }
} // namespace zbtest::fake::QAudio

void timing_count_sound(uint32_t id) {
    auto& r = zbtest::fake::QAudio::timing_probe();
    ++r.count;
    if (r.ids.size() < r.kKept) r.ids.push_back(id);
}

namespace {
// The interface counts its starts through the counter it is handed: the fake
// registers itself there, as the automation does.
const bool g_registered = [] {
    QAIBasic::setStartCounter(timing_count_sound);
    return true;
}();
} // namespace
