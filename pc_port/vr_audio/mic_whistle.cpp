// The whistle detector and the spectrum of the game's own output it sees
// through. Runs on whichever thread delivers the microphone's samples, one
// at a time; the detector's record has no lock.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/vr_audio/mic_state.h"
#include "pc_port/vr_audio/mic_whistle.h"

using pcvr::audio::kWhistleBins;
using pcvr::audio::kWhistleFrame;
using pcvr::audio::kWhistleHop;
using pcvr::audio::WhistleDetector;
using pcvr::audio::WhistleFrame;

namespace {

// Decides frame by frame whether the microphone hears a whistle, and keeps a spectrum of the
// game's output that can be subtracted from it. Samples enter through the feed, which removes DC
// and runs an analysis after each 256 new ones. The analysis takes a power spectrum, subtracts the
// reference scaled by a learnt coupling, updates the noise floor and measures the strongest peak;
// runs of tonal and quiet frames then switch the whistle on or off. The result goes to the
// installed callback, and the report function writes it to the shared microphone state. The bleed
// spectrum is built separately and has to be handed over through bw_audio_whistle_set_reference.
constexpr float kPi = 3.14159265358979323846f;
constexpr int kLowBin = 16;   // 500 Hz
constexpr int kHighBin = 128; // 4000 Hz
constexpr int kTotalLo = 3;   // the band the purity is measured against
constexpr int kTotalHi = 224;
constexpr float kBinHz = 31.25f;
// Summed squared magnitudes of a 512-point Hann-windowed transform to a
// mean square: a sine of amplitude A reads A².
constexpr double kBandScale = 32.0 / 786432.0;
constexpr int kBleedFrame = 1024;

struct MicWhistleState {
    WhistleDetector detector;
    bool detectorMade = false;
    float bleedWindow[kBleedFrame] = {};
    bool bleedWindowMade = false;
    float bleedSpectrum[kWhistleBins] = {};
    bool bleedReady = false;
    bool trace = false;
    double whistleStart = 0.0;
};

MicWhistleState& micWhistleState() {
    static MicWhistleState* s = [] {
        PcHostHeapScope heap;
        return new MicWhistleState;
    }(); // never destroyed, as the worker may outlive exit
    return *s;
}

// The lower bound keeps the logarithm finite: silence reads -140 dB, a full-scale sine 0.
double bandLevel(double sum) { return 10.0 * std::log10(std::max(1e-14, sum * kBandScale)); }

double sumBins(const float* v, int lo, int hi) {
    double s = 0.0;
    for (int k = lo; k <= hi; ++k) s += double(v[k]);
    return s;
}

// Ties keep the lower bin and a silent frame gives bin 16, so the result stays in 16..128 and
// callers can read the bins beside it.
int peakBin(const float* v) {
    int best = kLowBin;
    for (int k = kLowBin + 1; k <= kHighBin; ++k)
        if (v[k] > v[best]) best = k;
    return best;
}

void makeHann(float* w, int n) {
    for (int i = 0; i < n; ++i) w[i] = float(0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(n)));
}

// The game's share of the frame: the learnt coupling, the cleaned spectrum
// and whether the peak is mostly the game's own sound.
struct BleedView {
    bool candidate = false;
    float coupling = 0.0f;
    double raw = -120.0;
};

// Subtracts the reference from the frame, raising the coupling first if the game could explain the
// peak. Without a reference the frame passes through unchanged.
BleedView removeBleed(const WhistleDetector& d, const float* power, float* cleaned) {
    BleedView v;
    v.coupling = d.coupling;
    if (!d.referencePresent) {
        std::memcpy(cleaned, power, sizeof(float) * kWhistleBins);
        return v;
    }
    const int kp = peakBin(power);
    const int lo = kp - 2, hi = std::min(kp + 2, kWhistleBins - 1);
    const double rb = sumBins(d.reference, lo, hi);
    const double rt = sumBins(d.reference, kTotalLo, kTotalHi);
    // The five bins around the peak must hold over 8 % of the game's energy; otherwise the frame
    // says little about how loudly the game leaks in.
    if (rb > 0.0 && rt > 0.0 && rb / rt > 0.08) {
        v.candidate = true;
        // Learning waits while a run of tonal frames is under way, or a whistle over the game's
        // sound would raise the coupling and end up subtracting itself.
        if (!d.whistling && d.hitRun == 0) {
            const double diff = bandLevel(sumBins(power, lo, hi)) - bandLevel(rb);
            double r = d.coupling;
            // The rise is at most 0.5 dB a frame: with a coupling of -30 and a measured difference
            // of -20, this frame gives -29.5.
            if (diff > r) r = std::min(r + 0.5, diff);
            v.coupling = float(std::clamp(r, -60.0, 6.0));
        }
    }
    const float q = float(std::pow(10.0, (3.0 + double(v.coupling)) / 10.0));
    // The subtraction goes 3 dB beyond the estimate but leaves at least 5 % of the original power,
    // so no bin turns negative before the logarithms that follow.
    for (int k = 0; k < kWhistleBins; ++k) cleaned[k] = std::max(power[k] - q * d.reference[k], 0.05f * power[k]);
    // The peak counts as the game's when the subtraction took more than three quarters of it,
    // about 6 dB.
    if (v.candidate) v.candidate = 0.25f * power[kp] > cleaned[kp];
    v.raw = bandLevel(sumBins(power, lo, hi));
    return v;
}

void learnFloor(WhistleDetector& d, const float* cleaned) {
    if (!d.floorReady) {
        std::memcpy(d.floorSpectrum, cleaned, sizeof(float) * kWhistleBins);
        d.floorReady = 1;
        return;
    }
    // The floor drops at once but rises 2 % a frame, about 5.4 dB a second, so a new whistle
    // stands clear of it while lasting noise is absorbed. The tiny addition lets a floor of zero
    // rise again.
    for (int k = 0; k < kWhistleBins; ++k)
        d.floorSpectrum[k] = cleaned[k] < d.floorSpectrum[k] ? cleaned[k] : d.floorSpectrum[k] * 1.02f + 1e-12f;
}

// Fits a parabola through the logarithms of the peak bin and its neighbours. Equal neighbours
// leave bin 32 at 1000 Hz; the largest shift, half a bin, makes it 1015.6 Hz.
float interpolatedPitch(const float* c, int kc) {
    const double a = std::log(double(c[kc - 1]) + 1e-20);
    const double b = std::log(double(c[kc]) + 1e-20);
    const double e = std::log(double(c[kc + 1]) + 1e-20);
    const double d = a - 2.0 * b + e;
    const double delta = d < 0.0 ? std::clamp(0.5 * (a - e) / d, -0.5, 0.5) : 0.0;
    return float((double(kc) + delta) * kBinHz);
}

// Geometric mean over arithmetic mean from 281 to 6000 Hz: near 1 for even noise, near 0 when one
// tone holds the energy.
float flatnessOf(const float* c) {
    double logs = 0.0, sum = 0.0;
    constexpr int kLo = 9, kHi = 192;
    for (int k = kLo; k <= kHi; ++k) {
        const double v = std::max(1e-12, double(c[k]));
        logs += std::log(v);
        sum += v;
    }
    const double n = double(kHi - kLo + 1);
    return float(std::exp(logs / n) / (sum / n));
}

// Compares the peak with the strongest other group of five bins between 0.45 and 1.6 times its
// bin. That takes in the octave below, which a voice often fills, and stops short of the octave
// above, so a whistle's own second harmonic does not count against it.
float isolationOf(const float* c, int kc, double cb) {
    const int first = int(std::floor(0.45 * kc));
    const int last = std::min(int(std::floor(1.6 * kc + 0.5)), 222);
    double most = 0.0;
    for (int m = first; m <= last; ++m) {
        // Groups centred this close would share bins with the peak's own five.
        if (m >= kc - 4 && m <= kc + 4) continue;
        most = std::max(most, sumBins(c, m - 2, m + 2));
    }
    return float(10.0 * std::log10((cb + 1e-20) / (most + 1e-20)));
}

struct Thresholds {
    float level, aboveFloor, purity, flatness, isolation;
};

// Looser limits while a whistle is held keep it from flickering. At sensitivity 0.5 it takes -45
// dB and a purity of 0.5 to start, but -51 dB and 0.38 to go on.
Thresholds thresholdsFor(const WhistleDetector& d) {
    const float s = d.sensitivity;
    const float base = -30.0f - 30.0f * s;
    if (d.whistling) return {base - 6.0f, 8.0f, 0.48f - 0.2f * s, 0.4f, 9.0f};
    return {base, 12.0f, 0.6f - 0.2f * s, 0.3f, 14.0f};
}

void moveStrength(WhistleDetector& d, float level) {
    const float base = -30.0f - 30.0f * d.sensitivity;
    // At sensitivity 0.5 a level of -36 dB gives (-36 + 51) / 30 = 0.5. The strength then closes
    // 45 % of the gap going up, 15 % going down.
    const float target = std::clamp((level - (base - 6.0f)) / 30.0f, 0.05f, 1.0f);
    d.strength += (target - d.strength) * (target > d.strength ? 0.45f : 0.15f);
}

void tonalFrame(WhistleDetector& d, const WhistleFrame& f) {
    if (d.whistling) {
        ++d.hitRun;
        d.missRun = 0;
        d.lastPitch = d.whistlePitch = f.pitch;
        moveStrength(d, f.level);
        return;
    }
    // 0.12 is a ratio of about 1.13, widened for each missed frame. After 1000 Hz, 1100 Hz
    // continues the run and 1150 Hz starts a new one.
    if (d.lastPitch > 0.0f && std::fabs(std::log(f.pitch / d.lastPitch)) > 0.12f * float(d.missRun + 1)) {
        d.hitRun = 1;
        d.missRun = 0;
        d.lastPitch = f.pitch;
        return;
    }
    d.lastPitch = f.pitch;
    d.missRun = 0;
    // The seventh matching frame starts the whistle, about 112 ms into the tone.
    if (++d.hitRun > 6) {
        d.whistling = 1;
        d.strength = 0.0f;
        moveStrength(d, f.level);
        d.whistlePitch = f.pitch;
    }
}

void quietFrame(WhistleDetector& d) {
    ++d.missRun;
    if (d.whistling) {
        d.strength *= 0.85f;
        // A held whistle survives five quiet frames and ends on the sixth.
        if (d.missRun > 5) {
            d.whistling = 0;
            d.lastPitch = 0.0f;
            d.hitRun = 0;
        }
    } else if (d.missRun > 1) {
        d.lastPitch = 0.0f;
        d.hitRun = 0;
    }
}

// A sample that is not a number would stay in the DC blocker for good.
float finiteOrZero(float x) { return std::isfinite(x) ? x : 0.0f; }

} // namespace

// Reorders the input by bit-reversed index, then merges blocks of doubling size in place. The
// reordering must come first, since the butterflies expect it.
void bw_audio_fft(float* re, float* im, int n) {
    if (n < 2) return;
    for (int i = 1, j = 0; i < n; ++i) {
        int bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    for (int size = 2; size <= n; size <<= 1) {
        const float angle = -2.0f * kPi / float(size);
        const float stepRe = std::cos(angle), stepIm = std::sin(angle);
        const int half = size / 2;
        for (int group = 0; group < n; group += size) {
            float wRe = 1.0f, wIm = 0.0f;
            for (int k = 0; k < half; ++k) {
                const int a = group + k, b = a + half;
                const float tRe = wRe * re[b] - wIm * im[b];
                const float tIm = wRe * im[b] + wIm * re[b];
                re[b] = re[a] - tRe;
                im[b] = im[a] - tIm;
                re[a] += tRe;
                im[a] += tIm;
                // The old wRe is still needed for wIm, so the new one waits in nextRe.
                const float nextRe = wRe * stepRe - wIm * stepIm;
                wIm = wRe * stepIm + wIm * stepRe;
                wRe = nextRe;
            }
        }
    }
}

WhistleDetector& bw_audio_whistle_detector() {
    MicWhistleState& s = micWhistleState();
    if (!s.detectorMade) {
        s.detectorMade = true;
        bw_audio_whistle_init(s.detector);
    }
    return s.detector;
}

void bw_audio_whistle_init(WhistleDetector& d) {
    makeHann(d.window, kWhistleFrame);
    d.report = nullptr;
    d.user = 0;
    d.sensitivity = 0.5f;
    bw_audio_whistle_reset(d);
}

// Clears what was learnt from the signal but keeps the window, sensitivity and callback, so a new
// input can start without installing the report again.
void bw_audio_whistle_reset(WhistleDetector& d) {
    std::fill(std::begin(d.frame), std::end(d.frame), 0.0f);
    d.filled = 0;
    d.samplesFed = 0;
    d.lastPitch = 0.0f;
    d.hitRun = d.missRun = 0;
    d.whistling = 0;
    d.strength = d.whistlePitch = 0.0f;
    std::fill(std::begin(d.floorSpectrum), std::end(d.floorSpectrum), 0.0f);
    d.floorReady = 0;
    std::fill(std::begin(d.reference), std::end(d.reference), 0.0f);
    d.referencePresent = 0;
    d.coupling = -30.0f;
    d.dcIn = d.dcOut = 0.0f;
}

bool bw_audio_whistle_set_reference(WhistleDetector& d, const float* spectrum) {
    if (!spectrum) {
        d.referencePresent = 0;
        return false;
    }
    std::memcpy(d.reference, spectrum, sizeof(float) * kWhistleBins);
    d.referencePresent = 1;
    return true;
}

void bw_audio_whistle_feed(WhistleDetector& d, const float* samples, int count) {
    for (int i = 0; i < count; ++i) {
        const float x = finiteOrZero(samples[i]);
        // dcIn and dcOut carry over between calls, so the way the input is cut into blocks does
        // not change the result.
        const float y = x - d.dcIn + 0.985f * d.dcOut;
        d.dcIn = x;
        d.dcOut = y;
        // New samples fill the upper half while the lower half holds the previous hop. A first
        // block of 600 gives two analyses and leaves 88 samples waiting.
        d.frame[kWhistleHop + d.filled] = y;
        ++d.filled;
        ++d.samplesFed;
        if (d.filled == uint32_t(kWhistleHop)) {
            bw_audio_whistle_analyze_frame(d);
            std::memmove(d.frame, d.frame + kWhistleHop, sizeof(float) * kWhistleHop);
            d.filled = 0;
        }
    }
}

void bw_audio_whistle_analyze_frame(WhistleDetector& d) {
    float re[kWhistleFrame], im[kWhistleFrame] = {};
    for (int i = 0; i < kWhistleFrame; ++i) re[i] = d.frame[i] * d.window[i];
    bw_audio_fft(re, im, kWhistleFrame);
    float power[kWhistleBins], cleaned[kWhistleBins];
    for (int k = 0; k < kWhistleBins; ++k) power[k] = re[k] * re[k] + im[k] * im[k];

    const BleedView bleed = removeBleed(d, power, cleaned);
    // The coupling sinks 0.016 dB a frame, 1 dB a second, so an estimate that was too high fades.
    d.coupling = std::max(-60.0f, bleed.coupling - 0.016f);
    // Learning comes before the floor is read below, so the first frame after a reset equals its
    // own floor and cannot be tonal.
    learnFloor(d, cleaned);

    WhistleFrame f;
    f.time = float(double(d.samplesFed) / double(pcvr::audio::kMicRate));
    const int kc = peakBin(cleaned);
    f.pitch = interpolatedPitch(cleaned, kc);
    const int lo = kc - 2, hi = std::min(kc + 2, kWhistleBins - 1);
    const double cb = sumBins(cleaned, lo, hi);
    const double ct = sumBins(cleaned, kTotalLo, kTotalHi);
    // The second harmonic adds to the purity, up to half the peak's energy. Above bin 111 it would
    // pass the end of the band and is left out.
    const double harmonic = 2 * kc + 2 <= kTotalHi ? std::min(0.5 * cb, sumBins(cleaned, 2 * kc - 2, 2 * kc + 2)) : 0.0;
    f.purity = ct > 0.0 ? float(std::min(1.0, (harmonic + cb) / ct)) : 0.0f;
    f.flatness = flatnessOf(cleaned);
    f.isolation = isolationOf(cleaned, kc, cb);
    f.level = float(bandLevel(cb));
    f.floorLevel = float(bandLevel(sumBins(d.floorSpectrum, lo, hi)));

    const Thresholds t = thresholdsFor(d);
    const bool tonal = f.level >= t.level && f.level - f.floorLevel >= t.aboveFloor && f.purity >= t.purity &&
                       f.flatness <= t.flatness && f.isolation >= t.isolation;
    if (tonal) {
        f.tonal = 1;
        tonalFrame(d, f);
    } else {
        f.bleed = bleed.candidate && bleed.raw >= double(t.level) ? 1 : 0;
        quietFrame(d);
    }
    f.whistling = d.whistling;
    f.whistlePitch = d.whistling ? d.whistlePitch : 0.0f;
    f.strength = d.whistling ? d.strength : 0.0f;
    if (d.report) d.report(&f, d.user);
}

void bw_audio_whistle_set_trace(bool on) { micWhistleState().trace = on; }

void bw_audio_whistle_report_cb(const WhistleFrame* frame, uint64_t) {
    if (frame) bw_audio_whistle_report(*frame);
}

void bw_audio_whistle_report(const WhistleFrame& f) {
    MicState& m = bw_audio_mic_state();
    MicWhistleState& s = micWhistleState();
    if (f.bleed) m.bleedHops.fetch_add(1);
    // Read before the new value is stored, since the start and end messages depend on the change.
    const bool was = m.whistling.load();
    m.whistleLevel = f.strength;
    m.hopLevel = f.level;
    m.whistlePitch = f.whistlePitch;
    m.whistling = f.whistling != 0;
    if (s.trace) {
        char pitch[32] = "";
        if (f.whistling) std::snprintf(pitch, sizeof pitch, " pitch %.0f Hz", double(f.whistlePitch));
        std::printf(
            "[VR audio] mic hop %.3f s: %6.0f Hz %6.1f dBFS floor %6.1f purity %.2f flat %.3f iso %5.1f "
            "%s%s%s%s\n",
            double(f.time), double(f.pitch), double(f.level), double(f.floorLevel), double(f.purity),
            double(f.flatness), double(f.isolation), f.tonal ? "tonal" : "-", f.bleed ? " bleed" : "",
            f.whistling ? " WHISTLING" : "", pitch);
    }
    if (f.whistling && !was) {
        s.whistleStart = f.time;
        m.whistles.fetch_add(1);
        std::printf("[VR audio] mic whistle ON  at %.2f s (input time): %.0f Hz, %.1f dBFS, level %.2f\n",
                    double(f.time), double(f.pitch), double(f.level), double(f.strength));
        std::fflush(stdout);
    } else if (!f.whistling && was) {
        std::printf("[VR audio] mic whistle OFF at %.2f s (held %.2f s)\n", double(f.time),
                    double(f.time) - s.whistleStart);
        std::fflush(stdout);
    }
}

void bw_audio_bleed_spectrum_clear() {
    MicWhistleState& s = micWhistleState();
    std::fill(std::begin(s.bleedSpectrum), std::end(s.bleedSpectrum), 0.0f);
    s.bleedReady = false;
}

// This points at the live spectrum, which the next update alters; setting it as the detector's
// reference takes a copy.
const float* bw_audio_bleed_spectrum() {
    MicWhistleState& s = micWhistleState();
    return s.bleedReady ? s.bleedSpectrum : nullptr;
}

void bw_audio_bleed_spectrum_update(double time) {
    const MicState& m = bw_audio_mic_state();
    MicWhistleState& s = micWhistleState();
    if (m.bleedWritten.load() < uint64_t(kBleedFrame) || !(m.bleedTime.load() > 0.0)) return;
    if (!s.bleedWindowMade) {
        makeHann(s.bleedWindow, kBleedFrame);
        s.bleedWindowMade = true;
    }
    float re[kBleedFrame], im[kBleedFrame] = {};
    for (int i = 0; i < kBleedFrame; ++i)
        re[i] = bw_audio_bleed_heard_at(m, time - double(kBleedFrame - 1 - i) / 32000.0) * s.bleedWindow[i];
    bw_audio_fft(re, im, kBleedFrame);
    // The window is twice as long as the detector's, so a tone has four times the power and 0.25
    // brings it to the same scale. Old peaks fade by 12 % an update, which covers small errors in
    // the delay between output and microphone.
    for (int k = 0; k < kWhistleBins; ++k)
        s.bleedSpectrum[k] = std::max(0.88f * s.bleedSpectrum[k], 0.25f * (re[k] * re[k] + im[k] * im[k]));
    s.bleedReady = true;
}
