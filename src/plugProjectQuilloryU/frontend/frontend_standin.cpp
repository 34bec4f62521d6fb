// The front end's extras manager and the progressive-scan prompt, until
// they are built (the title's calls are titleHooks.cpp, the options'
// optionHooks.cpp): the extras finish at once; the prompt answers no as soon
// as it is opened.
#include <cstdio>

#include "hooks/frontend.h"

namespace {
struct Prompt {
    int state = -1;
    bool decided = false;
};
Prompt gPrompt;
} // namespace

void fe_progre_create(float) { gPrompt = Prompt{}; }
void fe_progre_load_resource() {}
void fe_progre_update() {}
void fe_progre_draw() {}
void fe_progre_set_state(int state, int) { gPrompt.state = state; }
void fe_progre_confirm() { gPrompt.decided = true; }
bool fe_progre_close(int) { return gPrompt.decided; }
bool fe_progre_is_finished() { return true; }
bool fe_progre_choice_yes() { return false; }
bool fe_progre_is_decided() { return gPrompt.decided; }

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
