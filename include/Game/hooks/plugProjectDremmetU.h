// What the story states (src/plugProjectTervaneU) ask of the screen framework
// (src/plugProjectDremmetU): the path of a screen resource in the running
// language's folder, where the localised archives the states read lie.
#pragma once

#include <cstddef>

// A plain name goes into the language's screen folder; a name starting with
// '/' stays as it is. The result is cut to `size` bytes, terminated.
void game_screen_language_res_name(char* out, std::size_t size, const char* name);
