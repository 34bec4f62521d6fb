// What the system layer asks of the screen framework (src/plugProjectDremmetU):
// the shared 2D screen library, language resource names and the 2D scene
// manager with its high-score scene.
#pragma once

#include <cstddef>

class QKRArchive;
class QUTGamePad;

void dr_lib2d_create_instance();
// A screen resource path in the running language's folder.
void dr_make_language_res_name(char* out, std::size_t size, const char* name);
void game2d_create();
void game2d_set_game_pad(QUTGamePad* pad);
void game2d_update();
void game2d_draw_screen();
// The high-score scene over the challenge records (textures from `archive`).
void game2d_open_high_score(QKRArchive* archive);
// True once, when the high-score scene has finished.
bool game2d_is_high_score_done();
// False when the reset fails.
bool game2d_reset();
