// What the title section and the game sections ask of the game's 2D facade
// (src/plugProjectWendrickU): its creation, frame and draw, the controller
// its scenes read, its reset, and the scenes the game core opens and polls
// through include/Screen/Game2DMgr.h.
#pragma once

class Graphics;
class QKRArchive;
class QUTGamePad;

namespace dr::Screen {
class DispMemberBase;
class DispMemberGround;
class DispMemberCave;
class DispMemberVs;
class DispMemberChallenge1P;
class DispMemberChallenge2P;
class DispMemberSMenuAll;
class DispMemberAnaDemo;
class DispMemberKanketuMenu;
class DispMemberCaveMore;
class DispMemberContena;
class DispMemberUfoGroup;
class DispMemberKantei;
class DispMemberSpecialItem;
class DispMemberSave;
class DispMemberFinalMessage;
class DispMemberWorldMapInfoWin0;
class DispMemberFloor;
class DispMemberCourseName;
class DispMemberFinalMessage;
} // namespace dr::Screen
namespace wn::Screen {
class DispPayDept;
class DispWinLose;
class DispWinLoseReason;
class DispCaveResult;
class DispDayEndResult;
class DispFinalResult;
struct FinalResultImageSet;
} // namespace wn::Screen
namespace Game::WorldMap {
class Base;
}

// Makes the facade with its scene manager in the current heap (the section's);
// it goes with that heap.
void game2d_create();
void game2d_set_game_pad(QUTGamePad* pad);
void game2d_update();
void game2d_draw_screen(Graphics& gfx);
// The high-score scene over the challenge records (textures from `archive`);
// nothing without a facade.
void game2d_open_high_score(QKRArchive* archive);
// True once, when the high-score scene has finished.
bool game2d_is_high_score_done();
// False when the reset fails.
bool game2d_reset();
// The scene the facade shows now (0 none, or no facade).
int game2d_current_scene();
// The surface HUD; the cave HUD alone (mode 0) or under the last-floor
// notice (mode 2).
void game2d_open_ground(const dr::Screen::DispMemberGround& member);
void game2d_open_cave(const dr::Screen::DispMemberCave& member, int mode);
// The battle HUD and the challenge HUDs, alone (mode 0) or under the ready /
// go notice (bit 0) or, for a challenge, the last-floor notice (bit 1).
int game2d_open_vs(const dr::Screen::DispMemberVs& member, int mode);
bool game2d_open_challenge_1p(const dr::Screen::DispMemberChallenge1P& member, int mode);
bool game2d_open_challenge_2p(const dr::Screen::DispMemberChallenge2P& member, int mode);
// A fresh member for the current scene (the HUDs' numbers of a frame); false
// when there is no facade or the scene takes another member.
bool game2d_set_disp_member(const dr::Screen::DispMemberBase& member);
// Whether the HUD scene (10000 surface, 10001 cave) is current but not yet
// running.
bool game2d_is_hud_changing(int hudType);
// Copies the surface HUD's member as its scene keeps it; false (and `out`
// untouched) while the surface HUD is not current.
bool game2d_get_ground_member(dr::Screen::DispMemberGround& out);
// The battle HUD's state (3 without it), the ready / go notice's result (-1
// without it), the win/lose screen and its result (-1 without it), the
// reason screen (false when it did not open) and its answer (0 until
// given).
int game2d_get_vs_result();
int game2d_get_ready_go_result();
void game2d_open_win_lose(const wn::Screen::DispWinLose& member);
int game2d_get_win_lose_result();
bool game2d_open_win_lose_reason(const wn::Screen::DispWinLoseReason& member);
int game2d_get_win_lose_reason_result();
// The last-floor notice's jingle around a cutscene.
void game2d_stop_final_floor_jingle();
void game2d_restart_final_floor_jingle();
// The current scene draws over no fill.
void game2d_clear_back_color();
// The appraisal's message; 1 while the appraisal is current.
int game2d_draw_kantei(Graphics& gfx);
// The hurry-up jingle may play again (the story's main state starts).
void game2d_reset_hurry_up_jingle();
// The scene manager's in-cave flag, which the pause menu's map page and
// ring and the appraisal read: set as cave play begins, cleared as the
// surface's day does.
void game2d_set_in_cave(bool inCave);
// The game-over notices by kind (0 game over, 1 and 2 a captain down, 3 the
// president down, 4 every creature lost), and their close.
void game2d_open_game_over(int kind);
void game2d_close_game_over();
// The pause menu: its map page in the story (`menuMode` 0), the battle's page
// in modes 1 and 2. False when it did not start; the allowed form also when
// a change is pending, no play HUD is current or no captain is controlled.
bool game2d_open_smenu(const dr::Screen::DispMemberSMenuAll& member);
bool game2d_open_smenu_if_allowed(const dr::Screen::DispMemberSMenuAll& member);
// -1 no pause page current, 0 still open, then the page's answer: 1 closed,
// 2 end of day, 3 give up, 4 the third row, 5 quit. An answer is given once:
// the menu returns to the scene below as it is read.
int game2d_check_smenu();

// Whether a facade exists (the game section or the title made one): then it
// answers the calls below; without one the game core's own records answer.
bool game2d_exists();
// The three questions (false when refused) and their answers: -2 no member,
// -1 another scene's, 0 open, 1 yes, 2 no.
bool game2d_open_ana_demo(const dr::Screen::DispMemberAnaDemo& member);
bool game2d_open_kanketu_menu(const dr::Screen::DispMemberKanketuMenu& member);
bool game2d_open_kanketu_menu_challenge(const dr::Screen::DispMemberKanketuMenu& member);
bool game2d_open_cave_more_menu(const dr::Screen::DispMemberCaveMore& member);
int game2d_check_ana_demo();
int game2d_check_kanketu_menu();
int game2d_check_cave_more_menu();
// An Onion's container and the ship's menu: 0 open, 1 cancelled,
// 2 confirmed (-1 no container, for the Onion's), and the numbers moved.
bool game2d_open_contena(const dr::Screen::DispMemberContena& member);
// Sets and starts an encyclopedia book's scene (10036, 10037) with its member.
bool game2d_open_zukan(int sceneType, const dr::Screen::DispMemberBase& member);
int game2d_check_contena();
int game2d_get_contena_count();
bool game2d_open_ufo_menu(const dr::Screen::DispMemberUfoGroup& member);
int game2d_check_ufo_menu();
void game2d_get_ufo_menu_counts(int& countA, int& countB);
// The treasure zoom's appraisal and special-item screens.
void game2d_open_kantei(const dr::Screen::DispMemberKantei& member);
void game2d_close_kantei();
bool game2d_is_kantei_not_finished();
void game2d_open_special_item(const dr::Screen::DispMemberSpecialItem& member);
void game2d_close_special_item();
// The save question and the debt-payment notice.
void game2d_open_save(const dr::Screen::DispMemberSave& member);
// The world map's first information window, as the options screen asks
// whether to leave: opened (false when refused), then 0 the first row or B,
// 1 the second row, 2 not the current scene, 3 not finished yet.
bool game2d_open_world_map_info_win0(const dr::Screen::DispMemberWorldMapInfoWin0& member);
int game2d_check_world_map_info_win0();
bool game2d_is_save_finished();
void game2d_open_pay_dept(const wn::Screen::DispPayDept& member);
bool game2d_is_pay_dept_finished();
// The load's banners: the cave floor's title and the course's name, and the
// floor title's ready mark (it may close).
void game2d_open_floor(const dr::Screen::DispMemberFloor& member);
void game2d_set_floor_ready();
// The floor title over play: its hold (it then fades by itself), its lift of
// the black for a cutscene, and its close.
void game2d_hold_floor();
void game2d_lift_floor_black();
void game2d_close_floor();
void game2d_open_course_name(const dr::Screen::DispMemberCourseName& member);
// A cutscene starts over the course name: its hold and its lift of the
// black are marked; the course-in cutscene's end closes it.
void game2d_hold_course_name();
void game2d_close_course_name();
// The story's result screens: the cave result, the day-end result (its
// title, then its pages) and the ending's final result, false when they did
// not open; their states are -1 while not current, else the member's
// `result` (1 closed; the day-end result's mail page: 1 go on, 2 quit).
bool game2d_open_cave_result(const wn::Screen::DispCaveResult& member);
int game2d_get_cave_result_state();
bool game2d_open_day_end_result(const wn::Screen::DispDayEndResult& member);
int game2d_get_day_end_result_state();
bool game2d_open_final_result(const wn::Screen::DispFinalResult& member);
int game2d_get_final_result_state();
// The sixteen statistics' picture panels built into the set from the disc's
// common image archive (a missing archive stops the program).
void game2d_make_final_result_images(wn::Screen::FinalResultImageSet& set);
// The ending's final message and its answer: -10 while not current, 0 open,
// 1 go on playing, 2 quit.
void game2d_open_final_message(const dr::Screen::DispMemberFinalMessage& member);
int game2d_get_final_message_state();

// The world map between days, made in the current heap (the select state's);
// the state owns and deletes it. The fakes make none: the state then keeps
// its own answers.
Game::WorldMap::Base* game2d_make_world_map();
