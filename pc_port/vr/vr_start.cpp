// SteamVR's start: the runtime library loaded from the game's folder, the
// checks that a runtime and a headset are there, the start itself on a
// worker behind the wait screen, the interfaces and the headset's data. Every
// failure ends in flat play; those the player can act on are asked about.
#include <SDL.h>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/platform/platform.h"
#include "pc_port/platform/process.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_handover.h"
#include "pc_port/vr/vr_library.h"
#include "pc_port/vr/vr_start_internal.h"

namespace {

constexpr const char* kLibraryFile = "libopenvr_api.so";
using pcvr::kAppKey;

// These two hints are joined in either order by startFailureText, so each has to read well first
// or last. This one carries its own blank line at the end; kQuestLine has none, and the caller
// adds it.
constexpr const char* kRetryLine =
    "Try this: restart SteamVR (or the PC), and make sure the headset shows the "
    "SteamVR home before you start Project Brimwater 2.\n\n";
constexpr const char* kQuestLine =
    "A Meta Quest has to be connected first: turn on Link (cable or Air Link), Steam "
    "Link or Virtual Desktop, then start SteamVR.";

// Outlives a single start: the SteamVR handles are cleared at each unload, while the play area and
// the abandoned jobs stay for the next attempt.
struct StartState {
    float playArea[2] = {0.0f, 0.0f}; // kept when a later start has no chaperone
    // Jobs whose worker was abandoned while it may still write into them.
    // Never destroyed: a worker may outlive the program's exit handlers.
    std::vector<pcvr::SteamVrInitJob*>* abandoned = new std::vector<pcvr::SteamVrInitJob*>;
};
StartState g_start;

// SDL hands out an allocated string that has to go back through SDL_free, so it is copied into the
// path first. When SDL has no answer, the folder of the running executable is used.
std::filesystem::path libraryPath() {
    std::filesystem::path folder;
    if (char* base = SDL_GetBasePath()) {
        folder = base;
        SDL_free(base);
    } else {
        folder = pcplat::executable_path().parent_path();
    }
    return folder / kLibraryFile;
}

// The cast is unchecked: Fn has to match the exported function's real signature. A null result is
// left to the caller, which decides whether that entry point is needed.
template <class Fn>
Fn entry(void* library, const char* name) {
    return reinterpret_cast<Fn>(pcplat::library_symbol(library, name));
}

// Steps 2 and 3: the library and its entry points.
bool loadLibrary() {
    std::string error;
    void* library = pcplat::load_library(libraryPath(), error);
    if (!library) {
        bw_vr_message("%s not found next to the game; playing flat", kLibraryFile);
        return false;
    }
    pcvr::SteamVrHandles& h = *bw_vr_steamvr();
    h.library = library;
    h.initInternal2 = entry<pcvr::ovr::InitInternal2Fn>(library, "VR_InitInternal2");
    h.shutdownInternal = entry<pcvr::ovr::ShutdownInternalFn>(library, "VR_ShutdownInternal");
    h.isHmdPresent = entry<pcvr::ovr::IsHmdPresentFn>(library, "VR_IsHmdPresent");
    h.isRuntimeInstalled = entry<pcvr::ovr::IsRuntimeInstalledFn>(library, "VR_IsRuntimeInstalled");
    h.getGenericInterface = entry<pcvr::ovr::GetGenericInterfaceFn>(library, "VR_GetGenericInterface");
    h.initErrorDescription = entry<pcvr::ovr::InitErrorDescriptionFn>(library, "VR_GetVRInitErrorAsEnglishDescription");
    // Four entry points are required. The other two, the runtime and headset checks, may be
    // missing: runtimeAndHeadsetThere then skips that check and leaves the verdict to the init
    // call.
    if (!h.initInternal2 || !h.shutdownInternal || !h.getGenericInterface || !h.initErrorDescription) {
        bw_vr_message("%s is missing entry points; playing flat", kLibraryFile);
        bw_vr_openvr_unload();
        return false;
    }
    return true;
}

// Returns false so that a caller can log and fail in one statement. Unloading is left to the
// caller, because a simulated start gets here with no library loaded.
bool failNoRuntime() {
    bw_vr_message("SteamVR is not installed (install it from Steam); playing flat");
    return false;
}
bool failNoHeadset() {
    bw_vr_message("no headset detected (is the headset plugged in and powered?); playing flat");
    return false;
}

// Steps 4 and 5 with a loaded library.
bool runtimeAndHeadsetThere() {
    pcvr::SteamVrHandles& h = *bw_vr_steamvr();
    // The runtime is asked about before the headset, so a PC without SteamVR gets the install hint
    // and not the one about a headset that is not plugged in.
    if (h.isRuntimeInstalled && !h.isRuntimeInstalled()) {
        failNoRuntime();
        bw_vr_openvr_unload();
        return false;
    }
    if (h.isHmdPresent && !h.isHmdPresent()) {
        failNoHeadset();
        bw_vr_openvr_unload();
        return false;
    }
    return true;
}

// Fits the job to SDL's thread signature. The return value is ignored; the result travels in the
// job's initError and done.
int initWorker(void* job) {
    bw_vr_steamvr_init_job(static_cast<pcvr::SteamVrInitJob*>(job));
    return 0;
}

// Steps 8 to 11: the start on its worker, behind the wait screen. False when
// the window was closed; the job's error is then not to be read.
bool runInitJob(const pcvr::VrTestSwitches& switches, bool simulated, std::int32_t& error) {
    std::printf("[VR] headset found; starting SteamVR (this can take a minute)...\n");
    // The wait that follows can be long, so the line is pushed out now and does not sit in the
    // buffer until SteamVR answers.
    std::fflush(stdout);
    // On the heap, not the stack: when the window is closed during the wait, this function returns
    // while the worker still uses the job.
    auto* job = new pcvr::SteamVrInitJob;
    // The entry point is copied into the job here on the main thread, so the worker never reads
    // the shared handles, which are plain memory without a lock.
    job->init = bw_vr_steamvr()->initInternal2;
    job->simulated = simulated;
    job->simulatedError = switches.initError;
    job->simulatedDelay = switches.delaySeconds;
    SDL_Thread* worker = SDL_CreateThread(initWorker, "pcvr-steamvr-init", job);
    if (!worker) {
        std::printf("[VR] no worker thread (%s): waiting on the main thread\n", SDL_GetError());
        // Without a worker the job runs to its end right here, with the window not answering
        // meanwhile. done is already set when the wait below begins.
        bw_vr_steamvr_init_job(job);
    }
    if (bw_vr_wait_with_screen(&job->done, simulated)) {
        // SteamVR's init cannot be cancelled, so a running worker is detached and its job kept for
        // good. The library stays loaded on this path as well, since the worker may still be
        // executing code inside it.
        if (worker) {
            SDL_DetachThread(worker);
            g_start.abandoned->push_back(job); // the worker may still write into it
        } else {
            // With no worker the job finished before the wait began, so nothing can write to it
            // any more.
            delete job;
        }
        bw_vr_message("the window was closed while SteamVR was starting; quitting");
        bw_vr_set_quit_flag();
        return false;
    }
    // done is set just before the worker returns, so this join is short. It must come before the
    // delete: the worker's last write goes into the job.
    if (worker) SDL_WaitThread(worker, nullptr);
    error = job->initError;
    delete job;
    return true;
}

// Codes 108 and 126 are the headset-not-found answers, so there the advice on connecting a Quest
// comes first and the restart advice second. Any other code, 301 for example, gets them the other
// way round.
std::string startFailureText(std::int32_t code, const std::string& errorText) {
    std::string text = "Project Brimwater 2 found your headset but could not connect to SteamVR.\n\nSteamVR said: ";
    text += errorText + ".\n\n";
    if (code == 108 || code == 126)
        text += std::string(kQuestLine) + "\n\n" + kRetryLine;
    else
        text += std::string(kRetryLine) + kQuestLine + "\n\n";
    return text + "You can play on the monitor for now, or quit.";
}

std::string compositorText(const std::string& reason) {
    return "SteamVR started, but the part that shows the game in the headset (the compositor) is not available (" +
           reason +
           ").\n\nTry this: restart SteamVR (or the PC), and make sure the headset shows the SteamVR home before you "
           "start Project Brimwater 2. If it keeps happening, update SteamVR.\n\n" +
           kQuestLine + "\n\nYou can play on the monitor for now, or quit.";
}

// Answer 1 raises the quit flag; any other answer changes nothing. The callers return false either
// way, so quitting is learned from the flag and not from the start's result.
void askAndMaybeQuit(const char* title, const std::string& text) {
    if (bw_vr_message_box(title, text.c_str(), false) == 1) bw_vr_set_quit_flag();
}

bool failInit(std::int32_t code, bool reconnect) {
    // The text is fetched before any unload, because the unload clears the runtime's own
    // describing function and only the built-in names would be left.
    const std::string errorText = bw_vr_init_error_text(code);
    // A reconnect attempt may be repeated, so it only logs. A message box here would interrupt the
    // player at every failed try.
    if (reconnect) {
        std::printf("[VR] reconnecting: SteamVR said %s; trying again later\n", errorText.c_str());
        bw_vr_openvr_unload();
        return false;
    }
    bw_vr_message("SteamVR failed to start: %s; playing flat", errorText.c_str());
    askAndMaybeQuit("Project Brimwater 2: SteamVR did not start", startFailureText(code, errorText));
    bw_vr_openvr_unload();
    return false;
}

// An interface the runtime does not offer leaves its handle null. Only the system and compositor
// tables decide whether the start goes on; readHeadset tests the chaperone and applications tables
// before using them.
void lookUpInterfaces() {
    pcvr::SteamVrHandles& h = *bw_vr_steamvr();
    h.system = static_cast<pcvr::ovr::SystemTable*>(bw_vr_openvr_interface("IVRSystem_026"));
    h.compositor = static_cast<pcvr::ovr::CompositorTable*>(bw_vr_openvr_interface("IVRCompositor_029"));
    h.input = static_cast<pcvr::ovr::InputTable*>(bw_vr_openvr_interface("IVRInput_011"));
    h.renderModels = static_cast<pcvr::ovr::RenderModelsTable*>(bw_vr_openvr_interface("IVRRenderModels_006"));
    h.chaperone = static_cast<pcvr::ovr::ChaperoneTable*>(bw_vr_openvr_interface("IVRChaperone_004"));
    h.applications = static_cast<pcvr::ovr::ApplicationsTable*>(bw_vr_openvr_interface("IVRApplications_008"));
}

// For a start whose init succeeded. The shutdown has to run first: its code lives in the library,
// and the unload also clears the pointer to it.
void shutDownAndUnload() {
    if (pcvr::ovr::ShutdownInternalFn shutdown = bw_vr_steamvr()->shutdownInternal) shutdown();
    bw_vr_openvr_unload();
}

bool failNoCompositor(bool reconnect, bool simulated) {
    const pcvr::SteamVrHandles& h = *bw_vr_steamvr();
    if (reconnect) {
        std::printf("[VR] reconnecting: SteamVR has no compositor yet; trying again later\n");
        shutDownAndUnload();
        return false;
    }
    // Worked out before the shutdown, which empties the handles tested here. A simulated start
    // never looks up interfaces, so one with error 0 also ends in this function, with its own
    // reason.
    const std::string reason = simulated   ? "simulated: no compositor"
                               : !h.system ? "IVRSystem_026 is missing"
                                           : "IVRCompositor_029 is missing";
    bw_vr_message("SteamVR started without a compositor (%s); playing flat", reason.c_str());
    askAndMaybeQuit("Project Brimwater 2: SteamVR is not ready", compositorText(reason));
    shutDownAndUnload();
    return false;
}

// Text longer than the buffer is cut to 127 characters, with the last byte forced to zero. Any
// property error gives an empty string, which readHeadset replaces with "headset" for the model
// name.
std::string stringProperty(pcvr::ovr::SystemTable& system, std::int32_t prop) {
    char text[128] = {};
    std::int32_t error = 0;
    system.GetStringTrackedDeviceProperty(pcvr::ovr::kHmd, prop, text, sizeof text, &error);
    text[sizeof text - 1] = 0;
    return error == 0 ? text : "";
}

void readEyes(pcvr::ovr::SystemTable& system, pcvr::FrameState& frame) {
    for (int eye = 0; eye < 2; ++eye) {
        pcvr::EyeInfo& info = frame.eyes[eye];
        system.GetProjectionRaw(eye, &info.tanLeft, &info.tanRight, &info.tanTop, &info.tanBottom);
        info.eyeToHead = system.GetEyeToHeadTransform(eye);
    }
}

void identifyApplication(pcvr::ovr::ApplicationsTable& apps) {
    // The app key can only be identified once it is registered with SteamVR. Without that the
    // start still goes on, and the log says how to add it.
    if (!apps.IsApplicationInstalled(kAppKey)) {
        std::printf(
            "[VR] not in the SteamVR library (VR tab: \"Add to SteamVR Library\"); bindings use the "
            "default key\n");
        return;
    }
    const std::int32_t code = apps.IdentifyApplication(0, kAppKey);
    // The runtime's error name may be null, and printf must not get a null for %s, hence the
    // second fallback in the next line.
    const char* name = code == 0 ? "identified" : apps.GetApplicationsErrorNameFromEnum(code);
    std::printf("[VR] SteamVR app key %s: %s\n", kAppKey, name ? name : "error");
}

// Step 16 and 17: the headset's data into the frame state, and the line.
void readHeadset() {
    // The system and compositor tables are used without a test: the caller has to have checked
    // both. The optional tables are tested below.
    pcvr::SteamVrHandles& h = *bw_vr_steamvr();
    pcvr::FrameState& frame = *bw_vr_frame();
    pcvr::ovr::SystemTable& system = *h.system;
    h.compositor->SetTrackingSpace(pcvr::ovr::kUniverseStanding);
    std::uint32_t width = 0, height = 0;
    system.GetRecommendedRenderTargetSize(&width, &height);
    // A zero from the runtime falls back to the default, width and height each on its own, so
    // later code never sees an empty eye image.
    frame.eyeWidth = width ? width : pcvr::kDefaultEyeWidth;
    frame.eyeHeight = height ? height : pcvr::kDefaultEyeHeight;
    readEyes(system, frame);
    // Placed after the size and the eye data are in the frame state.
    bw_vr_write_optics();
    std::int32_t hzError = 0;
    const float hz = system.GetFloatTrackedDeviceProperty(pcvr::ovr::kHmd, pcvr::ovr::kPropDisplayFrequency, &hzError);
    // Only a rate read without error and above 30 Hz is believed: 90 stays 90, while 0 or exactly
    // 30 becomes the default.
    frame.refreshHz = hzError == 0 && hz > 30.0f ? hz : pcvr::kDefaultRefreshHz;
    if (h.chaperone) h.chaperone->GetPlayAreaSize(&g_start.playArea[0], &g_start.playArea[1]);
    const std::string model = stringProperty(system, pcvr::ovr::kPropModelNumber);
    bw_vr_note_headset_driver(stringProperty(system, pcvr::ovr::kPropTrackingSystemName).c_str());
    if (h.applications) identifyApplication(*h.applications);
    h.inputReady = bw_vr_input_setup();
    // The eyes' sideways offsets from the head are in metres in the fourth column. With -0.032 for
    // eye 0 and 0.032 for eye 1 the difference is 0.064, logged as 64.0 mm.
    const float ipdMm = (frame.eyes[1].eyeToHead.m[0][3] - frame.eyes[0].eyeToHead.m[0][3]) * 1000.0f;
    bw_vr_message("SteamVR running: %s, %ux%u per eye, %.0f Hz, IPD %.1f mm, play area %.1fx%.1f m",
                  model.empty() ? "headset" : model.c_str(), frame.eyeWidth, frame.eyeHeight, frame.refreshHz, ipdMm,
                  g_start.playArea[0], g_start.playArea[1]);
}

} // namespace

// Each step needs the one before: library, checks, init job, interfaces, headset data. True means
// that the system and compositor tables are there and the frame state is filled. After false, the
// quit flag tells whether the player wants to leave or play flat.
bool bw_vr_steamvr_start(bool reconnect) {
    const pcvr::VrTestSwitches switches = bw_vr_test_switches();
    const bool simulated = switches.active;
    if (simulated) {
        std::printf("[VR] TEST: SteamVR is simulated (%s); openvr_api.dll is not loaded\n", switches.value.c_str());
        if (switches.noRuntime) return failNoRuntime();
        if (switches.noHeadset) return failNoHeadset();
    } else if (!loadLibrary() || !runtimeAndHeadsetThere()) {
        return false;
    }
    // Done before the init job exists, so stopping here leaves no worker behind.
    if (!bw_vr_elevated_steam_check(reconnect)) return false;
    std::int32_t error = 0;
    // False means that the window was closed; error was then never filled in, so this has to be
    // tested before error is.
    if (!runInitJob(switches, simulated, error)) return false;
    if (error != 0) return failInit(error, reconnect);
    if (!simulated) lookUpInterfaces();
    const pcvr::SteamVrHandles& h = *bw_vr_steamvr();
    if (!h.system || !h.compositor) return failNoCompositor(reconnect, simulated);
    readHeadset();
    return true;
}

void bw_vr_steamvr_init_job(pcvr::SteamVrInitJob* job) {
    PcHostHeapScope cHeap;
    if (job->simulated) {
        // A negative delay counts as none, as it must not reach the unsigned conversion. 1.5
        // seconds becomes 1500 ms.
        const double delay = job->simulatedDelay > 0.0 ? job->simulatedDelay : 0.0;
        SDL_Delay(static_cast<Uint32>(delay * 1000.0));
        job->initError = job->simulatedError;
    } else if (job->init) {
        job->init(&job->initError, pcvr::ovr::kApplicationScene, nullptr);
    }
    // The last write, and a release: whoever sees done as 1 with an acquiring read also sees
    // initError. Set any earlier, the waiting side could read an unfinished result.
    std::atomic_ref<std::uint8_t>(job->done).store(1, std::memory_order_release);
}

void* bw_vr_openvr_interface(const char* version) {
    const pcvr::SteamVrHandles& h = *bw_vr_steamvr();
    char name[128];
    // The prefix asks for a plain table of C functions in place of a C++ object: "IVRSystem_026"
    // becomes "FnTable:IVRSystem_026". The tables' struct types depend on it.
    std::snprintf(name, sizeof name, "FnTable:%s", version);
    std::int32_t error = 0;
    void* table = h.getGenericInterface ? h.getGenericInterface(name, &error) : nullptr;
    if (table && error == 0) return table;
    std::printf("[VR] interface %s unavailable: %s\n", version, bw_vr_init_error_text(error).c_str());
    return nullptr;
}

void bw_vr_openvr_unload() {
    pcvr::SteamVrHandles& h = *bw_vr_steamvr();
    // All handles are reset along with the library, since the entry points and tables point into
    // it and would dangle. Anything still needed from them has to be copied out before this call.
    pcplat::unload_library(h.library);
    h = pcvr::SteamVrHandles{};
}

std::string bw_vr_init_error_text(std::int32_t code) {
    // With a library loaded the runtime's wording is used as it is. Without one, as in a simulated
    // start, the names below serve: 108 gives "Hmd Not Found (108)", and 999 gives "VR init error
    // (999)".
    if (pcvr::ovr::InitErrorDescriptionFn describe = bw_vr_steamvr()->initErrorDescription) {
        const char* text = describe(code);
        // A runtime that has no words for a code still gets it named.
        if (text && *text) return text;
        return "unknown error (" + std::to_string(code) + ")";
    }
    const char* name = code == 108   ? "Hmd Not Found"
                       : code == 126 ? "Hmd Not Found Presence Failed"
                       : code == 301 ? "Connect Failed"
                       : code == 306 ? "Shared IPC Compositor Connect Failed"
                       : code == 310 ? "Shared IPC Namespace Unavailable"
                                     : "VR init error";
    return std::string(name) + " (" + std::to_string(code) + ")";
}

// The first non-zero process id found, or 0 when no such process runs.
unsigned long bw_vr_vrserver_pid() {
    for (int pid : pcplat::processes_named("vrserver.exe"))
        if (pid != 0) return static_cast<unsigned long>(pid);
    return 0;
}
