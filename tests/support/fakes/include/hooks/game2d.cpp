#include "hooks/game2d.h"

#include "tests/support/fakes/include/hooks/game2d.h"

using zbtest::fake::sysVTU::screen;

void game2d_create() { screen().log.add("create"); }
void game2d_set_game_pad(QUTGamePad*) { screen().log.add("pad"); }
void game2d_update() {}
void game2d_draw_screen(Graphics&) {}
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
int game2d_current_scene() { return 0; }
void game2d_open_hud(bool) {}
void game2d_reset_hurry_up_jingle() { screen().log.add("hurry_up_reset"); }
void game2d_open_game_over(int) {}
void game2d_close_game_over() {}
bool game2d_open_smenu(int) { return true; }
int game2d_check_smenu() { return -1; }
