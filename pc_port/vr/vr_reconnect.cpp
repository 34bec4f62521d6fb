// A session can end while the game runs: SteamVR closes (the player quits it,
// a Quest's link drops), asks the game to quit, or keeps refusing frames. The
// game keeps one reason, and rather than dropping the player out of the
// headset at once it waits in the headset for SteamVR to run again, unless
// SteamVR keeps going away right after each reconnect.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "pc_port/vr/vr_frame.h"

namespace {

constexpr double kRecentReconnectSeconds = 60.0;
constexpr int kClosingsThatGiveUp = 3;
constexpr double kCheckEverySeconds = 1.0;
constexpr double kRetryAfterSeconds = 5.0;
constexpr double kSettleSeconds = 3.0;
constexpr double kQuitConfirmSeconds = 5.0;
constexpr const char* kClosedTitle = "Project Brimwater 2 — SteamVR stopped: start SteamVR to carry on in VR";

// While the game waits for SteamVR.
struct ClosedState {
    bool closed = false;
    std::string reason;
    double closedAt = 0.0;
    double nextCheck = 0.0;
    double seenRunning = -1.0;
    // Closings before the first reconnect never count.
    double lastReconnect = -1e9;
    std::int32_t closings = 0;
    unsigned long serverAtClose = 0;
    bool quitSeenAtClose = false;
    pcvr::Mat34 head = pcvr::kIdentity34;
    std::string savedTitle;
    bool titleSaved = false;
};

ClosedState g_closed;

double now_seconds() { return bw_vr_frame()->time; }

// The reason grows in its fixed room; what does not fit is cut.
void append_to_reason(const char* text) {
    char* reason = bw_vr_session_end()->reason;
    const std::size_t used = std::strlen(reason);
    std::snprintf(reason + used, pcvr::kEndReasonSize - used, "%s", text);
}

// A closing within a minute of the last reconnect counts; the third gives up.
bool closes_too_often(double now) {
    if (now - g_closed.lastReconnect >= kRecentReconnectSeconds) {
        g_closed.closings = 0;
        return false;
    }
    ++g_closed.closings;
    if (g_closed.closings < kClosingsThatGiveUp) return false;
    append_to_reason(" (the third time within a minute of reconnecting)");
    return true;
}

void save_window_title() {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window) return;
    g_closed.savedTitle = SDL_GetWindowTitle(window);
    g_closed.titleSaved = true;
    SDL_SetWindowTitle(window, kClosedTitle);
}

void restore_window_title() {
    if (!g_closed.titleSaved) return;
    g_closed.titleSaved = false;
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) SDL_SetWindowTitle(window, g_closed.savedTitle.c_str());
}

// The session goes on without SteamVR: its end is forgotten, the headset
// keeps the last head pose, and nothing is held.
void enter_closed(const std::string& oldReason, double now) {
    *bw_vr_session_end() = pcvr::SessionEnd{};
    bw_vr_allow_loading_frames();
    g_closed.closed = true;
    g_closed.reason = oldReason;
    g_closed.closedAt = now;
    g_closed.nextCheck = now + kCheckEverySeconds;
    g_closed.seenRunning = -1.0;
    pcvr::FrameState* frame = bw_vr_frame();
    frame->focus = false;
    g_closed.head = frame->head.pose;
    bw_vr_release_all_buttons();
    if (bw_vr_backend() == pcvr::Backend::SteamVr) save_window_title();
}

void reconnected(const char* how, double now) {
    g_closed.closed = false;
    restore_window_title();
    bw_vr_frame()->focus = true;
    bw_vr_forget_frame_start();
    g_closed.lastReconnect = now;
    bw_vr_message("%s after %.0f s without SteamVR: back in the headset", how, now - g_closed.closedAt);
}

// SteamVR's server, or 0 when none runs. The emulated SteamVR has none until
// the emulated headset is built.
unsigned long running_server() { return bw_vr_backend() == pcvr::Backend::SteamVr ? bw_vr_vrserver_pid() : 0; }

// A Quit before the close is a request to quit only when the same server
// still runs 5 s later; false when the check ends here.
bool quit_settled(unsigned long server, double now) {
    if (!g_closed.quitSeenAtClose) return true;
    if (server != 0 && server == g_closed.serverAtClose) {
        if (now - g_closed.closedAt < kQuitConfirmSeconds) return false;
        g_closed.quitSeenAtClose = false;
        bw_vr_offer_end_reason("SteamVR asked Project Brimwater 2 to quit");
        bw_vr_session_end()->askedToQuit = true;
        return false;
    }
    g_closed.quitSeenAtClose = false;
    std::printf("[VR] SteamVR has closed; the game reconnects when SteamVR runs again\n");
    std::fflush(stdout);
    return true;
}

} // namespace

void bw_vr_offer_end_reason(const char* reason) {
    pcvr::SessionEnd* session = bw_vr_session_end();
    if (session->reason[0] != '\0') return;
    std::snprintf(session->reason, sizeof(session->reason), "%s", reason);
    std::printf("[VR] ending the VR session: %s\n", session->reason);
    std::fflush(stdout);
}

bool bw_vr_has_end_reason() { return bw_vr_session_end()->reason[0] != '\0'; }

bool bw_vr_wait_for_steamvr() {
    pcvr::SessionEnd* session = bw_vr_session_end();
    const pcvr::Backend backend = bw_vr_backend();
    if (session->askedToQuit || (backend != pcvr::Backend::SteamVr && backend != pcvr::Backend::Emulated)) return false;
    const double now = now_seconds();
    if (closes_too_often(now)) return false;

    g_closed.serverAtClose = running_server();
    g_closed.quitSeenAtClose = session->quitSeen;
    if (backend == pcvr::Backend::SteamVr) {
        bw_vr_steamvr_shutdown();
        if (bw_vr_steamvr()->library) {
            append_to_reason("; SteamVR did not answer the disconnect");
            return false;
        }
    }
    const std::string oldReason = session->reason;
    enter_closed(oldReason, now);
    bw_vr_message(
        "%s; staying in VR until SteamVR runs again (start SteamVR, on a Quest with Link on, to carry on in "
        "the headset)",
        oldReason.c_str());
    return true;
}

void bw_vr_reconnect_check() {
    const double now = now_seconds();
    if (!g_closed.closed || now < g_closed.nextCheck) return;
    g_closed.nextCheck = now + kCheckEverySeconds;

    const unsigned long server = running_server();
    if (!quit_settled(server, now)) return;
    if (server == 0) {
        if (g_closed.seenRunning >= 0.0) {
            std::printf("[VR] SteamVR stopped again before the reconnect\n");
            std::fflush(stdout);
        }
        g_closed.seenRunning = -1.0;
        return;
    }
    if (g_closed.seenRunning < 0.0) {
        g_closed.seenRunning = now;
        std::printf("[VR] SteamVR runs (server %lu): connecting in a moment\n", server);
        std::fflush(stdout);
        return;
    }
    // SteamVR needs a moment after its server appears before it takes a client.
    if (now - g_closed.seenRunning < kSettleSeconds) return;
    if (bw_vr_backend() != pcvr::Backend::SteamVr) return;
    if (bw_vr_vrserver_pid() == 0) {
        g_closed.seenRunning = -1.0;
        return;
    }
    if (!bw_vr_steamvr_start(true)) {
        g_closed.nextCheck = now + kRetryAfterSeconds;
        g_closed.seenRunning = now;
        return;
    }
    reconnected("SteamVR reconnected", now);
}

bool bw_vr_steamvr_closed() { return g_closed.closed; }
const pcvr::Mat34& bw_vr_closed_head() { return g_closed.head; }

void bw_vr_end_closed_wait() {
    restore_window_title();
    g_closed.closed = false;
}

bool bw_vr_take_release_request() {
    pcvr::SessionEnd* session = bw_vr_session_end();
    const bool requested = session->releaseRequest;
    session->releaseRequest = false;
    return requested;
}

void bw_vr_reconnect_reset_for_tests() { g_closed = ClosedState{}; }
