#include "pc_port/bramlow_stubs/os/os_report.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include <SDL.h>

#if defined(ZB_ASAN)
#include <sanitizer/lsan_interface.h>
#endif

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/bramlow_stubs/hooks/coop.h"
#include "pc_port/bramlow_stubs/hooks/photo.h"
#include "pc_port/bramlow_stubs/audio/pc_audio_output.h"

namespace {
constinit PcEnvSwitch g_verbose("ZIBBET_VERBOSE", PcEnvRule::Present);
// Set on the loader thread, read by whichever thread quits.
std::atomic<void (*)()> g_quit_note{nullptr};
// Set as the game log starts, read by whichever thread stops.
std::atomic<void (*)()> g_log_drain{nullptr};
} // namespace

void pc_os_set_quit_note(void (*note)()) { g_quit_note.store(note); }

void pc_os_set_log_drain(void (*drain)()) { g_log_drain.store(drain); }

void pc_os_stop_now(int status) {
    PcHostHeapScope host_heap;
    std::fflush(nullptr);
    if (void (*drain)() = g_log_drain.exchange(nullptr)) drain();
    std::_Exit(status);
}

void pc_os_report(const char* format, ...) {
    if (!format || !g_verbose.on()) return;
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

void OSPanic(const char* file, int line, const char* format, ...) {
    std::fprintf(stderr, "OSPanic %s:%d: ", file ? file : "(null)", line);
    if (format) {
        va_list args;
        va_start(args, format);
        std::vfprintf(stderr, format, args);
        va_end(args);
    }
    std::fputs("\n", stderr);
    std::fflush(stderr);
    std::abort();
}

void pc_os_reset_system() { pc_os_quit_now(); }

namespace {

// The quick exit below skips the exit handlers, the leak checker's among
// them: a sanitizer build runs the check here, and a leak ends the run with
// the checker's report and its failing status.
void checkLeaksBeforeExit() {
#if defined(ZB_ASAN)
    if (__lsan_do_recoverable_leak_check() != 0) {
        std::fflush(nullptr);
        std::_Exit(23);
    }
#endif
}

} // namespace

void pc_os_quit_now() {
    PcHostHeapScope host_heap;
    bw_coop_net_leave();
    // The exit below skips the exit handlers, the photo writers' wait among them.
    bw_photo_wait_for_writers();
    // Taken first, so a note that quits again cannot run twice.
    if (void (*note)() = g_quit_note.exchange(nullptr)) note();
    std::fflush(nullptr);
    pc_audio_shutdown();
    SDL_Quit();
    checkLeaksBeforeExit();
    std::_Exit(0);
}
