// The 2D scene manager as the game core asks it: the captain's Onion and
// ship menus, the story's HUDs, questions, pause menu, payment and save
// screens, the two-player and challenge HUDs and notices, their opening and
// their answers. Every call goes on to the game's 2D facade
// (include/hooks/game2d.h), whose scenes run in play and answer; without a
// facade nothing opens (the game core's tests link the hooks' fake, which
// keeps the records and answers what the test sets). Only the world map's
// answers for a select state without the map's screen (the hooks' fake
// makes none) are kept here, as the tests set them.
#pragma once

#include <cstdint>

#include "Controller.h"
#include "Screen/DispMembers.h"
#include "Screen/Game2DZukan.h"
#include "hooks/game2d.h"

class Controller;
class Graphics;
template <typename T>
struct Rect;
template <typename A>
class IDelegate1;

namespace dr::Screen {

// What the game works out for one captain's panel of a HUD before it goes
// into the HUD's member.
struct DispMemberNavi {
    int squad = 0;
    int sprays[2] = {}; // kind 1, then kind 0
    float life = 0.0f;  // of the full life
    int heldIcon = 0;   // colour x 3 + head + 1, 0 none
    bool active = false;
};

// The treasure gauge as the game works it out for the HUD's sensor.
struct DispMemberGauge {
    int kind = 0;
    float distance = 900.0f;
    bool hidden = false;
    bool secondMarker = false;
};

} // namespace dr::Screen

namespace Screen {

class Game2DMgr : public Game2DZukan { // the encyclopedia screens: Screen/Game2DZukan.h
public:
    // The scenes' frame and draw; the frames are counted.
    void update() {
        ++frames;
        game2d_update();
    }
    void drawScreen(Graphics& gfx) { game2d_draw_screen(gfx); }
    // The appraisal's message over the 2D layer; 1 while the appraisal is
    // the current scene.
    int drawKantei(Graphics& gfx) { return game2d_draw_kantei(gfx); }
    int frames = 0;
    // The scene manager ends every 2D scene; counted.
    void resetSceneMgr() {
        ++sceneResets;
        game2d_reset();
    }
    int sceneResets = 0;

    static constexpr int kNoMenu = -1;
    static constexpr int kOpen = 0;
    static constexpr int kCancelled = 1;
    static constexpr int kConfirmed = 2;

    void setGamePad(Controller* pad);
    // The Onion's and the ship's menus: false when no scene opened; their
    // checks answer kOpen, kCancelled or kConfirmed (kNoMenu while none is
    // up).
    bool openContena(const dr::Screen::DispMemberContena& record) { return game2d_open_contena(record); }
    bool openUfoMenu(const dr::Screen::DispMemberUfoGroup& record) { return game2d_open_ufo_menu(record); }
    int checkContena() const { return game2d_check_contena(); }
    int getContenaCount() const { return game2d_get_contena_count(); }
    int checkUfoMenu() const { return game2d_check_ufo_menu(); }
    void getUfoMenuCounts(int& colour4, int& colour3) const { game2d_get_ufo_menu_counts(colour4, colour3); }

    // Scenes of the story's HUD.
    static constexpr int kGroundScene = 10000;
    static constexpr int kCaveScene = 10001;
    static constexpr int kChallenge2PScene = 10020;
    static constexpr int kChallenge1PScene = 10023;
    // Answers of the questions: -2 no scene, -1 another scene, 0 undecided,
    // 1 yes, 2 no, 3 a second look (the cave questions only).
    static constexpr int kUndecided = 0;
    static constexpr int kYes = 1;
    static constexpr int kNo = 2;
    // Answers of the pause menu: -1 none, 0 undecided, 1 closed, 2 end the
    // day, 3 quit, 4 escape.
    static constexpr int kNoSMenu = -1;

    void openGround(const dr::Screen::DispMemberGround& record) { game2d_open_ground(record); }
    // How the cave HUD opens: alone, or under the last-floor notice.
    enum class CaveHud : int { Alone = 0, UnderFinalFloor = 2 };
    void openCave(const dr::Screen::DispMemberCave& record, CaveHud how) { game2d_open_cave(record, int(how)); }
    // The HUDs' numbers of this frame.
    void setDispMember(const dr::Screen::DispMemberBase& record) { game2d_set_disp_member(record); }
    // The battle and challenge HUDs, opened alone (mode 0) or with the ready
    // / go notice (bit 0) or the last-floor notice (bit 1) over them.
    int openVs(const dr::Screen::DispMemberVs& record, int mode) { return game2d_open_vs(record, mode); }
    bool openChallenge1P(const dr::Screen::DispMemberChallenge1P& record, int mode) {
        return game2d_open_challenge_1p(record, mode);
    }
    bool openChallenge2P(const dr::Screen::DispMemberChallenge2P& record, int mode) {
        return game2d_open_challenge_2p(record, mode);
    }
    // The battle HUD's state: 0 running, 1 decided, 2 its end show is over,
    // 3 no battle HUD.
    int getVsResult() const { return game2d_get_vs_result(); }
    // -1 no ready / go notice, else its result (1 once the "go" came).
    int getReadyGoResult() const { return game2d_get_ready_go_result(); }
    void openWinLose(const wn::Screen::DispWinLose& record) { game2d_open_win_lose(record); }
    // The time-up screens of the battle (kind 4) and the challenge (5).
    void openWinLoseKind4() { game2d_open_win_lose(wn::Screen::DispWinLose(4, 1)); }
    void openWinLoseKind5() { game2d_open_win_lose(wn::Screen::DispWinLose(5, 1)); }
    // -1 no win/lose screen, else its result (3 closed).
    int getWinLoseResult() const { return game2d_get_win_lose_result(); }
    // False when the reason screen did not open.
    bool openWinLoseReason(const wn::Screen::DispWinLoseReason& record) { return game2d_open_win_lose_reason(record); }
    // 0 until the reason screen has answered.
    int getWinLoseReasonResult() const { return game2d_get_win_lose_reason_result(); }
    // A cutscene starts, or has ended, over the last-floor notice: its jingle
    // stops, or starts again.
    void startFinalFloorMovie() { game2d_stop_final_floor_jingle(); }
    void endFinalFloorMovie() { game2d_restart_final_floor_jingle(); }
    // The current scene draws over no fill.
    void clearBackColor() { game2d_clear_back_color(); }
    // The HUD's scene is current but not running yet.
    bool isGroundHudChanging() const { return game2d_is_hud_changing(kGroundScene); }
    bool isCaveHudChanging() const { return game2d_is_hud_changing(kCaveScene); }
    // The surface HUD's member as its scene keeps it up; false (`out`
    // untouched) while the surface HUD is not current.
    bool getGroundMember(dr::Screen::DispMemberGround& out) const { return game2d_get_ground_member(out); }
    // The cave-entry question only over the surface HUD, the leave-cave
    // question over the cave HUD (its challenge kind over a challenge HUD),
    // the go-deeper question over either.
    bool openAnaDemo(const dr::Screen::DispMemberAnaDemo& record) { return game2d_open_ana_demo(record); }
    bool openCaveMoreMenu(const dr::Screen::DispMemberCaveMore& record) { return game2d_open_cave_more_menu(record); }
    bool openKanketuMenu(const dr::Screen::DispMemberKanketuMenu& record) { return game2d_open_kanketu_menu(record); }
    bool openKanketuMenuChallenge(const dr::Screen::DispMemberKanketuMenu& record) {
        return game2d_open_kanketu_menu_challenge(record);
    }
    int checkAnaDemo() const { return game2d_check_ana_demo(); }
    int checkCaveMoreMenu() const { return game2d_check_cave_more_menu(); }
    int checkKanketuMenu() const { return game2d_check_kanketu_menu(); }
    bool openSMenu(const dr::Screen::DispMemberSMenuAll& record) { return game2d_open_smenu(record); }
    // Only over a play HUD with no change pending and a captain under
    // control.
    bool openSMenuIfAllowed(const dr::Screen::DispMemberSMenuAll& record) {
        return game2d_open_smenu_if_allowed(record);
    }
    int checkSMenu() const { return game2d_check_smenu(); }
    // Whether the pause menu's scene confirms a quit.
    bool sMenuConfirmsQuit = true;
    // The debt payment and the save question, answered by their scenes.
    void openPayDept(const wn::Screen::DispPayDept& record) { game2d_open_pay_dept(record); }
    bool isPayDeptFinished() const { return game2d_is_pay_dept_finished(); }
    void openSave(const dr::Screen::DispMemberSave& record) { game2d_open_save(record); }
    bool isSaveFinished() const { return game2d_is_save_finished(); }
    void openGameOver(int screen) { game2d_open_game_over(screen); }
    void closeGameOver() { game2d_close_game_over(); }
    // A cutscene's start marks the course name's two hide flags; the end of
    // the course-in cutscene that plays another closes it.
    void setMovieHudFlags() { game2d_hold_course_name(); }
    void endMovieHud() { game2d_close_course_name(); }

    // ---- the story flow's screens: front end, load titles, results, world
    // map, ending. Opens are counted; every answer is what the test set.
    // The load state's titles, which the facade shows.
    void openFloor(const dr::Screen::DispMemberFloor& record) { game2d_open_floor(record); }
    void setFloorReady() { game2d_set_floor_ready(); }
    void holdFloor() { game2d_hold_floor(); }
    void liftFloorBlack() { game2d_lift_floor_black(); }
    void closeFloor() { game2d_close_floor(); }
    void openCourseName(const dr::Screen::DispMemberCourseName& record) { game2d_open_course_name(record); }
    // The result screens of the story, answered by the facade's scenes: the
    // cave result, the day-end result and the ending's final result (false
    // when they did not open); their states are -1 while not shown, else 1
    // once closed (the day-end result: 0 open, 1 the cutscene goes on,
    // 2 quit). The final message: -10 while not shown, 0 open, 1 go on
    // playing, 2 quit.
    static constexpr int kResultClosed = 1;
    static constexpr int kDayEndQuit = 2;
    static constexpr int kFinalMessageGoOn = 1;
    static constexpr int kFinalMessageQuit = 2;
    bool openCaveResult(const wn::Screen::DispCaveResult& record) { return game2d_open_cave_result(record); }
    int getCaveResultState() const { return game2d_get_cave_result_state(); }
    bool openDayEndResult(const wn::Screen::DispDayEndResult& record) { return game2d_open_day_end_result(record); }
    int getDayEndResultState() const { return game2d_get_day_end_result_state(); }
    bool openFinalResult(const wn::Screen::DispFinalResult& record) { return game2d_open_final_result(record); }
    void makeFinalResultImages(wn::Screen::FinalResultImageSet& set) { game2d_make_final_result_images(set); }
    int getFinalResultState() const { return game2d_get_final_result_state(); }
    void openFinalMessage(const dr::Screen::DispMemberFinalMessage& record) { game2d_open_final_message(record); }
    int getFinalMessageState() const { return game2d_get_final_message_state(); }
    // The world map: started with the course it shows first; each update
    // answers the code and course set (then code 0 again).
    int worldMapStarts = 0;
    int worldMapStartCourse = -1;
    int worldMapDay = 0;
    int worldMapCode = 0;
    int worldMapCourse = -1;
    int worldMapUpdates = 0;
    int updateWorldMap(int& course) {
        ++worldMapUpdates;
        const int code = worldMapCode;
        course = worldMapCourse;
        worldMapCode = 0;
        return code;
    }

    Controller* gamePad = nullptr;

    // The treasure zoom's screens (scenes 10018 and 10019): the facade copies
    // the record, stops the program when the appraisal cannot open, and puts
    // the scene before the screen back at its close.
    static constexpr int kKanteiScene = 10018;
    static constexpr int kSpecialItemScene = 10019;
    void openKantei(const dr::Screen::DispMemberKantei& record) { game2d_open_kantei(record); }
    void openSpecialItem(const dr::Screen::DispMemberSpecialItem& record) { game2d_open_special_item(record); }
    void closeKantei() { game2d_close_kantei(); }
    void closeSpecialItem() { game2d_close_special_item(); }
    // False only once an open appraisal's record is done.
    bool isKanteiNotFinished() const { return game2d_is_kantei_not_finished(); }
};

// The section's manager; null outside a section.
inline Game2DMgr* game2DMgr = nullptr;

inline void Game2DMgr::setGamePad(Controller* pad) {
    gamePad = pad;
    game2d_set_game_pad(pad);
}

} // namespace Screen
