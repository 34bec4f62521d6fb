// The microphone's shared state and what the settings page, the watch and
// the statistics line read of it: the capture side writes single words, the
// tick writes the wishes, every query treats wishes older than a second as
// void (VR stopped, or a loading screen).
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_audio/mic_choice.h"
#include "pc_port/vr_audio/mic_input.h"
#include "pc_port/vr_audio/mic_state.h"
#include "pc_port/vr_audio/mic_status.h"
#include "pc_port/vr_audio/mic_worker.h"

namespace {

// Keeps the single MicState and turns its words into answers for the settings page, the watch and
// the log. bw_audio_mic_update stores the wishes with a clock stamp and asks for a running capture
// worker; the queries then weigh that stamp, the wishes and what the capture side reported. The
// status texts and the badge also look at the player's choice, the settings and whether VR is
// active. A separate path at the end copies the game's output into a ring, which the microphone
// analysis reads back by clock time to know what the speakers were playing.
constexpr double kFreshSeconds = 1.0;
constexpr float kSilence = -120.0f;

MicState& state() {
    // Never destroyed: the capture worker may still read it while the
    // program exits without an audio shutdown (tests).
    static MicState* s = [] {
        // The scope ends with the lambda, so it covers this one allocation and not whatever the
        // first caller allocates afterwards.
        PcHostHeapScope heap;
        return new MicState;
    }();
    return *s;
}

// tickTime starts at -10, so with a clock counting up from 0 nothing is fresh before the first
// update.
bool fresh(const MicState& s) { return bw_audio_now() - s.tickTime.load() < kFreshSeconds; }
bool anyWish(const MicState& s) { return (s.wantWhistle.load() || s.wantVoice.load()) && fresh(s); }

bool anyFeatureSetting() {
    const pcvr::VrSettings& v = *bw_vr_settings();
    return v.micWhistle || v.zibbetHearYou || v.zibbetParrot;
}

// Feature 1 and unknown numbers count as off, so bw_audio_feature_status_text answers them with an
// empty text.
bool featureSetting(int feature) {
    const pcvr::VrSettings& v = *bw_vr_settings();
    switch (feature) {
    case 0: return v.micWhistle;
    case 2: return v.zibbetHearYou;
    case 3: return v.zibbetParrot;
    default: return false;
    }
}

bool anyLive(const MicState& s) { return s.whistleLive.load() || s.hearLive.load() || s.parrotLive.load(); }

// A missing microphone outranks the source, whatever source still holds.
const char* sourceText(const MicState& s) {
    if (s.noMicrophone.load()) return "NONE (no working microphone)";
    switch (s.source.load()) {
    case 2: return "test WAV";
    case 1: return "device";
    default: return "waiting";
    }
}

// The statistics line checks anyWish first, so the last branch stands for voice alone; it would
// say voice with neither wish set too.
const char* useText(const MicState& s) {
    const bool whistle = s.wantWhistle.load(), voice = s.wantVoice.load();
    return whistle && voice ? " (whistle + voice)" : whistle ? " (whistle)" : " (voice)";
}

// A longer name is cut to what the field holds.
void copyName(char* to, size_t size, const char* from) {
    // size must be at least 1, as size - 1 would wrap round at 0. A field of 64 bytes takes 63
    // characters and the closing zero.
    const size_t n = strnlen(from, size - 1);
    std::memcpy(to, from, n);
    to[n] = '\0';
}

} // namespace

MicState& bw_audio_mic_state() { return state(); }

// A device that is open while nobody wants it, or after the tick has stopped, counts as closed
// here, and so does one whose unplugState is not 0.
bool bw_audio_mic_open() {
    const MicState& s = state();
    return anyWish(s) && s.deviceOpen.load() && s.unplugState.load() == 0;
}

bool bw_audio_mic_missing() {
    const MicState& s = state();
    return anyWish(s) && s.noMicrophone.load();
}

// The wish and its age are tested as well, because the whistling flag belongs to the capture side
// and may still be set when the tick has stopped asking.
bool bw_audio_mic_whistle_now() {
    const MicState& s = state();
    return s.wantWhistle.load() && fresh(s) && s.whistling.load();
}

float bw_audio_mic_whistle_pitch() { return bw_audio_mic_whistle_now() ? state().whistlePitch.load() : 0.0f; }

// Stricter than bw_audio_mic_whistle_now: the whistle feature must also be live, not just wanted.
bool bw_audio_mic_whistling() { return state().whistleLive.load() && bw_audio_mic_whistle_now(); }

void bw_audio_mic_device(char* name, int size, float* inputLevel, float* hopLevel) {
    MicState& s = state();
    // Asked once, so the name and both levels agree with each other even if the device closes
    // during the call.
    const bool open = bw_audio_mic_open();
    if (name && size > 0) {
        std::lock_guard<std::mutex> lock(s.nameMutex);
        const char* from = open ? s.deviceName : "";
        copyName(name, size_t(size), from);
    }
    // Either pointer may be null, and a closed microphone reads as silence instead of its last
    // measured level.
    if (inputLevel) *inputLevel = open ? s.inputLevel.load() : kSilence;
    if (hopLevel) *hopLevel = open ? s.hopLevel.load() : kSilence;
}

void bw_audio_mic_set_device_name(const char* name) {
    MicState& s = state();
    std::lock_guard<std::mutex> lock(s.nameMutex);
    copyName(s.deviceName, sizeof s.deviceName, name ? name : "");
}

// Every analysed block counts, whichever analysis ran on it: with only the
// voice features live the whistle detector sees none, and dividing by its
// frames alone read "0 hops" while the thread worked.
void bw_audio_mic_count_block(uint64_t nanos) {
    MicState& s = state();
    s.hops.fetch_add(1);
    s.hopNanos.fetch_add(nanos);
}

std::string bw_audio_mic_stats_text() {
    MicState& s = state();
    // Returning here leaves the counters untouched, so hops counted before the microphone went off
    // appear in the next line printed while it is wanted.
    if (!anyWish(s)) return "mic off";
    // exchange takes and clears in one step, so a block counted meanwhile falls into this report
    // or the next and is not lost. The whistle count below is merely loaded and keeps growing over
    // the run.
    const uint64_t hops = s.hops.exchange(0);
    const uint64_t nanos = s.hopNanos.exchange(0);
    const uint64_t bleed = s.bleedHops.exchange(0);
    // Nanoseconds to milliseconds, then per block: 3000000 ns over 2 hops gives 1.5 ms. Without
    // hops it stays 0 instead of dividing by zero.
    const double perHop = hops ? double(nanos) / 1e6 / double(hops) : 0.0;
    char buf[220];
    std::snprintf(buf, sizeof buf,
                  "mic %s%s: %llu hops, %.3f ms CPU per hop (capture thread), input %.0f dBFS rms, %llu whistle(s), "
                  "%llu bleed hops%s",
                  sourceText(s), useText(s), (unsigned long long)hops, perHop, double(s.inputLevel.load()),
                  (unsigned long long)s.whistles.load(), (unsigned long long)bleed,
                  bw_audio_mic_whistle_now() ? ", WHISTLING" : "");
    return buf;
}

void bw_audio_mic_update(const MicWishes& w) {
    MicState& s = state();
    s.wantWhistle = w.whistle;
    s.wantVoice = w.hear || w.parrot;
    s.wantParrot = w.parrot;
    s.deviceAllowed = w.deviceAllowed;
    s.sensitivity = w.sensitivity;
    // Stamped after the wishes, so a thread that sees the new time also sees the wishes that
    // belong to it.
    s.tickTime = bw_audio_now();
    // Set once, at the first update with mainPlay; a negative value means that has not happened
    // yet.
    if (s.playStart.load() < 0.0 && w.mainPlay) s.playStart = bw_audio_now();
    // A running worker reads the wishes itself; the first live feature starts it.
    if ((w.whistle || w.hear || w.parrot) && !s.stopping.load()) bw_audio_mic_worker().ensure();
}

void bw_audio_mic_set_live(bool whistle, bool hear, bool parrot) {
    MicState& s = state();
    s.whistleLive = whistle;
    s.hearLive = hear;
    s.parrotLive = parrot;
}

bool bw_audio_mic_muted() { return state().watchMute.load(); }

std::string bw_audio_mic_status_text() {
    const MicState& s = state();
    const int32_t decided = bw_audio_mic_choice();
    // The tests run from the player's own decision down to the device, and the first obstacle
    // found is the one shown. A choice other than 1 (yes) or 2 (no) means undecided.
    if (decided != 1 && decided != 2) return "Off: turn on Use My Microphone";
    if (decided == 2) return "Off: Use My Microphone is No";
    if (!anyFeatureSetting()) return "Off: Mic Whistle, Zibbet Hear You and Zibbet Parrot are off";
    if (s.watchMute.load()) return "Muted on your watch";
    if (!bw_vr_active()) return "On: it listens in the headset";
    // This has to come before the device tests: with nothing live there may be no wish, and then
    // bw_audio_mic_open is false without any device trouble.
    if (!anyLive(s)) return "On: it listens while you play";
    if (bw_audio_mic_missing()) return "On, but no microphone was found";
    if (!bw_audio_mic_open()) return "On: opening the microphone";
    char name[64];
    bw_audio_mic_device(name, sizeof name, nullptr, nullptr);
    return std::string("On: ") + (name[0] ? name : "the default microphone");
}

BwMicStatus bw_audio_mic_status() {
    BwMicStatus r;
    r.listening = bw_audio_mic_open();
    // A null name skips the copy and its mutex; just the two levels are wanted.
    bw_audio_mic_device(nullptr, 0, &r.inputDb, &r.toneDb);
    // Sensitivity 0 asks for -30 dB, 0.5 for -45 and 1 for -60. The clamp keeps a setting outside
    // 0 to 1 from leaving that range.
    r.thresholdDb = -30.0f - 30.0f * std::clamp(bw_vr_settings()->micSensitivity, 0.0f, 1.0f);
    return r;
}

std::string bw_audio_feature_status_text(int feature) {
    if (!featureSetting(feature)) return "";
    const MicState& s = state();
    const int32_t decided = bw_audio_mic_choice();
    if (decided != 1 && decided != 2) return "Off until you turn on Use My Microphone, above.";
    if (decided == 2) return "Off: Use My Microphone is No.";
    if (s.watchMute.load()) return "Your microphone is muted on your watch: touch its microphone again.";
    if (!bw_vr_active()) return "Only in the headset.";
    // Unlike the status line, a feature that is merely waiting gets no text; a missing device is
    // reported once something is live.
    if (anyLive(s) && bw_audio_mic_missing())
        return "No microphone was found: check the headset's microphone in SteamVR and in your system's sound "
               "settings.";
    return "";
}

int bw_audio_mic_badge_state() {
    if (!bw_vr_active() || bw_audio_mic_choice() != 1 || !anyFeatureSetting()) return 0;
    // Mute is tested before the missing device, so a muted badge stays 2 even without a
    // microphone.
    if (state().watchMute.load()) return 2;
    return bw_audio_mic_missing() ? 3 : 1;
}

void bw_audio_mic_toggle_mute() {
    MicState& s = state();
    const bool muted = !s.watchMute.load();
    s.watchMute = muted;
    std::printf("[VR audio] the watch's microphone badge: %s\n",
                muted ? "muted (for this session)" : "listening again");
    std::fflush(stdout);
}

int bw_audio_mic_badge_poke() {
    // The same conditions that hide the badge make a poke do nothing, so an unseen badge cannot
    // mute the microphone. Otherwise the answer is the state after the toggle.
    if (!bw_vr_active() || bw_audio_mic_choice() != 1 || !anyFeatureSetting()) return 0;
    bw_audio_mic_toggle_mute();
    return bw_audio_mic_badge_state();
}

void bw_audio_mic_state_reset_for_tests() {
    // Worker and input are reset before the shared words, so whatever they write while doing so is
    // overwritten below.
    bw_audio_mic_worker_reset_for_tests();
    bw_audio_mic_input_reset_for_tests();
    MicState& s = state();
    s.wantWhistle = s.wantVoice = s.wantParrot = s.deviceAllowed = false;
    s.whistleLive = s.hearLive = s.parrotLive = false;
    s.sensitivity = 0.5f;
    s.tickTime = -10.0;
    s.playStart = -1.0;
    s.deviceOpen = s.noMicrophone = s.whistling = s.watchMute = false;
    s.unplugState = 0;
    s.source = 0;
    s.inputLevel = s.hopLevel = kSilence;
    s.whistlePitch = s.whistleLevel = 0.0f;
    s.stopping = s.bleedOn = false;
    for (std::atomic<float>& v : s.bleedRing) v.store(0.0f, std::memory_order_relaxed);
    s.bleedWritten = 0;
    s.bleedTime = 0.0;
    s.hops = s.hopNanos = s.bleedHops = s.whistles = 0;
    bw_audio_mic_set_device_name("");
}

namespace {
constexpr uint64_t kBleedRingMask = 65535;
constexpr double kBleedRate = 32000.0;
constexpr double kBleedReach = 61440.0; // a little short of the ring, so the writer never meets the reader
} // namespace

void bw_audio_bleed_feed(const int16_t* block, uint32_t frames, int rate, int64_t queuedFrames) {
    MicState& s = state();
    // heard_at counts in samples of 32000 Hz, so a block at another rate would put wrong times on
    // the whole ring and is dropped.
    if (!s.bleedOn.load() || rate != 32000 || frames == 0 || !block) return;
    const uint64_t written = s.bleedWritten.load(std::memory_order_relaxed);
    for (uint32_t i = 0; i < frames; ++i) {
        // Sum of left and right over 65536 is their average scaled to -1 up to just under 1.
        // Widening to 32 bits first keeps two loud samples from overflowing.
        const float mono = float(int32_t(block[2 * i]) + int32_t(block[2 * i + 1])) / 65536.0f;
        s.bleedRing[(written + i) & kBleedRingMask].store(mono, std::memory_order_relaxed);
    }
    // The newest sample is heard after this block and the queue before it have played: 512 frames
    // with 1088 queued make 1600, or 0.05 s from now. A negative queue counts as empty.
    const double ahead = double(frames) + double(queuedFrames < 0 ? 0 : queuedFrames);
    s.bleedTime.store(bw_audio_now() + ahead / kBleedRate);
    s.bleedWritten.store(written + frames);
}

bool bw_audio_bleed_ready(const MicState& s) { return s.bleedWritten.load() > 0 && s.bleedTime.load() > 0.0; }

float bw_audio_bleed_heard_at(const MicState& s, double t) {
    // How many samples before the newest one the time t lies. Later times give a negative r, which
    // the next test turns into 0 along with a value that is not a number.
    const double r = (s.bleedTime.load(std::memory_order_relaxed) - t) * kBleedRate;
    if (!(r >= 0.0) || r >= kBleedReach) return 0.0f;
    // bleedWritten is the index after the newest sample, hence the 1: r = 0 reads written - 1.
    const uint64_t back = uint64_t(r) + 1;
    const uint64_t written = s.bleedWritten.load(std::memory_order_relaxed);
    // Early in a run the ring holds less than its reach, and the subtraction below would wrap
    // round.
    if (written < back) return 0.0f;
    return s.bleedRing[(written - back) & kBleedRingMask].load(std::memory_order_relaxed);
}
