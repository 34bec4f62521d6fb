// Sounds heard in a run: the sound trace's starts (ZIBBET_SOUND_TRACE) and
// where the disk driver's capture holds them.
#pragma once

#include <algorithm>
#include <cmath>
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

} // namespace zbtest::e2e
