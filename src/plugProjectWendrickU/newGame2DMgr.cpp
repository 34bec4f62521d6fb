#include "QSystem/QUtility/QUTException.h"
#include "Screen/SceneArg.h"
#include "Screen/SceneBase.h"
#include "System.h"
#include "dr/Lib2D.h"
#include "dr/ScreenSound.h"
#include "dr/newScreen.h"
#include "hooks/game2d.h"
#include "newScreen/Facade.h"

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

bool Facade::isCurrent(int sceneType) const { return mgr->getCurrentSceneType() == sceneType; }

// The manager copies the member, so the caller may reuse its record at once.
bool Facade::open(int sceneType, ::Screen::SwitchTiming timing, const dr::Screen::DispMemberBase* member) {
    auto* asked = const_cast<dr::Screen::DispMemberBase*>(member);
    if (!mgr->setScene(::Screen::SetSceneArg(sceneType, timing, ::Screen::Backup::Keep, asked))) return false;
    return mgr->startScene(nullptr);
}

void Facade::resetHurryUpJingle() { dr::newScreen::hurryUpJinglePlayed = false; }

int Facade::openGround() {
    open(dr::newScreen::kGround);
    return 0;
}

bool Facade::isGroundOpen() const { return isCurrent(dr::newScreen::kGround) && !mgr->isCurrentSceneLoading(); }

int Facade::openCave() {
    open(dr::newScreen::kCave);
    return 0;
}

bool Facade::isCaveOpen() const { return isCurrent(dr::newScreen::kCave) && !mgr->isCurrentSceneLoading(); }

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

// The menu's opening sound plays before the mode is looked at.
int Facade::openSMenu(int menuMode) {
    dr::Screen::se6147();
    sMenuAnswered = false;
    switch (menuMode) {
    case 0: return open(dr::newScreen::kSMenuMap);
    case 1:
    case 2: return open(dr::newScreen::kSMenuPauseVS);
    default: QUTException::panic(kNewGame2DMgrSource, __LINE__, "SMENU MODE ERR!");
    }
}

// A page's answer is read once: as it is read, the menu goes back to the
// scene it interrupted, and until that switch is done no page answers; a
// menu opened over no scene stays on its closed page, which answers no more.
int Facade::checkSMenu() {
    if (!isPausePage(mgr->getCurrentSceneType()) || mgr->isSceneChangePending() || sMenuAnswered) return kNoSMenu;
    if (!mgr->isCurrentSceneFinished()) return kSMenuOpen;
    const int answer = sMenuAnswer(mgr->getFinishState());
    sMenuAnswered = true;
    if (mgr->setBackupScene()) mgr->startScene(nullptr);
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

// The high-score scene comes with its screen: until then it finishes as
// soon as it opens.
namespace {
bool gHighScoreOpen = false;
}
void game2d_open_high_score(QKRArchive*) { gHighScoreOpen = true; }
bool game2d_is_high_score_done() {
    const bool done = gHighScoreOpen;
    gHighScoreOpen = false;
    return done;
}

bool game2d_reset() { return !facade || facade->mgr->reset(); }
int game2d_current_scene() { return facade ? facade->mgr->getCurrentSceneType() : 0; }
void game2d_open_hud(bool inCave) {
    if (!facade) return;
    if (inCave)
        facade->openCave();
    else
        facade->openGround();
}
void game2d_reset_hurry_up_jingle() { newScreen::Facade::resetHurryUpJingle(); }
void game2d_open_game_over(int kind) {
    if (facade) facade->openGameOver(kind);
}
void game2d_close_game_over() {
    if (facade) facade->closeGameOver();
}
bool game2d_open_smenu(int menuMode) { return facade && facade->openSMenu(menuMode); }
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
