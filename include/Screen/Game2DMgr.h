// The 2D scene manager as the captain's Onion menu state and the story
// section ask it: the Onion and ship menus' records, the story's HUD records,
// questions, pause menu, payment and save screens, their opening and their
// answers. The frame, the draw, the controller, the reset, the HUDs, the
// game-over notices and the pause menu go on to the game's 2D facade (include/hooks/game2d.h), whose
// scenes run in play; the other screens are not wired to it yet: the
// manager opens them unless told to refuse, keeps the last record of each
// kind, and answers what it was told to (the front end and tests set the
// answers). Where the facade has no answer of its own (no pause page is
// up), the pause menu answers what it was told to as well.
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

// One captain's panel of the HUD.
struct DispMemberNavi {
    int squad = 0;
    int sprays[2] = {}; // kind 1, then kind 0
    float life = 0.0f;  // of the full life
    int heldIcon = 0;   // colour x 3 + head + 1, 0 none
    bool active = false;
};

// The treasure gauge as the HUD shows it.
struct DispMemberGauge {
    int kind = 0;
    float distance = 900.0f;
    bool hidden = false;
    bool secondMarker = false;
};

struct DispMemberGround {
    DispMemberGauge gauge;
    bool detector = false;
    bool pastFirstDay = false;
    int mapZibbis = 0;
    int allZibbis = 0;
    int day = 0;
    float sunRatio = 0.0f;
    int money = 0;
    bool markerA = false;
    bool markerB = false;
    bool debtPaid = false;
    DispMemberNavi navi[2];
    // What the main play state puts into a freshly opened HUD.
    float fades[2][2] = {{0.9f, 0.9f}, {0.8f, 0.8f}};
    float dayEndCount = 1.0f;
    uint8_t flags = 1;
};

struct DispMemberCave {
    DispMemberGauge gauge;
    int floor = 0;
    bool lastFloor = false;
    int mapZibbis = 0;
    int allZibbis = 0;
    int day = 0;
    float sunRatio = 0.0f;
    int money = 0;
    bool flag30 = false;
    bool flag29 = false;
    bool debtPaid = false;
    bool detectorMarker = false;
    bool detectorShown = false;
    DispMemberNavi navi[2];
};

// The pause menu's pages, as far as the game fills them.
struct DispMemberSMenuAll {
    int captain = 0;
    bool firstDay = false;
    int equipment = 0; // 0 none, 1 item 8, 2 item 9, 3 both
    int inOnions[5] = {};
    int squad[5] = {};
    int unsquadded = 0;
    int owed = 0;
    bool inCave = false;
    bool onSurface = true;
    bool onionFound[5] = {};
    uint32_t caveId = 0;
    int course = 0;
    int sprays[2] = {};
    int sprayBerries[2] = {};
    bool items[12] = {};
    int debt = 0;
    int paid = 0;
    int haul = 0;
    bool zibbisOut = false;
    bool flag30 = false;
    bool flag29 = false;
    // 0 the story's menu (its map page), 1 the battle's.
    std::int32_t menuMode = 0;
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
    void drawKantei(Graphics&) {}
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
    // With a facade (include/hooks/game2d.h) its scenes answer the menus,
    // questions, zoom screens, save and payment; the records are kept all
    // the same.
    bool openContena(const dr::Screen::DispMemberContena& record) {
        onion = record;
        if (game2d_exists()) return game2d_open_contena(record);
        return open();
    }
    bool openUfoMenu(const dr::Screen::DispMemberUfoGroup& record) {
        ship = record;
        if (game2d_exists()) return game2d_open_ufo_menu(record);
        return open();
    }
    int checkContena() const { return game2d_exists() ? game2d_check_contena() : result; }
    int getContenaCount() const { return game2d_exists() ? game2d_get_contena_count() : moved[0]; }
    int checkUfoMenu() const { return game2d_exists() ? game2d_check_ufo_menu() : result; }
    void getUfoMenuCounts(int& colour4, int& colour3) const {
        if (game2d_exists()) return game2d_get_ufo_menu_counts(colour4, colour3);
        colour4 = moved[0];
        colour3 = moved[1];
    }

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

    void openGround(const dr::Screen::DispMemberGround& record) {
        ground = record;
        currentScene = kGroundScene;
        ++groundOpens;
        game2d_open_hud(false);
    }
    void setDispMember(const dr::Screen::DispMemberGround& record) {
        ground = record;
        ++groundRecords;
    }
    void setDispMember(const dr::Screen::DispMemberCave& record) {
        cave = record;
        ++caveRecords;
    }
    bool isGroundHudChanging() const { return currentScene == kGroundScene && hudChanging; }
    bool isCaveHudChanging() const { return currentScene == kCaveScene && hudChanging; }
    // The cave-entry question only over the surface HUD, the leave-cave
    // question over the cave HUD (its challenge kind over a challenge HUD),
    // the go-deeper question over either.
    bool openAnaDemo(const dr::Screen::DispMemberAnaDemo& record) {
        anaDemo = record;
        if (game2d_exists()) return game2d_open_ana_demo(record);
        return currentScene == kGroundScene && open();
    }
    bool openCaveMoreMenu(const dr::Screen::DispMemberCaveMore& record) {
        caveMore = record;
        if (game2d_exists()) return game2d_open_cave_more_menu(record);
        return (currentScene == kCaveScene || isChallengeHud()) && open();
    }
    bool openKanketuMenu(const dr::Screen::DispMemberKanketuMenu& record) {
        kanketu = record;
        if (game2d_exists()) return game2d_open_kanketu_menu(record);
        return currentScene == kCaveScene && open();
    }
    bool openKanketuMenuChallenge(const dr::Screen::DispMemberKanketuMenu& record) {
        kanketu = record;
        if (game2d_exists()) return game2d_open_kanketu_menu_challenge(record);
        return isChallengeHud() && open();
    }
    int checkAnaDemo() const { return game2d_exists() ? game2d_check_ana_demo() : caveInAnswer; }
    int checkCaveMoreMenu() const { return game2d_exists() ? game2d_check_cave_more_menu() : caveMoreAnswer; }
    int checkKanketuMenu() const { return game2d_exists() ? game2d_check_kanketu_menu() : kanketuAnswer; }
    bool openSMenu(const dr::Screen::DispMemberSMenuAll& record) {
        sMenu = record;
        return open() && game2d_open_smenu(record.menuMode);
    }
    int checkSMenu() const {
        const int answer = game2d_check_smenu();
        return answer != kNoSMenu ? answer : sMenuAnswer;
    }
    // Whether the pause menu's scene confirms a quit.
    bool sMenuConfirmsQuit = true;
    void openPayDept(const wn::Screen::DispPayDept& record) {
        payKind = record.kind;
        payPercent = record.percent;
        ++payOpens;
        game2d_open_pay_dept(record);
    }
    bool isPayDeptFinished() const { return game2d_exists() ? game2d_is_pay_dept_finished() : payFinished; }
    void openSave(const dr::Screen::DispMemberSave& record) {
        ++saveOpens;
        game2d_open_save(record);
    }
    bool isSaveFinished() const { return game2d_exists() ? game2d_is_save_finished() : saveFinished; }
    void openGameOver(int screen) {
        gameOver = screen;
        game2d_open_game_over(screen);
    }
    void closeGameOver() {
        gameOver = -1;
        game2d_close_game_over();
    }
    // A cutscene's start marks the course name's two hide flags; the end of
    // the course-in cutscene that plays another closes it. Counted.
    void setMovieHudFlags() {
        ++movieHudFlags;
        game2d_hold_course_name();
    }
    void endMovieHud() {
        ++movieHudEnds;
        game2d_close_course_name();
    }

    int currentScene = 0;
    bool hudChanging = false;
    int caveInAnswer = kUndecided;
    int caveMoreAnswer = kUndecided;
    int kanketuAnswer = kUndecided;
    int sMenuAnswer = kNoSMenu;
    bool payFinished = false;
    bool saveFinished = false;
    int payKind = -1;
    int payPercent = 0;
    int payOpens = 0;
    int saveOpens = 0;
    int gameOver = -1;
    int movieHudFlags = 0;
    int movieHudEnds = 0;
    int groundOpens = 0;
    int groundRecords = 0;
    int caveRecords = 0;
    dr::Screen::DispMemberGround ground;
    dr::Screen::DispMemberCave cave;
    dr::Screen::DispMemberAnaDemo anaDemo;
    dr::Screen::DispMemberCaveMore caveMore;
    dr::Screen::DispMemberKanketuMenu kanketu;
    dr::Screen::DispMemberSMenuAll sMenu;

    // ---- the story flow's screens: front end, load titles, results, world
    // map, ending. Opens are counted; every answer is what the test set.
    // The file-select flow: 0 running, 1 new game, 2 a save loaded, 3 back.
    int fileSelectResult = 0;
    int fileSelectStarts = 0;
    // The PC overlays before it: each shows while its flag is set, then
    // answers its result (1 go on).
    bool controllersShowing = false;
    int controllersResult = 1;
    int controllersOpens = 0;
    bool captainsShowing = false;
    int captainsResult = 1;
    int captainsOpens = 0;
    bool speedrunShowing = false;
    int speedrunResult = 1;
    bool speedrunChallengeCategory = false;
    int speedrunOpens = 0;
    bool expeditionLostShowing = false;
    // The load state's titles (-1 none shown), which the facade shows.
    void openFloor(const dr::Screen::DispMemberFloor& record) {
        floorTitle = record.floor;
        floorTitleCave = record.caveId;
        game2d_open_floor(record);
    }
    void setFloorReady() {
        ++titleMayClose;
        game2d_set_floor_ready();
    }
    void openCourseName(const dr::Screen::DispMemberCourseName& record) {
        courseTitle = record.course;
        game2d_open_course_name(record);
    }
    int floorTitle = -1;
    uint32_t floorTitleCave = 0;
    int courseTitle = -1;
    int titleMayClose = 0;
    // The day-end result: 0 open, 1 the cutscene goes on, 2 quit.
    int dayEndResultOpens = 0;
    int dayEndMail = -1;
    int dayEndMoney = 0;
    int dayEndAnswer = 0;
    // The cave result: refuses to open when told; 1 once it finished.
    bool caveResultRefuses = false;
    int caveResultOpens = 0;
    int caveResultRows = 0;
    bool caveResultComplete = false;
    int caveResultDone = 0;
    // The cave HUD and the captain-down screens.
    int caveHudOpens = 0;
    bool caveHudLastFloor = false;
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
    // The ending's final result (closed once the test says) and message
    // (0 open, 1 go on playing, 2 quit).
    int finalResultOpens = 0;
    bool finalResultComplete = false;
    bool finalResultClosed = false;
    int finalMessageOpens = 0;
    int finalMessageAnswer = 0;

    Controller* gamePad = nullptr;
    bool refuses = false; // another screen is open, or the day clock refuses
    int opened = 0;
    int result = kOpen;
    int moved[2] = {0, 0};
    dr::Screen::DispMemberContena onion;
    dr::Screen::DispMemberUfoGroup ship;

    // The treasure zoom's screens (scenes 10018 and 10019): the record is
    // kept (the screen's done flag is the record's), an open answers false
    // while another screen refuses; the appraisal is pending until its
    // record is done.
    static constexpr int kKanteiScene = 10018;
    static constexpr int kSpecialItemScene = 10019;
    // While one of them is open it is the current scene; its close puts the
    // scene before it back.
    // With a facade the appraisal opens or stops the program.
    bool openKantei(dr::Screen::DispMemberKantei& record) {
        kantei = &record;
        if (game2d_exists()) {
            game2d_open_kantei(record);
            return true;
        }
        return openZoomScene(kKanteiScene);
    }
    bool openSpecialItem(dr::Screen::DispMemberSpecialItem& record) {
        specialItem = &record;
        if (game2d_exists()) {
            game2d_open_special_item(record);
            return true;
        }
        return openZoomScene(kSpecialItemScene);
    }
    void closeKantei() {
        game2d_close_kantei();
        if (currentScene != kKanteiScene) return;
        kantei = nullptr;
        closeZoomScene();
    }
    void closeSpecialItem() {
        game2d_close_special_item();
        if (currentScene != kSpecialItemScene) return;
        specialItem = nullptr;
        closeZoomScene();
    }
    // False only once an open appraisal's record is done.
    bool isKanteiNotFinished() const {
        if (game2d_exists()) return game2d_is_kantei_not_finished();
        return !kantei || !kantei->finished;
    }
    int sceneBeforeZoom = 0;
    int zoomScreensClosed = 0;
    dr::Screen::DispMemberKantei* kantei = nullptr;
    dr::Screen::DispMemberSpecialItem* specialItem = nullptr;

private:
    bool isChallengeHud() const { return currentScene == kChallenge1PScene || currentScene == kChallenge2PScene; }
    bool open() {
        if (refuses) return false;
        ++opened;
        return true;
    }
    bool openZoomScene(int scene) {
        if (!open()) return false;
        if (currentScene != kKanteiScene && currentScene != kSpecialItemScene) sceneBeforeZoom = currentScene;
        currentScene = scene;
        return true;
    }
    void closeZoomScene() {
        currentScene = sceneBeforeZoom;
        ++zoomScreensClosed;
    }
};

// The section's manager; null outside a section.
inline Game2DMgr* game2DMgr = nullptr;

inline void Game2DMgr::setGamePad(Controller* pad) {
    gamePad = pad;
    game2d_set_game_pad(pad);
}

} // namespace Screen
