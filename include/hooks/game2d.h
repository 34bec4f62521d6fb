// What the title section and the game sections ask of the game's 2D facade
// (src/plugProjectWendrickU): its creation, frame and draw, the controller
// its scenes read, its reset, and the scenes the game core opens and polls
// through include/Screen/Game2DMgr.h.
#pragma once

class Graphics;
class QKRArchive;
class QUTGamePad;

// Makes the facade with its scene manager in the current heap (the section's);
// it goes with that heap.
void game2d_create();
void game2d_set_game_pad(QUTGamePad* pad);
void game2d_update();
void game2d_draw_screen(Graphics& gfx);
// The high-score scene over the challenge records (textures from `archive`).
void game2d_open_high_score(QKRArchive* archive);
// True once, when the high-score scene has finished.
bool game2d_is_high_score_done();
// False when the reset fails.
bool game2d_reset();
// The scene the facade shows now (0 none, or no facade).
int game2d_current_scene();
// The surface (`inCave` false) or cave HUD.
void game2d_open_hud(bool inCave);
// The hurry-up jingle may play again (the story's main state starts).
void game2d_reset_hurry_up_jingle();
// The game-over notices by kind (0 game over, 1 and 2 a captain down, 3 the
// president down, 4 every creature lost), and their close.
void game2d_open_game_over(int kind);
void game2d_close_game_over();
// The pause menu: its map page in the story (mode 0), the battle's page in
// modes 1 and 2. False when it did not start.
bool game2d_open_smenu(int menuMode);
// -1 no pause page current, 0 still open, then the page's answer: 1 closed,
// 2 end of day, 3 give up, 4 the third row, 5 quit. An answer is given once:
// the menu returns to the scene below as it is read.
int game2d_check_smenu();
