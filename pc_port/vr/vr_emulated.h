// The emulated headset: the VR back end without a headset. Its start and
// profiles (vr_emulated.cpp), its frame step, pacing and vibration log
// (vr_emulated_frame.cpp), the test script that drives it (vr_script.cpp) and
// the frame statistics of its pictures (vr_emu_stats.cpp) share the state
// below. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_frame_choice.h"

namespace pcvr {

struct PoseKey {
    double time = 0.0;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float orientation[4] = {0.0f, 0.0f, 0.0f, 1.0f}; // x, y, z, w
};

struct EmuHandInput {
    float trigger = 0.0f;
    float pad[2] = {0.0f, 0.0f};
    std::uint8_t grip = 0, menu = 0, secondary = 0, padTouch = 0, padClick = 0;
    std::uint8_t dpadUp = 0, dpadDown = 0, dpadLeft = 0, dpadRight = 0, start = 0;
    std::uint8_t untracked = 0, disconnected = 0;
};

struct ScriptEvent {
    double time = 0.0;
    std::int32_t hand = 0;
    std::string field;
    float value1 = 0.0f;
    float value2 = 0.0f;
};

struct ScriptMarker {
    double time = 0.0;
    std::string command;
    std::string argument;
    std::uint8_t done = 0;
    std::uint8_t started = 0;
    double startValue = 0.0;
    // "sync world": the renderer's count of world frames when the wait began.
    std::uint64_t startWorldFrames = 0;
};

struct HapticLog {
    double first = -1.0;
    double last = -1.0;
    float minHz = 0.0f, maxHz = 0.0f, maxAmplitude = 0.0f, longestPulse = 0.0f;
    std::int32_t count = 0;
};

struct ScriptClock {
    double start = -1.0;
    double paused = 0.0;
    double pace = 0.0;
    double pacedTotal = 0.0;
    double lastElapsed = -1.0;
    std::int64_t lastFrame = -1;
};

struct EmuPacing {
    std::uint64_t epoch = 0;
    std::int64_t lastIndex = 0;
    std::int64_t frames = 0;
    double jitterMs = 0.0;
    std::int32_t missEvery = 0;
    bool uncapped = false;
    // The headset's clock goes by frames (ZIBBET_VR_EMU_FRAME_CLOCK): each
    // frame's time is the last one's plus the step the game took for it.
    bool frameClock = false;
};

enum EmuDevice : int { kEmuLeft = 0, kEmuRight = 1, kEmuHead = 2 };

// The frame choice of a run that reads only its captures, and whether this
// frame's markers asked for one.
struct EmuFrameChoice {
    FrameChoiceRule rule;
    bool capturedThisFrame = false;
};

struct EmuState {
    std::vector<PoseKey> keys[3]; // left hand, right hand, head
    EmuHandInput input[2];
    ScriptClock clock;
    std::vector<ScriptEvent> events;
    std::size_t nextEvent = 0;
    std::vector<ScriptMarker> markers;
    Mat34 previousPose[3] = {kIdentity34, kIdentity34, kIdentity34};
    bool hasPrevious[3] = {false, false, false};
    double previousTime = -1.0;
    std::int32_t dropMode = -1;
    std::int32_t dropCode = 0;
    std::uint32_t serverPid = 1000;
    std::uint32_t nextServerPid = 1001;
    bool runsAgain = false;
    bool scripted = false;
    float clockHour = -1.0f;
    float skyHour = -1.0f;
    EmuPacing pacing;
    // Once per run, not reset by the start.
    std::uint32_t jitterState = 0x9E3779B9u;
    HapticLog haptics[2];
    bool testSettingsDone = false;
    bool anisoDone = false;
    // The last pacing index handed to the runtime frame, and whether it is new.
    std::int64_t paceIndex = -1;
    bool paceIndexNew = false;
    EmuFrameChoice frameChoice;
};

// Eye image, eye offsets and lens tangents of a headset profile.
struct EmuProfile {
    std::uint32_t width = 1512;
    std::uint32_t height = 1680;
    float eyeX[2] = {-0.0315f, 0.0315f};
    float tangents[2][4] = {{-1.39f, 1.24f, -1.47f, 1.47f}, {-1.24f, 1.39f, -1.47f, 1.47f}};
};

// What the optics file gave.
struct OpticsFileResult {
    bool usableOutline = false;
    bool capped = false; // a loop claimed more points than are taken, or had unusable numbers
};

} // namespace pcvr

pcvr::EmuState& bw_vr_emu_state();

// ---------------------------------------------------------------------------
// Start and profiles (vr_emulated.cpp).

pcvr::EmuProfile bw_vr_emu_default_profile();
pcvr::EmuProfile bw_vr_emu_frame_profile();
pcvr::EmuProfile bw_vr_emu_vive_profile();
// Reads the optics file's text into `profile`; the points of a loop are at most kMaxOpticsPoints.
pcvr::OpticsFileResult bw_vr_emu_parse_optics(const std::string& text, pcvr::EmuProfile& profile);
inline constexpr std::uint32_t kMaxOpticsPoints = 4096;
bool bw_vr_emu_read_optics(pcvr::EmuProfile& profile);
// The pacing options of ZIBBET_VR_EMU_JITTER's text: amplitude (0..2.5 ms) and N.
void bw_vr_emu_parse_jitter(const char* text, double& amplitudeMs, std::int32_t& missEvery);

// ---------------------------------------------------------------------------
// The frame step (vr_emulated_frame.cpp).

void bw_vr_emu_frame();
double bw_vr_script_time();
std::int64_t bw_vr_emu_pace();
std::int32_t bw_vr_emu_controller();
const char* bw_vr_emu_family_name(std::int32_t profile);
const char* bw_vr_emu_render_model(std::int32_t profile, int hand);
void bw_vr_emu_log_pulse(int hand, float seconds, float hz, float amplitude);
void bw_vr_emu_flush_haptics(int hand);
pcvr::Mat34 bw_vr_pose_matrix(const float orientation[4], const float position[3]);
void bw_vr_quat_pitch(float degrees, float out[4]);
// The idle key for every device the script gave none.
void bw_vr_emu_idle_keys();
// The pose of a key list at script time t (Algorithms' step 6).
void bw_vr_emu_sample(const std::vector<pcvr::PoseKey>& keys, double t, float orientation[4], float position[3]);
// The server number the reconnect logic sees with the emulated headset.
unsigned long bw_vr_emu_server_pid();
// The time of a frame starting now on the emulated headset's clock: the
// frame-paced one when it is on, else `wallSeconds`.
double bw_vr_emu_frame_time(double wallSeconds);
// Whether the emulated headset counts its time by frames
// (ZIBBET_VR_EMU_FRAME_CLOCK), so that the VR audio's clock can follow it.
bool bw_vr_emu_counts_frames();
// Takes the "SteamVR runs again" flag.
bool bw_vr_emu_take_runs_again();
// The display period index of this frame and whether it is new (pacing on).
bool bw_vr_emu_take_pace_index(std::int64_t& index);
// Everything back to its program-start values, and the controller profile re-read; tests only.
void bw_vr_emu_reset_for_tests();

// ---------------------------------------------------------------------------
// The test script (vr_script.cpp).

bool bw_vr_script_load(const char* path);
// The script text's lines into the lists (the reader without the file).
void bw_vr_script_parse(const std::string& text, const char* path);
double bw_vr_script_wait(double t);
void bw_vr_script_markers(double t);
void bw_vr_quat_euler(float yawDeg, float pitchDeg, float rollDeg, float out[4]);
void bw_vr_test_settings();
// One ZIBBET_VR_TEST_SETTINGS text into the settings record.
void bw_vr_apply_test_settings(const char* text);
void bw_vr_test_aniso(double t);

// ---------------------------------------------------------------------------
// Frame statistics (vr_emu_stats.cpp).

void bw_vr_emu_stats(std::int32_t kind, std::uint32_t eyeTexture, double scriptTime);
// The halving levels a picture of this size goes through on its way to 64 x 64.
int bw_vr_emu_stats_levels(int width, int height);
