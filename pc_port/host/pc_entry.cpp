/*
 * Brings the process up in a fixed order and returns its exit status. The helpers settle where
 * output goes and fill two static path buffers before the crash filter is installed, so the
 * accessors already have their answers if a crash comes early. Command-line modes return before a
 * window exists. Past them come video, settings and the three game callbacks, with the pointer
 * from construct_system going straight into run_system.
 */
#include "pc_port/host/pc_entry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <SDL.h>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/host/hooks/crash.h"
#include "pc_port/host/hooks/settings.h"
#include "pc_port/host/hooks/vr.h"
#include "pc_port/host/pc_gyro.h"
#include "pc_port/host/pc_video.h"
#include "pc_port/platform/platform.h"

#ifndef ZB_BUILD_ID
#define ZB_BUILD_ID "00000000"
#endif

namespace {

constexpr size_t kPathChars = 1024;
char g_launcher_path[kPathChars] = "";
char g_crash_log_path[kPathChars] = "";

void redirect_log_if_unseen() {
    if (!pc_env_switch_now("ZIBBET2_LOG_TO_FILE", PcEnvRule::Present) && pcplat::stdout_is_file_pipe_or_console())
        return;
    if (!std::freopen("zibbet2.log", "w", stdout)) return;
    // Both descriptors now share one open file and one write position, so stdout and stderr text
    // follow each other instead of overwriting.
    dup2(fileno(stdout), fileno(stderr));
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

void keep_launcher_path() {
    const char* v = std::getenv("SAPPHEL_LAUNCHER");
    // An overlong value is dropped whole, because a cut path would name a different program. With
    // the terminator, 1023 characters is the longest that fits.
    if (v && std::strlen(v) < kPathChars)
        std::snprintf(g_launcher_path, kPathChars, "%s", v);
    else
        g_launcher_path[0] = 0;
}

void form_crash_log_path() {
    g_crash_log_path[0] = 0;
    char cwd[kPathChars];
    if (!getcwd(cwd, sizeof cwd)) return;
    int n = std::snprintf(g_crash_log_path, kPathChars, "%s/zibbet2_crash.log", cwd);
    // snprintf returns the length it wanted, so a result of 1024 or more means the path was cut.
    // The suffix takes 18 characters: a 1005-character directory fits, one of 1006 leaves the path
    // empty.
    if (n < 0 || size_t(n) >= kPathChars) g_crash_log_path[0] = 0;
}

} // namespace

const char* pc_entry_launcher_path() { return g_launcher_path; }
const char* pc_entry_crash_log_path() { return g_crash_log_path; }
const char* pc_entry_build_id() { return ZB_BUILD_ID; }

int pc_entry_main(int argc, char** argv, const pc_game_entry& game) {
    redirect_log_if_unseen();
    pcplat::raise_open_file_limit(2048);
    pcplat::prefer_precise_timers();
    keep_launcher_path();
    form_crash_log_path();
    pcplat::install_crash_filter(crash_filter);
    // Unbuffered, so lines printed just before a crash are not lost in the process.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    SDL_SetMainReady();

    int tool_status = settings_cli_main(argc, argv);
    // A negative status means no tool mode ran and start-up goes on; zero or above is the exit
    // status.
    if (tool_status >= 0) return tool_status;
    if (argc == 2 && std::strcmp(argv[1], "--audio-self-test") == 0) {
        std::printf(
            "[qaudio-test] SKIP: this suite targets Zibbet 1's src/qaudio engine; "
            "zibbet2_pc plays audio through QSystem QAS/QAI + pc_dsp_host (covered by "
            "z2_aram_test / z2_envelope_test)\n");
        return 77;
    }

    crashlog_start(pc_entry_version, pc_entry_build_id());
    std::printf("╔══════════════════════════════════════════╗\n");
    std::printf("║   Zibbet 2 - Native PC Port              ║\n");
    std::printf("╚══════════════════════════════════════════╝\n\n");

    pc_video_catch_stop_signals(); // before the window library would take them
    std::printf("[PC Port] Initializing SDL2 window and GL context...\n");
    if (!pc_video_init("Open Sapphel 2", 1280, 720)) {
        std::printf("[PC Port Fatal Error] Could not initialize window/OpenGL!\n");
        return 1;
    }
    settings_init();
    presence_start("Zibbet 2");

    std::printf("[PC Port] System::initialize() (QFW heaps, render mode)...\n");
    game.system_initialize();
    bw_vr_start();

    std::printf("[PC Port] Constructing System / GameFlow...\n");
    void* system = game.construct_system();
    std::printf("[PC Port] GameFlow::run() — section loop (boot → title → ...)\n");
    int status = game.run_system(system);
    std::printf("[PC Port] Game exited (status %d).\n", status);
    return status;
}
