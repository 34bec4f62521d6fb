// The host's sound queue after each pushed block: its statistics, the
// target raised by one block after an underrun (5..10 blocks) and lowered by
// one after 30 s without one (never below 4 by that), and the performance
// ring the tick summarises. The push side runs on the audio thread inside
// the host's output mutex and allocates nothing.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

#include "pc_port/bramlow_stubs/hooks/vr_audio.h"
#include "pc_port/vr_audio/audio_counters.h"
#include "pc_port/vr_audio/vr_audio.h"

namespace {

constexpr int kPerfEntries = 1024;
constexpr int32_t kDecayFloor = 4;
constexpr int32_t kRaiseCeiling = 9; // a target above this is not raised
constexpr double kDecaySeconds = 30.0;
constexpr double kBlockMs = 17.5;
constexpr double kTickStale = 1.0;
constexpr int32_t kNoMinimum = 1073741824;

struct PerfEntry {
    float dspMs = 0.0f;
    float spatialMs = 0.0f;
    float blockMs = 0.0f;
    uint16_t voices = 0;
};

struct QueueState {
    std::atomic<int32_t> queueTarget{0};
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

QueueState& queue() {
    static QueueState q;
    return q;
}

void logQueue(int32_t target, const char* why) {
    std::printf("[VR audio] the sound queue: %d blocks (%.0f ms) %s\n", target, double(target) * kBlockMs, why);
    std::fflush(stdout);
}

void writePerfEntry(QueueState& q, uint32_t frames, int rate) {
    BwAudioCounters& c = bw_audio_counters();
    PerfEntry& e = q.perf[q.perfCount.load(std::memory_order_relaxed) % kPerfEntries];
    e.dspMs = float(double(c.dspNanosSincePush.exchange(0)) / 1e6);
    e.spatialMs = float(double(c.spatialNanosSincePush.exchange(0)) / 1e6);
    e.voices = uint16_t(std::clamp(c.maxVoicesSincePush.exchange(0), 0, 65535));
    e.blockMs = rate > 0 ? float(double(frames) * 1000.0 / rate) : 0.0f;
    q.perfCount.fetch_add(1, std::memory_order_release);
}

void lowerMin(std::atomic<int32_t>& word, int32_t value) {
    int32_t seen = word.load(std::memory_order_relaxed);
    while (seen > value && !word.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {}
}

// Raises the target after an underrun unless the tick lowered or reset it
// in between (compare-exchange: the main thread writes it too).
void raiseAfterUnderrun(QueueState& q) {
    int32_t seen = q.queueTarget.load(std::memory_order_relaxed);
    while (seen <= kRaiseCeiling) {
        const int32_t raised = std::max(seen, kDecayFloor) + 1;
        if (q.queueTarget.compare_exchange_weak(seen, raised, std::memory_order_relaxed)) {
            logQueue(raised, "after an underrun");
            return;
        }
    }
}

void countQueued(QueueState& q, uint32_t queuedFrames, int rate) {
    const auto queued = int32_t(int64_t(queuedFrames) * 1000 / rate);
    q.queuedSum.fetch_add(std::max(queued, 0), std::memory_order_relaxed);
    q.queuedCount.fetch_add(1, std::memory_order_relaxed);
    lowerMin(q.queuedMin, queued);
    bw_audio_raise_to(q.queuedMax, queued);
}

} // namespace

int bw_audio_queue_target(int minimum) { return std::max(minimum, int(queue().queueTarget.load())); }

void bw_audio_after_output_push(const int16_t*, uint32_t frames, int rate, uint32_t queuedFrames) {
    QueueState& q = queue();
    writePerfEntry(q, frames, rate);
    if (rate <= 0 || bw_audio_now() - q.lastVrTick.load(std::memory_order_relaxed) >= kTickStale) return;
    countQueued(q, queuedFrames, rate);
    const bool empty = queuedFrames == 0;
    if (empty && q.prevQueued) {
        q.underruns.fetch_add(1, std::memory_order_relaxed);
        if (q.adaptiveArmed.load(std::memory_order_relaxed)) {
            q.lastUnderrun.store(bw_audio_now(), std::memory_order_relaxed);
            raiseAfterUnderrun(q);
        }
    }
    q.prevQueued = !empty;
}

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
    if (!q.queueTarget.compare_exchange_strong(target, target - 1, std::memory_order_relaxed)) return;
    q.lastUnderrun.store(now, std::memory_order_relaxed);
    logQueue(target - 1, "after 30 s without an underrun");
}

int bw_audio_queue_target_now() { return queue().queueTarget.load(); }
uint64_t bw_audio_queue_underruns() { return queue().underruns.load(); }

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
}
