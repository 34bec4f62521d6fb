#include "tests/support/fakes/include/hooks/screen.h"

#include <cstdio>

#include "hooks/screen.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::sysVTU {
namespace {
Screen g_screen;
const ResetRegistration g_reset([] { g_screen = Screen{}; });
} // namespace
Screen& screen() { return g_screen; }
} // namespace zbtest::fake::sysVTU

using zbtest::fake::sysVTU::screen;

void dr_lib2d_create_instance() { screen().log.add("lib2d"); }
void dr_make_language_res_name(char* out, std::size_t size, const char* name) {
    std::snprintf(out, size, "/new_screen/eng/%s", name);
}
void game2d_create() { screen().log.add("create"); }
void game2d_set_game_pad(QUTGamePad*) { screen().log.add("pad"); }
void game2d_update() {}
void game2d_draw_screen() {}
void game2d_open_high_score(QKRArchive*) { screen().log.add("open_high_score"); }
bool game2d_is_high_score_done() {
    const bool done = screen().highScoreDone;
    screen().highScoreDone = false;
    return done;
}
bool game2d_reset() {
    screen().log.add("reset");
    return screen().resetOk;
}
