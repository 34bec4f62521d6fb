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

    // What the game handed over.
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
};

} // namespace zbtest
