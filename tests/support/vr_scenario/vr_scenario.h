// The scripted VR runtime library of the tests (built as libopenvr_api.so
// beside each test program that loads it) and its control surface. The game
// loads the library from its own folder as it would the real one; the test
// opens the same file itself (zbtest::VrScenarioLibrary), so one scenario
// lives in one copy of the library and survives the game unloading and
// loading it again at a reconnect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pc_port/vr/pcvr.h"

namespace zbvr {

// The function tables in the order the library knows them.
enum Table : int { kSystem, kCompositor, kInput, kRenderModels, kChaperone, kApplications, kSettings, kTableCount };

// What a shutdown call does.
enum class ShutdownMode : std::int32_t {
    Returns = 0, // at once
    Waits = 1,   // after shutdownWaitSeconds
    Blocks = 2,  // until zbvr_release_shutdown()
};

inline constexpr std::int32_t kInterfaceNotFound = 105;
inline constexpr std::size_t kMaxScripted = 256;
inline constexpr std::size_t kMaxActions = 32;

// One input action's answer for one hand.
struct ActionAnswer {
    std::int32_t error = 0;
    bool active = false;
    bool state = false; // a digital action
    float x = 0.0f;     // an analog action
    float y = 0.0f;
};

// The scenario: the test writes it before the game asks (the workers read
// their fields when they are called; the main thread's calls read them live).
struct Scenario {
    bool runtimeInstalled = true;
    bool hmdPresent = true;
    std::int32_t initError = 0;
    double initDelaySeconds = 0.0;
    bool describeReturnsNull = false; // the error description entry point answers no text
    ShutdownMode shutdownMode = ShutdownMode::Returns;
    double shutdownWaitSeconds = 0.0;
    bool missing[kTableCount] = {};

    std::uint32_t renderWidth = 2016;
    std::uint32_t renderHeight = 2240;
    float displayHz = 90.0f;
    std::int32_t displayHzError = 0;
    float projection[2][4] = {{-1.2f, 1.0f, -1.1f, 1.1f}, {-1.0f, 1.2f, -1.1f, 1.1f}}; // left, right, top, bottom
    pcvr::Mat34 eyeToHead[2] = {{{{1, 0, 0, -0.032f}, {0, 1, 0, 0}, {0, 0, 1, 0}}},
                                {{{1, 0, 0, 0.032f}, {0, 1, 0, 0}, {0, 0, 1, 0}}}};
    char modelNumber[64] = "Scenario Headset";
    char trackingSystem[64] = "scenario";
    bool playAreaOk = true;
    float playAreaWidth = 2.0f;
    float playAreaDepth = 1.5f;
    bool appInstalled = true;
    std::int32_t identifyResult = 0;

    pcvr::ovr::Event events[64] = {};
    std::uint32_t eventCount = 0;
    std::uint32_t eventsRead = 0;
    pcvr::ovr::TrackedDevicePose poses[pcvr::ovr::kMaxTrackedDevices] = {};
    // Answers of WaitGetPoses and Submit, one per call; 0 once used up.
    std::int32_t waitCodes[kMaxScripted] = {};
    std::uint32_t waitCount = 0;
    std::uint32_t waitsRead = 0;
    std::int32_t submitCodes[kMaxScripted] = {};
    std::uint32_t submitCount = 0;
    std::uint32_t submitsRead = 0;
    std::int32_t activityLevel = pcvr::ovr::kActivityUserInteraction;
    bool vsyncOk = true;
    std::uint64_t vsyncCounter = 0;
    bool frameTimingOk = false;
    pcvr::ovr::FrameTiming frameTiming = {};
    pcvr::ovr::TrackedDeviceIndex controllerForRole[3] = {0xffffffffu, 1, 2};

    // Input: the manifest's answer; each action name asked gets the handle 1 +
    // its place (names listed in `unknownActions`, one a line, get 0); the
    // sources are 1 left and 2 right; pose actions answer poses[1 + hand].
    std::int32_t manifestResult = 0;
    char unknownActions[512] = "";
    char actionNames[kMaxActions][48] = {};
    std::uint32_t actionCount = 0;
    ActionAnswer actions[kMaxActions][2] = {};
    // The controllers' own state, by device index 1 and 2.
    bool controllerStateOk[3] = {false, false, false};
    pcvr::ovr::ControllerState controllerState[3] = {};
    char renderModelName[3][64] = {"", "scenario_left", "scenario_right"};
    // Render models: the answers of the loads, one per call, then 0 with the model.
    std::int32_t modelCodes[8] = {};
    std::uint32_t modelCodeCount = 0;
    std::uint32_t modelCodesRead = 0;
    std::int32_t textureCodes[8] = {};
    std::uint32_t textureCodeCount = 0;
    std::uint32_t textureCodesRead = 0;
    pcvr::ovr::RenderModelVertex modelVertices[8] = {};
    std::uint32_t modelVertexCount = 3;
    std::uint16_t modelIndices[24] = {0, 1, 2};
    std::uint32_t modelTriangleCount = 1;
    bool modelHasTexture = true;
    std::uint16_t textureWidth = 2;
    std::uint16_t textureHeight = 2;
    std::uint8_t texturePixels[16 * 16 * 4] = {};
    // Hidden-area line loops (u, v pairs) of the two eyes.
    float hiddenArea[2][2 * 64] = {};
    std::uint32_t hiddenAreaCount[2] = {0, 0};
    std::int32_t addManifestResult = 0;
    std::int32_t removeManifestResult = 0;

    // What the game handed over.
    char manifestPath[512] = "";
    std::uint16_t lastPulseMicroseconds = 0;
    pcvr::ovr::TrackedDeviceIndex lastPulseDevice = 0xffffffffu;
    float lastVibration[4] = {}; // seconds, hertz, amplitude, source
    char lastAppManifest[512] = "";
    pcvr::ovr::Texture lastSubmit[2] = {};
    std::int32_t lastSubmitFlags[2] = {};
    std::int32_t lastTrackingSpace = -1;
    std::uint32_t identifiedProcess = 0xffffffffu;
};

} // namespace zbvr

// The control surface, exported by the library (found by name with dlsym).
extern "C" {
zbvr::Scenario* zbvr_scenario();
void zbvr_reset();
void zbvr_push_event(std::uint32_t type, std::uint32_t device);
void zbvr_script_wait_codes(const std::int32_t* codes, std::uint32_t count);
void zbvr_script_submit_codes(const std::int32_t* codes, std::uint32_t count);
void zbvr_release_shutdown();
// Calls whose shutdown has started and not returned yet.
int zbvr_shutdowns_running();
int zbvr_call_count(const char* name);
// The recorded call names, one a line, into `out` (cut to `size`); the full length.
std::size_t zbvr_calls(char* out, std::size_t size);
// The answer of one action for one hand (0 left, 1 right), by its path.
zbvr::ActionAnswer* zbvr_action(const char* name, int hand);
}

namespace zbtest {

// The scenario library as the test opens it: the file beside the test
// program, the one the game's loader opens too.
class VrScenarioLibrary {
public:
    VrScenarioLibrary();
    ~VrScenarioLibrary();
    VrScenarioLibrary(const VrScenarioLibrary&) = delete;
    VrScenarioLibrary& operator=(const VrScenarioLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }
    static std::string path(); // <test program folder>/libopenvr_api.so

    zbvr::Scenario& scenario() { return *scenario_(); }
    void reset() { reset_(); }
    void pushEvent(std::uint32_t type, std::uint32_t device = 0) { pushEvent_(type, device); }
    void scriptWaitCodes(const std::int32_t* codes, std::uint32_t count) { waitCodes_(codes, count); }
    void scriptSubmitCodes(const std::int32_t* codes, std::uint32_t count) { submitCodes_(codes, count); }
    void releaseShutdown() { release_(); }
    int shutdownsRunning() { return running_(); }
    int callCount(const char* name) { return count_(name); }
    std::string calls();
    zbvr::ActionAnswer& action(const char* name, int hand) { return *action_(name, hand); }

private:
    void* handle_ = nullptr;
    std::string error_;
    decltype(&zbvr_scenario) scenario_ = nullptr;
    decltype(&zbvr_reset) reset_ = nullptr;
    decltype(&zbvr_push_event) pushEvent_ = nullptr;
    decltype(&zbvr_script_wait_codes) waitCodes_ = nullptr;
    decltype(&zbvr_script_submit_codes) submitCodes_ = nullptr;
    decltype(&zbvr_release_shutdown) release_ = nullptr;
    decltype(&zbvr_shutdowns_running) running_ = nullptr;
    decltype(&zbvr_call_count) count_ = nullptr;
    decltype(&zbvr_calls) calls_ = nullptr;
    decltype(&zbvr_action) action_ = nullptr;
};

} // namespace zbtest
