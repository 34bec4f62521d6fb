// The game program zibbet2_pc: the host's entry with the system layer's
// entry points.
#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>

#include "gameFlow.h"
#include "pc_port/bramlow_stubs/disc/missing_game_file.h"
#include "pc_port/host/pc_entry.h"
#include "System.h"

// The leak check at quit follows every block the GL driver's dynamic
// thread-local storage hands out, and can read a slot the C library has
// already given back and die there ("Tracer caught signal 11"): the game
// leaves those blocks to the driver; its own memory is still checked.
#if defined(ZB_ASAN)
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

namespace {

void* construct_system() { return new System(); }
int run_system(void* system) { return static_cast<System*>(system)->run(); }

// The game reads every file from the installation's copy of the disc,
// assets/ in the folder it runs in, which the launcher makes and starts it in.
bool runs_in_an_installation() {
    std::error_code ec;
    return std::filesystem::is_directory("assets", ec);
}

// Started anywhere else (by hand from a build or download folder), the game
// would show a black window and leave its logs there: it says in one line
// what to start instead and writes nothing.
int refuse_outside_an_installation() {
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    std::fprintf(stderr,
                 "Zibbet 2 plays from an installation, which this folder (%s) is not: start the launcher, "
                 "ProjectBrimwater2, which installs the game from your disc and starts it.\n",
                 ec ? "?" : here.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (!runs_in_an_installation()) return refuse_outside_an_installation();
    // A stop after a damaged file was refused names it to the player.
    pc_keep_refused_game_files();
    return pc_entry_main(argc, argv, {&System::initialize, &construct_system, &run_system});
}
