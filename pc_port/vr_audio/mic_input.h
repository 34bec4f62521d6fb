// What brings microphone sound to the analysis at 16 kHz: the polyphase
// resampler, the capture device's callback, and the test WAV that can stand
// in for the microphone (pumped on the worker's thread, or riding on an open
// device's callback).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace pcvr::audio {

// A rational L/M resampler with T taps per phase. The history holds the
// last T samples twice so that T in a row are always read without a wrap.
struct Resampler {
    int32_t up = 1, down = 1, taps = 4;
    float* coefficients = nullptr;
    float* history = nullptr;
    int32_t position = 0;
    int32_t phase = 0;
};

// The test input's settings, read once by the worker.
struct TestInputSettings {
    double startDelay = 1.0;
    bool loop = false;
    float bleedGain = 0.0f;
    double bleedDelay = 0.03;
    bool viaDevice = false;
};

} // namespace pcvr::audio

void bw_audio_resampler_init(pcvr::audio::Resampler& r, int up, int down, int taps, float cutoff, float beta);
void bw_audio_resampler_reset(pcvr::audio::Resampler& r);
void bw_audio_resampler_free(pcvr::audio::Resampler& r);
// Returns the samples written; `out` has room for ceil(count · L / M) + 1.
int bw_audio_resampler_process(pcvr::audio::Resampler& r, const float* in, int count, float* out);
// The same with one sum per output (the four-wide path's measure).
int bw_audio_resampler_process_scalar(pcvr::audio::Resampler& r, const float* in, int count, float* out);
// The 48 to 16 kHz resampler of the capture path, made on first use.
pcvr::audio::Resampler& bw_audio_capture_resampler();
void bw_audio_capture_resampler_clear();

// Loads a WAV as mono 48 kHz floats; false with "cannot open", "not a
// RIFF/WAVE file", "needs PCM16 or float32" or "longer than ten minutes",
// the samples untouched.
bool bw_audio_load_test_wav(const char* path, std::string& error);
// The same over bytes already in memory (the fuzz target's entry).
bool bw_audio_decode_test_wav(const uint8_t* bytes, size_t size, std::vector<float>& out, std::string& error);
const std::vector<float>& bw_audio_test_wav_samples();
// "dB[:ms]" of ZIBBET_VR_MIC_BLEED into gain and delay.
void bw_audio_parse_mic_bleed(const char* text, float& gain, double& delay);
void bw_audio_set_test_input(const pcvr::audio::TestInputSettings& settings);
const pcvr::audio::TestInputSettings& bw_audio_test_input();
bool bw_audio_test_wav_loaded();

// The capture device's data callback (48 kHz float mono).
void bw_audio_capture_callback(void* user, uint8_t* stream, int bytes);
// The test WAV played by the clock on the worker's thread: 0 when there is
// none or it ended, 1 while it waits or plays.
int bw_audio_test_wav_pump();
// The worker's view of the pump: started, finished, and its pause.
bool bw_audio_test_wav_started();
bool bw_audio_test_wav_finished();
bool bw_audio_test_wav_paused();
void bw_audio_test_wav_pause();

// Shared by the worker and the capture callback.
struct BwCaptureShared {
    std::atomic<uint64_t> deliveryCount{0};
    std::atomic<int32_t> deviceEventCount{0};
    std::atomic<uint32_t> removedDeviceId{0};
    std::atomic<bool> deviceJustOpened{true};
    std::atomic<double> viaDeviceStart{-1.0};
};
BwCaptureShared& bw_audio_capture_shared();
void bw_audio_mic_input_reset_for_tests();
