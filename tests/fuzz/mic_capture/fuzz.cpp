// Fuzz harness for the live microphone's way in: any bytes, delivered by the
// capture device's callback as 48 kHz float samples (NaN, infinities,
// denormals, values far past full scale, a cut last sample) in deliveries of
// the size the input picks, through the resampler, the voice hops and the
// whistle detector. Whatever the device delivered, what the analysis
// publishes for the game stays a number within its range, and an unplugged
// device's samples are heard as silence.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "pc_port/vr_audio/mic_input.h"
#include "pc_port/vr_audio/mic_state.h"
#include "pc_port/vr_audio/mic_voice.h"
#include "pc_port/vr_audio/vr_audio.h"
#include "tests/support/fuzz_quiet.h"

namespace {

constexpr double kCaptureRate = 48000.0;
constexpr double kStartTime = 10.0;

// The capture time follows the samples delivered, never the wall clock.
double g_now = kStartTime;
double harnessClock() { return g_now; }

void check(bool ok) {
    if (!ok) __builtin_trap();
}

bool within(float v, float low, float high) { return std::isfinite(v) && v >= low && v <= high; }

// Bit 0: the device is unplugged; bits 1-7 with the second byte: the
// delivery size in bytes, now and then not a whole number of samples.
size_t deliveryBytes(uint8_t flags, uint8_t size) { return 1 + size_t(flags >> 1) * 256 + size; }

void startDevice(bool unplugged) {
    MicState& m = bw_audio_mic_state();
    m.wantVoice = true;
    m.wantWhistle = true;
    m.deviceOpen = true;
    m.unplugState = unplugged ? 1 : 0;
    g_now = kStartTime;
    bw_audio_set_clock_for_tests(harnessClock);
    bw_audio_mic_analysis_start(BwMicInput::Device);
}

void checkPublished() {
    const MicState& m = bw_audio_mic_state();
    check(within(m.whistleLevel.load(), 0.0f, 1.0f));
    check(within(m.whistlePitch.load(), 0.0f, 24000.0f));
    check(within(m.hopLevel.load(), -200.0f, 400.0f));
    const pcvr::audio::VoiceReport r = bw_audio_mic_voice_report();
    check(within(r.level, -200.0f, 400.0f));
    check(std::isfinite(r.loudness) && std::isfinite(r.sungPitch));
    check(r.shouts >= 0 && r.songs >= 0 && r.whispers >= 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size < 2 || size > (1u << 18)) return 0;
    const bool unplugged = data[0] & 1;
    const size_t step = deliveryBytes(data[0], data[1]);
    startDevice(unplugged);
    // The callback's buffer is the device's own, writable.
    std::vector<uint8_t> stream(data + 2, data + size);
    for (size_t at = 0; at < stream.size(); at += step) {
        const size_t n = std::min(step, stream.size() - at);
        g_now += double(n / 4) / kCaptureRate;
        bw_audio_capture_callback(nullptr, stream.data() + at, int(n));
    }
    checkPublished();
    if (unplugged) check(!bw_audio_mic_state().whistling.load());
    bw_audio_set_clock_for_tests(nullptr);
    return 0;
}
