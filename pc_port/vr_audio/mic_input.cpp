// The microphone's way in: the polyphase resampler, the capture callback that
// takes the device's 48 kHz samples through it into the analysis, and the
// test WAV that can stand in for the microphone.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/platform/bytes.h"
#include "pc_port/vr_audio/mic_input.h"
#include "pc_port/vr_audio/mic_state.h"
#include "pc_port/vr_audio/mic_voice.h"

using pcvr::audio::Resampler;
using pcvr::audio::TestInputSettings;

namespace {

// Turns sound from a capture device or a test WAV into 16 kHz blocks, each stamped with a start
// time, and hands them to the analysis. Device sound enters through the capture callback; the WAV
// is either pumped by the clock or, with viaDevice set, read inside that callback in place of the
// device's samples. Both ways meet in analyseCaptured and share one 48 to 16 kHz resampler, whose
// history carries over from block to block. A WAV becomes mono 48 kHz when loaded, so it can take
// the same path as live sound.
constexpr int kCaptureRate = 48000;
constexpr int kPumpBlock = 480;
// Also sizes the output buffer in analyseCaptured, so no caller may pass more samples than this at
// once.
constexpr int kCallbackChunk = 1024;
constexpr int kViaDeviceChunk = 960;
constexpr uint64_t kTestWavLongest = uint64_t(kCaptureRate) * 600;
constexpr const char* kTestWavLabel = "test WAV (ZIBBET_VR_MIC_WAV)";

struct MicInputState {
    Resampler capture;
    bool captureMade = false;
    std::vector<float> wav;
    TestInputSettings settings;
    bool loaded = false;
    // The pump.
    double pumpStart = -1.0;
    // In 48 kHz samples: pumpStart + pumpPosition / 48000 is the time of the next block's first
    // sample.
    uint64_t pumpPosition = 0;
    bool ended = false;
    std::atomic<bool> paused{false};
    bool announced = false;
    // Riding on a device's callback.
    int64_t viaPosition = 0;
    BwCaptureShared shared;
};

MicInputState& micInputState() {
    static MicInputState* s = [] {
        PcHostHeapScope heap;
        return new MicInputState;
    }(); // never destroyed, as the worker may outlive exit
    return *s;
}

// Sums the power series of the modified Bessel function I0. Each term is the one before times (x /
// 2k) squared, so no factorial is formed, and the sum stops once a term no longer matters.
double besselI0(double x) {
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 60; ++k) {
        const double f = x / (2.0 * k);
        term *= f * f;
        sum += term;
        if (term < 1e-14 * sum) break;
    }
    return sum;
}

// One output: the newest sample meets the phase's first tap. Four running
// sums, t mod 4 each, added pairwise at the end; the vector path and the
// plain one keep that order, so both give the same bits.
float resampleOne(const Resampler& r) {
    // Points at the newest sample's upper copy, so the older samples lie in one run below it
    // whatever the position.
    const float* h = r.history + r.taps + r.position;
    const float* c = r.coefficients + size_t(r.phase) * size_t(r.taps);
    const int whole = r.taps & ~3;
    int t = 0;
    float lane[4] = {0.0f, 0.0f, 0.0f, 0.0f};
#if defined(__SSE2__)
    __m128 acc = _mm_setzero_ps();
    for (; t < whole; t += 4) {
        // Samples run back in time while coefficients run forward: the load takes h[-t-3] to
        // h[-t], and the shuffle turns them round.
        const __m128 back = _mm_loadu_ps(h - t - 3);
        const __m128 forward = _mm_shuffle_ps(back, back, _MM_SHUFFLE(0, 1, 2, 3));
        acc = _mm_add_ps(acc, _mm_mul_ps(forward, _mm_loadu_ps(c + t)));
    }
    _mm_storeu_ps(lane, acc);
#endif
    for (; t < whole; t += 4)
        for (int j = 0; j < 4; ++j) lane[j] += h[-(t + j)] * c[t + j];
    float sum = (lane[0] + lane[1]) + (lane[2] + lane[3]);
    for (; t < r.taps; ++t) sum += h[-t] * c[t];
    return sum;
}

// Adds in tap order instead of four lanes, so the result may differ from resampleOne's in the last
// bits.
float resampleOneScalar(const Resampler& r) {
    const float* h = r.history + r.taps + r.position;
    const float* c = r.coefficients + size_t(r.phase) * size_t(r.taps);
    float sum = 0.0f;
    for (int t = 0; t < r.taps; ++t) sum += h[-t] * c[t];
    return sum;
}

// Each input is worth `up` steps of phase and each output takes `down`. At 1/3 the phase goes 0,
// 2, 1, 0, so inputs 1, 4 and 7 give an output; at 3/1 each input gives three. The phase left over
// stays in r, so a stream may be cut into blocks of any length.
template <float (*kOne)(const Resampler&)>
int resampleWith(Resampler& r, const float* in, int count, float* out) {
    if (count <= 0 || !in || !r.coefficients) return 0;
    int written = 0;
    for (int i = 0; i < count; ++i) {
        r.position = (r.position + 1) % r.taps;
        // Both copies must change together, as one read can begin in the upper half and end in the
        // lower.
        r.history[r.position] = r.history[r.taps + r.position] = in[i];
        for (; r.phase < r.up; r.phase += r.down) out[written++] = kOne(r);
        r.phase -= r.up;
    }
    return written;
}

// --- the WAV reader -------------------------------------------------------

struct WavFormat {
    bool haveFormat = false, haveData = false;
    uint16_t tag = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    uint64_t dataOffset = 0, dataSize = 0;
};

// Offsets are 64-bit, so a chunk size near 4 GiB cannot wrap the walk back
// into the file; a chunk that runs past the end stops it.
WavFormat walkChunks(const uint8_t* b, uint64_t size) {
    WavFormat f;
    uint64_t at = 12;
    while (at + 8 <= size) {
        const uint32_t chunk = pcplat::read_le32(b + at + 4);
        const uint64_t body = at + 8;
        if (std::memcmp(b + at, "fmt ", 4) == 0 && body + 16 <= size) {
            f.haveFormat = true;
            f.tag = pcplat::read_le16(b + body);
            f.channels = pcplat::read_le16(b + body + 2);
            f.rate = pcplat::read_le32(b + body + 4);
            f.bits = pcplat::read_le16(b + body + 14);
        } else if (std::memcmp(b + at, "data", 4) == 0) {
            f.haveData = true;
            f.dataOffset = body;
            // A data chunk that claims more than the file holds is cut to what is there. The
            // subtraction cannot wrap, as the loop has checked that the chunk's header fits.
            f.dataSize = std::min<uint64_t>(chunk, size - body);
        }
        // An odd chunk is followed by a pad byte its size leaves out: a 5-byte chunk moves the
        // walk on by 6.
        at = body + uint64_t(chunk) + (chunk & 1u);
    }
    return f;
}

// Averages each frame's channels and drops an incomplete last frame. Needs a format the decoder
// has accepted: zero channels would divide by zero, and any width but 16 bits is read as a 32-bit
// float.
std::vector<float> monoFrames(const uint8_t* b, const WavFormat& f) {
    const uint64_t bytesPer = f.bits / 8;
    const uint64_t frames = f.dataSize / (uint64_t(f.channels) * bytesPer);
    std::vector<float> out(static_cast<size_t>(frames));
    const uint8_t* p = b + f.dataOffset;
    for (uint64_t i = 0; i < frames; ++i) {
        double sum = 0.0;
        for (uint16_t c = 0; c < f.channels; ++c, p += bytesPer) {
            if (f.bits == 16)
                sum += double(int16_t(pcplat::read_le16(p))) / 32768.0;
            else {
                float v;
                const uint32_t u = pcplat::read_le32(p);
                std::memcpy(&v, &u, 4);
                sum += double(v);
            }
        }
        out[size_t(i)] = float(sum / f.channels);
    }
    return out;
}

// 16 kHz goes through the polyphase filter, other rates through straight lines between
// neighbouring samples. From 24000, output 3 falls at input 1.5, halfway between samples 1 and 2.
// The last sample is held where no next one exists.
std::vector<float> toCaptureRate(const std::vector<float>& in, uint32_t rate) {
    if (rate == uint32_t(kCaptureRate)) return in;
    if (rate == 16000) {
        Resampler r;
        bw_audio_resampler_init(r, 3, 1, 24, 0.9f, 7.0f);
        std::vector<float> out(in.size() * 3 + 1);
        out.resize(size_t(std::max(0, bw_audio_resampler_process(r, in.data(), int(in.size()), out.data()))));
        bw_audio_resampler_free(r);
        return out;
    }
    const uint64_t n = uint64_t(in.size()) * uint64_t(kCaptureRate) / rate;
    std::vector<float> out(static_cast<size_t>(n));
    for (uint64_t a = 0; a < n; ++a) {
        const double g = double(a) * double(rate) / double(kCaptureRate);
        const size_t i = std::min(size_t(g), in.size() - 1);
        out[size_t(a)] = i + 1 < in.size() ? float(in[i] + (g - double(i)) * (in[i + 1] - in[i])) : in[i];
    }
    return out;
}

// --- the test input -------------------------------------------------------

float wavSampleAt(const MicInputState& s, uint64_t i) {
    if (s.wav.empty()) return 0.0f;
    if (i < s.wav.size()) return s.wav[size_t(i)];
    return s.settings.loop ? s.wav[size_t(i % s.wav.size())] : 0.0f;
}

// 1024 samples can give 342 outputs, and the buffer holds 343. firstTime is the time of the first
// sample passed in, not of the last.
void analyseCaptured(const float* samples, int count, double firstTime) {
    float out[kCallbackChunk / 3 + 2];
    const int n = bw_audio_resampler_process(bw_audio_capture_resampler(), samples, count, out);
    bw_audio_mic_analyze_block(out, n, firstTime);
}

void pumpStarts(MicInputState& s, MicState& m, double now) {
    bw_audio_mic_analysis_start(BwMicInput::TestWav);
    s.pumpPosition = 0;
    s.pumpStart = now;
    bw_audio_mic_set_device_name(kTestWavLabel);
    m.deviceOpen = true;
    std::printf("[VR audio] mic: test input starts (input time 0 = now)\n");
    std::fflush(stdout);
}

void pumpResumes(MicInputState& s, MicState& m, double now) {
    m.deviceOpen = true;
    // Rounds down to whole blocks: 1.005 s after the start is 100.5 blocks, so 100 × 480 = 48000
    // samples are due. Moving there skips the sound that fell in the pause, which the pump would
    // otherwise analyse in one burst.
    const uint64_t due = uint64_t(std::max(0.0, (now - s.pumpStart) * kCaptureRate / kPumpBlock)) * kPumpBlock;
    if (s.pumpPosition >= due) return;
    // The jump stops one block before the WAV's end, so the pump still plays a block and finishes
    // through pumpEnds.
    s.pumpPosition = s.wav.size() <= size_t(kPumpBlock) ? 0 : std::min<uint64_t>(due, s.wav.size() - kPumpBlock);
}

void pumpBlock(MicInputState& s, const MicState& m) {
    float block[kPumpBlock];
    const float g = s.settings.bleedGain;
    for (int i = 0; i < kPumpBlock; ++i) {
        const uint64_t at = s.pumpPosition + uint64_t(i);
        // The last block is filled up with silence, even when the WAV loops.
        float x = at < s.wav.size() ? s.wav[size_t(at)] : 0.0f;
        if (g > 0.0f) {
            // Each sample gets the bleed from bleedDelay seconds before its own time.
            const double t = s.pumpStart + double(at) / kCaptureRate - s.settings.bleedDelay;
            x += g * bw_audio_bleed_heard_at(m, t);
        }
        block[i] = x;
    }
    analyseCaptured(block, kPumpBlock, s.pumpStart + double(s.pumpPosition) / kCaptureRate);
    s.pumpPosition += kPumpBlock;
}

// Returns true when the WAV plays on (looping).
bool pumpEnds(MicInputState& s, MicState& m, double now) {
    std::printf("[VR audio] mic: test input ended at %.2f s (%llu whistle(s) detected)\n",
                double(s.pumpPosition) / kCaptureRate, (unsigned long long)m.whistles.load());
    std::fflush(stdout);
    if (s.settings.loop) {
        s.pumpPosition = 0;
        // The next round counts from now, so the pump's loop finds no block due yet and returns to
        // its caller.
        s.pumpStart = now;
        return true;
    }
    s.ended = true;
    m.deviceOpen = false;
    bw_audio_mic_set_device_name("");
    // No pumped block follows to change these, so a whistle at the very end would otherwise stay
    // on.
    m.whistling = false;
    m.whistleLevel = 0.0f;
    return false;
}

// Feeds the WAV up to the present, measured from viaDeviceStart; the callback gives only the
// moment to run, not the number of samples. While silent, zeros go in but the position moves on,
// so the WAV later continues where it would have been.
void viaDevice(MicInputState& s, const MicState& m, bool silent) {
    const double start = s.shared.viaDeviceStart.load();
    if (start < 0.0 || s.wav.empty()) return;
    const int64_t h = int64_t(std::floor((bw_audio_now() - start) * kCaptureRate));
    // A newly opened device starts 768 samples, or 16 ms, before the present. The flag is taken
    // only after the check above, so it waits until there is a start time and a WAV.
    if (s.shared.deviceJustOpened.exchange(false)) s.viaPosition = std::max<int64_t>(0, h - 768);
    if (s.viaPosition >= h) return;
    // After a long gap at most the latest second is made up, which bounds the work in one
    // callback.
    if (h - s.viaPosition > kCaptureRate) s.viaPosition = h - kCaptureRate;
    (void)m;
    float chunk[kViaDeviceChunk];
    while (s.viaPosition < h) {
        const int n = int(std::min<int64_t>(kViaDeviceChunk, h - s.viaPosition));
        for (int i = 0; i < n; ++i) chunk[i] = silent ? 0.0f : wavSampleAt(s, uint64_t(s.viaPosition + i));
        analyseCaptured(chunk, n, start + double(s.viaPosition) / kCaptureRate);
        s.viaPosition += n;
    }
}

} // namespace

// Designs one Kaiser-windowed sinc low-pass of up × taps coefficients and deals it out to the
// phases. r must be new or already initialised, as its old buffers are freed first.
void bw_audio_resampler_init(Resampler& r, int up, int down, int taps, float cutoff, float beta) {
    bw_audio_resampler_free(r);
    r.up = std::max(1, up);
    r.down = std::max(1, down);
    r.taps = std::max(4, taps);
    const int n = r.up * r.taps;
    // In cycles per sample at the upsampled rate, following the slower of input and output. For 48
    // to 16 kHz with cutoff 0.9 that is 1/3 × 0.9 × 0.5 = 0.15, or 7200 Hz.
    const double fc = std::min(double(r.up) / r.down, 1.0) * cutoff * 0.5 / r.up;
    const double centre = (n - 1) / 2.0, half = centre + 0.5;
    std::vector<double> h(static_cast<size_t>(n));
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double u = i - centre;
        // At the centre the quotient would be 0 / 0, so its limit 2 fc is used.
        const double sinc = std::fabs(u) < 1e-9 ? 2.0 * fc : std::sin(2.0 * M_PI * fc * u) / (M_PI * u);
        const double q = u / half;
        const double window = besselI0(double(beta) * std::sqrt(std::max(0.0, 1.0 - q * q))) / besselI0(beta);
        h[size_t(i)] = sinc * window;
        sum += h[size_t(i)];
    }
    PcHostHeapScope heap;
    r.coefficients = new float[size_t(n)];
    r.history = new float[size_t(2 * r.taps)];
    // Phase p takes every up-th coefficient from p on. The factor up / sum brings each phase's
    // total to about 1, so a steady level keeps its height.
    for (int p = 0; p < r.up; ++p)
        for (int t = 0; t < r.taps; ++t) r.coefficients[p * r.taps + t] = float(h[size_t(t * r.up + p)] * r.up / sum);
    bw_audio_resampler_reset(r);
}

// Forgets past sound but keeps the coefficients, so a new stream can start without a new design.
void bw_audio_resampler_reset(Resampler& r) {
    if (r.history) std::fill(r.history, r.history + 2 * r.taps, 0.0f);
    r.position = r.phase = 0;
}

void bw_audio_resampler_free(Resampler& r) {
    PcHostHeapScope heap;
    delete[] r.coefficients;
    delete[] r.history;
    // With null pointers a second free does nothing, and processing returns 0 because it checks
    // the coefficients.
    r.coefficients = r.history = nullptr;
}

int bw_audio_resampler_process(Resampler& r, const float* in, int count, float* out) {
    return resampleWith<resampleOne>(r, in, count, out);
}

int bw_audio_resampler_process_scalar(Resampler& r, const float* in, int count, float* out) {
    return resampleWith<resampleOneScalar>(r, in, count, out);
}

Resampler& bw_audio_capture_resampler() {
    MicInputState& s = micInputState();
    if (!s.captureMade) {
        s.captureMade = true;
        bw_audio_resampler_init(s.capture, 1, 3, 64, 0.9f, 7.0f);
    }
    return s.capture;
}

void bw_audio_capture_resampler_clear() { bw_audio_resampler_reset(bw_audio_capture_resampler()); }

bool bw_audio_decode_test_wav(const uint8_t* b, size_t size, std::vector<float>& out, std::string& error) {
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    const WavFormat f = walkChunks(b, size);
    // In a WAV header, tag 1 is integer PCM and tag 3 is IEEE float.
    const bool pcm16 = f.tag == 1 && f.bits == 16, float32 = f.tag == 3 && f.bits == 32;
    if (!f.haveFormat || !f.haveData || f.channels == 0 || f.rate == 0 || !(pcm16 || float32)) {
        error = "needs PCM16 or float32";
        return false;
    }
    // A tiny rate in the header would otherwise ask for billions of samples.
    const uint64_t frames = f.dataSize / (uint64_t(f.channels) * (f.bits / 8));
    // The limit counts samples after conversion, 28,800,000 at most: 1000 frames at a rate of 1
    // would become 48 million.
    if (frames * kCaptureRate / f.rate > kTestWavLongest) {
        error = "longer than ten minutes";
        return false;
    }
    out = toCaptureRate(monoFrames(b, f), f.rate);
    return true;
}

bool bw_audio_load_test_wav(const char* path, std::string& error) {
    // Covers the vectors below as well, since the decoded samples are moved into the lasting
    // state.
    PcHostHeapScope heap;
    FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file) {
        error = "cannot open";
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(file);
    std::vector<float> samples;
    // A failed decode returns before the state is touched, so an earlier WAV stays loaded.
    if (!bw_audio_decode_test_wav(bytes.data(), bytes.size(), samples, error)) return false;
    MicInputState& s = micInputState();
    s.wav = std::move(samples);
    s.loaded = true;
    return true;
}

const std::vector<float>& bw_audio_test_wav_samples() { return micInputState().wav; }
bool bw_audio_test_wav_loaded() { return micInputState().loaded; }

// "-20:30" gives a gain of 0.1 and a delay of 0.03 s. Without a colon the delay keeps its value, a
// negative one becomes 0, and null text changes nothing.
void bw_audio_parse_mic_bleed(const char* text, float& gain, double& delay) {
    if (!text) return;
    gain = float(std::pow(10.0, std::strtod(text, nullptr) / 20.0));
    if (const char* colon = std::strchr(text, ':')) {
        const double ms = std::strtod(colon + 1, nullptr);
        delay = ms > 0.0 ? ms / 1000.0 : 0.0;
    }
}

void bw_audio_set_test_input(const TestInputSettings& settings) { micInputState().settings = settings; }
const TestInputSettings& bw_audio_test_input() { return micInputState().settings; }

void bw_audio_capture_callback(void*, uint8_t* stream, int bytes) {
    pc_set_thread_uses_malloc(true);
    MicInputState& s = micInputState();
    const MicState& m = bw_audio_mic_state();
    const int32_t unplug = m.unplugState.load();
    // State 2 returns before the count, so deliveries seem to stop; state 1 still counts them but
    // passes on silence.
    if (unplug == 2) return;
    s.shared.deliveryCount.fetch_add(1);
    if (bytes < 4 || !stream) return;
    const bool silent = unplug == 1;
    if (s.settings.viaDevice) {
        viaDevice(s, m, silent);
        return;
    }
    const int n = bytes / 4;
    const double now = bw_audio_now();
    float chunk[kCallbackChunk];
    for (int at = 0; at < n; at += kCallbackChunk) {
        const int count = std::min(kCallbackChunk, n - at);
        if (silent)
            std::fill(chunk, chunk + count, 0.0f);
        else
            std::memcpy(chunk, stream + size_t(at) * 4, size_t(count) * 4);
        // The buffer's end is taken as now, and each chunk is dated back from there: of 2048
        // samples, the first chunk starts 42.7 ms ago and the second 21.3 ms ago.
        analyseCaptured(chunk, count, now - double(n - at) / kCaptureRate);
    }
}

int bw_audio_test_wav_pump() {
    MicInputState& s = micInputState();
    MicState& m = bw_audio_mic_state();
    if (!s.loaded || s.ended) return 0;
    const double now = bw_audio_now();
    const double play = m.playStart.load();
    // Waits until play has begun and startDelay seconds have passed, still returning 1 so the
    // caller keeps asking.
    if (play < 0.0 || now - play < s.settings.startDelay) return 1;
    if (!s.announced) {
        s.announced = true;
        pumpStarts(s, m, now);
    }
    if (s.paused.exchange(false)) pumpResumes(s, m, now);
    // A block goes out only once its last sample is due: 25 ms after the start, two 10 ms blocks
    // have been sent. A late call sends all the blocks it missed.
    while (s.pumpStart + double(s.pumpPosition + kPumpBlock) / kCaptureRate <= now) {
        pumpBlock(s, m);
        if (s.pumpPosition >= s.wav.size() && !pumpEnds(s, m, now)) return 0;
    }
    return 1;
}

bool bw_audio_test_wav_started() { return micInputState().pumpStart >= 0.0; }
bool bw_audio_test_wav_finished() { return micInputState().ended; }
bool bw_audio_test_wav_paused() { return micInputState().paused.load(); }
// Only leaves a mark and does not hold the pump: the caller must stop pumping, and the next pump
// call clears the mark and catches up.
void bw_audio_test_wav_pause() { micInputState().paused = true; }

BwCaptureShared& bw_audio_capture_shared() { return micInputState().shared; }

// The capture resampler keeps its history here; bw_audio_capture_resampler_clear empties it.
void bw_audio_mic_input_reset_for_tests() {
    MicInputState& s = micInputState();
    s.wav.clear();
    s.settings = TestInputSettings{};
    s.loaded = false;
    s.pumpStart = -1.0;
    s.pumpPosition = 0;
    s.ended = false;
    s.paused = false;
    s.announced = false;
    s.viaPosition = 0;
    s.shared.deliveryCount = 0;
    s.shared.deviceEventCount = 0;
    s.shared.removedDeviceId = 0;
    s.shared.deviceJustOpened = true;
    s.shared.viaDeviceStart = -1.0;
}
