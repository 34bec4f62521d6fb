// Sounds heard in a run: the sound trace's starts (ZIBBET_SOUND_TRACE) and
// where the disk driver's capture holds them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_run.h"
#include "tests/support/audio_capture.h"

namespace zbtest::e2e {

// The first frame at or after `from` that begins `run` frames of sound in
// which no 16 frames running are silent (a device that runs short on a
// loaded machine plays short gaps into an effect); the frame count when
// there is none.
inline size_t first_steady_stretch(const std::vector<int16_t>& stereo, size_t from, size_t run) {
    const size_t total = stereo.size() / 2;
    size_t start = from, quiet = 0;
    for (size_t i = from; i < total; ++i) {
        const bool silent = stereo[2 * i] == 0 && stereo[2 * i + 1] == 0;
        quiet = silent ? quiet + 1 : 0;
        if (quiet) start = i + 1;
        if (!silent && i + 1 - start >= run) return start;
    }
    return total;
}

inline constexpr double kCaptureRate = 32000.0;
// The host plays the DSP's 32028.5 samples a second at 32000: a tone of the
// disc is heard this much lower.
inline constexpr double kHostOverDsp = 32000.0 / 32028.5;
// Fifty milliseconds of the tone; the most a sound may be heard from its
// traced moment (seconds): the recording follows the frames, and the slack
// is the first sound's place in its buffer and the host's rate against the
// DSP's, never the machine's speed.
inline constexpr size_t kToneFrames = 1600;
inline constexpr double kDrift = 0.5;

// A traced start's moment in the capture (the first traced start and the
// capture's first sound taken as one moment) and the first steady sound
// from half a drift before it; `traced` false when the trace lacks the id.
struct HeardStart {
    bool traced = false;
    double at = 0.0;
    size_t heard = 0;
};
inline HeardStart heard_start(const std::vector<TracedStart>& starts, unsigned id, size_t firstHeard,
                              const std::vector<int16_t>& samples) {
    HeardStart h;
    const auto start = std::find_if(starts.begin(), starts.end(), [id](const TracedStart& t) { return t.id == id; });
    if (start == starts.end()) return h;
    h.traced = true;
    h.at = double(firstHeard) + (start->seconds - starts.front().seconds) * kCaptureRate;
    h.heard = first_steady_stretch(samples, size_t(std::max(0.0, h.at - kDrift * kCaptureRate)), kToneFrames);
    return h;
}

// The first steady stretch of the tone at `hz` (within 5%) from `from` on,
// passing over the sounds of other pitches; the frame count when none is.
inline size_t first_steady_tone(const std::vector<int16_t>& stereo, double hz, size_t from = 0) {
    const size_t total = stereo.size() / 2;
    for (size_t at = first_steady_stretch(stereo, from, kToneFrames); at < total;
         at = first_steady_stretch(stereo, at + kToneFrames, kToneFrames)) {
        if (std::abs(zero_crossing_hz(stereo, at, kToneFrames) - hz) < hz * 0.05) return at;
    }
    return total;
}

// The amplitude of the component at `hz` of the two channels' mean over
// `frames` frames from `firstFrame` (the mean, so that a sound panned as its
// source moves keeps its level; a single-bin transform under a Hann window,
// whose low side lobes keep a louder tone a few hundred hertz away out of
// the reading).
inline double tone_amplitude(const std::vector<int16_t>& stereo, size_t firstFrame, size_t frames, double hz) {
    const size_t end = std::min(firstFrame + frames, stereo.size() / 2);
    if (end <= firstFrame + 1) return 0.0;
    const size_t n = end - firstFrame;
    constexpr double kTwoPi = 6.283185307179586;
    const double step = kTwoPi * hz / kCaptureRate;
    double re = 0.0, im = 0.0, weights = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(kTwoPi * double(i) / double(n - 1));
        const double x = w * 0.5 * (double(stereo[2 * (firstFrame + i)]) + double(stereo[2 * (firstFrame + i) + 1]));
        re += x * std::cos(step * double(i));
        im -= x * std::sin(step * double(i));
        weights += w;
    }
    return 2.0 * std::sqrt(re * re + im * im) / weights;
}

// The tone at `hz` read window by window (`window` frames each) from `from`
// on: where it is first heard above `floor`, and its loudest window.
struct ToneLevels {
    size_t first = 0, loudestAt = 0;
    double firstAmplitude = 0.0, loudest = 0.0;
    bool heard = false;
};
inline ToneLevels tone_levels(const std::vector<int16_t>& stereo, double hz, double floor, size_t window,
                              size_t from = 0, size_t to = SIZE_MAX) {
    ToneLevels t;
    const size_t end = std::min(to, stereo.size() / 2);
    for (size_t at = from; at + window <= end; at += window) {
        const double a = tone_amplitude(stereo, at, window, hz);
        if (a <= floor) continue;
        if (!t.heard) t.first = at, t.firstAmplitude = a, t.heard = true;
        if (a > t.loudest) t.loudest = a, t.loudestAt = at;
    }
    return t;
}

// Whether the tone at `hz` is heard (windows of `window` frames above
// `floor`) in the moment after the traced start of the first id from `first`
// to `last` (the first traced start and the capture's first sound taken as
// one moment, the device's drift either side), and whether it is heard in
// the `quiet` seconds before that moment.
struct HeardAfterStart {
    bool traced = false, after = false, before = false;
    // Seconds into the capture: the traced moment, and where the tone was
    // first heard.
    double at = 0.0, firstHeard = 0.0;
};
inline HeardAfterStart heard_after_start(const std::vector<TracedStart>& starts, unsigned first, unsigned last,
                                         const std::vector<int16_t>& stereo, double hz, double floor, size_t window,
                                         double quiet) {
    HeardAfterStart h;
    const auto start =
        std::find_if(starts.begin(), starts.end(), [&](const TracedStart& t) { return t.id >= first && t.id <= last; });
    const size_t firstHeard = first_steady_stretch(stereo, 0, kToneFrames);
    if (start == starts.end() || firstHeard >= stereo.size() / 2) return h;
    h.traced = true;
    const double at = double(firstHeard) + (start->seconds - starts.front().seconds) * kCaptureRate;
    const size_t from = size_t(std::max(0.0, at - kDrift * kCaptureRate));
    const size_t to = size_t(at + (kDrift + 0.5) * kCaptureRate);
    h.after = tone_levels(stereo, hz, floor, window, from, to).heard;
    const size_t quietFrom = size_t(std::max(0.0, at - (kDrift + quiet) * kCaptureRate));
    const ToneLevels early = tone_levels(stereo, hz, floor, window, quietFrom, from);
    h.before = early.heard;
    h.at = at / kCaptureRate;
    h.firstHeard =
        double(early.heard ? early.first : tone_levels(stereo, hz, floor, window, from).first) / kCaptureRate;
    return h;
}

// The least amplitude of a tone that counts as heard, well above what the
// window lets through of the sample's other tones.
inline constexpr double kToneFloor = 150.0;

// A tone's amplitude second by second (windows of `window` frames), for the
// failure messages.
inline std::string tone_profile(const std::vector<int16_t>& samples, double hz, size_t window = 3200) {
    std::string profile;
    for (size_t at = 0; at + window <= samples.size() / 2; at += size_t(kCaptureRate))
        profile += std::to_string(int(tone_amplitude(samples, at, window, hz))) + " ";
    return profile;
}

} // namespace zbtest::e2e
