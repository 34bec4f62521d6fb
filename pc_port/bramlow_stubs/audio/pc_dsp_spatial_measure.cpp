// What the 3D Sound mix measures for the developer self-tests: the orbit
// test's per-angle levels and interaural delay of one followed effect slot,
// and the distance test's levels of up to four slots per step. The mixer
// adds each spatialised chunk here (audio thread); the self-tests set what
// is followed and read the results (main thread).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "pc_port/bramlow_stubs/audio/pc_dsp_spatial.h"

namespace {

// 24 bins of 15 degrees cover the full circle, so a change to one needs the matching change to the
// other.
constexpr int kBins = 24;
constexpr float kBinDegrees = 15.0f;
// At 32000 samples per second, 28 samples are 0.875 ms to either side.
constexpr int kMaxLag = 28;
constexpr int kLags = 2 * kMaxLag + 1;
constexpr uint64_t kLeastSamplesShown = 400;
constexpr int kChunk = pcvr::audio::kSpatialBlock;
constexpr int kDistanceSounds = 4;
constexpr int kDistanceSteps = 16;
// The square of 16-bit full scale: levels are read against it.
constexpr double kFullScaleEnergy = 1073741824.0;
constexpr double kSilentDb = -200.0;
constexpr float kModelRatio = 3.0f;

// Sums over the chunks that fell in one angle range. input, left and right are sums of squared
// samples, and correlation[i] belongs to lag i - kMaxLag.
struct OrbitBin {
    double input = 0, left = 0, right = 0;
    double correlation[kLags] = {};
    double azimuthSum = 0;
    uint64_t samples = 0;
};

struct DistanceCell {
    // peak is the largest mean square of a single chunk, not the largest sample.
    double input = 0, left = 0, right = 0, peak = 0;
    uint64_t samples = 0;
};

struct MeasureState {
    std::atomic<int32_t> orbitSlot{-1};
    std::atomic<bool> orbitResultWanted{false};
    std::atomic<int32_t> distanceSlots[kDistanceSounds] = {-1, -1, -1, -1};
    std::atomic<int32_t> distanceStep{-1};
    // Guards bins, the histories and cells. The atomics above can be read without it.
    std::mutex testMutex;
    OrbitBin bins[kBins];
    // The outputs' last kMaxLag samples before the chunk, so that the
    // correlation runs on across chunks.
    float historyLeft[kMaxLag + kChunk] = {};
    float historyRight[kMaxLag + kChunk] = {};
    DistanceCell cells[kDistanceSounds][kDistanceSteps];
};

MeasureState& measure() {
    static MeasureState s;
    return s;
}

double energyOf(const int32_t* v, int n) {
    double e = 0;
    // Each factor is widened before the product, because the square of 50000 already overflows 32
    // bits.
    for (int i = 0; i < n; ++i) e += double(v[i]) * double(v[i]);
    return e;
}

// Zero is towards negative z and positive angles are towards positive x: (x 1, z 0) gives +90.
float azimuthDegrees(const pcvr::audio::Placement& p) { return std::atan2(p.x, -p.z) * 57.29578f; }

// Azimuth 0 gives 180 / 15 = bin 12. Exactly +180 would give 24, which the clamp brings back to
// 23.
int binOf(float azimuth) { return std::clamp(int(std::floor((azimuth + 180.0f) / kBinDegrees)), 0, kBins - 1); }

// Correlation of the two outputs at lags -28..+28: lag d > 0 sums
// left[t] x right[t - d] (the left ear later, as for a sound on the right),
// so that the measured lag reads as the model's delay does.
void correlate(MeasureState& s, OrbitBin& bin, const int32_t* left, const int32_t* right, int n) {
    // The chunk goes in behind the saved history; n must not exceed kChunk, or this writes past
    // the arrays.
    for (int i = 0; i < n; ++i) {
        s.historyLeft[kMaxLag + i] = float(left[i]);
        s.historyRight[kMaxLag + i] = float(right[i]);
    }
    for (int i = 0; i < n; ++i) {
        const int t = kMaxLag + i;
        for (int d = -kMaxLag; d <= kMaxLag; ++d) {
            // Whichever ear is shifted, the index only goes back in time, at most to t - kMaxLag
            // >= 0, so no sample after the chunk is needed.
            const double l = d >= 0 ? s.historyLeft[t] : s.historyLeft[t + d];
            const double r = d >= 0 ? s.historyRight[t - d] : s.historyRight[t];
            bin.correlation[d + kMaxLag] += l * r;
        }
    }
    // Keeps the newest kMaxLag samples for the next chunk. The ranges may overlap when n is small;
    // the forward copy to a lower address allows that, given n > 0.
    std::copy(s.historyLeft + n, s.historyLeft + n + kMaxLag, s.historyLeft);
    std::copy(s.historyRight + n, s.historyRight + n + kMaxLag, s.historyRight);
}

void measureOrbit(MeasureState& s, const pcvr::audio::Placement& where, const int32_t* mono, const int32_t* left,
                  const int32_t* right, int n) {
    const float azimuth = azimuthDegrees(where);
    OrbitBin& bin = s.bins[binOf(azimuth)];
    bin.input += energyOf(mono, n);
    bin.left += energyOf(left, n);
    bin.right += energyOf(right, n);
    // Weighted by length, so that the mean is per sample: 32 samples at 10 degrees and 96 at 14
    // average to 13.
    bin.azimuthSum += double(azimuth) * n;
    bin.samples += uint64_t(n);
    correlate(s, bin, left, right, n);
}

void measureDistance(MeasureState& s, int sound, const int32_t* mono, const int32_t* left, const int32_t* right,
                     int n) {
    // Loaded once, so that the value checked is the value used as index. A step of -1 pauses the
    // measurement.
    const int32_t step = s.distanceStep.load(std::memory_order_relaxed);
    if (step < 0 || step >= kDistanceSteps) return;
    DistanceCell& c = s.cells[sound][step];
    const double input = energyOf(mono, n);
    c.input += input;
    c.left += energyOf(left, n);
    c.right += energyOf(right, n);
    c.peak = std::max(c.peak, input / n);
    c.samples += uint64_t(n);
}

// The lag of the correlation's peak, refined by a parabola through its
// neighbours when it is not at an end of the range.
double peakLag(const OrbitBin& bin) {
    // On a tie the lowest lag wins.
    int best = 0;
    for (int i = 1; i < kLags; ++i)
        if (bin.correlation[i] > bin.correlation[best]) best = i;
    double lag = best - kMaxLag;
    if (best > 0 && best < kLags - 1) {
        const double a = bin.correlation[best - 1], b = bin.correlation[best], c = bin.correlation[best + 1];
        // With neighbours 4 and 6 around a peak of 10, bend is -10 and the lag moves by 0.5 * -2 /
        // -10 = +0.1, towards the larger neighbour. Three equal values give no bend and skip the
        // division.
        const double bend = a - 2.0 * b + c;
        if (bend != 0.0) lag += 0.5 * (a - c) / bend;
    }
    return lag;
}

// input must be above zero. The floor keeps the logarithm finite: a silent ear reads -120 dB.
double levelOver(double energy, double input) { return 10.0 * std::log10(std::max(energy / input, 1e-12)); }

void printOrbitResult(MeasureState& s) {
    // Must be called without testMutex held, as the lock is not recursive. The bins are not
    // cleared, so a later request prints the totals since the last reset.
    std::lock_guard<std::mutex> lock(s.testMutex);
    std::printf("[VR audio] orbit result: per-ear level against the original centred mix, and the ITD\n");
    std::printf("[VR audio]   az(deg) gainL  gainR   ILD |  ITD meas  model (ms)  n\n");
    for (const OrbitBin& bin : s.bins) {
        if (bin.samples < kLeastSamplesShown || bin.input <= 0.0) continue;
        const double azimuth = bin.azimuthSum / double(bin.samples);
        const double gainL = levelOver(bin.left, bin.input), gainR = levelOver(bin.right, bin.input);
        const float a = float(azimuth / 57.29578);
        // Turns the mean angle back into a direction, the inverse of azimuthDegrees, so that the
        // model is asked about the angle really measured. Delays go from samples to milliseconds:
        // 16 become 0.5.
        const double model =
            double(bw_audio_spatial_params(std::sin(a), 0.0f, -std::cos(a), kModelRatio).itd) * 1000.0 / 32000.0;
        std::printf("[VR audio]   %7.1f %6.1f %6.1f %5.1f | %+7.3f %+7.3f  %llu\n", azimuth, gainL, gainR,
                    gainR - gainL, peakLag(bin) * 1000.0 / 32000.0, model, (unsigned long long)bin.samples);
    }
    std::fflush(stdout);
}

// Mean square against full scale: a steady 16384 gives 0.25, about -6 dB. Zero samples or zero
// energy give kSilentDb.
double dbOf(double energy, uint64_t n) {
    const double v = energy / double(n ? n : 1) / kFullScaleEnergy;
    return v > 0.0 ? 10.0 * std::log10(v) : kSilentDb;
}

} // namespace

void bw_audio_orbit_follow_voice(int voice) { measure().orbitSlot.store(voice, std::memory_order_relaxed); }

// Only raises a flag; the next bw_audio_self_test_pass_begin prints, on its own thread.
void bw_audio_orbit_request_result() { measure().orbitResultWanted.store(true, std::memory_order_release); }

// Entries past count, or all of them for a null list, become -1 and follow nothing.
void bw_audio_distance_follow_voices(const int32_t* voices, int count) {
    MeasureState& s = measure();
    for (int i = 0; i < kDistanceSounds; ++i)
        s.distanceSlots[i].store(voices && i < count ? voices[i] : -1, std::memory_order_relaxed);
}

void bw_audio_distance_set_step(unsigned step) {
    // Any step of 16 or more is stored as -1, which pauses the measurement.
    measure().distanceStep.store(step < unsigned(kDistanceSteps) ? int32_t(step) : -1, std::memory_order_relaxed);
}

// An index out of range returns false and leaves the outputs untouched. A cell without samples
// also returns false, but its outputs are written, with levels of kSilentDb. Each output pointer
// may be null.
bool bw_audio_distance_measurement(unsigned sound, unsigned step, double* peak, double* mean, double* left,
                                   double* right, uint64_t* samples) {
    if (sound >= unsigned(kDistanceSounds) || step >= unsigned(kDistanceSteps)) return false;
    MeasureState& s = measure();
    std::lock_guard<std::mutex> lock(s.testMutex);
    const DistanceCell& c = s.cells[sound][step];
    // Already a mean square, so unlike the others it is not divided by the sample count.
    if (peak) *peak = c.peak > 0.0 ? 10.0 * std::log10(c.peak / kFullScaleEnergy) : kSilentDb;
    if (mean) *mean = dbOf(c.input, c.samples);
    if (left) *left = dbOf(c.left, c.samples);
    if (right) *right = dbOf(c.right, c.samples);
    if (samples) *samples = c.samples;
    return c.samples != 0;
}

bool bw_audio_self_test_watches(int32_t slot) {
    // Unused entries hold -1, which a negative slot would otherwise match.
    if (slot < 0) return false;
    MeasureState& s = measure();
    if (s.orbitSlot.load(std::memory_order_relaxed) == slot) return true;
    for (const std::atomic<int32_t>& d : s.distanceSlots)
        if (d.load(std::memory_order_relaxed) == slot) return true;
    return false;
}

void bw_audio_self_test_measure(int32_t slot, const pcvr::audio::Placement& where, const int32_t* mono,
                                const int32_t* left, const int32_t* right, int n) {
    // Also protects the division by n in measureDistance.
    if (n <= 0) return;
    MeasureState& s = measure();
    std::lock_guard<std::mutex> lock(s.testMutex);
    // Compares for equality only, so slot must not be negative. One slot may feed the orbit bins
    // and several distance rows at once.
    if (s.orbitSlot.load(std::memory_order_relaxed) == slot) measureOrbit(s, where, mono, left, right, n);
    for (int i = 0; i < kDistanceSounds; ++i)
        if (s.distanceSlots[i].load(std::memory_order_relaxed) == slot) measureDistance(s, i, mono, left, right, n);
}

void bw_audio_self_test_pass_begin() {
    MeasureState& s = measure();
    // The exchange clears the flag, so requests made between two passes give one printout.
    if (s.orbitResultWanted.exchange(false, std::memory_order_acq_rel)) printOrbitResult(s);
}

void bw_audio_self_test_measure_reset_for_tests() {
    MeasureState& s = measure();
    std::lock_guard<std::mutex> lock(s.testMutex);
    s.orbitSlot = -1;
    s.orbitResultWanted = false;
    for (std::atomic<int32_t>& d : s.distanceSlots) d = -1;
    s.distanceStep = -1;
    for (OrbitBin& b : s.bins) b = OrbitBin{};
    // Otherwise the first chunk after the reset would be correlated with samples from before it.
    std::fill(std::begin(s.historyLeft), std::end(s.historyLeft), 0.0f);
    std::fill(std::begin(s.historyRight), std::end(s.historyRight), 0.0f);
    for (auto& row : s.cells)
        for (DistanceCell& c : row) c = DistanceCell{};
}
