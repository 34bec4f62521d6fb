// The host's sound queue after each pushed block: its statistics, the
// target raised by one block after an underrun (5..10 blocks) and lowered by
// one after 30 s without one (never below 4 by that), and the performance
// ring the tick summarises. The push side runs on the audio thread inside
// the host's output mutex and allocates nothing.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pc_port/bramlow_stubs/audio/pc_ai.h"
#include "pc_port/bramlow_stubs/audio/pc_audio_output.h"
#include "pc_port/vr_audio/audio_counters.h"
#include "pc_port/vr_audio/mic_state.h"
#include "pc_port/vr_audio/parrot.h"
#include "pc_port/vr_audio/vr_audio.h"

namespace {

// The number of buffers kept for a performance line; if more pass between two lines, the oldest
// are overwritten and left out.
constexpr int kPerfEntries = 1024;
// The two limits work together: a raise starts from at least 4 and is refused above 9, so raised
// targets run from 5 to 10.
constexpr int32_t kDecayFloor = 4;
constexpr int32_t kRaiseCeiling = 9; // a target above this is not raised
constexpr double kDecaySeconds = 30.0;
constexpr double kBlockMs = 17.5;
constexpr double kTickStale = 1.0;
// Larger than the readings it is compared with, so the first one of a period replaces it.
constexpr int32_t kNoMinimum = 1073741824;

// Written by the audio thread while the tick may read older entries: each
// field is a relaxed atomic word.
struct PerfEntry {
    std::atomic<float> dspMs{0.0f};
    std::atomic<float> spatialMs{0.0f};
    std::atomic<float> blockMs{0.0f};
    std::atomic<uint16_t> voices{0};
};

// Shared by the audio thread, which records blocks and raises the target, and the tick, which arms
// the raising, lowers the target and prints. The fields are atomic so that neither side waits for
// the other; prevQueued can be plain because the push side alone uses it in normal running.
// perfCount is a running total, and its remainder by 1024 is the ring index.
struct QueueState {
    // The pump's own word: raised here after underruns, lowered by the tick.
    std::atomic<int32_t>& queueTarget = pc_ai_raised_queue_target();
    std::atomic<double> lastUnderrun{-1e9};
    std::atomic<bool> adaptiveArmed{false};
    bool prevQueued = false; // the audio thread's own
    std::atomic<double> lastVrTick{-10.0};
    std::atomic<int64_t> queuedSum{0};
    std::atomic<int64_t> queuedCount{0};
    std::atomic<int32_t> queuedMin{kNoMinimum};
    std::atomic<int32_t> queuedMax{0};
    std::atomic<uint64_t> underruns{0};
    PerfEntry perf[kPerfEntries];
    std::atomic<int32_t> perfCount{0};
};

// Built on first use, so the output tap, which is registered during static setup, finds it ready
// even if a block arrives early.
QueueState& queue() {
    static QueueState q;
    return q;
}

void logQueue(int32_t target, const char* why) {
    std::printf("[VR audio] the sound queue: %d blocks (%.0f ms) %s\n", target, double(target) * kBlockMs, why);
    std::fflush(stdout);
}

// Takes what the DSP side has added up since the last push and zeroes it in the same atomic step,
// so no time is lost or counted twice. The count goes up last, with release order; the acquire
// load in logPerf then sees the entry's fields filled in.
void writePerfEntry(QueueState& q, uint32_t frames, int rate) {
    BwAudioCounters& c = bw_audio_counters();
    PerfEntry& e = q.perf[q.perfCount.load(std::memory_order_relaxed) % kPerfEntries];
    constexpr auto relaxed = std::memory_order_relaxed;
    e.dspMs.store(float(double(c.dspNanosSincePush.exchange(0)) / 1e6), relaxed);
    e.spatialMs.store(float(double(c.spatialNanosSincePush.exchange(0)) / 1e6), relaxed);
    e.voices.store(uint16_t(std::clamp(c.maxVoicesSincePush.exchange(0), 0, 65535)), relaxed);
    e.blockMs.store(rate > 0 ? float(double(frames) * 1000.0 / rate) : 0.0f, relaxed);
    q.perfCount.fetch_add(1, std::memory_order_release);
}

// A failed exchange reloads `seen`, so the loop ends either by storing the value or by finding
// that another thread has stored one at least as low.
void lowerMin(std::atomic<int32_t>& word, int32_t value) {
    int32_t seen = word.load(std::memory_order_relaxed);
    while (seen > value && !word.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {}
}

// Raises the target after an underrun unless the tick lowered or reset it
// in between (compare-exchange: the main thread writes it too).
void raiseAfterUnderrun(QueueState& q) {
    int32_t seen = q.queueTarget.load(std::memory_order_relaxed);
    while (seen <= kRaiseCeiling) {
        // From 0, the target's reset value, the first underrun goes straight to 5; from 9 it goes
        // to 10, where raising stops. A failed exchange reloads `seen`, so the ceiling is checked
        // again on the new value.
        const int32_t raised = std::max(seen, kDecayFloor) + 1;
        if (q.queueTarget.compare_exchange_weak(seen, raised, std::memory_order_relaxed)) {
            logQueue(raised, "after an underrun");
            return;
        }
    }
}

// Turns frames into whole milliseconds, rounding down: 560 frames at 32000 Hz are 17. The product
// is taken in 64 bits because a large frame count times 1000 would not fit in 32. The caller has
// already ruled out a rate of 0.
void countQueued(QueueState& q, uint32_t queuedFrames, int rate) {
    const auto queued = int32_t(int64_t(queuedFrames) * 1000 / rate);
    q.queuedSum.fetch_add(std::max(queued, 0), std::memory_order_relaxed);
    q.queuedCount.fetch_add(1, std::memory_order_relaxed);
    lowerMin(q.queuedMin, queued);
    bw_audio_raise_to(q.queuedMax, queued);
}

// A period in seconds from the environment: unset gives the default, a
// non-number or a negative one 0 (the line off).
double periodOf(const char* name, double fallback) {
    const char* v = std::getenv(name);
    if (!v) return fallback;
    char* end = nullptr;
    const double d = std::strtod(v, &end);
    // strtod stops at the first character it cannot use, so "10s" still gives 10; 0 is for text
    // with no number at its start.
    return end == v ? 0.0 : std::max(d, 0.0);
}

// A negative start means no period has begun. perfMark is the value of perfCount at the last
// performance line, and `sorted` is scratch space that medianOf reorders.
struct StatsPeriods {
    double statsStart = -1.0;
    double perfStart = -1.0;
    int32_t perfMark = 0;
    float sorted[kPerfEntries];
};

StatsPeriods& periods() {
    static StatsPeriods p;
    return p;
}

// Partly sorts the caller's array, and n must be above 0. For an even count it gives the upper of
// the two middle values: 1, 2, 3, 4 gives 3.
float medianOf(float* values, int n) {
    std::nth_element(values, values + n / 2, values + n);
    return values[n / 2];
}

// Reading each counter also resets it, so every line covers just its own period. The exchanges are
// separate, so a block pushed between them may have its parts split over two lines.
void logStats(QueueState& q, double elapsed, bool spatial) {
    BwAudioCounters& c = bw_audio_counters();
    const std::string mic = bw_audio_mic_stats_text();
    const uint64_t passes = c.passes3d.exchange(0), voices = c.voices3d.exchange(0), nanos = c.nanos3d.exchange(0);
    const int32_t maxVoices = c.maxVoices.exchange(0);
    const int64_t sum = q.queuedSum.exchange(0), count = q.queuedCount.exchange(0);
    const uint64_t underruns = q.underruns.exchange(0);
    const int32_t most = q.queuedMax.exchange(0), least = q.queuedMin.exchange(kNoMinimum);
    std::printf(
        "[VR audio] 3D %s: voices round the head avg %.1f max %d, %.3f ms per second rendering them | sound "
        "queued %.0f ms avg (%d..%d), %llu underruns | %s\n",
        spatial ? "on" : "off", passes ? double(voices) / double(passes) : 0.0, maxVoices,
        double(nanos) / 1e6 / elapsed, count ? double(sum) / double(count) : 0.0, count ? least : 0, count ? most : 0,
        (unsigned long long)underruns, mic.c_str());
    std::fflush(stdout);
}

void logPerf(QueueState& q, StatsPeriods& p, double elapsed) {
    const int32_t total = q.perfCount.load(std::memory_order_acquire);
    // With 1500 entries in total and a mark of 200, 1300 are new but only 1024 are still in the
    // ring, so the summary starts at entry 476.
    int n = std::min(total - p.perfMark, kPerfEntries);
    p.perfMark = total;
    if (n <= 0) return;
    double dspSum = 0.0;
    float dspMax = 0.0f, spatialMax = 0.0f;
    int voicesMax = 0;
    const auto entry = [&](int i) -> const PerfEntry& { return q.perf[(total - n + i) % kPerfEntries]; };
    for (int i = 0; i < n; ++i) {
        dspSum += entry(i).dspMs.load();
        dspMax = std::max(dspMax, entry(i).dspMs.load());
        spatialMax = std::max(spatialMax, entry(i).spatialMs.load());
        voicesMax = std::max(voicesMax, int(entry(i).voices.load()));
    }
    // The scratch array is filled again for each of the three medians, because medianOf leaves it
    // reordered and the ring must stay as it is.
    for (int i = 0; i < n; ++i) p.sorted[i] = entry(i).dspMs.load();
    const float dspMedian = medianOf(p.sorted, n);
    for (int i = 0; i < n; ++i) p.sorted[i] = entry(i).spatialMs.load();
    const float spatialMedian = medianOf(p.sorted, n);
    for (int i = 0; i < n; ++i) p.sorted[i] = float(entry(i).voices.load());
    const int voicesMedian = int(medianOf(p.sorted, n));
    std::printf(
        "[VR audio perf] DSP per buffer (%.1f ms of sound) median %.3f max %.3f ms | 3D Sound's part median "
        "%.3f max %.3f ms, voices round the head median %d max %d | %d buffers in %.1f s, the DSP busy "
        "%.1f%% of one core\n",
        double(entry(n - 1).blockMs.load()), double(dspMedian), double(dspMax), double(spatialMedian),
        double(spatialMax), voicesMedian, voicesMax, n, elapsed, dspSum / (elapsed * 1000.0) * 100.0);
    std::fflush(stdout);
}

} // namespace

void bw_audio_stats_tick(bool vrOn, bool spatial) {
    static const double statsPeriod = periodOf("ZIBBET_VR_AUDIO_STATS", 10.0);
    static const double perfPeriod = periodOf("ZIBBET_VR_AUDIO_PERF", 5.0);
    QueueState& q = queue();
    StatsPeriods& p = periods();
    const double now = bw_audio_now();
    // While VR is off or the period is 0 the start keeps moving to now, so the first line comes a
    // full period after VR begins.
    if (!vrOn || statsPeriod <= 0.0 || p.statsStart < 0.0) {
        p.statsStart = now;
    } else if (now - p.statsStart >= statsPeriod) {
        logStats(q, now - p.statsStart, spatial);
        p.statsStart = now;
    }
    if (!vrOn || perfPeriod <= 0.0 || p.perfStart < 0.0) {
        p.perfStart = now;
        // Moves the mark along with the start, so buffers from outside VR stay out of the next
        // summary.
        p.perfMark = q.perfCount.load();
    } else if (now - p.perfStart >= perfPeriod) {
        logPerf(q, p, now - p.perfStart);
        p.perfStart = now;
    }
}

// The adaptive target can only lengthen the queue: the caller's own minimum still holds when the
// target is 0 or lower.
int bw_audio_queue_target(int minimum) { return std::max(minimum, int(queue().queueTarget.load())); }

void bw_audio_after_output_push(int16_t* block, uint32_t frames, int rate, uint32_t queuedFrames) {
    QueueState& q = queue();
    writePerfEntry(q, frames, rate);
    // Mixing comes before the bleed feed, so what is fed there already contains the parrot's
    // squeak. Both run for every block, in VR or not; only the queue statistics below need a
    // recent VR tick.
    bw_audio_parrot_mix(block, frames, rate);
    bw_audio_bleed_feed(block, frames, rate, int64_t(queuedFrames));
    if (rate <= 0 || bw_audio_now() - q.lastVrTick.load(std::memory_order_relaxed) >= kTickStale) return;
    countQueued(q, queuedFrames, rate);
    const bool empty = queuedFrames == 0;
    // Counts the change from queued to empty, so a long dry spell is one underrun and not one per
    // block.
    if (empty && q.prevQueued) {
        q.underruns.fetch_add(1, std::memory_order_relaxed);
        // An underrun outside play is counted for the statistics but leaves the target alone.
        if (q.adaptiveArmed.load(std::memory_order_relaxed)) {
            q.lastUnderrun.store(bw_audio_now(), std::memory_order_relaxed);
            raiseAfterUnderrun(q);
        }
    }
    q.prevQueued = !empty;
}

namespace {
// Every output buffer passes the tap from the program's start.
const bool g_outputTapped = (pc_audio_set_output_tap(bw_audio_after_output_push), true);
} // namespace

// Three cases: in play, raising is armed and the decay runs; in VR but out of play, the target
// keeps its value and is neither raised nor lowered; with VR off it goes back to 0.
void bw_audio_queue_tick(bool vrOn, bool inPlay) {
    QueueState& q = queue();
    if (vrOn) q.lastVrTick.store(bw_audio_now(), std::memory_order_relaxed);
    if (inPlay) {
        q.adaptiveArmed.store(true, std::memory_order_relaxed);
        bw_audio_queue_decay();
        return;
    }
    q.adaptiveArmed.store(false, std::memory_order_relaxed);
    if (!vrOn) q.queueTarget.store(0, std::memory_order_relaxed);
}

void bw_audio_queue_decay() {
    QueueState& q = queue();
    const double now = bw_audio_now();
    int32_t target = q.queueTarget.load(std::memory_order_relaxed);
    if (target <= kDecayFloor || now - q.lastUnderrun.load(std::memory_order_relaxed) <= kDecaySeconds) return;
    // If the exchange fails the audio thread has just raised the target, and that newer value is
    // left in place.
    if (!q.queueTarget.compare_exchange_strong(target, target - 1, std::memory_order_relaxed)) return;
    // Restarts the wait, so each lowered block needs its own 30 seconds: going from 7 down to 4
    // takes three such waits.
    q.lastUnderrun.store(now, std::memory_order_relaxed);
    logQueue(target - 1, "after 30 s without an underrun");
}

int bw_audio_queue_target_now() { return queue().queueTarget.load(); }
uint64_t bw_audio_queue_underruns() { return queue().underruns.load(); }

// The fields are cleared one by one and prevQueued is not atomic, so call this only while no block
// is being pushed.
void bw_audio_queue_reset_for_tests() {
    QueueState& q = queue();
    q.queueTarget = 0;
    q.lastUnderrun = -1e9;
    q.adaptiveArmed = false;
    q.prevQueued = false;
    q.lastVrTick = -10.0;
    q.queuedSum = 0;
    q.queuedCount = 0;
    q.queuedMin = kNoMinimum;
    q.queuedMax = 0;
    q.underruns = 0;
    q.perfCount = 0;
    periods() = StatsPeriods{};
}
