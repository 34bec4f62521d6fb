// The VR runtime's one shared header: the records every VR unit and hook
// reads (settings, frame state, world mapping, the mode and backend words),
// the VR runtime library's C entry points and function tables as the game
// calls them, the SteamVR handles and session-end state, and the runtime's
// entry points, each noted with the unit that defines it.
//
// The runtime library (libopenvr_api.so beside the game) is loaded at run
// time and never linked; the tables below are the game's view of it, so a
// library that serves the game (the project's own stand-in, the tests'
// scenario library) fills exactly these layouts. Keep names and layouts
// stable: other units and the tests' library are built against them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The shared value types: the pose matrix and the three-vector.
#include "pc_port/vr/vr_vec3.h"

namespace pcvr {

// ---------------------------------------------------------------------------
// The runtime library's side: codes, records, function tables.

namespace ovr {

using TrackedDeviceIndex = std::uint32_t;
using ActionHandle = std::uint64_t;
using ActionSetHandle = std::uint64_t;
using InputSourceHandle = std::uint64_t;

inline constexpr TrackedDeviceIndex kHmd = 0;
inline constexpr std::uint32_t kMaxTrackedDevices = 64;
inline constexpr std::int32_t kApplicationScene = 1;
inline constexpr std::int32_t kUniverseStanding = 1;
inline constexpr std::int32_t kTrackingRunningOk = 200;
inline constexpr std::int32_t kActivityUserInteraction = 1;

// Event types the runtime frame reacts to.
inline constexpr std::uint32_t kEventUserInteractionStarted = 103;
inline constexpr std::uint32_t kEventUserInteractionEnded = 104;
inline constexpr std::uint32_t kEventIpdChanged = 105;
inline constexpr std::uint32_t kEventInputFocusCaptured = 400;
inline constexpr std::uint32_t kEventInputFocusReleased = 401;
inline constexpr std::uint32_t kEventDashboardActivated = 502;
inline constexpr std::uint32_t kEventDashboardDeactivated = 503;
inline constexpr std::uint32_t kEventQuit = 700;
inline constexpr std::uint32_t kEventChaperoneDataChanged = 800;
inline constexpr std::uint32_t kEventChaperoneUniverseChanged = 801;

// Device properties read at the start and for the controllers.
inline constexpr std::int32_t kPropTrackingSystemName = 1000;
inline constexpr std::int32_t kPropModelNumber = 1001;
inline constexpr std::int32_t kPropRenderModelName = 1003;
inline constexpr std::int32_t kPropDisplayFrequency = 2002;
// The headset's audio endpoints, which the microphone's choice reads.
inline constexpr std::int32_t kPropAudioPlaybackDeviceId = 2300;
inline constexpr std::int32_t kPropAudioRecordingDeviceId = 2301;

// Compositor answers: 0 and 101 (no focus) count as success.
inline constexpr std::int32_t kCompositorNone = 0;
inline constexpr std::int32_t kCompositorDoNotHaveFocus = 101;
// Render-model loads: still loading, ask again.
inline constexpr std::int32_t kRenderModelLoading = 100;

// Texture records handed to Submit.
inline constexpr std::int32_t kTextureOpenGL = 1;
inline constexpr std::int32_t kColorSpaceGamma = 1;
inline constexpr std::int32_t kSubmitDefault = 0;
inline constexpr std::int32_t kSubmitTextureWithPose = 0x08;
inline constexpr std::int32_t kHiddenAreaLineLoop = 2;

// One 64-byte event record.
struct Event {
    std::uint32_t eventType;
    TrackedDeviceIndex trackedDeviceIndex;
    float eventAgeSeconds;
    std::uint8_t data[52];
};
static_assert(sizeof(Event) == 64);

struct TrackedDevicePose {
    Mat34 deviceToAbsoluteTracking;
    float velocity[3];
    float angularVelocity[3];
    std::int32_t trackingResult;
    bool poseIsValid;
    bool deviceIsConnected;
};

struct Texture {
    std::uintptr_t handle; // the OpenGL texture name
    std::int32_t type;
    std::int32_t colorSpace;
};
struct TextureWithPose {
    Texture texture;
    Mat34 pose;
};
struct TextureBounds {
    float uMin, vMin, uMax, vMax;
};

// What GetFrameTiming tells of one frame; `size` must hold sizeof(FrameTiming).
struct FrameTiming {
    std::uint32_t size;
    std::uint32_t frameIndex;
    std::uint32_t numMisPresented;
    std::uint32_t numDroppedFrames;
    std::uint32_t reprojectionFlags;
    float preSubmitGpuMs;
    float totalRenderGpuMs;
    float compositorRenderGpuMs;
};

// The raw controller state, 64 bytes.
struct ControllerAxis {
    float x, y;
};
struct ControllerState {
    std::uint32_t packetNum;
    std::uint64_t buttonPressed;
    std::uint64_t buttonTouched;
    ControllerAxis axis[5];
};
static_assert(sizeof(ControllerState) == 64);

struct HiddenAreaMesh {
    const float* points; // u, v pairs
    std::uint32_t count;
};

// Input actions.
struct ActiveActionSet {
    ActionSetHandle actionSet;
    InputSourceHandle restrictedToDevice;
    ActionSetHandle secondaryActionSet;
    std::uint32_t padding;
    std::int32_t priority;
};
struct DigitalActionData {
    bool active;
    InputSourceHandle activeOrigin;
    bool state;
    bool changed;
    float updateTime;
};
struct AnalogActionData {
    bool active;
    InputSourceHandle activeOrigin;
    float x, y, z;
    float deltaX, deltaY, deltaZ;
    float updateTime;
};
struct PoseActionData {
    bool active;
    InputSourceHandle activeOrigin;
    TrackedDevicePose pose;
};

// Controller render models.
struct RenderModelVertex {
    float position[3];
    float normal[3];
    float texCoord[2];
};
struct RenderModelTexture {
    std::uint16_t width;
    std::uint16_t height;
    const std::uint8_t* rgba;
};
struct RenderModel {
    const RenderModelVertex* vertices;
    std::uint32_t vertexCount;
    const std::uint16_t* indices; // three per triangle
    std::uint32_t triangleCount;
    std::int32_t diffuseTextureId;
};

// "FnTable:IVRSystem_026"
struct SystemTable {
    void (*GetRecommendedRenderTargetSize)(std::uint32_t* width, std::uint32_t* height);
    void (*GetProjectionRaw)(std::int32_t eye, float* left, float* right, float* top, float* bottom);
    Mat34 (*GetEyeToHeadTransform)(std::int32_t eye);
    bool (*GetTimeSinceLastVsync)(float* secondsSinceLastVsync, std::uint64_t* frameCounter);
    std::int32_t (*GetTrackedDeviceActivityLevel)(TrackedDeviceIndex device);
    TrackedDeviceIndex (*GetTrackedDeviceIndexForControllerRole)(std::int32_t role);
    float (*GetFloatTrackedDeviceProperty)(TrackedDeviceIndex device, std::int32_t prop, std::int32_t* error);
    std::uint32_t (*GetStringTrackedDeviceProperty)(TrackedDeviceIndex device, std::int32_t prop, char* buffer,
                                                    std::uint32_t size, std::int32_t* error);
    bool (*PollNextEvent)(Event* event, std::uint32_t size);
    HiddenAreaMesh (*GetHiddenAreaMesh)(std::int32_t eye, std::int32_t type);
    bool (*GetControllerState)(TrackedDeviceIndex device, ControllerState* state, std::uint32_t size);
    void (*TriggerHapticPulse)(TrackedDeviceIndex device, std::uint32_t axis, std::uint16_t microseconds);
};

// "FnTable:IVRCompositor_029"
struct CompositorTable {
    void (*SetTrackingSpace)(std::int32_t universe);
    std::int32_t (*WaitGetPoses)(TrackedDevicePose* renderPoses, std::uint32_t renderCount,
                                 TrackedDevicePose* gamePoses, std::uint32_t gameCount);
    std::int32_t (*Submit)(std::int32_t eye, const Texture* texture, const TextureBounds* bounds, std::int32_t flags);
    void (*PostPresentHandoff)();
    bool (*GetFrameTiming)(FrameTiming* timing, std::uint32_t framesAgo);
};

// "FnTable:IVRInput_011"
struct InputTable {
    std::int32_t (*SetActionManifestPath)(const char* path);
    std::int32_t (*GetActionSetHandle)(const char* name, ActionSetHandle* handle);
    std::int32_t (*GetActionHandle)(const char* name, ActionHandle* handle);
    std::int32_t (*GetInputSourceHandle)(const char* path, InputSourceHandle* handle);
    std::int32_t (*UpdateActionState)(ActiveActionSet* sets, std::uint32_t setSize, std::uint32_t count);
    std::int32_t (*GetDigitalActionData)(ActionHandle action, DigitalActionData* data, std::uint32_t size,
                                         InputSourceHandle restrictTo);
    std::int32_t (*GetAnalogActionData)(ActionHandle action, AnalogActionData* data, std::uint32_t size,
                                        InputSourceHandle restrictTo);
    std::int32_t (*GetPoseActionDataForNextFrame)(ActionHandle action, std::int32_t universe, PoseActionData* data,
                                                  std::uint32_t size, InputSourceHandle restrictTo);
    std::int32_t (*TriggerHapticVibrationAction)(ActionHandle action, float startSeconds, float durationSeconds,
                                                 float frequency, float amplitude, InputSourceHandle restrictTo);
};

// "FnTable:IVRRenderModels_006"
struct RenderModelsTable {
    std::int32_t (*LoadRenderModel_Async)(const char* name, RenderModel** model);
    void (*FreeRenderModel)(RenderModel* model);
    std::int32_t (*LoadTexture_Async)(std::int32_t textureId, RenderModelTexture** texture);
    void (*FreeTexture)(RenderModelTexture* texture);
};

// "FnTable:IVRChaperone_004"
struct ChaperoneTable {
    bool (*GetPlayAreaSize)(float* width, float* depth);
};

// "FnTable:IVRApplications_008"
struct ApplicationsTable {
    std::int32_t (*AddApplicationManifest)(const char* path, bool temporary);
    std::int32_t (*RemoveApplicationManifest)(const char* path);
    bool (*IsApplicationInstalled)(const char* key);
    std::int32_t (*IdentifyApplication)(std::uint32_t processId, const char* key);
    const char* (*GetApplicationsErrorNameFromEnum)(std::int32_t error);
};

// "FnTable:IVRSettings_003": the runtime's own settings by section and key
// (the microphone's choice reads the audio overrides from it).
struct SettingsTable {
    const char* (*GetSettingsErrorNameFromEnum)(std::int32_t error);
    bool (*GetBool)(const char* section, const char* key, std::int32_t* error);
    void (*GetString)(const char* section, const char* key, char* buffer, std::uint32_t size, std::int32_t* error);
};

// The library's C entry points.
using InitInternal2Fn = std::uint32_t (*)(std::int32_t* error, std::int32_t applicationType, const char* startupInfo);
using ShutdownInternalFn = void (*)();
using IsHmdPresentFn = bool (*)();
using IsRuntimeInstalledFn = bool (*)();
using GetGenericInterfaceFn = void* (*)(const char* interfaceVersion, std::int32_t* error);
using InitErrorDescriptionFn = const char* (*)(std::int32_t error);

} // namespace ovr

// ---------------------------------------------------------------------------
// The game's records.

// One field per `vr_` key of the settings file; defaults as the game ships.
struct VrSettings {
    bool enabled = true;
    std::int32_t turnMode = 0;
    float snapAngleDeg = 30.0f;
    float smoothTurnDegPerSec = 120.0f;
    bool vignette = true;
    float vignetteStrength = 0.55f;
    std::int32_t moveDirection = 0;
    bool leftHanded = false;
    float worldScale = 1.0f;
    float heightOffset = 0.0f;
    bool seated = false;
    std::int32_t throwMode = 0;
    float throwAssist = 0.5f;
    std::int32_t cutsceneMode = 0;
    bool showHands = true;
    float hapticStrength = 1.0f;
    float supersample = 1.0f;
    float walkSpeed = 0.65f;
    std::int32_t handStyle = 0;
    bool handFitted = false;
    float throwStrength = 1.0f;
    float reachScale = 1.0f;
    float punchSensitivity = 1.0f;
    std::int32_t locomotion = 0;
    bool wristRadar = true;
    bool sunsetHaptics = true;
    bool micWhistle = true;
    float micSensitivity = 0.5f;
    bool spatialAudio = true;
    std::int32_t viewMode = 0;
    float tabletopScale = 1.5f;
    bool zibbetNotice = true;
    float detailTextures = 1.0f;
    bool helmet = false;
    float helmetOpacity = 0.5f;
    bool zibbetQuirks = true;
    bool easterEggs = true;
    bool coopDesktopView = true;
    bool coop = false;
    float gloveRollDeg = 0.0f;
    float glovePitchDeg = 0.0f;
    float gloveForwardCm = 0.0f;
    float gloveUpCm = 0.0f;
    bool waveRecruit = true;
    bool petUpClose = true;
    bool quickPluck = false;
    bool welcomeDone = false;
    float handRotationL[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float handRotationR[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    bool hintsDone = false;
    std::int32_t oneHanded = 0;
    bool zibbetHearYou = true;
    std::int32_t quality = 1;
    std::int32_t streamView = 0;
    std::int32_t colourMarkers = 0;
    bool zibbetParrot = true;
    bool cutsceneWarned = false;
    std::int32_t micUse = 0;
    bool hideHud = false;
    bool tips = true;
    std::int32_t tipsSeen = 0;
    float tabletopTilt = 10.0f;
    std::int32_t watchSide = 0;
    std::int32_t nearFade = 2;
    bool controlsCard = true;
    bool instantStop = true;
    bool texturesSet = false;
    std::int32_t grabButtons = 0;
    bool handCamera = true;
    bool playerShadow = true;
    std::int32_t skipHold = 0;
    std::int32_t radarTreasures = 0;
    bool caveLook = true;

    // Field by field: the padding between the fields holds whatever was
    // there before, so two equal records may differ in their bytes.
    bool operator==(const VrSettings&) const = default;
};

struct PoseRecord {
    bool tracked = false;
    Mat34 pose = kIdentity34;
    float velocity[3] = {0, 0, 0};
    float angularVelocity[3] = {0, 0, 0};
};

struct EyeInfo {
    Mat34 eyeToHead = kIdentity34;
    float tanLeft = -1.0f;
    float tanRight = 1.0f;
    float tanTop = -1.0f;
    float tanBottom = 1.0f;
};

// down: this frame's state; pressed/released: only in the frame it changed.
struct ButtonState {
    std::uint8_t down = 0;
    std::uint8_t pressed = 0;
    std::uint8_t released = 0;
};
// The one rule every writer of a button follows.
inline void setButton(ButtonState& button, bool nowDown) {
    const bool wasDown = button.down != 0;
    button.down = nowDown;
    button.pressed = nowDown && !wasDown;
    button.released = wasDown && !nowDown;
}

struct HandState {
    bool connected = false;
    PoseRecord grip;
    PoseRecord aim;
    float trigger = 0.0f;
    ButtonState triggerButton;
    ButtonState gripButton;
    ButtonState padTouch;
    ButtonState padClick;
    float stick[2] = {0.0f, 0.0f};
    ButtonState menu;
    ButtonState secondary;
};

inline constexpr float kDefaultRefreshHz = 90.0f;
inline constexpr std::uint32_t kDefaultEyeWidth = 1512;
inline constexpr std::uint32_t kDefaultEyeHeight = 1680;

struct FrameState {
    std::uint64_t frameNumber = 0;
    double time = 0.0;
    float dt = 1.0f / 90.0f;
    PoseRecord head;
    EyeInfo eyes[2];
    HandState hands[2];
    float refreshHz = kDefaultRefreshHz;
    std::uint32_t eyeWidth = kDefaultEyeWidth;
    std::uint32_t eyeHeight = kDefaultEyeHeight;
    bool focus = true;
    bool onHead = true;
};

struct WorldMapping {
    std::uint32_t mapped = 0;
    float unitsPerMetre = 13.3f;
    float yaw = 0.0f;
    Vec3 origin;
};

// The backend word: which back end runs.
enum class Backend : std::int32_t { Flat = 0, SteamVr = 1, Emulated = 2, OpenXrReserved = 3 };
// The choice's answer, numbered apart from the backend word.
enum class BackendChoice : std::int32_t { Flat = 0, Emulated = 1, SteamVr = 2 };

// The inputs of the back-end choice.
struct BackendChoiceInput {
    const char* vrEnv = nullptr; // ZIBBET_VR's text, null when unset
    bool settingsEnabled = true;
    bool testHidden = false;
    bool script = false;
    bool simulated = false;
    bool headsetNativeBuild = false; // never in this system
    bool openXrRuntime = false;      // never in this system
    const char* hiddenText = "";     // ZIBBET_TEST_HIDDEN's text for the reason
    const char* scriptText = "";     // ZIBBET_VR_SCRIPT's text for the reason
};

// The simulated-SteamVR test switches, read from the environment.
struct VrTestSwitches {
    bool active = false;
    std::string value;
    bool noRuntime = false;
    bool noHeadset = false;
    bool elevated = false;
    std::int32_t initError = 0;
    double delaySeconds = 3.0;
};

// Shared by the main thread and the start worker; the worker sets `done` last.
struct SteamVrInitJob {
    std::uint8_t done = 0;
    std::int32_t initError = 0;
    ovr::InitInternal2Fn init = nullptr;
    std::uint8_t simulated = 0;
    std::int32_t simulatedError = 0;
    double simulatedDelay = 3.0;
};

// Shared by the main thread and the shutdown worker; the worker sets `done` last.
struct SteamVrShutdownJob {
    std::uint8_t done = 0;
    ovr::ShutdownInternalFn shutdown = nullptr;
};

// The loaded runtime library and what was looked up in it; all empty while
// none is loaded.
struct SteamVrHandles {
    void* library = nullptr;
    ovr::InitInternal2Fn initInternal2 = nullptr;
    ovr::ShutdownInternalFn shutdownInternal = nullptr;
    ovr::IsHmdPresentFn isHmdPresent = nullptr;
    ovr::IsRuntimeInstalledFn isRuntimeInstalled = nullptr;
    ovr::GetGenericInterfaceFn getGenericInterface = nullptr;
    ovr::InitErrorDescriptionFn initErrorDescription = nullptr;
    ovr::SystemTable* system = nullptr;
    ovr::CompositorTable* compositor = nullptr;
    ovr::InputTable* input = nullptr;
    ovr::RenderModelsTable* renderModels = nullptr;
    ovr::ChaperoneTable* chaperone = nullptr;
    ovr::ApplicationsTable* applications = nullptr;
    bool inputReady = false;
};

// Compositor call kinds judged by the refusal counts.
enum class CompositorCall : std::int32_t { WaitGetPoses = 0, Submit = 1 };

inline constexpr std::size_t kEndReasonSize = 320; // at most 319 characters

// The session's end: at most one reason, and what the stop flow clears.
struct SessionEnd {
    char reason[kEndReasonSize] = {};
    bool releaseRequest = false;
    bool quitSeen = false;
    bool askedToQuit = false;
    std::int32_t refusals[2] = {0, 0};
    double firstRefusal[2] = {-1.0, -1.0};
};

// Paces frames at a display rate; `last` is 0 until the first wait.
struct DisplayPacer {
    std::uint64_t last = 0;
};

} // namespace pcvr

// ---------------------------------------------------------------------------
// Shared state (vr_state.cpp).

pcvr::VrSettings* bw_vr_settings();
pcvr::FrameState* bw_vr_frame();
pcvr::WorldMapping* bw_vr_world_mapping();
void bw_vr_set_world_mapping(const pcvr::WorldMapping& mapping);
// The mapping's scale as the last bw_vr_set_world_mapping published it: the
// one mapping word another thread (the audio library's) may read.
float bw_vr_units_per_metre();
std::int32_t bw_vr_mode();
void bw_vr_set_mode(std::int32_t mode);
pcvr::Backend bw_vr_backend();
void bw_vr_set_backend(pcvr::Backend backend);
bool bw_vr_active();
bool bw_vr_quit_flag();
void bw_vr_set_quit_flag();
pcvr::SteamVrHandles* bw_vr_steamvr();
pcvr::SessionEnd* bw_vr_session_end();
// The high-resolution counter at the VR start; the frame state's time counts from it.
std::uint64_t bw_vr_start_counter();
void bw_vr_set_start_counter(std::uint64_t counter);
// Puts the frame state back to its start values (the VR start does it).
void bw_vr_reset_frame_state();
pcvr::PoseRecord bw_vr_pose_from_device(const pcvr::ovr::TrackedDevicePose& device);
// Every record back to its start values; tests only.
void bw_vr_state_reset_for_tests();

// ---------------------------------------------------------------------------
// Entry points and helpers (vr_entry.cpp, vr_backend.cpp).

bool bw_vr_start();
void bw_vr_tick();
void bw_vr_present_handoff();
bool bw_vr_quit_requested();
double bw_vr_now_ms();
float bw_vr_frame_time(float dt);
bool bw_vr_test_no_window();
pcvr::BackendChoice bw_vr_choose_backend(const pcvr::BackendChoiceInput& input, std::string& reason);
pcvr::VrTestSwitches bw_vr_test_switches();
void bw_vr_message(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Answers 0 "Play on the monitor", 1 "Quit", 2 restart as administrator.
int bw_vr_message_box(const char* title, const char* text, bool offerRestart);

// ---------------------------------------------------------------------------
// SteamVR start and shutdown (vr_start.cpp, vr_wait_screen.cpp, vr_shutdown.cpp).

bool bw_vr_steamvr_start(bool reconnect);
void bw_vr_steamvr_init_job(pcvr::SteamVrInitJob* job);
void* bw_vr_openvr_interface(const char* version);
void bw_vr_openvr_unload();
std::string bw_vr_init_error_text(std::int32_t code);
unsigned long bw_vr_vrserver_pid();
void bw_vr_fall_back_to_flat();
void bw_vr_steamvr_shutdown();
void bw_vr_steamvr_shutdown_job(pcvr::SteamVrShutdownJob* job);
void bw_vr_exit_status_thread();

// ---------------------------------------------------------------------------
// Per-frame runtime, frame time, session end, eye submission: defined by the
// runtime frame's units; vr_session_standin.cpp answers for them until they
// land (delete it then).

void bw_vr_runtime_frame();
float bw_vr_frame_dt(float dt);
// Clears the frame timing state and reads ZIBBET_VR_DT (the VR start's step 1).
void bw_vr_frame_timing_reset();
void bw_vr_post_present_handoff();
bool bw_vr_take_release_request();
// Ends the wait for SteamVR to come back: the window's title back, not closed.
void bw_vr_end_closed_wait();
// Stops the status thread (stop flag, wake, join) and deletes its file.
void bw_vr_status_thread_stop();
// Frees both hands' controller render models and clears their records.
void bw_vr_reset_controller_models();

// ---------------------------------------------------------------------------
// The emulated headset, headset optics and SteamVR Input (vr_emulated.cpp,
// vr_optics.cpp, vr_input.cpp; their own headers hold the rest).

// The emulated headset's start: true when it runs (it sets the backend word).
bool bw_vr_emulated_start();
void bw_vr_write_optics();
void bw_vr_note_headset_driver(const char* name);
bool bw_vr_input_setup();
