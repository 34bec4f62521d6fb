// The screen framework's answers to the story states
// (include/Game/hooks/plugProjectDremmetU.h): the same language path rule the
// system layer's screens use.
#include "Game/hooks/plugProjectDremmetU.h"
#include "hooks/screen.h"

void game_screen_language_res_name(char* out, std::size_t size, const char* name) {
    dr_make_language_res_name(out, size, name);
}
