#include <cstdio>
#include <cstdlib>

#include "QSystem/QUtility/QUTException.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneArg.h"
#include "Screen/SceneBase.h"
#include "System.h"
#include "dr/Lib2D.h"
#include "dr/ObjKantei.h"
#include "dr/ScreenSound.h"
#include "dr/newScreen.h"
#include "hooks/game.h"
#include "hooks/game2d.h"
#include "hooks/sound.h"
#include "newScreen/Facade.h"
#include "wn/Banners.h"
#include "wn/PayDept.h"

namespace newScreen {

Facade* facade = nullptr;

namespace {

const char* const kNewGame2DMgrSource = "newGame2DMgr";

// The pause pages and the answers their finish states give.
bool isPausePage(int sceneType) {
    using namespace dr::newScreen;
    return (sceneType >= kSMenuPause && sceneType <= kSMenuMap) || sceneType == kSMenuPauseVS ||
           sceneType == kSMenuCont;
}

} // namespace

int Facade::sMenuAnswer(int finishState) {
    switch (finishState) {
    case 1: return 0;
    case 2:
    case 5: return 1;
    case 3: return 2;
    case 4: return 3;
    case 6: return 4;
    case 7: return 5;
    default: QUTException::panic(kNewGame2DMgrSource, __LINE__, "SMENU FinishStateError %d \n", finishState);
    }
}

Facade* Facade::create() {
    if (facade) QUTException::panic(kNewGame2DMgrSource, __LINE__, "Z2Assert");
    // The screens' message panes take their renderer from the 2D library.
    dr::Lib2D::createInstance();
    facade = new Facade();
    return facade;
}

Facade::Facade() : mgr(new Mgr()) { mgr->createSceneHeap(); }

Facade::~Facade() {
    if (facade == this) facade = nullptr;
}

void Facade::update() {
    mgr->update();
    if (mgr->getCurrentSceneType() == wn::Screen::ScenePayDept::kSceneType) payDeptShown = true;
    logCurrentScene();
}

// A test run reads which screen the player sees from this log, as the
// scenes' stand-ins draw only their names.
void Facade::logCurrentScene() {
    static const bool on = std::getenv("BRIMWATER_LOG_SCENES") != nullptr;
    if (!on) return;
    const int current = mgr->getCurrentSceneType();
    if (current == loggedScene) return;
    loggedScene = current;
    std::printf("[Screen] scene %d is current\n", current);
}

bool Facade::isCurrent(int sceneType) const { return mgr->getCurrentSceneType() == sceneType; }

// The manager copies the member, so the caller may reuse its record at once.
bool Facade::open(int sceneType, ::Screen::SwitchTiming timing, const dr::Screen::DispMemberBase* member) {
    auto* asked = const_cast<dr::Screen::DispMemberBase*>(member);
    if (!mgr->setScene(::Screen::SetSceneArg(sceneType, timing, ::Screen::Backup::Keep, asked))) return false;
    return mgr->startScene(nullptr);
}

bool Facade::openWithMember(int sceneType, const dr::Screen::DispMemberBase& member) {
    return open(sceneType, ::Screen::SwitchTiming::AfterEnd, &member);
}

dr::Screen::DispMemberBase* Facade::memberWhileCurrent(int sceneType, std::uint32_t owner, std::uint64_t member) const {
    return isCurrent(sceneType) ? currentMember(owner, member) : nullptr;
}

bool Facade::openZukan(int sceneType, const dr::Screen::DispMemberBase& member) {
    return open(sceneType, ::Screen::SwitchTiming::AfterEnd, &member);
}

void Facade::resetHurryUpJingle() { dr::newScreen::hurryUpJinglePlayed = false; }

bool Facade::setDispMember(const dr::Screen::DispMemberBase& member) { return mgr && mgr->setDispMember(member); }

void Facade::clearBackColor() {
    ::Screen::SceneBase* scene = mgr->getCurrentScene();
    if (!scene) QUTException::panic(kNewGame2DMgrSource, __LINE__, "Z2Assert");
    scene->setColorBG(0, 0, 0, 0);
}

// The appraisal's message is drawn by its object in its last step; until the
// appraisal screen comes its stand-in has no message of its own.
// The appraisal's description window, drawn by the game over its 3D view.
int Facade::drawKantei(Graphics& gfx) {
    if (!isCurrent(dr::newScreen::kKantei)) return 0;
    ::Screen::SceneBase* scene = mgr->getCurrentScene();
    if (auto* kantei = dynamic_cast<dr::newScreen::ObjKantei*>(scene ? scene->findObj("kantei screen") : nullptr))
        kantei->drawMessage(gfx);
    return 1;
}

namespace {

// What the HUDs take from the play data when they open.
template <typename Hud>
void fillFromPlayData(Hud& hud, bool caveMoney) {
    GamePlayMoney play;
    if (!game_play_money(&play)) return;
    if (play.presidentFace) hud.presidentFace = 1;
    hud.counts.money = caveMoney ? play.caveMoney : play.money;
}

constexpr int kReadyGo = 20001;
constexpr int kFinalFloor = 20002;
constexpr int kWinLose = 20008;
constexpr int kWinLoseReason = 20009;
// The battle HUD's results; 3 for no battle HUD or one past its end.
constexpr int kNoVsResult = 3;
constexpr int kNotCurrent = -1;

} // namespace

bool Facade::openUnder(int hudType, const dr::Screen::DispMemberBase& hud, int noticeType,
                       const dr::Screen::DispMemberBase& notice) {
    mgr->setScene(::Screen::SetSceneArg(hudType, ::Screen::SwitchTiming::AfterEnd, ::Screen::Backup::Keep,
                                        const_cast<dr::Screen::DispMemberBase*>(&hud)));
    return open(noticeType, ::Screen::SwitchTiming::AfterEnd, &notice);
}

int Facade::openGround(const dr::Screen::DispMemberGround& member) {
    dr::Screen::DispMemberGround ground = member;
    fillFromPlayData(ground, false);
    open(dr::newScreen::kGround, ::Screen::SwitchTiming::AfterEnd, &ground);
    return 0;
}

bool Facade::isGroundOpen() const { return isCurrent(dr::newScreen::kGround) && !mgr->isCurrentSceneLoading(); }

bool Facade::isHudChanging(int hudType) const { return isCurrent(hudType) && mgr->isCurrentSceneLoading(); }

const dr::Screen::DispMemberGround* Facade::getGroundMember() const {
    return static_cast<const dr::Screen::DispMemberGround*>(
        currentMember(dr::Screen::kDrmOwner, dr::Screen::DispMemberGround::kMember));
}

// Any other mode asks for nothing.
int Facade::openCave(const dr::Screen::DispMemberCave& member, int mode) {
    dr::Screen::DispMemberCave cave = member;
    fillFromPlayData(cave, true);
    if (mode == kCaveAlone) {
        open(dr::newScreen::kCave, ::Screen::SwitchTiming::AfterEnd, &cave);
    } else if (mode & kFinalFloorBit) {
        wn::Screen::DispFinalFloor notice;
        openUnder(dr::newScreen::kCave, cave, kFinalFloor, notice);
    }
    return 0;
}

bool Facade::isCaveOpen() const { return isCurrent(dr::newScreen::kCave) && !mgr->isCurrentSceneLoading(); }

int Facade::openVs(const dr::Screen::DispMemberVs& member, int mode) {
    if (mode == 0) {
        open(dr::newScreen::kVs, ::Screen::SwitchTiming::AfterEnd, &member);
    } else if (mode & kReadyGoBit) {
        wn::Screen::DispReadyGo notice;
        notice.twoPlayers = 1;
        openUnder(dr::newScreen::kVs, member, kReadyGo, notice);
    }
    return 1;
}

int Facade::getVsResult() {
    auto* vs =
        static_cast<dr::Screen::DispMemberVs*>(currentMember(dr::Screen::kDrmOwner, dr::Screen::DispMemberVs::kMember));
    return vs && vs->result < kNoVsResult ? vs->result : kNoVsResult;
}

// Mode 0 starts the HUD with its argument; bit 0 puts the ready / go notice
// over it (bit 1 with it: the notice leads to the last-floor one), bit 1
// alone the last-floor notice.
template <typename StartArg, typename Member>
int Facade::openChallenge(int hudType, const Member& member, int mode, bool twoPlayers) {
    if (mode == 0) {
        if (!mgr->setScene(::Screen::SetSceneArg(hudType, ::Screen::SwitchTiming::AfterEnd, ::Screen::Backup::Keep,
                                                 const_cast<Member*>(&member))))
            return 0;
        const StartArg start;
        return mgr->startScene(&start);
    }
    if (mode & kReadyGoBit) {
        wn::Screen::DispReadyGo notice;
        notice.twoPlayers = twoPlayers;
        notice.toFinalFloor = (mode & kFinalFloorBit) ? 1 : 0;
        notice.challenge = 1;
        return openUnder(hudType, member, kReadyGo, notice);
    }
    wn::Screen::DispFinalFloor notice;
    notice.twoPlayers = twoPlayers;
    return openUnder(hudType, member, kFinalFloor, notice);
}

int Facade::openChallenge2P(const dr::Screen::DispMemberChallenge2P& member, int mode) {
    return openChallenge<dr::newScreen::SArgChallenge2P>(dr::newScreen::kChallenge2P, member, mode, true);
}

int Facade::openChallenge1P(const dr::Screen::DispMemberChallenge1P& member, int mode) {
    return openChallenge<dr::newScreen::SArgChallenge1P>(dr::newScreen::kChallenge1P, member, mode, false);
}

dr::Screen::DispMemberBase* Facade::resultMember(std::uint32_t owner, std::uint64_t member, int line) const {
    dr::Screen::DispMemberBase* current = mgr->getDispMember();
    if (!current || !current->isID(owner, member)) QUTException::panic(kNewGame2DMgrSource, line, "disp member err");
    return current;
}

int Facade::getReadyGoResult() {
    if (!isCurrent(kReadyGo)) return kNotCurrent;
    return resultMemberOf<wn::Screen::DispReadyGo>(__LINE__)->result;
}

void Facade::openWinLose(const wn::Screen::DispWinLose& member) {
    open(kWinLose, ::Screen::SwitchTiming::AfterEnd, &member);
}
void Facade::openWinLoseKind4() { openWinLose(wn::Screen::DispWinLose(4, 1)); }
void Facade::openWinLoseKind5() { openWinLose(wn::Screen::DispWinLose(5, 1)); }

int Facade::getWinLoseResult() {
    if (!isCurrent(kWinLose)) return kNotCurrent;
    return resultMemberOf<wn::Screen::DispWinLose>(__LINE__)->result;
}

bool Facade::openWinLoseReason(const wn::Screen::DispWinLoseReason& member) {
    return open(kWinLoseReason, ::Screen::SwitchTiming::AfterEnd, &member);
}

// The reason screen answers once both players' parts are over.
int Facade::getWinLoseReasonResult() {
    if (!isCurrent(kWinLoseReason) || mgr->isCurrentSceneLoading()) return 0;
    auto* reasons = dynamic_cast<wn::Screen::SceneWinLoseReason*>(mgr->getCurrentScene());
    return reasons && reasons->isDone() ? 1 : 0;
}

namespace {
// The last-floor banner's object, asserted while its scene is current.
wn::Screen::ObjFinalFloor* finalFloorBanner(::Screen::SceneBase* scene, int line) {
    auto* banner = dynamic_cast<wn::Screen::ObjFinalFloor*>(scene ? scene->findObj("ObjFinalFloor") : nullptr);
    if (!banner) QUTException::panic(kNewGame2DMgrSource, line, "Z2Assert");
    return banner;
}
} // namespace

// A cutscene starts and ends over the last-floor banner.
void Facade::stopFinalFloorJingle() {
    if (!isCurrent(kFinalFloor) || mgr->isCurrentSceneLoading()) return;
    finalFloorBanner(mgr->getCurrentScene(), __LINE__)->pauseSound();
}

void Facade::restartFinalFloorJingle() {
    if (!isCurrent(kFinalFloor) || mgr->isCurrentSceneLoading()) return;
    finalFloorBanner(mgr->getCurrentScene(), __LINE__)->resumeSound();
}

namespace {
// The game-over scenes by kind; the scene of kind 4 reports the first.
constexpr int kGameOverScenes[] = {10031, 10032, 10033, 10034, 10035};
constexpr int kGameOver = 10031;
bool isCaptainDown(int sceneType) { return sceneType >= 10032 && sceneType <= 10034; }
} // namespace

void Facade::openGameOver(int kind) {
    if (kind < 0 || kind > 4) return;
    open(kGameOverScenes[kind]);
}

// The captain-down notices return to the scene they interrupted; the plain
// game over (and the one of kind 4, which reports it) ends.
void Facade::closeGameOver() {
    const int current = mgr->getCurrentSceneType();
    if (current == kGameOver) {
        mgr->endScene(nullptr);
    } else if (isCaptainDown(current)) {
        if (mgr->setBackupScene())
            mgr->startScene(nullptr);
        else
            mgr->endScene(nullptr);
    }
}

namespace {
// The cave pause page shows the debt window while the money is below it.
constexpr int kDebtLine = 10000;
bool isPlayHud(int sceneType) {
    using namespace dr::newScreen;
    return sceneType == kGround || sceneType == kCave || sceneType == kVs || sceneType == kChallenge2P ||
           sceneType == kChallenge1P;
}
} // namespace

int Facade::sMenuPage(int menuMode) {
    switch (menuMode) {
    case 0: return dr::newScreen::kSMenuMap;
    case 1:
    case 2: return dr::newScreen::kSMenuPauseVS;
    default: QUTException::panic(kNewGame2DMgrSource, __LINE__, "SMENU MODE ERR!");
    }
}

// A closed page goes back to the scene it interrupted, which it may only do
// to the scenes its row accepts. Over another (the course name or floor
// title while no cutscene has held it) the page would stay up after its
// answer, its dark fill over play, so it does not open there.
bool Facade::pageMayReturn(int page) const {
    const int current = mgr->getCurrentSceneType();
    if (current == 0) return true;
    const dr::newScreen::SceneRow* row = dr::newScreen::findSceneRow(page);
    return !row || row->accepts.allows(current);
}

// The menu's opening sound plays once the page may open.
int Facade::openSMenu(const dr::Screen::DispMemberSMenuAll& member) {
    const int page = sMenuPage(member.menuMode);
    if (!pageMayReturn(page)) return 0;
    dr::Screen::DispMemberSMenuAll menu = member;
    menu.pauseDoukutu.money = menu.pause.money;
    menu.pauseDoukutu.debtOpen = menu.pauseDoukutu.money < kDebtLine ? 1 : 0;
    menu.map.inCave = mgr->inCave;
    dr::Screen::se6147();
    zs_scene_pause_on();
    sMenuAnswered = false;
    // A refused menu would leave the play's music dipped with nothing to
    // answer and let it go.
    const int opened = open(page, ::Screen::SwitchTiming::AfterEnd, &menu);
    if (!opened) zs_scene_pause_off();
    return opened;
}

int Facade::openSMenuIfAllowed(const dr::Screen::DispMemberSMenuAll& member) {
    if (mgr->isSceneChangePending() || !isPlayHud(mgr->getCurrentSceneType()) || !game_captain_controlled()) return 0;
    dr::Screen::DispMemberSMenuAll menu = member;
    menu.map.fromHUD = 1;
    return openSMenu(menu);
}

// A page's answer is read once. A finished page that hands over to the next
// page of the ring answers that the menu is still open. A page that has
// already asked to go back to the scene it interrupted is answered as it
// is; otherwise, as the answer is read, the menu goes back there. A menu
// opened over no scene stays on its closed page, which answers no more.
int Facade::checkSMenu() {
    if (!isPausePage(mgr->getCurrentSceneType()) || sMenuAnswered) return kNoSMenu;
    if (!mgr->isCurrentSceneFinished()) return kSMenuOpen;
    const int answer = sMenuAnswer(mgr->getFinishState());
    if (answer == kSMenuOpen) return kSMenuOpen;
    sMenuAnswered = true;
    zs_scene_pause_off();
    if (!mgr->isSceneChangePending() && mgr->setBackupScene()) mgr->startScene(nullptr);
    return answer;
}

} // namespace newScreen

using newScreen::facade;

void game2d_create() {
    if (!facade) newScreen::Facade::create();
}
void game2d_set_game_pad(QUTGamePad* pad) {
    if (facade) facade->setGamePad(pad);
}
void game2d_update() {
    if (facade) facade->update();
}
void game2d_draw_screen(Graphics& gfx) {
    if (facade) facade->drawScreen(gfx);
}

bool game2d_reset() { return !facade || facade->mgr->reset(); }
int game2d_current_scene() { return facade ? facade->mgr->getCurrentSceneType() : 0; }
void game2d_open_ground(const dr::Screen::DispMemberGround& member) {
    if (facade) facade->openGround(member);
}
void game2d_open_cave(const dr::Screen::DispMemberCave& member, int mode) {
    if (facade) facade->openCave(member, mode);
}
int game2d_open_vs(const dr::Screen::DispMemberVs& member, int mode) {
    return facade ? facade->openVs(member, mode) : 0;
}
bool game2d_open_challenge_1p(const dr::Screen::DispMemberChallenge1P& member, int mode) {
    return facade && facade->openChallenge1P(member, mode);
}
bool game2d_open_challenge_2p(const dr::Screen::DispMemberChallenge2P& member, int mode) {
    return facade && facade->openChallenge2P(member, mode);
}
bool game2d_set_disp_member(const dr::Screen::DispMemberBase& member) {
    return facade && facade->setDispMember(member);
}
bool game2d_is_hud_changing(int hudType) { return facade && facade->isHudChanging(hudType); }
bool game2d_get_ground_member(dr::Screen::DispMemberGround& out) {
    const dr::Screen::DispMemberGround* kept = facade ? facade->getGroundMember() : nullptr;
    if (!kept) return false;
    out = *kept;
    return true;
}
int game2d_get_vs_result() { return facade ? facade->getVsResult() : 3; }
int game2d_get_ready_go_result() { return facade ? facade->getReadyGoResult() : -1; }
void game2d_open_win_lose(const wn::Screen::DispWinLose& member) {
    if (facade) facade->openWinLose(member);
}
int game2d_get_win_lose_result() { return facade ? facade->getWinLoseResult() : -1; }
bool game2d_open_win_lose_reason(const wn::Screen::DispWinLoseReason& member) {
    return facade && facade->openWinLoseReason(member);
}
int game2d_get_win_lose_reason_result() { return facade ? facade->getWinLoseReasonResult() : 0; }
void game2d_stop_final_floor_jingle() {
    if (facade) facade->stopFinalFloorJingle();
}
void game2d_restart_final_floor_jingle() {
    if (facade) facade->restartFinalFloorJingle();
}
void game2d_clear_back_color() {
    if (facade) facade->clearBackColor();
}
int game2d_draw_kantei(Graphics& gfx) { return facade ? facade->drawKantei(gfx) : 0; }
void game2d_reset_hurry_up_jingle() { newScreen::Facade::resetHurryUpJingle(); }
void game2d_set_in_cave(bool inCave) {
    if (facade && facade->mgr) facade->mgr->inCave = inCave ? 1 : 0;
}
void game2d_open_game_over(int kind) {
    if (facade) facade->openGameOver(kind);
}
void game2d_close_game_over() {
    if (facade) facade->closeGameOver();
}
bool game2d_open_smenu(const dr::Screen::DispMemberSMenuAll& member) { return facade && facade->openSMenu(member); }
bool game2d_open_smenu_if_allowed(const dr::Screen::DispMemberSMenuAll& member) {
    return facade && facade->openSMenuIfAllowed(member);
}
int game2d_check_smenu() { return facade ? facade->checkSMenu() : newScreen::Facade::kNoSMenu; }

bool game2d_exists() { return facade != nullptr; }
bool game2d_open_ana_demo(const dr::Screen::DispMemberAnaDemo& member) { return facade && facade->openAnaDemo(member); }
bool game2d_open_kanketu_menu(const dr::Screen::DispMemberKanketuMenu& member) {
    return facade && facade->openKanketuMenu(member);
}
bool game2d_open_kanketu_menu_challenge(const dr::Screen::DispMemberKanketuMenu& member) {
    return facade && facade->openKanketuMenuChallenge(member);
}
bool game2d_open_cave_more_menu(const dr::Screen::DispMemberCaveMore& member) {
    return facade && facade->openCaveMoreMenu(member);
}
int game2d_check_ana_demo() { return facade ? facade->checkAnaDemo() : -2; }
int game2d_check_kanketu_menu() { return facade ? facade->checkKanketuMenu() : -2; }
int game2d_check_cave_more_menu() { return facade ? facade->checkCaveMoreMenu() : -2; }
bool game2d_open_contena(const dr::Screen::DispMemberContena& member) { return facade && facade->openContena(member); }
bool game2d_open_zukan(int sceneType, const dr::Screen::DispMemberBase& member) {
    return facade && facade->openZukan(sceneType, member);
}
int game2d_check_contena() { return facade ? facade->checkContena() : -1; }
int game2d_get_contena_count() { return facade ? facade->getContenaCount() : 0; }
bool game2d_open_ufo_menu(const dr::Screen::DispMemberUfoGroup& member) {
    return facade && facade->openUfoMenu(member);
}
int game2d_check_ufo_menu() { return facade ? facade->checkUfoMenu() : 0; }
void game2d_get_ufo_menu_counts(int& countA, int& countB) {
    countA = countB = 0;
    if (facade) facade->getUfoMenuCounts(countA, countB);
}
void game2d_open_kantei(const dr::Screen::DispMemberKantei& member) {
    if (facade) facade->openKantei(member);
}
void game2d_close_kantei() {
    if (facade) facade->closeKantei();
}
bool game2d_is_kantei_not_finished() { return !facade || facade->isKanteiNotFinished(); }
void game2d_open_special_item(const dr::Screen::DispMemberSpecialItem& member) {
    if (facade) facade->openSpecialItem(member);
}
void game2d_close_special_item() {
    if (facade) facade->closeSpecialItem();
}
void game2d_open_save(const dr::Screen::DispMemberSave& member) {
    if (facade) facade->openSave(member);
}
bool game2d_is_save_finished() { return facade && facade->isSaveFinished(); }
bool game2d_open_world_map_info_win0(const dr::Screen::DispMemberWorldMapInfoWin0& member) {
    return facade && facade->openWorldMapInfoWin0(member) != 0;
}
int game2d_check_world_map_info_win0() { return facade ? facade->checkWorldMapInfoWin0() : 2; }
void game2d_open_pay_dept(const wn::Screen::DispPayDept& member) {
    if (facade) facade->openPayDept(member);
}
bool game2d_is_pay_dept_finished() { return facade && facade->isPayDeptFinished(); }
void game2d_open_floor(const dr::Screen::DispMemberFloor& member) {
    if (facade) facade->openFloor(member);
}
void game2d_set_floor_ready() {
    if (facade) facade->setFloorReady();
}
void game2d_hold_floor() {
    if (facade) facade->startFloorHold();
}
void game2d_lift_floor_black() {
    if (facade) facade->liftFloorBlack();
}
void game2d_close_floor() {
    if (facade) facade->closeFloor();
}
void game2d_open_course_name(const dr::Screen::DispMemberCourseName& member) {
    if (facade) facade->openCourseName(member);
}
void game2d_hold_course_name() {
    if (!facade) return;
    facade->startCourseNameHold();
    facade->liftCourseNameBlack();
}
void game2d_close_course_name() {
    if (facade) facade->closeCourseName();
}
