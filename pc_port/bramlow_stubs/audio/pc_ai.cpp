#include "pc_port/bramlow_stubs/audio/pc_ai.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/audio/pc_audio_output.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"

namespace {

// The console's audio clock, which the library's timing was made for.
constexpr double kConsoleAudioRate = 32028.5;
constexpr int kQueueBlocks = 4;
// A retrace late enough to let the device run dry raises the queue's floor
// by this much, up to the most: a slow machine trades latency for gaps.
constexpr int kQueueBlocksStep = 4;
constexpr int kMostQueueBlocks = 12;
constexpr int kMaxCallbacksPerRetrace = 8;
// Fed by the play clock, a device that plays slower than the frames come
// keeps at most this much (two seconds) before what it holds is dropped.
constexpr uint32_t kMostQueuedByPlayClock = 2 * kPcAudioRate;
// A recording device is waited for instead, a millisecond at a time, up to
// this many: one that stops playing is dropped from as any other.
constexpr int kMostRecordingWaitMs = 1000;

struct Ai {
    std::atomic<pc_ai_dma_callback> callback{nullptr};
    std::atomic<uint32_t> address{0};
    std::atomic<uint32_t> length{0};
    std::atomic<bool> started{false};
    std::once_flag ai_init, dsp_init;
    uint32_t mailbox[4] = {};
    double owed = 0; // the fraction of a callback owed while no device is open
    int queueBlocks = kQueueBlocks;
    bool queueFilled = false; // the device's queue reached its target once
    // ZIBBET_AUDIO_FRAME_CLOCK: the sound goes by the play clock, not by
    // what the device has played.
    PcEnvSwitch byPlayClock{"ZIBBET_AUDIO_FRAME_CLOCK", PcEnvRule::FirstIsOne};
    int64_t lastPlayNanos = -1; // the play clock at the last retrace fed by it
    bool droppedOnce = false;
    std::atomic<int32_t> raisedQueueTarget{0};
};

Ai& ai() {
    static Ai a;
    return a;
}

// The queue's target now, in frames.
uint32_t queueTargetFrames(Ai& a) {
    return uint32_t(std::max(a.queueBlocks, int(a.raisedQueueTarget.load()))) * kPcAiDmaFrames;
}

} // namespace

std::atomic<int32_t>& pc_ai_raised_queue_target() { return ai().raisedQueueTarget; }

pc_ai_dma_callback pc_ai_register_dma_callback(pc_ai_dma_callback callback) { return ai().callback.exchange(callback); }

void pc_ai_init_dma(uint32_t address, uint32_t length) {
    ai().address = address;
    ai().length = length;
}

void pc_ai_start_dma() { ai().started = true; }
void pc_ai_stop_dma() { ai().started = false; }
bool pc_ai_dma_started() { return ai().started; }
bool pc_ai_sound_by_play_clock() { return ai().byPlayClock.on(); }
uint32_t pc_ai_dma_address() { return ai().address; }
uint32_t pc_ai_dma_length() { return ai().length; }

void AIInit(void*, uint32_t) {
    std::call_once(ai().ai_init, [] {
        std::printf("[PC Port] AIInit() \u2014 QAS software audio interface\n");
        std::fflush(stdout);
    });
}

void DSPInit(void*, void*, void*) {
    std::call_once(ai().dsp_init, [] {
        for (uint32_t& m : ai().mailbox) m = 0;
        std::printf("[PC Port] DSPInit() \u2014 mailbox stub (no microcode)\n");
        std::fflush(stdout);
    });
}

uint32_t DSPCheckMailToDSP() { return 0; }
uint32_t DSPCheckMailFromDSP() { return 0; }
uint32_t DSPReadMailFromDSP() { return 0; }

int32_t pc_link_reset(int32_t, uint8_t*) { return 0; }
int32_t pc_link_get_status(int32_t, uint8_t* status) {
    if (status) *status = 0;
    return 0;
}
int32_t pc_link_read(int32_t, void*, uint8_t*) { return 0; }
int32_t pc_link_write(int32_t, const void*, uint8_t*) { return 0; }
void pc_link_init() {}

namespace {

// An empty queue after it was once full means the device played everything
// between two retraces and then silence: the floor goes up a step.
void raiseFloorAfterUnderrun(Ai& a, uint32_t queued, uint32_t target) {
    if (queued >= target) a.queueFilled = true;
    if (queued != 0 || !a.queueFilled || a.queueBlocks >= kMostQueueBlocks) return;
    a.queueBlocks = std::min(kMostQueueBlocks, a.queueBlocks + kQueueBlocksStep);
    a.queueFilled = false;
    std::printf("[PC Port] Audio: the device ran dry between retraces; keeping %d ms queued\n",
                int(a.queueBlocks * kPcAiDmaFrames * 1000 / kPcAudioRate));
    std::fflush(stdout);
}

// A device that records what it plays (the disk driver's file, at the
// clock's pace) keeps every sample the frames make: frames that come faster
// than it plays wait for it, slower ones are waited for by it (the output
// feeds it whole buffers), and the recording is the same however fast the
// machine draws.
void waitForTheRecording() {
    if (!pc_audio_device_records()) return;
    for (int waited = 0; waited < kMostRecordingWaitMs && pc_audio_device_playing(); ++waited) {
        if (pc_audio_frames_queued() <= kMostQueuedByPlayClock) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A device that plays slower than the frames come (a test run's dummy
// device drains at the clock's pace) would grow its queue for good.
void dropWhatTheDeviceIsBehind(Ai& a) {
    const uint32_t queued = pc_audio_frames_queued();
    if (queued <= kMostQueuedByPlayClock) return;
    pc_audio_drop_queued();
    if (a.droppedOnce) return;
    a.droppedOnce = true;
    std::printf("[PC Port] Audio: the device plays slower than the frames; dropped %u ms it had not played\n",
                unsigned(uint64_t(queued) * 1000 / kPcAudioRate));
    std::fflush(stdout);
}

// Each retrace makes the play clock's step of sound, so that a run whose
// play clock goes by frames hears the same sound at the same frame however
// fast the frames are drawn. The first retrace only reads the clock.
void pumpByPlayClock(Ai& a, pc_ai_dma_callback callback) {
    const int64_t now = pc_os_play_nanos();
    const int64_t step = a.lastPlayNanos < 0 ? 0 : std::max<int64_t>(0, now - a.lastPlayNanos);
    a.lastPlayNanos = now;
    a.owed += double(step) * 1e-9 * kConsoleAudioRate / double(kPcAiDmaFrames);
    for (int i = 0; i < kMaxCallbacksPerRetrace && a.owed >= 1.0; ++i) {
        a.owed -= 1.0;
        callback();
    }
    // A step longer than the retrace's most (a load's) is not made up later.
    a.owed = std::min(a.owed, 1.0);
    if (!pc_audio_is_open()) return;
    waitForTheRecording();
    dropWhatTheDeviceIsBehind(a);
}

} // namespace

void pc_ai_pump(int display_rate_hz) {
    Ai& a = ai();
    const pc_ai_dma_callback callback = a.callback.load();
    if (!a.started || !callback) return;
    if (a.byPlayClock.on()) {
        pumpByPlayClock(a, callback);
        return;
    }
    if (pc_audio_is_open()) {
        // Keep the device queue near its target; the callback only posts to the
        // library's audio thread, so the queue grows after this retrace.
        uint32_t target = queueTargetFrames(a);
        raiseFloorAfterUnderrun(a, pc_audio_frames_queued(), target);
        target = queueTargetFrames(a);
        for (int i = 0; i < kMaxCallbacksPerRetrace; ++i) {
            if (pc_audio_frames_queued() >= target) break;
            callback();
        }
        return;
    }
    if (display_rate_hz <= 0) return;
    a.owed += kConsoleAudioRate / (double(display_rate_hz) * kPcAiDmaFrames);
    if (a.owed >= 1.0) {
        a.owed -= 1.0;
        callback();
    }
}
