/*
 * Stands in for the front-end managers with one shared record: queries read fields that a test
 * sets, while commands mostly add a line to its log or do nothing. Nothing advances by itself,
 * since the update and draw calls change no answer. Two calls do change a later answer: confirming
 * the progressive prompt and ending the extras' movie. The registered reset replaces the whole
 * record, log included.
 */
#include "tests/support/fakes/include/hooks/frontend.h"

#include "hooks/frontend.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::sysVTU {
namespace {
Frontend g_frontend;
const ResetRegistration g_reset([] { g_frontend = Frontend{}; });
} // namespace
Frontend& frontend() { return g_frontend; }
} // namespace zbtest::fake::sysVTU

using zbtest::fake::sysVTU::frontend;

// The scale is logged to three decimals, so 1 reads "progre_create 1.000".
void fe_progre_create(float scale) { frontend().log.add("progre_create %.3f", double(scale)); }
void fe_progre_load_resource() { frontend().log.add("progre_load"); }
void fe_progre_update() {}
void fe_progre_draw() {}
void fe_progre_set_state(int state, int frames) {
    frontend().progreState = state;
    frontend().log.add("progre_state %d %d", state, frames);
}
void fe_progre_confirm() {
    frontend().progreDecided = true;
    frontend().log.add("progre_confirm");
}
// Answers whether the prompt was decided, false unless fe_progre_confirm ran or the test set the
// field. The decision is not cleared, so a second close answers the same.
bool fe_progre_close(int frames) {
    frontend().log.add("progre_close %d", frames);
    return frontend().progreDecided;
}
bool fe_progre_is_finished() { return frontend().progreFinished; }
bool fe_progre_choice_yes() { return frontend().progreYes; }
bool fe_progre_is_decided() { return frontend().progreDecided; }

void fe_title_load_resource() { frontend().log.add("title_load"); }
void fe_title_set_season(int season) { frontend().season = season; }
void fe_title_set_controller(QUTGamePad*) {}
void fe_title_start() { frontend().log.add("title_start"); }
void fe_title_open_menu(int mode, int from) { frontend().log.add("title_open_menu %d %d", mode, from); }
void fe_title_force_close() { frontend().log.add("title_force_close"); }
bool fe_title_is_closed() { return frontend().titleClosed; }
int fe_title_get_selected_id() { return frontend().titleSelected; }
bool fe_title_music_stop_requested() { return frontend().titleMusicStop; }
// Counted, not logged, unlike the option update, which adds a log line on each call.
void fe_title_update() { frontend().titleUpdates++; }
void fe_title_draw() {}
void fe_title_destroy() {}
int fe_title_screen_state() { return frontend().titleScreenState; }
int fe_title_menu_row() { return frontend().titleMenuRow; }

void fe_option_load_resource() { frontend().log.add("option_load"); }
void fe_option_set_controller(QUTGamePad*) {}
void fe_option_start() { frontend().log.add("option_start"); }
void fe_option_update() { frontend().log.add("option_update"); }
bool fe_option_music_stop_requested() { return frontend().optionMusicStop; }
bool fe_option_is_finished() { return frontend().optionFinished; }
void fe_option_draw() {}
void fe_option_destroy() {}

void fe_omake_init_card() {}
void fe_omake_load_resource() { frontend().log.add("omake_load"); }
void fe_omake_set_controller(QUTGamePad*) {}
void fe_omake_start() { frontend().log.add("omake_start"); }
void fe_omake_update() {}
bool fe_omake_music_stop_requested() { return frontend().omakeMusicStop; }
bool fe_omake_is_movie_requested() { return frontend().omakeMovie; }
int fe_omake_get_movie_selection() { return frontend().omakeSelection; }
// Takes the request back, so fe_omake_is_movie_requested answers false until the test sets it
// again; the selection stays.
void fe_omake_end_movie() {
    frontend().omakeMovie = false;
    frontend().log.add("omake_end_movie");
}
bool fe_omake_is_finished() { return frontend().omakeFinished; }
void fe_omake_draw() {}
void fe_omake_destroy() {}
