// The VR audio unit's once-a-frame tick and its clock: the device poll,
// the Mono note, the 3D placement switch, the queue target's decay. The
// microphone's features stay silent until the microphone itself is in.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/bramlow_stubs/audio/pc_audio_output.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_emulated.h"
#include "pc_port/vr/vr_mode.h"
#include "pc_port/vr_audio/audio_counters.h"
#include "pc_port/vr_audio/mic_choice.h"
#include "pc_port/vr_audio/mic_state.h"
#include "pc_port/vr_audio/mic_status.h"
#include "pc_port/vr_audio/mic_voice.h"
#include "pc_port/vr_audio/mic_worker.h"
#include "pc_port/vr_audio/parrot.h"
#include "pc_port/vr_audio/vr_audio.h"

namespace {

constexpr double kPollSeconds = 3.0;
constexpr const char* kTestDeviceSource = "the test's stand-in for SteamVR";

// With the emulated headset counting its time by frames, the VR audio's
// clock is the headset frame's time, published once a frame by the tick:
// the microphone's test input, the capture device's samples, the parrot's
// phrases and the worker's freshness checks then go by the game's steps, so
// a scripted run hears its input at the same frame however slowly the
// machine plays (on the wall clock a slow frame paused the test input and
// skipped what fell in it). It starts where the steady clock stood.
struct FrameClock {
    std::atomic<bool> on{false};
    std::atomic<double> now{0.0};
    double offset = 0.0;
};

struct TickState {
    std::atomic<double (*)()> clock{nullptr};
    FrameClock frameClock;
    std::mutex deviceInfoLock;
    AudioDeviceInfo deviceInfo;
    double nextPoll = 0.0;
    double firstRun = -1.0;
    bool testDevicesRead = false;
    bool testDevicesSet = false;
    BwTestAudioDevices testDevices;
    int32_t loggedDecision = -1;
    std::string loggedStatus;
    int loggedFeatures = -1;
    // ZIBBET_VR_TEST_MIC_MUTE: badge pokes at these seconds of play.
    bool muteTestRead = false;
    std::vector<double> mutePokes;
    size_t mutePokesDone = 0;
    double muteClockStart = -1.0;
};

TickState& tick() {
    static TickState s;
    return s;
}

double steadySeconds() {
    static const auto start = std::chrono::steady_clock::now();
    return double(
               std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count()) /
           1e9;
}

const BwTestAudioDevices* testDevices(TickState& s) {
    if (!s.testDevicesRead) {
        s.testDevicesRead = true;
        const char* v = std::getenv("ZIBBET_VR_TEST_AUDIO_DEVICES");
        s.testDevicesSet = v != nullptr;
        if (v) s.testDevices = bw_audio_parse_test_devices(v);
    }
    return s.testDevicesSet ? &s.testDevices : nullptr;
}

AudioDeviceInfo testRecord(const BwTestAudioDevices& t) {
    AudioDeviceInfo info;
    info.valid = true;
    info.micName = t.rec;
    info.speakersName = t.play;
    info.micSource = t.rec.empty() ? "" : kTestDeviceSource;
    info.speakersSource = t.play.empty() ? "" : kTestDeviceSource;
    return info;
}

void logDecision(TickState& s) {
    const int32_t decided = bw_audio_mic_choice();
    if (decided == s.loggedDecision) return;
    s.loggedDecision = decided;
    const char* text = decided == 1   ? "allowed (Use My Microphone: yes): each feature's own switch decides"
                       : decided == 2 ? "off (Use My Microphone: no): no microphone opens"
                                      : "Use My Microphone is not turned on: no microphone opens";
    std::printf("[VR audio] microphone: %s\n", text);
    std::fflush(stdout);
}

void publishFrameTime(FrameClock& c) {
    if (!bw_vr_emu_counts_frames()) return;
    const double frameTime = bw_vr_frame()->time;
    if (!c.on.load()) {
        c.offset = steadySeconds() - frameTime;
        c.now.store(frameTime + c.offset);
        c.on.store(true);
        return;
    }
    c.now.store(std::max(c.now.load(), frameTime + c.offset));
}

} // namespace

double bw_audio_now() {
    TickState& s = tick();
    double (*c)() = s.clock.load(std::memory_order_relaxed);
    if (c) return c();
    return s.frameClock.on.load() ? s.frameClock.now.load() : steadySeconds();
}

void bw_audio_set_clock_for_tests(double (*clock)()) { tick().clock.store(clock); }

BwTestAudioDevices bw_audio_parse_test_devices(const std::string& text) {
    BwTestAudioDevices t;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find(';', start), text.size());
        const std::string item = text.substr(start, end - start);
        if (item.rfind("rec=", 0) == 0) t.rec = item.substr(4);
        if (item.rfind("play=", 0) == 0) t.play = item.substr(5);
        if (item.rfind("after=", 0) == 0) t.after = std::atof(item.c_str() + 6);
        start = end + 1;
    }
    return t;
}

void bw_audio_publish_device_info(const AudioDeviceInfo& info) {
    TickState& s = tick();
    std::lock_guard<std::mutex> lock(s.deviceInfoLock);
    s.deviceInfo = info;
}

void bw_audio_clear_device_info() { bw_audio_publish_device_info(AudioDeviceInfo{}); }

AudioDeviceInfo bw_audio_device_info() {
    TickState& s = tick();
    std::lock_guard<std::mutex> lock(s.deviceInfoLock);
    return s.deviceInfo;
}

// SteamVR's reading with the runtime library; the test variable stands in
// for it with any other back end.
void bw_audio_poll_device_overrides(bool vrActive) {
    TickState& s = tick();
    const double now = bw_audio_now();
    if (now < s.nextPoll) return;
    s.nextPoll = now + kPollSeconds;
    if (!vrActive) {
        s.firstRun = -1.0;
        bw_audio_clear_device_info();
        return;
    }
    if (s.firstRun < 0.0) s.firstRun = now;
    AudioDeviceInfo info;
    const bool steamVr = bw_vr_backend() == pcvr::Backend::SteamVr;
    const BwTestAudioDevices* t = steamVr ? nullptr : testDevices(s);
    if (steamVr) info = bw_audio_read_steamvr_audio();
    if (t && now - s.firstRun >= t->after) info = testRecord(*t);
    bw_audio_publish_device_info(info);
}

namespace {

// The live flags: Use My Microphone yes, VR on and no watch mute; a device
// may open only with a real headset (the emulated one has no microphone).
MicWishes decideWishes(bool vrOn, bool mainPlay) {
    const pcvr::VrSettings& v = *bw_vr_settings();
    MicWishes w{false, false, false, false, v.micSensitivity, mainPlay};
    if (bw_audio_mic_choice() == 1 && vrOn && !bw_audio_mic_muted()) {
        w.whistle = v.micWhistle;
        w.hear = v.zibbetHearYou;
        w.parrot = v.zibbetParrot;
        const pcvr::Backend b = bw_vr_backend();
        w.deviceAllowed =
            (w.whistle || w.hear || w.parrot) && (b == pcvr::Backend::SteamVr || b == pcvr::Backend::OpenXrReserved);
    }
    return w;
}

void logStatus(TickState& s) {
    const std::string text = bw_audio_mic_status_text();
    if (text == s.loggedStatus) return;
    s.loggedStatus = text;
    std::printf("[VR audio] microphone state: %s\n", text.c_str());
    std::fflush(stdout);
}

void logFeatures(TickState& s) {
    const pcvr::VrSettings& v = *bw_vr_settings();
    const int bits =
        (v.micWhistle ? 1 : 0) | (v.zibbetHearYou ? 2 : 0) | (v.spatialAudio ? 4 : 0) | (v.zibbetParrot ? 8 : 0);
    if (bits == s.loggedFeatures) return;
    s.loggedFeatures = bits;
    const auto onOff = [](bool b) { return b ? "on" : "off"; };
    std::printf("[VR audio] features: Mic Whistle %s, Zibbet Hear You %s, Zibbet Parrot %s, 3D Sound %s\n",
                onOff(v.micWhistle), onOff(v.zibbetHearYou), onOff(v.zibbetParrot), onOff(v.spatialAudio));
    std::fflush(stdout);
}

// Up to 16 numbers separated by commas and blanks; the first text that is
// not a number ends the list.
std::vector<double> readPokeTimes(const char* text) {
    std::vector<double> times;
    const char* p = text;
    while (p && *p && times.size() < 16) {
        while (*p == ',' || *p == ' ' || *p == '\t') ++p;
        char* end = nullptr;
        const double t = std::strtod(p, &end);
        if (end == p) break;
        times.push_back(t);
        p = end;
    }
    return times;
}

// The badge poked on a schedule, as the watch would: one poke per tick at
// most, the clock starting at the first frame of play.
void muteTest(TickState& s, bool mainPlay) {
    if (!s.muteTestRead) {
        s.muteTestRead = true;
        s.mutePokes = readPokeTimes(std::getenv("ZIBBET_VR_TEST_MIC_MUTE"));
    }
    if (s.mutePokesDone >= s.mutePokes.size()) return;
    const double frameTime = bw_vr_frame()->time;
    if (s.muteClockStart < 0.0) {
        if (!mainPlay) return;
        s.muteClockStart = frameTime;
    }
    if (s.mutePokes[s.mutePokesDone] > frameTime - s.muteClockStart) return;
    ++s.mutePokesDone;
    std::printf("[VR audio] test: the watch's microphone badge poked\n");
    std::fflush(stdout);
    if (bw_audio_mic_badge_state() != 0) bw_audio_mic_toggle_mute();
}

} // namespace

void bw_audio_tick(int32_t vrMode) {
    PcHostHeapScope heap;
    TickState& s = tick();
    publishFrameTime(s.frameClock);
    const bool vrOn = bw_vr_active();
    const bool inPlay = vrOn && pcvr::isPlayStage(vrMode);
    const bool mainPlay = vrOn && vrMode == pcvr::VrMode::Play;
    bw_audio_poll_device_overrides(vrOn);
    logDecision(s);
    muteTest(s, mainPlay);
    const MicWishes w = decideWishes(vrOn, mainPlay);
    bw_audio_mic_set_live(w.whistle, w.hear, w.parrot);
    bw_audio_mic_update(w);
    bw_audio_mic_hand_over(w.hear, w.whistle);
    logStatus(s);
    logFeatures(s);
    const bool spatial = bw_vr_settings()->spatialAudio;
    if (vrOn && spatial) bw_audio_stamp_3d_live();
    bw_audio_mono_note(vrOn && spatial);
    bw_audio_place_sounds(inPlay && spatial);
    bw_audio_parrot_tick(mainPlay && w.parrot, inPlay && spatial);
    bw_audio_queue_tick(vrOn, inPlay);
    bw_audio_stats_tick(vrOn, spatial);
    if (!inPlay) return;
    bw_audio_test_orbit();
    bw_audio_test_distance();
}

namespace {
// The microphone's capture stops before the audio output closes at quit.
const bool g_micStopAtQuit = pc_audio_add_quit_note(bw_audio_mic_stop);
} // namespace

void bw_audio_reset_for_tests() {
    TickState& s = tick();
    {
        std::lock_guard<std::mutex> lock(s.deviceInfoLock);
        s.deviceInfo = AudioDeviceInfo{};
    }
    s.nextPoll = 0.0;
    s.firstRun = -1.0;
    s.frameClock.on = false;
    s.testDevicesRead = false;
    s.testDevicesSet = false;
    s.testDevices = BwTestAudioDevices{};
    s.loggedDecision = -1;
    s.loggedStatus.clear();
    s.loggedFeatures = -1;
    s.muteTestRead = false;
    s.mutePokes.clear();
    s.mutePokesDone = 0;
    s.muteClockStart = -1.0;
    bw_audio_spatial_reset_for_tests();
    bw_audio_self_tests_reset_for_tests();
    bw_audio_placement_reset_for_tests();
    bw_audio_queue_reset_for_tests();
    bw_audio_device_choice_reset_for_tests();
    bw_audio_mic_choice_reset_for_tests();
    bw_audio_mic_state_reset_for_tests();
}
