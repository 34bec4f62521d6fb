// Where the VR layer meets the game: the start at program start, the tick at
// the start of every frame, the hand-off after each present, the quit
// question, the clock and the frame-time hook; and the two helpers every
// start and failure path speaks through, the "[VR] " printer and the
// question box.
#include <SDL.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hooks/vr.h"
#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/host/hooks/vr.h"
#include "pc_port/vr/hooks/coop.h"
#include "pc_port/vr/hooks/vr_controls.h"
#include "pc_port/vr/hooks/vr_quirks.h"
#include "pc_port/vr/hooks/vr_render.h"
#include "pc_port/vr/hooks/watch.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_handover.h"
#include "pc_port/vr/vr_start_internal.h"

namespace {

// Connects the game's program start, frame loop and message boxes to the VR back ends. bw_vr_start
// has to come first: it sets the start counter, clears the session and picks flat, emulated or
// SteamVR play. After that, bw_vr_tick runs the per-frame steps in a fixed order. The question box
// gives its answer as a number, 0 for the monitor, 1 for quit and 2 for a restart as
// administrator, and a test variable can answer in the player's place.
constinit PcEnvSwitch g_noWindow("ZIBBET_VR_TEST_NO_WINDOW", PcEnvRule::FirstIsOne);

constexpr const char* kPlayOnMonitor = "Play on the monitor";
constexpr const char* kQuit = "Quit";
constexpr const char* kRestartAdmin = "Restart Project Brimwater 2 as administrator";

// The choice's rule for the test runs' variables: unset, empty or exactly "0" is off.
bool choiceTruthy(const char* value) { return value && *value && std::strcmp(value, "0") != 0; }

const char* backendName(pcvr::BackendChoice choice) {
    switch (choice) {
    case pcvr::BackendChoice::SteamVr: return "SteamVR";
    case pcvr::BackendChoice::Emulated: return "emulator";
    case pcvr::BackendChoice::Flat: break;
    }
    return "flat";
}

pcvr::BackendChoiceInput gatherChoiceInput() {
    pcvr::BackendChoiceInput input;
    input.vrEnv = std::getenv("ZIBBET_VR");
    input.settingsEnabled = bw_vr_settings()->enabled;
    const char* hidden = std::getenv("ZIBBET_TEST_HIDDEN");
    const char* script = std::getenv("ZIBBET_VR_SCRIPT");
    input.testHidden = choiceTruthy(hidden);
    input.script = choiceTruthy(script);
    // The raw text goes along with the yes or no, so "0" gives testHidden false while hiddenText
    // still holds "0". Null is turned into empty text here, but vrEnv may stay null.
    input.hiddenText = hidden ? hidden : "";
    input.scriptText = script ? script : "";
    input.simulated = bw_vr_test_switches().active;
    return input;
}

// Resets the session to its start values; the frame state's time counts from here.
void prepareSession() {
    bw_vr_set_start_counter(SDL_GetPerformanceCounter());
    bw_vr_frame_timing_reset();
    bw_vr_reset_frame_state();
    // Flat is the resting value, and bw_vr_start sets SteamVr only after that start has succeeded.
    bw_vr_set_backend(pcvr::Backend::Flat);
}

void registerExitHandlerOnce() {
    // atexit runs a function once for each registration, so the flag keeps a second start from
    // adding the handler again.
    static bool registered = false;
    if (registered) return;
    registered = true;
    std::atexit(bw_vr_exit_status_thread);
}

const char* answerText(int answer) {
    if (answer == 1) return kQuit;
    if (answer == 2) return kRestartAdmin;
    return kPlayOnMonitor;
}

// Prints the text line by line, each under the log prefix, and leaves out blank lines: "a", an
// empty line and "b" give two printed lines. A null text prints the title alone.
void printBoxText(const char* title, const char* text) {
    std::printf("[VR] message box \"%s\":\n", title);
    const char* line = text ? text : "";
    while (*line) {
        const char* end = std::strchr(line, '\n');
        const std::size_t length = end ? static_cast<std::size_t>(end - line) : std::strlen(line);
        if (length > 0) std::printf("[VR]   | %.*s\n", static_cast<int>(length), line);
        line += length;
        if (*line == '\n') ++line;
    }
    std::fflush(stdout);
}

// -1 when no test switch answers for the player.
int testAnswer(bool offerRestart) {
    const char* dialog = std::getenv("ZIBBET_VR_TEST_DIALOG");
    // The dialog variable wins over the hidden one. Any text other than "quit" or "admin" chooses
    // the monitor, and so does "admin" when no restart is on offer.
    if (dialog && *dialog) {
        if (std::strcmp(dialog, "quit") == 0) return 1;
        if (std::strcmp(dialog, "admin") == 0) return offerRestart ? 2 : 0;
        return 0;
    }
    const char* hidden = std::getenv("ZIBBET_TEST_HIDDEN");
    // Looks only for a leading "1", unlike choiceTruthy: "yes" counts as hidden for the choice of
    // back end but does not answer a box.
    if (hidden && hidden[0] == '1') return 0;
    return -1;
}

// The button ids are the answers themselves, so no translation is needed. Return picks the restart
// when it is offered and the monitor otherwise, while Escape always picks the monitor.
int showBox(const char* title, const char* text, bool offerRestart) {
    const SDL_MessageBoxButtonData withRestart[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 2, kRestartAdmin},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, kPlayOnMonitor},
        {0, 1, kQuit},
    };
    const SDL_MessageBoxButtonData plain[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, kPlayOnMonitor},
        {0, 1, kQuit},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_WARNING | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = SDL_GL_GetCurrentWindow();
    box.title = title;
    box.message = text;
    box.buttons = offerRestart ? withRestart : plain;
    box.numbuttons = offerRestart ? 3 : 2;
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        std::printf("[VR] the message box could not be shown (%s)\n", SDL_GetError());
        // A box that cannot be shown counts as the monitor answer, so the game goes on.
        return 0;
    }
    // SDL reports -1 when the box is closed without a button, which also becomes 0.
    return pressed == 1 || pressed == 2 ? pressed : 0;
}

} // namespace

bool bw_vr_start() {
    PcHostHeapScope cHeap;
    registerExitHandlerOnce();
    prepareSession();
    // The hand-over report comes before any back end is chosen, and a false from it ends the start
    // with the session still flat.
    if (!bw_vr_handover_report()) return false;
    std::string reason;
    const pcvr::BackendChoice choice = bw_vr_choose_backend(gatherChoiceInput(), reason);
    std::printf("[VR] backend: %s (%s)\n", backendName(choice), reason.c_str());
    // Flushed before the start begins, so the choice is in the log even if that start hangs or
    // crashes.
    std::fflush(stdout);
    switch (choice) {
    case pcvr::BackendChoice::Flat: bw_vr_message("VR disabled (%s); playing flat", reason.c_str()); return false;
    case pcvr::BackendChoice::Emulated: return bw_vr_emulated_start();
    case pcvr::BackendChoice::SteamVr: break;
    }
    if (!bw_vr_steamvr_start(false)) return false;
    bw_vr_set_backend(pcvr::Backend::SteamVr);
    return true;
}

void bw_vr_tick() {
    PcHostHeapScope cHeap;
    bw_vr_runtime_frame();
    bw_play_frame();
    bw_coop_frame();
    bw_quirks_frame();
    bw_watch_frame();
    bw_watch_radar_frame();
    bw_coop_net_frame();
    // Checked after the frame hooks, so a request raised during them is served in the same tick.
    // The targets are released before a new render frame is begun.
    if (bw_vr_take_release_request()) {
        bw_render_release_targets();
        bw_render_reset_window_state();
        bw_render_idle_hook();
        bw_render_begin_frame();
    }
}

void bw_vr_present_handoff() {
    PcHostHeapScope cHeap;
    bw_vr_post_present_handoff();
}

bool bw_vr_quit_requested() { return bw_vr_quit_flag(); }

double bw_vr_now_ms() {
    // The counter becomes a double before the multiplication, so the factor of 1000 cannot
    // overflow the integer. At 10 million ticks a second, 25 million ticks give 2500 ms.
    return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

double bw_vr_seconds_since(std::uint64_t counter) {
    // The subtraction is unsigned: a counter later than now would give a huge time, not a negative
    // one.
    return static_cast<double>(SDL_GetPerformanceCounter() - counter) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

float bw_vr_frame_time(float dt) { return bw_vr_frame_dt(dt); }

bool bw_vr_test_no_window() { return g_noWindow.on(); }

// Takes a printf format, so text from elsewhere must go in through "%s". Anything beyond 511
// characters is cut off, and the newline is added here.
void bw_vr_message(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::printf("[VR] %s\n", text);
    std::fflush(stdout);
}

int bw_vr_message_box(const char* title, const char* text, bool offerRestart) {
    // Printed before anything is asked, because the box blocks until it is answered and test runs
    // may never show it.
    printBoxText(title, text);
    const int scripted = testAnswer(offerRestart);
    if (scripted >= 0) {
        std::printf("[VR] TEST: answered \"%s\"\n", answerText(scripted));
        std::fflush(stdout);
        return scripted;
    }
    const int answer = showBox(title, text, offerRestart);
    std::printf("[VR] answered \"%s\"\n", answerText(answer));
    std::fflush(stdout);
    return answer;
}
