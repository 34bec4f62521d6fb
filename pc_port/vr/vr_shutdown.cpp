// Giving VR up while the game runs: flat play for the rest of the run, the
// reason said and asked about; and SteamVR's shutdown on a worker that the
// game waits on for at most 3 s, so a runtime that never answers costs no more.
#include <SDL.h>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_start_internal.h"

namespace {

constexpr double kShutdownLimitSeconds = 3.0;

struct ShutdownState {
    // Jobs whose worker was left behind while it may still write into them.
    // Never destroyed: a worker may outlive the program's exit handlers.
    std::vector<pcvr::SteamVrShutdownJob*>* abandoned = new std::vector<pcvr::SteamVrShutdownJob*>;
};
ShutdownState g_shutdown;

int shutdownWorker(void* job) {
    bw_vr_steamvr_shutdown_job(static_cast<pcvr::SteamVrShutdownJob*>(job));
    return 0;
}

bool jobDone(pcvr::SteamVrShutdownJob* job) {
    return std::atomic_ref<std::uint8_t>(job->done).load(std::memory_order_acquire) != 0;
}

// The session's end state back to none, the release asked for.
std::string takeEndReason() {
    pcvr::SessionEnd& session = *bw_vr_session_end();
    std::string reason = session.reason;
    session = pcvr::SessionEnd{};
    session.releaseRequest = true;
    return reason;
}

} // namespace

void bw_vr_fall_back_to_flat() {
    const std::string reason = takeEndReason();
    bw_vr_end_closed_wait();
    if (bw_vr_backend() == pcvr::Backend::SteamVr && bw_vr_steamvr()->system) bw_vr_steamvr_shutdown();
    bw_vr_set_backend(pcvr::Backend::Flat);
    bw_vr_message("%s; playing flat", reason.c_str());
    const std::string text = reason +
                             ".\n\nThe game waits for your answer. You can carry on playing on the monitor (VR stays "
                             "off until you restart Project Brimwater 2), or quit.";
    if (bw_vr_message_box("Project Brimwater 2: VR stopped", text.c_str(), false) == 1) bw_vr_set_quit_flag();
}

void bw_vr_steamvr_shutdown() {
    bw_vr_status_thread_stop();
    auto* job = new pcvr::SteamVrShutdownJob;
    job->shutdown = bw_vr_steamvr()->shutdownInternal;
    const std::uint64_t start = SDL_GetPerformanceCounter();
    SDL_Thread* worker = SDL_CreateThread(shutdownWorker, "pcvr-steamvr-shutdown", job);
    if (!worker) bw_vr_steamvr_shutdown_job(job);
    while (!jobDone(job) && bw_vr_seconds_since(start) < kShutdownLimitSeconds) {
        SDL_PumpEvents();
        SDL_Delay(10);
    }
    bw_vr_reset_controller_models();
    pcvr::SteamVrHandles& handles = *bw_vr_steamvr();
    if (jobDone(job)) {
        if (worker) SDL_WaitThread(worker, nullptr);
        delete job;
        bw_vr_openvr_unload();
        return;
    }
    std::printf("[VR] SteamVR did not answer the disconnect; leaving it behind\n");
    SDL_DetachThread(worker);
    g_shutdown.abandoned->push_back(job);
    void* library = handles.library; // the worker may still run inside it
    handles = pcvr::SteamVrHandles{};
    handles.library = library;
}

void bw_vr_steamvr_shutdown_job(pcvr::SteamVrShutdownJob* job) {
    PcHostHeapScope cHeap;
    if (job->shutdown) job->shutdown();
    std::atomic_ref<std::uint8_t>(job->done).store(1, std::memory_order_release);
}

void bw_vr_exit_status_thread() { bw_vr_status_thread_stop(); }
