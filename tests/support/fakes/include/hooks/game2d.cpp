/*
 * Answers the 2D facade's calls from one record. Many open calls copy their display member into
 * it, and the menu checks return whatever the test put there, so opening a menu does not change
 * its answer. Some state links the calls: currentScene decides which questions may open, zoomScene
 * tells which zoom screen a close ends, and later records replace the ground and play HUD members.
 * Menus and questions pass through fakeOpen, which counts those let in. Logged calls go to the
 * screen fake's own record, which the reset registered here doesn't touch.
 */
#include "hooks/game2d.h"

#include "tests/support/fakes/include/hooks/game2d.h"

#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::sysVTU {
namespace {
Game2D g_game2d;
const ResetRegistration g_game2dReset([] { g_game2d = Game2D{}; });
} // namespace
Game2D& game2d() { return g_game2d; }
} // namespace zbtest::fake::sysVTU

using zbtest::fake::sysVTU::game2d;
using zbtest::fake::sysVTU::screen;

namespace {
// The first four are compared with currentScene, or recorded as a play HUD's scene; the last two
// go into zoomScene. The two fields are separate, so opening a zoom screen leaves the HUD scene
// current.
constexpr int kGame2DFakeGroundScene = 10000;
constexpr int kGame2DFakeCaveScene = 10001;
constexpr int kGame2DFakeChallenge2PScene = 10020;
constexpr int kGame2DFakeChallenge1PScene = 10023;
constexpr int kGame2DFakeKanteiScene = 10018;
constexpr int kGame2DFakeSpecialItemScene = 10019;

// The last gate for an opening: it counts as well as answers, so callers must test their scene
// first and call it once per attempt.
bool fakeOpen() {
    if (game2d().refuses) return false;
    ++game2d().opened;
    return true;
}
bool fakeOver(int scene) { return game2d().currentScene == scene; }
bool fakeOverChallengeHud() { return fakeOver(kGame2DFakeChallenge1PScene) || fakeOver(kGame2DFakeChallenge2PScene); }

void fakeCloseZoomScreen(int scene) {
    // A close for a screen that isn't the open one is ignored, so closing twice, or closing the
    // appraisal while the special item is up, adds nothing to the count.
    if (game2d().zoomScene != scene) return;
    game2d().zoomScene = 0;
    ++game2d().zoomScreensClosed;
}

// Leaves currentScene alone: a challenge question opens only after the test itself sets 10020 or
// 10023 there.
void fakePlayHud(int scene, int kind) {
    ++game2d().playHudOpens;
    game2d().playHudScene = scene;
    game2d().playHudKind = kind;
}
// The play HUDs' members are kept as their scenes would copy them.
bool fakePlayHudMember(const dr::Screen::DispMemberBase& member) {
    using namespace dr::Screen;
    // The owner and member ids must match before the downcast, because static_cast checks nothing
    // at run time; a new HUD type needs its own id test here.
    if (member.isID(DispMemberVs::kOwner, DispMemberVs::kMember)) {
        game2d().vsHud = static_cast<const DispMemberVs&>(member);
    } else if (member.isID(DispMemberChallenge1P::kOwner, DispMemberChallenge1P::kMember)) {
        game2d().challengeHud1P = static_cast<const DispMemberChallenge1P&>(member);
    } else if (member.isID(DispMemberChallenge2P::kOwner, DispMemberChallenge2P::kMember)) {
        game2d().challengeHud2P = static_cast<const DispMemberChallenge2P&>(member);
    } else {
        // Leaves an unknown member uncounted, so game2d_set_disp_member can go on to try it as the
        // surface HUD's.
        return false;
    }
    ++game2d().playHudRecords;
    return true;
}
} // namespace

void game2d_create() { screen().log.add("create"); }
void game2d_set_game_pad(QUTGamePad*) { screen().log.add("pad"); }
void game2d_update() {}
void game2d_draw_screen(Graphics&) {}
void game2d_open_high_score(QKRArchive*) { screen().log.add("open_high_score"); }
// Reading the answer uses it up: after the test sets highScoreDone, the first call answers true
// and the next false.
bool game2d_is_high_score_done() {
    const bool done = screen().highScoreDone;
    screen().highScoreDone = false;
    return done;
}
// Only logs and answers; the scene and the records kept here survive it.
bool game2d_reset() {
    screen().log.add("reset");
    return screen().resetOk;
}
int game2d_current_scene() { return game2d().currentScene; }
void game2d_open_ground(const dr::Screen::DispMemberGround& member) {
    game2d().currentScene = kGame2DFakeGroundScene;
    ++game2d().groundOpens;
    game2d().ground = member;
    game2d().groundShown = true;
}
void game2d_open_cave(const dr::Screen::DispMemberCave&, int) { game2d().currentScene = kGame2DFakeCaveScene; }
// The battle HUD is recorded as scene 0, which is also the value returned.
int game2d_open_vs(const dr::Screen::DispMemberVs& member, int kind) {
    fakePlayHud(0, kind);
    game2d().vsHud = member;
    return 0;
}
// Answers false although the opening is recorded, so a test should look at playHudOpens and not at
// the return value. The two-player call does the same.
bool game2d_open_challenge_1p(const dr::Screen::DispMemberChallenge1P& member, int kind) {
    fakePlayHud(kGame2DFakeChallenge1PScene, kind);
    game2d().challengeHud1P = member;
    return false;
}
bool game2d_open_challenge_2p(const dr::Screen::DispMemberChallenge2P& member, int kind) {
    fakePlayHud(kGame2DFakeChallenge2PScene, kind);
    game2d().challengeHud2P = member;
    return false;
}
bool game2d_set_disp_member(const dr::Screen::DispMemberBase& member) {
    // Play HUD members are tried first and counted in playHudRecords; a surface member falls
    // through to groundRecords. Any other member answers false and changes nothing.
    if (fakePlayHudMember(member)) return true;
    if (!member.isID(dr::Screen::kDrmOwner, dr::Screen::DispMemberGround::kMember)) return false;
    game2d().ground = static_cast<const dr::Screen::DispMemberGround&>(member);
    game2d().groundShown = true;
    ++game2d().groundRecords;
    return true;
}
// Type 0 is ruled out first, because changingHud is 0 when nothing changes and would otherwise
// match.
bool game2d_is_hud_changing(int hudType) { return hudType != 0 && game2d().changingHud == hudType; }
// Returns a copy, so the caller's edits reach the HUD only once they are handed back through
// game2d_set_disp_member.
bool game2d_get_ground_member(dr::Screen::DispMemberGround& out) {
    if (!game2d().groundShown) return false;
    out = game2d().ground;
    return true;
}
int game2d_get_vs_result() { return game2d().vsResult; }
int game2d_get_ready_go_result() { return game2d().readyGoResult; }
void game2d_open_win_lose(const wn::Screen::DispWinLose& member) {
    ++game2d().winLoseOpens;
    game2d().winLose = member;
}
int game2d_get_win_lose_result() { return game2d().winLoseResult; }
bool game2d_open_win_lose_reason(const wn::Screen::DispWinLoseReason& member) {
    // Counted and recorded before the refusal is checked, so a refused attempt still raises
    // reasonOpens while opened stays the same.
    ++game2d().reasonOpens;
    game2d().reason = member;
    return fakeOpen();
}
int game2d_get_win_lose_reason_result() { return game2d().reasonResult; }
void game2d_stop_final_floor_jingle() {}
void game2d_restart_final_floor_jingle() {}
void game2d_clear_back_color() {}
int game2d_draw_kantei(Graphics&) { return 0; }
void game2d_reset_hurry_up_jingle() { screen().log.add("hurry_up_reset"); }
void game2d_set_in_cave(bool inCave) {
    screen().log.add("in_cave %d", inCave ? 1 : 0);
    game2d().inCave = inCave;
}
void game2d_open_game_over(int screen) { game2d().gameOver = screen; }
void game2d_close_game_over() { game2d().gameOver = -1; }
bool game2d_open_smenu(const dr::Screen::DispMemberSMenuAll& member) {
    // The record is kept even when the menu is refused, so it shows the last attempt, not
    // necessarily an open menu.
    game2d().sMenu = member;
    return fakeOpen();
}
bool game2d_open_smenu_if_allowed(const dr::Screen::DispMemberSMenuAll& member) { return game2d_open_smenu(member); }
int game2d_check_smenu() { return game2d().sMenuAnswer; }
// No facade: the fake's records answer.
bool game2d_exists() { return false; }
bool game2d_open_ana_demo(const dr::Screen::DispMemberAnaDemo& member) {
    game2d().anaDemo = member;
    // The scene is tested before fakeOpen, and && stops at the first false, so a question asked
    // over the wrong HUD is not counted as opened.
    return fakeOver(kGame2DFakeGroundScene) && fakeOpen();
}
bool game2d_open_kanketu_menu(const dr::Screen::DispMemberKanketuMenu& member) {
    game2d().kanketu = member;
    return fakeOver(kGame2DFakeCaveScene) && fakeOpen();
}
bool game2d_open_kanketu_menu_challenge(const dr::Screen::DispMemberKanketuMenu& member) {
    game2d().kanketu = member;
    return fakeOverChallengeHud() && fakeOpen();
}
bool game2d_open_cave_more_menu(const dr::Screen::DispMemberCaveMore& member) {
    game2d().caveMore = member;
    // Unlike the other cave questions, this one opens over the cave HUD and over either challenge
    // HUD.
    return (fakeOver(kGame2DFakeCaveScene) || fakeOverChallengeHud()) && fakeOpen();
}
int game2d_check_ana_demo() { return game2d().caveInAnswer; }
int game2d_check_kanketu_menu() { return game2d().kanketuAnswer; }
int game2d_check_cave_more_menu() { return game2d().caveMoreAnswer; }
bool game2d_open_contena(const dr::Screen::DispMemberContena& member) {
    game2d().onion = member;
    return fakeOpen();
}
bool game2d_open_zukan(int, const dr::Screen::DispMemberBase&) { return false; }
// The Onion's and the ship's checks read the same result field, and both menus' first count is
// moved[0], so a test scripts one menu at a time.
int game2d_check_contena() { return game2d().result; }
int game2d_get_contena_count() { return game2d().moved[0]; }
bool game2d_open_ufo_menu(const dr::Screen::DispMemberUfoGroup& member) {
    game2d().ship = member;
    return fakeOpen();
}
int game2d_check_ufo_menu() { return game2d().result; }
void game2d_get_ufo_menu_counts(int& countA, int& countB) {
    countA = game2d().moved[0];
    countB = game2d().moved[1];
}
void game2d_open_kantei(const dr::Screen::DispMemberKantei& member) {
    game2d().kantei = member;
    // There is one zoom slot: opening this over a special item replaces it without counting a
    // close.
    game2d().zoomScene = kGame2DFakeKanteiScene;
}
void game2d_close_kantei() { fakeCloseZoomScreen(kGame2DFakeKanteiScene); }
// Pending until the test marks the record it was handed done.
bool game2d_is_kantei_not_finished() {
    // Also pending when no appraisal is open, so asking after game2d_close_kantei answers true
    // even if the record was finished.
    return game2d().zoomScene != kGame2DFakeKanteiScene || !game2d().kantei.finished;
}
void game2d_open_special_item(const dr::Screen::DispMemberSpecialItem& member) {
    game2d().specialItem = member;
    game2d().zoomScene = kGame2DFakeSpecialItemScene;
}
void game2d_close_special_item() { fakeCloseZoomScreen(kGame2DFakeSpecialItemScene); }
void game2d_open_save(const dr::Screen::DispMemberSave&) { ++game2d().saveOpens; }
bool game2d_is_save_finished() { return game2d().saveFinished; }
bool game2d_open_world_map_info_win0(const dr::Screen::DispMemberWorldMapInfoWin0& member) {
    ++game2d().window0Opens;
    // Only the starting row is kept from the record.
    game2d().window0StartRow = member.startRow;
    return true;
}
int game2d_check_world_map_info_win0() { return game2d().window0Check; }
void game2d_open_pay_dept(const wn::Screen::DispPayDept& member) {
    ++game2d().payOpens;
    game2d().payKind = member.kind;
    game2d().payPercent = member.percent;
}
bool game2d_is_pay_dept_finished() { return game2d().payFinished; }
void game2d_open_floor(const dr::Screen::DispMemberFloor& member) {
    game2d().floorTitle = member.floor;
    game2d().floorTitleCave = member.caveId;
}
void game2d_set_floor_ready() { ++game2d().titleMayClose; }
void game2d_hold_floor() { ++game2d().floorHolds; }
void game2d_lift_floor_black() { ++game2d().floorBlackLifts; }
void game2d_close_floor() { ++game2d().floorCloses; }
void game2d_open_course_name(const dr::Screen::DispMemberCourseName& member) { game2d().courseTitle = member.course; }
void game2d_hold_course_name() { ++game2d().movieHudFlags; }
void game2d_close_course_name() { ++game2d().movieHudEnds; }
bool game2d_open_cave_result(const wn::Screen::DispCaveResult& member) {
    // Has its own refusal flag, apart from the one fakeOpen uses; a refused opening leaves the
    // count and the last record as they were.
    if (game2d().caveResultRefuses) return false;
    ++game2d().caveResultOpens;
    game2d().caveResult = member;
    return true;
}
int game2d_get_cave_result_state() { return game2d().caveResultState; }
// Cannot be made to refuse, unlike the cave result, and leaves the state alone: it remains -1
// until the test sets it.
bool game2d_open_day_end_result(const wn::Screen::DispDayEndResult& member) {
    ++game2d().dayEndResultOpens;
    game2d().dayEndResult = member;
    return true;
}
int game2d_get_day_end_result_state() { return game2d().dayEndResultState; }
bool game2d_open_final_result(const wn::Screen::DispFinalResult& member) {
    ++game2d().finalResultOpens;
    game2d().finalResult = member;
    return true;
}
int game2d_get_final_result_state() { return game2d().finalResultState; }
Game::WorldMap::Base* game2d_make_world_map() { return nullptr; }
void game2d_make_final_result_images(wn::Screen::FinalResultImageSet&) { ++game2d().finalResultImageBuilds; }
void game2d_open_final_message(const dr::Screen::DispMemberFinalMessage&) { ++game2d().finalMessageOpens; }
int game2d_get_final_message_state() { return game2d().finalMessageState; }
