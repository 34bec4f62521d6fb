// Fuzz harness for the VR audio unit's switch texts: the first byte picks
// the reader (the stand-in for SteamVR's devices, the orbit test, the
// distance test), the rest is the text. Every value read must lie within
// its limits and every name must be a piece of the text.
#include <cstdint>
#include <string>

#include "pc_port/vr_audio/vr_audio.h"
#include "tests/support/fuzz_quiet.h"

namespace {

void checkDevices(const std::string& text) {
    const BwTestAudioDevices t = bw_audio_parse_test_devices(text);
    if (!t.rec.empty() && text.find(t.rec) == std::string::npos) __builtin_trap();
    if (!t.play.empty() && text.find(t.play) == std::string::npos) __builtin_trap();
}

void checkOrbit(const std::string& text) {
    const BwOrbitTest t = bw_audio_parse_orbit_test(text);
    if (!(t.turnSeconds >= 1.0f) || !(t.radius >= 0.1f) || t.turns < 1 || !(t.delay >= 0.0f)) __builtin_trap();
    (void)bw_audio_orbit_test_line(t);
}

void checkDistance(const std::string& text) {
    const BwDistanceTest t = bw_audio_parse_distance_test(text);
    if (t.steps.empty() || t.steps.size() > 16 || t.sounds.empty() || t.sounds.size() > 4) __builtin_trap();
    for (float s : t.steps)
        if (!(s >= 0.5f)) __builtin_trap();
    if (!(t.hold >= 1.0f) || !(t.settle <= t.hold - 0.5f) || t.fade < 0) __builtin_trap();
    (void)bw_audio_distance_test_line(t);
    // The run's clock and its report over the parsed steps and sounds.
    const BwDistanceStep at = bw_audio_distance_step_at(t, double(text.size()) * 0.37);
    if (at.step < 0 || at.step > int32_t(t.steps.size())) __builtin_trap();
    static const BwDistanceRows rows{};
    (void)bw_audio_distance_report(t, rows);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size < 1 || size > (1u << 12)) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0: checkDevices(text); break;
    case 1: checkOrbit(text); break;
    default: checkDistance(text); break;
    }
    return 0;
}
