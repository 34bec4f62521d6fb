// The whistle detector: a clear, steady tone of 500..4000 Hz in the
// microphone's 16 kHz signal, told from speech and from the game's own sound
// leaking back from the headset's speakers. It works in frames of 512
// samples every 256 (16 ms) and reports each frame to a callback.
#pragma once

#include <cstdint>

namespace pcvr::audio {

constexpr int kWhistleFrame = 512;
constexpr int kWhistleHop = 256;
constexpr int kWhistleBins = 257;
constexpr float kMicRate = 16000.0f;

// One analysed frame; pitch and strength of the whistle are 0 while none
// is heard.
struct WhistleFrame {
    float time = 0.0f;
    float pitch = 0.0f;
    float level = -120.0f;
    float purity = 0.0f, flatness = 0.0f, isolation = 0.0f;
    float floorLevel = -120.0f;
    uint8_t tonal = 0, bleed = 0, whistling = 0;
    float whistlePitch = 0.0f;
    float strength = 0.0f;
};

using WhistleReport = void (*)(const WhistleFrame* frame, uint64_t user);

struct WhistleDetector {
    WhistleReport report = nullptr;
    uint64_t user = 0;
    float sensitivity = 0.5f;
    float frame[kWhistleFrame] = {};
    uint32_t filled = 0;
    uint64_t samplesFed = 0;
    float window[kWhistleFrame] = {};
    float lastPitch = 0.0f;
    int32_t hitRun = 0, missRun = 0;
    uint8_t whistling = 0;
    float strength = 0.0f;
    float whistlePitch = 0.0f;
    float floorSpectrum[kWhistleBins] = {};
    uint8_t floorReady = 0;
    float reference[kWhistleBins] = {};
    uint8_t referencePresent = 0;
    float coupling = -30.0f;
    float dcIn = 0.0f, dcOut = 0.0f;
};

} // namespace pcvr::audio

// In-place forward complex transform, unscaled, n a power of two (n < 2 does
// nothing).
void bw_audio_fft(float* re, float* im, int n);

// The one detector the capture side feeds.
pcvr::audio::WhistleDetector& bw_audio_whistle_detector();
void bw_audio_whistle_init(pcvr::audio::WhistleDetector& d);
void bw_audio_whistle_reset(pcvr::audio::WhistleDetector& d);
// Null clears the reference; returns whether a spectrum was given.
bool bw_audio_whistle_set_reference(pcvr::audio::WhistleDetector& d, const float* spectrum);
void bw_audio_whistle_feed(pcvr::audio::WhistleDetector& d, const float* samples, int count);
void bw_audio_whistle_analyze_frame(pcvr::audio::WhistleDetector& d);
// The report the analysis installs: publishes the whistle and logs its start
// and end.
void bw_audio_whistle_report(const pcvr::audio::WhistleFrame& frame);
void bw_audio_whistle_report_cb(const pcvr::audio::WhistleFrame* frame, uint64_t user);
void bw_audio_whistle_set_trace(bool on);

// The bleed reference spectrum of the game output heard up to `time`, peak
// held; null while it is not ready.
void bw_audio_bleed_spectrum_update(double time);
const float* bw_audio_bleed_spectrum();
void bw_audio_bleed_spectrum_clear();
