// The scripted VR runtime library: every entry point and table operation the
// game calls, answering from the scenario the test wrote, and recording each
// call by name. Built as libopenvr_api.so beside the test programs.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/vr_scenario/vr_scenario.h"

// C linkage keeps the names unmangled so that dlsym finds them, and default visibility exports
// them even when the build hides symbols.
#define ZBVR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace pcvr::ovr;

// The lock covers the call list and the shutdown fields. Scenario fields are mostly read without
// it, so a test should set them before the call that uses them.
struct Library {
    zbvr::Scenario scenario;
    std::mutex lock; // the call record and the shutdown gate; workers call in
    std::condition_variable released;
    bool shutdownReleased = false;
    int shutdownsRunning = 0;
    std::vector<std::string> calls;
};

Library& lib() {
    static Library* library = new Library; // outlives every worker still inside it
    return *library;
}
zbvr::Scenario& sc() { return lib().scenario; }

// Takes the lock itself, and the mutex is not recursive, so a caller must not already hold it.
void record(const char* name) {
    std::lock_guard<std::mutex> hold(lib().lock);
    lib().calls.emplace_back(name);
}

// Cuts the text to fit and always terminates it: a size of 64 keeps at most 63 characters. A null
// or zero-sized target is left alone.
void copyText(const char* from, char* to, std::uint32_t size) {
    if (!to || size == 0) return;
    std::snprintf(to, size, "%s", from);
}

// ---- system ----
void sysRecommendedSize(std::uint32_t* w, std::uint32_t* h) {
    record("GetRecommendedRenderTargetSize");
    if (w) *w = sc().renderWidth;
    if (h) *h = sc().renderHeight;
}
void sysProjectionRaw(std::int32_t eye, float* l, float* r, float* t, float* b) {
    record("GetProjectionRaw");
    // Eye 0 is the left one and any other value counts as the right, which keeps the index inside
    // the two entries. The other per-eye calls do the same.
    const float* p = sc().projection[eye == 0 ? 0 : 1];
    *l = p[0];
    *r = p[1];
    *t = p[2];
    *b = p[3];
}
pcvr::Mat34 sysEyeToHead(std::int32_t eye) {
    record("GetEyeToHeadTransform");
    return sc().eyeToHead[eye == 0 ? 0 : 1];
}
// The vsync is always reported as just passed, and the counter moves only when the test changes
// it.
bool sysSinceVsync(float* seconds, std::uint64_t* counter) {
    record("GetTimeSinceLastVsync");
    if (!sc().vsyncOk) return false;
    if (seconds) *seconds = 0.0f;
    if (counter) *counter = sc().vsyncCounter;
    return true;
}
std::int32_t sysActivity(TrackedDeviceIndex) {
    record("GetTrackedDeviceActivityLevel");
    return sc().activityLevel;
}
TrackedDeviceIndex sysControllerForRole(std::int32_t role) {
    record("GetTrackedDeviceIndexForControllerRole");
    // The range check comes before the index. With the default scenario, role 1 gives device 1 and
    // role 2 gives device 2.
    return role >= 0 && role < 3 ? sc().controllerForRole[role] : 0xffffffffu;
}
float sysFloatProperty(TrackedDeviceIndex, std::int32_t prop, std::int32_t* error) {
    record("GetFloatTrackedDeviceProperty");
    // A property other than the display frequency gets error 1 and the value 0. For the frequency,
    // the scripted value is returned even when its error is set.
    if (error) *error = prop == kPropDisplayFrequency ? sc().displayHzError : 1;
    return prop == kPropDisplayFrequency ? sc().displayHz : 0.0f;
}
std::uint32_t sysStringProperty(TrackedDeviceIndex device, std::int32_t prop, char* buffer, std::uint32_t size,
                                std::int32_t* error) {
    record("GetStringTrackedDeviceProperty");
    // The device range is tested before renderModelName is indexed; a property or device not
    // covered here gets an empty text.
    const char* text = prop == kPropModelNumber                                   ? sc().modelNumber
                       : prop == kPropTrackingSystemName                          ? sc().trackingSystem
                       : prop == kPropRenderModelName && device > 0 && device < 3 ? sc().renderModelName[device]
                                                                                  : "";
    if (error) *error = 0;
    copyText(text, buffer, size);
    // The size needed with the terminator, whatever the buffer could hold: "Scenario Headset" has
    // 16 characters and gives 17. A caller can therefore ask with no buffer first.
    return static_cast<std::uint32_t>(std::strlen(text) + 1);
}
bool sysPollEvent(Event* event, std::uint32_t size) {
    record("PollNextEvent");
    zbvr::Scenario& s = sc();
    // The whole Event is written, so a smaller size is refused, and the event stays queued.
    if (s.eventsRead >= s.eventCount || size < sizeof(Event)) return false;
    *event = s.events[s.eventsRead++];
    return true;
}
HiddenAreaMesh sysHiddenArea(std::int32_t eye, std::int32_t) {
    record("GetHiddenAreaMesh");
    const int e = eye == 0 ? 0 : 1;
    // An eye without points answers a null pointer with count 0. Otherwise the mesh points into
    // the scenario, so later edits to the array show through it.
    return HiddenAreaMesh{sc().hiddenAreaCount[e] ? sc().hiddenArea[e] : nullptr, sc().hiddenAreaCount[e]};
}
bool sysControllerState(TrackedDeviceIndex device, ControllerState* state, std::uint32_t) {
    record("GetControllerState");
    // Only devices 1 and 2 have a state; the range is checked before either array is indexed.
    if (!state || device == 0 || device > 2 || !sc().controllerStateOk[device]) return false;
    *state = sc().controllerState[device];
    return true;
}
// Keeps only the latest pulse; the number of pulses comes from the call record.
void sysHapticPulse(TrackedDeviceIndex device, std::uint32_t, std::uint16_t microseconds) {
    record("TriggerHapticPulse");
    sc().lastPulseDevice = device;
    sc().lastPulseMicroseconds = microseconds;
}

// The entries fill the table by position, so their order must follow the members of SystemTable.
// The other tables below are filled the same way.
SystemTable g_system = {sysRecommendedSize, sysProjectionRaw,     sysEyeToHead,       sysSinceVsync,
                        sysActivity,        sysControllerForRole, sysFloatProperty,   sysStringProperty,
                        sysPollEvent,       sysHiddenArea,        sysControllerState, sysHapticPulse};

// ---- compositor ----
std::int32_t nextCode(const std::int32_t* codes, std::uint32_t count, std::uint32_t& read) {
    // Reads one code per call and moves the caller's cursor. With two codes scripted, calls one
    // and two return them and every later call returns 0 without moving it.
    return read < count ? codes[read++] : 0;
}
void compTrackingSpace(std::int32_t universe) {
    record("SetTrackingSpace");
    sc().lastTrackingSpace = universe;
}
std::int32_t compWaitGetPoses(TrackedDevicePose* render, std::uint32_t renderCount, TrackedDevicePose*, std::uint32_t) {
    record("WaitGetPoses");
    // Stops at the caller's count or at the scenario's device limit, whichever is smaller. The
    // poses are written even when the scripted code returned below is an error.
    for (std::uint32_t i = 0; render && i < renderCount && i < kMaxTrackedDevices; ++i) render[i] = sc().poses[i];
    zbvr::Scenario& s = sc();
    return nextCode(s.waitCodes, s.waitCount, s.waitsRead);
}
std::int32_t compSubmit(std::int32_t eye, const Texture* texture, const TextureBounds*, std::int32_t flags) {
    record("Submit");
    zbvr::Scenario& s = sc();
    const int index = eye == 0 ? 0 : 1;
    // A null texture leaves the previous one in place, while the flags are replaced each time.
    // Both are recorded even when the scripted answer is an error.
    if (texture) s.lastSubmit[index] = *texture;
    s.lastSubmitFlags[index] = flags;
    return nextCode(s.submitCodes, s.submitCount, s.submitsRead);
}
void compHandoff() { record("PostPresentHandoff"); }
bool compFrameTiming(FrameTiming* timing, std::uint32_t) {
    record("GetFrameTiming");
    // The caller must set the size field first; a size that differs from this library's struct is
    // refused.
    if (!sc().frameTimingOk || !timing || timing->size != sizeof(FrameTiming)) return false;
    *timing = sc().frameTiming;
    // The copy above also overwrote the size with the scenario's value, so it is set again.
    timing->size = sizeof(FrameTiming);
    return true;
}
CompositorTable g_compositor = {compTrackingSpace, compWaitGetPoses, compSubmit, compHandoff, compFrameTiming};

// ---- input: actions answer from the scenario by their handle ----
std::int32_t inManifest(const char* path) {
    record("SetActionManifestPath");
    // A null path is replaced because the %s in copyText needs a string.
    copyText(path ? path : "", sc().manifestPath, sizeof(sc().manifestPath));
    return sc().manifestResult;
}
std::int32_t inSetHandle(const char*, ActionSetHandle* h) {
    record("GetActionSetHandle");
    // Every set name gets the same handle.
    if (h) *h = 1;
    return 0;
}
bool unknownAction(const char* name) {
    // Line breaks around both the list and the name make only whole lines match, so listing
    // "/a/bc" does not make "/a/b" unknown.
    const std::string listed = std::string("\n") + sc().unknownActions + "\n";
    return listed.find(std::string("\n") + name + "\n") != std::string::npos;
}
// The place of a name among the actions, added when new; -1 when full.
int actionIndex(const char* name) {
    // The game's handle requests and the test's zbvr_action both come through here, so whichever
    // names an action first fixes its place and the other finds the same one.
    zbvr::Scenario& s = sc();
    for (std::uint32_t i = 0; i < s.actionCount; ++i)
        if (std::strcmp(s.actionNames[i], name) == 0) return int(i);
    if (s.actionCount >= zbvr::kMaxActions) return -1;
    copyText(name, s.actionNames[s.actionCount], sizeof(s.actionNames[0]));
    return int(s.actionCount++);
}
std::int32_t inActionHandle(const char* name, ActionHandle* h) {
    record("GetActionHandle");
    // Place 0 becomes handle 1, which leaves 0 free to mean no action. A name that is null, listed
    // as unknown or beyond the table's room gets 0, yet the call itself still reports success.
    const int index = name && !unknownAction(name) ? actionIndex(name) : -1;
    if (h) *h = index < 0 ? 0 : ActionHandle(index + 1);
    return 0;
}
std::int32_t inSourceHandle(const char* path, InputSourceHandle* h) {
    record("GetInputSourceHandle");
    // A path with "right" anywhere in it gives 2, such as "/user/hand/right"; everything else,
    // null included, gives 1.
    if (h) *h = path && std::strstr(path, "right") ? 2 : 1;
    return 0;
}
std::int32_t inUpdate(ActiveActionSet*, std::uint32_t, std::uint32_t) {
    // Nothing needs refreshing here, since the data calls read the scenario live.
    record("UpdateActionState");
    return 0;
}
// The answer of a handle for a source; a handle the library never gave is unknown.
const zbvr::ActionAnswer* answerOf(ActionHandle action, InputSourceHandle source) {
    // Handles are one above their place, so handle 3 reads actions[2]. Because a reset sets
    // actionCount back to 0, handles given out earlier are refused until enough names have been
    // asked for again.
    if (action == 0 || action > sc().actionCount) return nullptr;
    return &sc().actions[action - 1][source == 2 ? 1 : 0];
}
std::int32_t inDigital(ActionHandle action, DigitalActionData* d, std::uint32_t, InputSourceHandle source) {
    record("GetDigitalActionData");
    const zbvr::ActionAnswer* a = answerOf(action, source);
    // An unknown handle returns before the caller's data is touched; for a known one the data is
    // filled in even when its scripted error is not 0.
    if (!a) return 3;
    *d = DigitalActionData{};
    d->active = a->active;
    d->state = a->state;
    return a->error;
}
std::int32_t inAnalog(ActionHandle action, AnalogActionData* d, std::uint32_t, InputSourceHandle source) {
    record("GetAnalogActionData");
    const zbvr::ActionAnswer* a = answerOf(action, source);
    if (!a) return 3;
    *d = AnalogActionData{};
    d->active = a->active;
    d->x = a->x;
    d->y = a->y;
    return a->error;
}
std::int32_t inPose(ActionHandle action, std::int32_t, PoseActionData* d, std::uint32_t, InputSourceHandle source) {
    record("GetPoseActionDataForNextFrame");
    const zbvr::ActionAnswer* a = answerOf(action, source);
    if (!a) return 3;
    *d = PoseActionData{};
    d->active = a->active;
    // The pose comes from the device poses, 1 for left and 2 for right; the action's own answer
    // supplies only the active flag and the error.
    d->pose = sc().poses[source == 2 ? 2 : 1];
    return a->error;
}
std::int32_t inHaptic(ActionHandle, float, float seconds, float hz, float amplitude, InputSourceHandle source) {
    record("TriggerHapticVibrationAction");
    // Each vibration overwrites the last one. The source is stored as a float beside the others, 1
    // for left and 2 for right.
    float* v = sc().lastVibration;
    v[0] = seconds;
    v[1] = hz;
    v[2] = amplitude;
    v[3] = float(source);
    return 0;
}
InputTable g_input = {inManifest, inSetHandle, inActionHandle, inSourceHandle, inUpdate,
                      inDigital,  inAnalog,    inPose,         inHaptic};

// ---- render models: the scenario's one model and texture ----
RenderModel g_model;
RenderModelTexture g_texture;
std::int32_t rmLoad(const char*, RenderModel** model) {
    record("LoadRenderModel_Async");
    zbvr::Scenario& s = sc();
    *model = nullptr;
    // A script of two non-zero codes makes the first two loads fail with a null model and lets the
    // third succeed, which plays out a load that needs repeated asking.
    const std::int32_t code = nextCode(s.modelCodes, s.modelCodeCount, s.modelCodesRead);
    if (code != 0) return code;
    // The counts are copied at this load, but the vertex and index pointers lead into the
    // scenario, so array edits reach a model already handed out.
    g_model = RenderModel{s.modelVertices, s.modelVertexCount, s.modelIndices, s.modelTriangleCount, 7};
    *model = &g_model;
    return 0;
}
// The model is a static object over scenario arrays, so there is nothing to release and only the
// call is noted. The texture's release works alike.
void rmFree(RenderModel*) { record("FreeRenderModel"); }
std::int32_t rmLoadTexture(std::int32_t, RenderModelTexture** texture) {
    record("LoadTexture_Async");
    zbvr::Scenario& s = sc();
    *texture = nullptr;
    const std::int32_t code = nextCode(s.textureCodes, s.textureCodeCount, s.textureCodesRead);
    // Scripted codes are used up first; a model without a texture then answers 1 on each further
    // call, with the pointer still null.
    if (code != 0 || !s.modelHasTexture) return code != 0 ? code : 1;
    g_texture = RenderModelTexture{s.textureWidth, s.textureHeight, s.texturePixels};
    *texture = &g_texture;
    return 0;
}
void rmFreeTexture(RenderModelTexture*) { record("FreeTexture"); }
RenderModelsTable g_renderModels = {rmLoad, rmFree, rmLoadTexture, rmFreeTexture};

// ---- chaperone, applications, settings ----
bool chPlayArea(float* w, float* d) {
    record("GetPlayAreaSize");
    if (!sc().playAreaOk) return false;
    *w = sc().playAreaWidth;
    *d = sc().playAreaDepth;
    return true;
}
ChaperoneTable g_chaperone = {chPlayArea};

std::int32_t appAdd(const char* path, bool) {
    record("AddApplicationManifest");
    // Adding and removing write the same field, so it holds the path of whichever call came last,
    // and the call record tells which that was.
    copyText(path ? path : "", sc().lastAppManifest, sizeof(sc().lastAppManifest));
    return sc().addManifestResult;
}
std::int32_t appRemove(const char* path) {
    record("RemoveApplicationManifest");
    copyText(path ? path : "", sc().lastAppManifest, sizeof(sc().lastAppManifest));
    return sc().removeManifestResult;
}
bool appInstalled(const char*) {
    record("IsApplicationInstalled");
    return sc().appInstalled;
}
std::int32_t appIdentify(std::uint32_t process, const char*) {
    record("IdentifyApplication");
    sc().identifiedProcess = process;
    return sc().identifyResult;
}
const char* appErrorName(std::int32_t code) {
    record("GetApplicationsErrorNameFromEnum");
    return code == 0 ? "None" : "ScenarioApplicationError";
}
ApplicationsTable g_applications = {appAdd, appRemove, appInstalled, appIdentify, appErrorName};

// Leaves no entry in the call record.
const char* setErrorName(std::int32_t) { return "None"; }
// No setting of the scenario's is switched on, and none has a text.
bool setGetBool(const char*, const char*, std::int32_t* error) {
    record("GetBool");
    // Error 0 makes this a setting that was read and is off, not one that could not be read.
    if (error) *error = 0;
    return false;
}
void setGetString(const char*, const char*, char* buffer, std::uint32_t size, std::int32_t* error) {
    record("GetString");
    if (error) *error = 0;
    copyText("", buffer, size);
}
SettingsTable g_settings = {setErrorName, setGetBool, setGetString};

struct NamedTable {
    const char* name;
    void* table;
};
// The order must match the Table enum, because the position here also indexes the scenario's
// missing flags: missing[kInput] is missing[2] and hides the third entry.
const NamedTable kTables[zbvr::kTableCount] = {
    {"FnTable:IVRSystem_026", &g_system},       {"FnTable:IVRCompositor_029", &g_compositor},
    {"FnTable:IVRInput_011", &g_input},         {"FnTable:IVRRenderModels_006", &g_renderModels},
    {"FnTable:IVRChaperone_004", &g_chaperone}, {"FnTable:IVRApplications_008", &g_applications},
    {"FnTable:IVRSettings_003", &g_settings},
};

void sleepSeconds(double seconds) {
    // A zero or negative delay returns at once.
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

} // namespace

// ---- the library's entry points ----

ZBVR_EXPORT std::uint32_t VR_InitInternal2(std::int32_t* error, std::int32_t, const char*) {
    record("VR_InitInternal2");
    sleepSeconds(sc().initDelaySeconds);
    // Read after the delay, so an error the test sets while the call sleeps still counts. The
    // result is non-zero only when the error is 0.
    if (error) *error = sc().initError;
    return sc().initError == 0 ? 1u : 0u;
}

ZBVR_EXPORT void VR_ShutdownInternal() {
    // Must come before the lock is taken below, since record() takes the same one.
    record("VR_ShutdownInternal");
    Library& l = lib();
    std::unique_lock<std::mutex> hold(l.lock);
    ++l.shutdownsRunning;
    if (sc().shutdownMode == zbvr::ShutdownMode::Waits) {
        // Copied while the lock is held, so a reset during the sleep does not alter this wait.
        const double seconds = sc().shutdownWaitSeconds;
        // Sleeping with the lock held would stall every other recorded call, and the test could
        // not see this shutdown as running.
        hold.unlock();
        sleepSeconds(seconds);
        hold.lock();
    } else if (sc().shutdownMode == zbvr::ShutdownMode::Blocks) {
        // The wait gives up the lock while it sleeps. The release flag stays set until a reset, so
        // a blocking shutdown that starts after a release passes straight through.
        l.released.wait(hold, [&] { return l.shutdownReleased; });
    }
    --l.shutdownsRunning;
}

ZBVR_EXPORT bool VR_IsHmdPresent() {
    record("VR_IsHmdPresent");
    return sc().hmdPresent;
}

ZBVR_EXPORT bool VR_IsRuntimeInstalled() {
    record("VR_IsRuntimeInstalled");
    return sc().runtimeInstalled;
}

ZBVR_EXPORT void* VR_GetGenericInterface(const char* version, std::int32_t* error) {
    record("VR_GetGenericInterface");
    for (int i = 0; i < zbvr::kTableCount; ++i) {
        // The version must match in full. A table marked missing is passed over, so it ends in the
        // same error as an unknown name.
        if (version && std::strcmp(version, kTables[i].name) == 0 && !sc().missing[i]) {
            if (error) *error = 0;
            return kTables[i].table;
        }
    }
    if (error) *error = zbvr::kInterfaceNotFound;
    return nullptr;
}

ZBVR_EXPORT const char* VR_GetVRInitErrorAsEnglishDescription(std::int32_t error) {
    record("VR_GetVRInitErrorAsEnglishDescription");
    if (sc().describeReturnsNull) return nullptr;
    // The text depends on the code passed in, not on the scenario's initError; unlisted codes
    // share the default.
    switch (error) {
    case 0: return "No Error";
    case zbvr::kInterfaceNotFound: return "Interface Not Found";
    case 108: return "Hmd Not Found";
    case 126: return "Hmd Not Found Presence Failed";
    case 301: return "Connect Failed";
    default: return "Scenario init error";
    }
}

// ---- the control surface ----

ZBVR_EXPORT zbvr::Scenario* zbvr_scenario() { return &sc(); }

ZBVR_EXPORT void zbvr_reset() {
    Library& l = lib();
    std::lock_guard<std::mutex> hold(l.lock);
    l.scenario = zbvr::Scenario{};
    l.calls.clear();
    // shutdownsRunning is left alone here: a call still inside its shutdown will lower the count
    // when it leaves, and zeroing it would drive it to -1.
    l.shutdownReleased = false;
}

ZBVR_EXPORT void zbvr_push_event(std::uint32_t type, std::uint32_t device) {
    zbvr::Scenario& s = sc();
    // Events already read still take up room, so at most 64 can be pushed between resets; further
    // ones are dropped.
    if (s.eventCount >= sizeof(s.events) / sizeof(s.events[0])) return;
    Event& e = s.events[s.eventCount++];
    e = Event{};
    e.eventType = type;
    e.trackedDeviceIndex = device;
}

ZBVR_EXPORT void zbvr_script_wait_codes(const std::int32_t* codes, std::uint32_t count) {
    zbvr::Scenario& s = sc();
    // Keeps the first 256 codes, so 300 lose their last 44. Resetting the cursor makes the new
    // script start from its first code.
    s.waitCount = count < zbvr::kMaxScripted ? count : static_cast<std::uint32_t>(zbvr::kMaxScripted);
    std::memcpy(s.waitCodes, codes, s.waitCount * sizeof(std::int32_t));
    s.waitsRead = 0;
}

ZBVR_EXPORT void zbvr_script_submit_codes(const std::int32_t* codes, std::uint32_t count) {
    zbvr::Scenario& s = sc();
    s.submitCount = count < zbvr::kMaxScripted ? count : static_cast<std::uint32_t>(zbvr::kMaxScripted);
    std::memcpy(s.submitCodes, codes, s.submitCount * sizeof(std::int32_t));
    s.submitsRead = 0;
}

ZBVR_EXPORT void zbvr_release_shutdown() {
    Library& l = lib();
    {
        // Setting the flag under the lock means a waiter cannot check it, miss the change and then
        // sleep through the notification.
        std::lock_guard<std::mutex> hold(l.lock);
        l.shutdownReleased = true;
    }
    // More than one shutdown may be blocked, so all are woken.
    l.released.notify_all();
}

ZBVR_EXPORT int zbvr_shutdowns_running() {
    std::lock_guard<std::mutex> hold(lib().lock);
    return lib().shutdownsRunning;
}

ZBVR_EXPORT int zbvr_call_count(const char* name) {
    std::lock_guard<std::mutex> hold(lib().lock);
    int count = 0;
    for (const std::string& call : lib().calls) count += call == name;
    return count;
}

ZBVR_EXPORT std::size_t zbvr_calls(char* out, std::size_t size) {
    std::string text;
    {
        std::lock_guard<std::mutex> hold(lib().lock);
        // The text is built under the lock as a local copy, and the formatting afterwards no
        // longer holds up recording threads.
        for (const std::string& call : lib().calls) text += call + "\n";
    }
    if (out && size > 0) std::snprintf(out, size, "%s", text.c_str());
    // The length leaves out the terminator and ignores any cut: a lone "Submit" gives 7 with its
    // line break.
    return text.size();
}

ZBVR_EXPORT zbvr::ActionAnswer* zbvr_action(const char* name, int hand) {
    static zbvr::ActionAnswer spare; // a full table answers into it
    // Asking adds a new name, so a test can set an answer before the game has requested the
    // handle. Names that find the table full all share the spare, which no handle leads to.
    const int index = actionIndex(name);
    return index < 0 ? &spare : &sc().actions[index][hand == 0 ? 0 : 1];
}
