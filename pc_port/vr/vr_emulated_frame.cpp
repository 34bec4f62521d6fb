// The emulated headset's frame: it paces the game as a compositor would,
// moves the head and both hands along their key poses, turns scripted button
// values into the hand records through the same rules SteamVR Input's
// results go through, and logs the vibrations nothing can feel.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc_port/vr/vr_emulated.h"
#include "pc_port/vr/vr_frame.h"

namespace {

// Each call of bw_vr_emu_frame first waits for the frame's slot, then turns script time into
// device poses, then plays the events that have come due into button records. The poses and
// buttons land in the shared record from bw_vr_frame, while everything that lasts between frames
// sits in g_emu. Poses are written before the due events are read, so a hand switched to untracked
// or disconnected shows it from the next frame, whereas a button shows in the same frame. Pulses
// logged between frames carry the script time of the last frame step. The reset replaces g_emu as
// a whole, so lasting state belongs inside it.
constexpr float kPi = 3.14159265358979f;
// Script seconds of quiet that end a group of pulses; pulses closer together than this are logged
// as one line.
constexpr double kHapticGap = 0.15;
constexpr float kPointerC = 0.98480773f; // cos 10 degrees
constexpr float kPointerS = 0.17364816f; // sin 10 degrees
// Tips the hand's -z axis 10 degrees towards its -y axis and moves the origin 0.01 along -y and
// 0.09 along -z, all in the hand's own axes.
constexpr pcvr::Mat34 kPointerOffset = {
    {{1, 0, 0, 0}, {0, kPointerC, kPointerS, -0.01f}, {0, -kPointerS, kPointerC, -0.09f}}};

struct Family {
    const char* name;
    const char* left;
    const char* right;
};
// The row number is the value bw_vr_emu_controller returns, so the two must change together. The
// table must keep four rows, because the lookups mask the index with 3.
constexpr Family kFamilies[4] = {
    {"none (touch pads, no thumbsticks)", "", ""},
    {"Valve Index controllers", "valve_controller_knu_1_0_left", "valve_controller_knu_1_0_right"},
    {"Quest Touch controllers", "oculus_quest2_controller_left", "oculus_quest2_controller_right"},
    {"Steam Frame controllers", "frame_controller_left", "frame_controller_right"},
};

struct EmuProcess {
    pcvr::EmuState state;
    // Minus one means not read yet. A reset puts it back, so a test can change the variable and
    // have it read again.
    int controller = -1; // read on first use
    int hapticLog = -1;  // read on first use
};
EmuProcess g_emu;

bool haptic_log_on() {
    if (g_emu.hapticLog < 0) {
        const char* v = std::getenv("ZIBBET_VR_EMU_HAPTIC_LOG");
        // Only the first character counts, so "1" and "10" both switch the log on and "yes" does
        // not.
        g_emu.hapticLog = v && v[0] == '1';
    }
    return g_emu.hapticLog != 0;
}

// A xorshift step. Zero would map to itself for good, so the state has to start non-zero; from
// there it never reaches zero, and the same start gives the same sequence of jitters.
std::uint32_t next_jitter(std::uint32_t& x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

// Joins two 3 by 4 transforms as if each had a fourth row of 0 0 0 1. That is why a's translation
// is added in the last column only. The result applies b first, then a.
pcvr::Mat34 multiply(const pcvr::Mat34& a, const pcvr::Mat34& b) {
    pcvr::Mat34 r{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            float v = j == 3 ? a.m[i][3] : 0.0f;
            for (int k = 0; k < 3; ++k) v += a.m[i][k] * b.m[k][j];
            r.m[i][j] = v;
        }
    }
    return r;
}

// Blends from k0 at f = 0 to k1 at f = 1: the position in a straight line, the rotation along the
// arc between the two quaternions.
void blend(const pcvr::PoseKey& k0, const pcvr::PoseKey& k1, float f, float q[4], float p[3]) {
    float b[4] = {k1.orientation[0], k1.orientation[1], k1.orientation[2], k1.orientation[3]};
    float d = 0.0f;
    for (int i = 0; i < 4; ++i) d += k0.orientation[i] * b[i];
    // A quaternion and its negative are the same rotation. Flipping one when the dot product is
    // negative makes the hand turn the short way round.
    if (d < 0.0f) {
        for (float& c : b) c = -c;
        d = -d;
    }
    // Close to parallel, sin(theta) nears zero and the arc formula would divide by it, so a
    // straight blend brought back to unit length is used instead. The limit 0.9995 is a theta of
    // about 1.8 degrees, or a turn of about 3.6 degrees.
    if (d > 0.9995f) {
        float len = 0.0f;
        for (int i = 0; i < 4; ++i) {
            q[i] = k0.orientation[i] + (b[i] - k0.orientation[i]) * f;
            len += q[i] * q[i];
        }
        len = std::sqrt(len);
        if (len > 1e-8f) {
            for (int i = 0; i < 4; ++i) q[i] /= len;
        } else {
            q[0] = q[1] = q[2] = 0.0f;
            q[3] = 1.0f;
        }
    } else {
        const float theta = std::acos(d);
        const float s = std::sin(theta);
        const float w0 = std::sin((1.0f - f) * theta) / s, w1 = std::sin(f * theta) / s;
        for (int i = 0; i < 4; ++i) q[i] = w0 * k0.orientation[i] + w1 * b[i];
    }
    for (int i = 0; i < 3; ++i) p[i] = k0.position[i] + (k1.position[i] - k0.position[i]) * f;
}

// Samples one device and derives its velocity from the distance moved since the last call. It
// overwrites the previous pose, so it must run once per device and frame; a second call in the
// same frame would find no movement and report a velocity of zero.
pcvr::PoseRecord device_pose(int device, double t, double dts) {
    pcvr::EmuState& emu = g_emu.state;
    float q[4], p[3];
    bw_vr_emu_sample(emu.keys[device], t, q, p);
    pcvr::PoseRecord record;
    record.tracked = true;
    record.pose = bw_vr_pose_matrix(q, p);
    // Without an earlier pose, or when script time has hardly moved, the division is skipped and
    // the velocity keeps the record's initial value.
    if (emu.hasPrevious[device] && dts > 1e-5)
        for (int i = 0; i < 3; ++i)
            record.velocity[i] = float((record.pose.m[i][3] - emu.previousPose[device].m[i][3]) / dts);
    emu.previousPose[device] = record.pose;
    emu.hasPrevious[device] = true;
    return record;
}

void move_devices(double t, double dts) {
    pcvr::FrameState& frame = *bw_vr_frame();
    for (int hand = 0; hand < 2; ++hand) {
        pcvr::HandState& h = frame.hands[hand];
        const pcvr::PoseRecord grip = device_pose(hand, t, dts);
        h.connected = true;
        h.grip = grip;
        h.aim = grip;
        // The offset is on the right, so it is applied in the hand's own axes and the pointer
        // turns with the hand.
        h.aim.pose = multiply(grip.pose, kPointerOffset);
        const pcvr::EmuHandInput& in = g_emu.state.input[hand];
        // The pose is still filled in for a lost hand and only the flags change, so its motion
        // goes on along the keys and does not jump when tracking returns.
        if (in.untracked || in.disconnected) h.grip.tracked = h.aim.tracked = false;
        if (in.disconnected) h.connected = false;
    }
    frame.head = device_pose(pcvr::kEmuHead, t, dts);
}

void apply_event(const pcvr::ScriptEvent& e) {
    // Hand 0 is the left and every other number goes to the right. Values stay in this record
    // until another event changes them.
    pcvr::EmuHandInput& in = g_emu.state.input[e.hand == 0 ? 0 : 1];
    const bool on = e.value1 != 0.0f; // not a number counts as not 0 too
    struct Flag {
        const char* name;
        std::uint8_t* field;
    } const flags[] = {{"grip", &in.grip},          {"menu", &in.menu},          {"secondary", &in.secondary},
                       {"padtouch", &in.padTouch},  {"padclick", &in.padClick},  {"dpad_up", &in.dpadUp},
                       {"dpad_down", &in.dpadDown}, {"dpad_left", &in.dpadLeft}, {"dpad_right", &in.dpadRight},
                       {"start", &in.start}};
    // An axis that is no number would reach the game as one: it reads 0.
    auto axis = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    if (e.field == "trigger") {
        in.trigger = axis(e.value1);
    } else if (e.field == "pad") {
        in.pad[0] = axis(e.value1);
        in.pad[1] = axis(e.value2);
    } else if (e.field == "tracked") {
        // Stored the other way round, so that a record of zeros means a tracked and connected
        // hand.
        in.untracked = !on;
    } else if (e.field == "connected") {
        in.disconnected = !on;
    } else {
        const Flag* flag =
            std::find_if(std::begin(flags), std::end(flags), [&](const Flag& f) { return e.field == f.name; });
        if (flag == std::end(flags)) {
            std::printf("[VR] script: unknown field '%s'\n", e.field.c_str());
            return;
        }
        *flag->field = on;
    }
    // Letting go of a thumbstick centres it.
    if (bw_vr_emu_controller() != 0 && e.field == "padtouch" && !on) {
        in.pad[0] = in.pad[1] = 0.0f;
        in.padClick = 0;
    }
}

void consume_events(double t) {
    pcvr::EmuState& emu = g_emu.state;
    // Relies on events sorted by time, since it stops at the first one still to come. All due
    // events are applied before the buttons are filled: with frames at 0.995 and 1.006, a press at
    // 1.000 and a release at 1.005 leave no press for the game to see.
    while (emu.nextEvent < emu.events.size() && emu.events[emu.nextEvent].time <= t)
        apply_event(emu.events[emu.nextEvent++]);
}

pcvr::HandActions actions_of(const pcvr::EmuHandInput& in, bool thumbsticks) {
    pcvr::HandActions a;
    a.stick[0] = in.pad[0];
    a.stick[1] = in.pad[1];
    // A click implies a touch, so a script need not send both.
    a.padTouch = in.padTouch || in.padClick;
    a.padClick = in.padClick;
    a.nextColour = in.dpadUp;
    a.dismiss = in.dpadDown;
    a.turnLeft = in.dpadLeft;
    a.turnRight = in.dpadRight;
    a.menu = in.menu;
    a.start = in.start;
    if (thumbsticks) {
        const float length = std::sqrt(in.pad[0] * in.pad[0] + in.pad[1] * in.pad[1]);
        // Keeps the stick inside the unit circle: a scripted (1, 1) has length 1.41 and becomes
        // about (0.71, 0.71). A stick pushed beyond 0.05 also counts as touched, without a
        // padtouch event.
        if (length > 1.0f) {
            a.stick[0] = in.pad[0] / length;
            a.stick[1] = in.pad[1] / length;
            a.padTouch = true;
        } else if (length > 0.05f) {
            a.padTouch = true;
        }
    }
    return a;
}

void fill_hands() {
    pcvr::FrameState& frame = *bw_vr_frame();
    const bool thumbsticks = bw_vr_emu_controller() != 0;
    pcvr::HandActions results[2];
    for (int hand = 0; hand < 2; ++hand) {
        const pcvr::EmuHandInput& in = g_emu.state.input[hand];
        pcvr::HandState& h = frame.hands[hand];
        h.trigger = in.trigger;
        pcvr::setButton(h.triggerButton, in.trigger > 0.95f);
        pcvr::setButton(h.gripButton, in.grip);
        pcvr::setButton(h.secondary, in.secondary);
        // Both hands are collected before the calls below, which take the pair together.
        results[hand] = actions_of(in, thumbsticks);
    }
    bw_vr_apply_menu_actions(results);
    bw_vr_apply_pad_actions(results);
}

void pace_step() {
    pcvr::EmuState& emu = g_emu.state;
    // Uncapped runs leave paceIndexNew alone, so bw_vr_emu_take_pace_index has no new index to
    // give.
    if (emu.pacing.uncapped) return;
    emu.paceIndex = bw_vr_emu_pace();
    emu.paceIndexNew = true;
}

} // namespace

pcvr::EmuState& bw_vr_emu_state() { return g_emu.state; }

void bw_vr_emu_frame() {
    pcvr::EmuState& emu = g_emu.state;
    pace_step();
    bw_vr_test_settings();
    double t = bw_vr_script_time();
    bw_vr_test_aniso(t);
    t = bw_vr_script_wait(t);
    // Closes a group once its last pulse is more than the gap old; otherwise the final group would
    // wait for another pulse before being printed.
    for (int hand = 0; hand < 2; ++hand)
        if (emu.haptics[hand].count > 0 && t - emu.haptics[hand].last > kHapticGap) bw_vr_emu_flush_haptics(hand);
    // The first step has no earlier time and uses 0, which makes device_pose skip the velocity.
    const double dts = emu.previousTime >= 0.0 ? t - emu.previousTime : 0.0;
    emu.previousTime = t;
    move_devices(t, dts);
    consume_events(t);
    fill_hands();
    bw_vr_script_markers(t);
    bw_vr_frame_choice_step(t);
    if (emu.dropMode == 0) bw_vr_compositor_result(pcvr::CompositorCall::WaitGetPoses, emu.dropCode);
    std::fflush(stdout);
}

double bw_vr_script_time() {
    pcvr::ScriptClock& c = g_emu.state.clock;
    const pcvr::FrameState& frame = *bw_vr_frame();
    const double now = frame.time;
    // The script's zero is the first call, not the program's start.
    if (c.start < 0.0) c.start = now;
    const double e = now - c.start;
    if (c.pace <= 0.0) return e - c.paused;
    if (std::int64_t(frame.frameNumber) == c.lastFrame) return c.pacedTotal - c.paused;
    // With a pace set, a frame adds at most one period: at a pace of 90, a 50 ms hitch moves the
    // script by 11.1 ms only. The first paced call adds nothing, and further calls within the same
    // frame number return the same time.
    if (c.lastElapsed >= 0.0) c.pacedTotal += std::min(1.0 / c.pace, e - c.lastElapsed);
    c.lastFrame = std::int64_t(frame.frameNumber);
    c.lastElapsed = e;
    return c.pacedTotal - c.paused;
}

// A scripted run whose events must come at the same frame however fast the
// machine plays counts the headset's time by frames: the world moves by the
// game's steps, so each frame starts the last one's step later, as it would
// on a machine that never falls behind.
double bw_vr_emu_frame_time(double wallSeconds) {
    if (!g_emu.state.pacing.frameClock) return wallSeconds;
    const pcvr::FrameState& frame = *bw_vr_frame();
    // Only computes the time and stores nothing, so it gives the same answer until the frame
    // record itself moves on.
    return frame.time + double(frame.dt);
}

bool bw_vr_emu_counts_frames() { return bw_vr_backend() == pcvr::Backend::Emulated && g_emu.state.pacing.frameClock; }

// Waits until shortly before the end of a display period and returns that period's index, counted
// from 0. At 90 Hz the period T is 11.11 ms and the margin m is 3 ms, so a first call at 0 ms
// waits until 8.11 ms and returns 0.
std::int64_t bw_vr_emu_pace() {
    pcvr::EmuPacing& p = g_emu.state.pacing;
    const VrClock& clock = bw_vr_clock();
    const double hz = bw_vr_frame()->refreshHz;
    // A rate of 30 Hz or less is taken as unusable and replaced by 90 Hz.
    const double T = hz > 30.0 ? 1.0 / hz : 1.0 / 90.0;
    const double m = hz > 30.0 ? std::min(0.3 * T, 0.003) : 0.003;
    const double frequency = double(clock.frequency());
    double e = 0.0;
    if (p.epoch == 0) {
        p.epoch = clock.counter();
    } else {
        e = double(clock.counter() - p.epoch) / frequency;
    }
    const double whole = std::floor(e / T);
    std::int64_t n = std::int64_t(whole) + 1;
    // Past this period's deadline the frame aims for the next one: at 9 ms, n goes from 1 to 2 and
    // the wait lasts until 19.22 ms.
    if (e > (whole + 1.0) * T - m) ++n;
    // Indices must keep rising, so two quick frames never share a period.
    if (n <= p.lastIndex) n = p.lastIndex + 1;
    ++p.frames;
    // Every missEvery-th frame is pushed one period further, which plays a missed frame.
    p.lastIndex = p.missEvery > 0 && p.frames % p.missEvery == 0 ? n + 1 : n;
    double deadline = double(p.lastIndex) * T - m;
    if (p.jitterMs > 0.0) {
        const double u = double(next_jitter(g_emu.state.jitterState)) / 4294967295.0;
        // Maps u from 0..1 to -1..1, so the deadline moves by at most jitterMs either way.
        deadline += (2.0 * u - 1.0) * p.jitterMs / 1000.0;
    }
    const double now = double(clock.counter() - p.epoch) / frequency;
    if (deadline > now) {
        const double ms = std::floor((deadline - now) * 1000.0);
        // Sleeps one millisecond less than the whole milliseconds left and spins through the rest,
        // because a sleep may overrun. With 8.11 ms left it sleeps 7.
        if (ms > 1.0) clock.delayMs(std::uint32_t(ms - 1.0));
        while (double(clock.counter() - p.epoch) / frequency < deadline) {}
    }
    return p.lastIndex - 1;
}

std::int32_t bw_vr_emu_controller() {
    if (g_emu.controller < 0) {
        const char* v = std::getenv("ZIBBET_VR_EMU_CONTROLLER");
        // An unset or unknown name stays 0, the touch pads; the comparison is case-sensitive.
        g_emu.controller = 0;
        if (v && std::strcmp(v, "index") == 0) g_emu.controller = 1;
        if (v && std::strcmp(v, "touch") == 0) g_emu.controller = 2;
        if (v && std::strcmp(v, "frame") == 0) g_emu.controller = 3;
    }
    return g_emu.controller;
}

const char* bw_vr_emu_family_name(std::int32_t profile) { return kFamilies[profile & 3].name; }
const char* bw_vr_emu_render_model(std::int32_t profile, int hand) {
    return hand == 0 ? kFamilies[profile & 3].left : kFamilies[profile & 3].right;
}

void bw_vr_emu_log_pulse(int hand, float seconds, float hz, float amplitude) {
    if (!haptic_log_on()) return;
    const double now = g_emu.state.previousTime;
    pcvr::HapticLog& l = g_emu.state.haptics[hand & 1];
    // A pulse after a long enough pause prints the old group first and then starts a new one.
    if (l.count > 0 && now - l.last > kHapticGap) bw_vr_emu_flush_haptics(hand & 1);
    if (l.count == 0) {
        l.first = now;
        l.minHz = l.maxHz = hz;
    }
    l.last = now;
    l.minHz = std::min(l.minHz, hz);
    l.maxHz = std::max(l.maxHz, hz);
    l.maxAmplitude = std::max(l.maxAmplitude, amplitude);
    l.longestPulse = std::max(l.longestPulse, seconds);
    ++l.count;
}

void bw_vr_emu_flush_haptics(int hand) {
    pcvr::HapticLog& l = g_emu.state.haptics[hand & 1];
    if (l.count > 0) {
        std::printf(
            "[VR emu] haptic: %s hand at %.2f s, %.2f s long, %d pulse%s, %.0f-%.0f Hz, amplitude up to %.2f "
            "(longest pulse %.3f s)\n",
            (hand & 1) ? "right" : "left", l.first, std::max(l.last - l.first, 0.0), int(l.count),
            l.count == 1 ? "" : "s", double(l.minHz), double(l.maxHz), double(l.maxAmplitude), double(l.longestPulse));
        std::fflush(stdout);
    }
    // Clearing the record sets count to 0, which is how the next pulse knows that it opens a
    // group.
    l = pcvr::HapticLog{};
}

// Expects a unit quaternion and does not normalise it; any other length would scale or skew the
// axes.
pcvr::Mat34 bw_vr_pose_matrix(const float q[4], const float p[3]) {
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    return {{{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w), p[0]},
             {2 * (x * y + z * w), 1 - 2 * (z * z + x * x), 2 * (y * z - x * w), p[1]},
             {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y), p[2]}}};
}

void bw_vr_quat_pitch(float degrees, float out[4]) {
    const float a = degrees * kPi / 180.0f;
    // Quaternions hold half the angle: -30 degrees gives x = -0.259 and w = 0.966. Positive angles
    // tip the -z axis up, so the idle keys pass negative ones to look down.
    out[0] = std::sin(a / 2.0f);
    out[1] = out[2] = 0.0f;
    out[3] = std::cos(a / 2.0f);
}

void bw_vr_emu_idle_keys() {
    struct Idle {
        float position[3];
        float pitchDown;
    } const idle[3] = {{{-0.22f, 1.05f, -0.28f}, 30.0f}, {{0.22f, 1.05f, -0.28f}, 30.0f}, {{0.0f, 1.65f, 0.0f}, 8.0f}};
    for (int device = 0; device < 3; ++device) {
        std::vector<pcvr::PoseKey>& keys = g_emu.state.keys[device];
        if (!keys.empty()) continue;
        pcvr::PoseKey key;
        std::memcpy(key.position, idle[device].position, sizeof key.position);
        bw_vr_quat_pitch(-idle[device].pitchDown, key.orientation);
        // The key keeps time 0, and a list with one key gives that pose at every script time.
        keys.push_back(key);
    }
}

// Expects keys in rising time order. Before the first and after the last key the end pose is held;
// between them the two neighbours are blended, so with keys at 1.0 and 3.0 a time of 1.5 gives f =
// 0.25.
void bw_vr_emu_sample(const std::vector<pcvr::PoseKey>& keys, double t, float q[4], float p[3]) {
    if (keys.empty()) {
        const pcvr::PoseKey none;
        std::memcpy(q, none.orientation, sizeof none.orientation);
        std::memcpy(p, none.position, sizeof none.position);
        return;
    }
    const pcvr::PoseKey* pick = nullptr;
    if (t <= keys.front().time)
        pick = &keys.front();
    else if (keys.size() == 1 || t >= keys.back().time)
        pick = &keys.back();
    if (pick) {
        std::memcpy(q, pick->orientation, sizeof pick->orientation);
        std::memcpy(p, pick->position, sizeof pick->position);
        return;
    }
    std::size_t k = 1;
    while (k < keys.size() - 1 && keys[k].time < t) ++k;
    const double span = keys[k].time - keys[k - 1].time;
    const float f = span > 0.0 ? float((t - keys[k - 1].time) / span) : 1.0f;
    blend(keys[k - 1], keys[k], f, q, p);
}

unsigned long bw_vr_emu_server_pid() { return g_emu.state.serverPid; }

bool bw_vr_emu_take_runs_again() {
    const bool again = g_emu.state.runsAgain;
    // Reading clears the flag, so one request is seen by one caller only.
    g_emu.state.runsAgain = false;
    return again;
}

bool bw_vr_emu_take_pace_index(std::int64_t& index) {
    if (!g_emu.state.paceIndexNew) return false;
    g_emu.state.paceIndexNew = false;
    index = g_emu.state.paceIndex;
    return true;
}

void bw_vr_emu_reset_for_tests() { g_emu = EmuProcess{}; }
