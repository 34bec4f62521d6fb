// The front end's extras manager, until it is built (the title's calls are
// titleHooks.cpp, the options' optionHooks.cpp, the progressive-scan
// prompt's progreHooks.cpp): the extras finish at once.
#include <cstdio>

#include "hooks/frontend.h"

void fe_omake_init_card() {}
void fe_omake_load_resource() {}
void fe_omake_set_controller(QUTGamePad*) {}
void fe_omake_start() {}
void fe_omake_update() {}
bool fe_omake_music_stop_requested() { return false; }
bool fe_omake_is_movie_requested() { return false; }
int fe_omake_get_movie_selection() { return 0; }
void fe_omake_end_movie() {}
bool fe_omake_is_finished() { return true; }
void fe_omake_draw() {}
void fe_omake_destroy() {}
