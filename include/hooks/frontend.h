// What the system layer's boot and title sections ask of the front end
// (src/plugProjectQuilloryU/frontend): the progressive-scan prompt, the title
// manager, the options and extras managers. There is one of each at a time,
// so each is a set of calls. The 2D particles are include/hooks/particle2d.h.
#pragma once

#include <cstdint>

class QUTGamePad;

// The progressive-scan prompt.
void fe_progre_create(float blinkScale);
void fe_progre_load_resource();
void fe_progre_update();
void fe_progre_draw();
// state 0 open with the choice shown, 1 answered no, 2 answered yes.
void fe_progre_set_state(int state, int frames);
void fe_progre_confirm();
// Only once decided; whether it accepted the close.
bool fe_progre_close(int frames);
bool fe_progre_is_finished();
bool fe_progre_choice_yes();
bool fe_progre_is_decided();

// The title manager: the 3D title scene, press-start and title menu.
void fe_title_load_resource();
void fe_title_set_season(int season);
void fe_title_set_controller(QUTGamePad* pad);
void fe_title_start();
void fe_title_open_menu(int mode, int from);
void fe_title_force_close();
bool fe_title_is_closed();
int fe_title_get_selected_id();
bool fe_title_music_stop_requested();
void fe_title_update();
void fe_title_draw();
void fe_title_destroy();
// What the title shows, for the developer tools that press through it: its
// screen state (2 press start, 3 the menu) and the menu's cursor row; -1
// for both while no title exists.
int fe_title_screen_state();
int fe_title_menu_row();

// The options screen.
void fe_option_load_resource();
void fe_option_set_controller(QUTGamePad* pad);
void fe_option_start();
void fe_option_update();
bool fe_option_music_stop_requested();
bool fe_option_is_finished();
void fe_option_draw();
void fe_option_destroy();

// The extras screens.
void fe_omake_init_card();
void fe_omake_load_resource();
void fe_omake_set_controller(QUTGamePad* pad);
void fe_omake_start();
void fe_omake_update();
bool fe_omake_music_stop_requested();
bool fe_omake_is_movie_requested();
int fe_omake_get_movie_selection();
void fe_omake_end_movie();
bool fe_omake_is_finished();
void fe_omake_draw();
void fe_omake_destroy();
