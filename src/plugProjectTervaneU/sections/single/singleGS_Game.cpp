// The main play state: a day on the surface, from its first cutscene to the
// day end, the payment screen, the ending or the cave.
#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/CameraMgr.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemCave.h"
#include "Game/Items/ItemDownFloor.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Sections/SingleGameSection.h"
#include "Game/TimeMgr.h"
#include "Game/ZibSceneMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "ZSM/Director.h"
#include "Game/Map/MapMgr.h"
#include "Game/PlayData/gameStages.h"
#include "Game/hooks/modes.h"
#include "ID32.h"
#include "QSystem/QUtility/QUTException.h"
#include "Radar.h"
#include "Screen/Game2DMgr.h"
#include "FrameLoopServices.h"
#include "hooks/game2d.h"
#include "hooks/modes.h"
#include "hooks/sound.h"
#include "singleGameStory.h"
#include "src/plugProjectTervaneU/creatures/enemyWalk.h"

#include <cstdio>

namespace Game::SingleGame {

namespace {

constexpr const char* kSingleGS_GameSourceFile = "plugProjectTervaneU/singleGS_Game";
// The count sizes the movie table and bounds its index. The visit flags run from 31 to 34 for
// courses 0 to 3; a fifth course would land on flag 35, which event timer 4 sets for its own
// cutscene.
constexpr int kCourseCount = 4;
constexpr int kFirstVisitFlag = 31; // + the course index
// Shares its number with the visit flag of course 0, so a new game's opening scene also counts as
// the first visit there: the next ordinary start on course 0 plays "s00_coursein".
constexpr int kNewGameFlag = 31;
constexpr int kTutorialJoinFlag = 48;
constexpr int kJoinGuideZibbis = 14;
constexpr float kJoinGuideSeconds = 180.0f;
constexpr int kRedOnyon = 1;
constexpr int kLastRepayLevel = PlayData::kLastRepayLevel;
constexpr float kTreasureSearchRange = 128000.0f;
// Compared with a strict greater-than: ten buried sprouts pass, nine do not.
constexpr int kDirectorSprouts = 9;
// The tutorial's down floor: its kind number as the cutscene asks for it.
constexpr int kJoinGuideFloorKind = 15;
constexpr uint32_t kGeyserCave = makeID32("t_01");
// Added along the world's x axis, whichever way the cave faces.
constexpr float kWarpOffset = 40.0f;
constexpr float kWarpScatter = 50.0f;
// The speedrun's ending categories.
constexpr int kAnyEnding = -1;
constexpr int kDebtEnding = 0;
constexpr int kEveryTreasureEnding = 1;

// Indexed by the course index, so the order has to follow the courses. Entry 0 is the same scene
// beginDay plays for a new game, and it doubles as the fallback for an index past the table.
const char* const kFirstVisitMovies[kCourseCount] = {"x01_gamestart", "x01_coursein_forest", "x01_coursein_fernholme",
                                                     "x01_coursein_last"};

ZSGame::ZibScene& gameScene() {
    ZSGame::ZibScene& scene = ZSGame::currentSceneOrStop();
    if (scene.isDemo) QUTException::panic(kSingleGS_GameSourceFile, __LINE__, "Z2Assert");
    return scene;
}

// Without a game system this answers false, so callers still test gameSystem themselves before
// they use it.
bool holdsClock() { return gameSystem && (gameSystem->mFlags & GAMESYS_HOLD_CLOCK); }

// An empty treasure list counts as not collected; the length test keeps a missing list from
// sending the story to its full-collection ending.
bool everyTreasureCollected() {
    const PelletFirstMemory* first = playData().mFirstMemory.get();
    return first && first->mTreasure.length() > 0 && first->mTreasure.allNonZero();
}

// The captains' lives at a day's start: each captain not down starts full.
void restoreLives() {
    PlayData& data = playData();
    for (int i = 0; i < 2; ++i) {
        // Bit i of the mask stands for captain i. With a mask of 1, captain 0 is skipped and
        // captain 1 gets full life, both in the play data and on his Navi if there is one.
        if (data.mKestorDown & (1 << i)) continue;
        data.mKestorDownPos[i] = fullLife();
        if (Navi* navi = naviByIndex(i)) navi->health = fullLife();
    }
}

void startDayClock() {
    if (!gameSystem || !gameSystem->mTimeMgr) return;
    gameSystem->mTimeMgr->mFlags &= ~TimeMgr::kFlagStopped;
}

// The timer of the tutorial join guide plays at the tutorial's down floor.
// Down floors have kinds 0-2 only, so that floor is never there: the first
// time this is asked, one line says so and the timer goes, rather than the
// game stopping.
struct JoinGuideState {
    // Outlives the state, so the line is printed once however many days run the timer; only
    // resetJoinGuideForTest sets it back.
    bool reported = false;
};
JoinGuideState joinGuide;

ItemDownFloor::Item* joinGuideFloor() {
    ItemDownFloor::Mgr* mgr = ItemDownFloor::mgr;
    if (!mgr) return nullptr;
    for (void* c = mgr->getStart(); c != mgr->getEnd(); c = mgr->getNext(c)) {
        auto* floor = static_cast<ItemDownFloor::Item*>(mgr->getObject(c));
        if (floor->kind == kJoinGuideFloorKind) return floor;
    }
    return nullptr;
}

// The new game's opening scene holds every enemy and every Zibbi of the
// course.
void everyoneIntoCutscene() {
    walkEnemies(-1, [](Creature* enemy) {
        enemy->startMovie(false);
        return true;
    });
    if (!zibbiMgr) return;
    for (void* c = zibbiMgr->getStart(); c != zibbiMgr->getEnd(); c = zibbiMgr->getNext(c))
        zibbiMgr->get(c)->startMovie(false);
}

// Back on the surface after a cave, every booted onion stands landed with its
// spot lit.
void landBootedOnions() {
    if (!ItemOnyon::mgr) return;
    // Stops short of the pod's kind, so the ship is not touched here. A colour may be booted in
    // the play data and still have no Onyon object on this course, hence the null test.
    for (int colour = 0; colour < Onyon::kKindPod; ++colour) {
        Onyon* onion = ItemOnyon::mgr->getOnyon(colour);
        if (onion && playData().hasBootContainer(colour)) onion->setSpotState(Onyon::SpotOn);
    }
}

// The in-and-out scenes show the ship, and the red one the red Onion too,
// letting Zibbis in and out: they play their parts in the scene until its
// end gives every Onion back to play.
enum class RedOnyonInScene { No, Yes };
void inOutActorsIntoCutscene(RedOnyonInScene red) {
    if (!ItemOnyon::mgr) return;
    if (Onyon* ship = ItemOnyon::mgr->ship) ship->startMovie(false);
    if (red == RedOnyonInScene::No) return;
    if (Onyon* onion = ItemOnyon::mgr->getOnyon(kRedOnyon)) onion->startMovie(false);
}

// The tutorial's first sprout; the tutorial always has one.
BaseItem* firstSprout() {
    ItemZibbihead::Mgr* mgr = ItemZibbihead::mgr;
    // Panics on an empty manager instead of returning null, because the first event timer uses the
    // sprout's position and facing without a check.
    if (!mgr || mgr->getStart() == mgr->getEnd()) QUTException::panic(kSingleGS_GameSourceFile, __LINE__, "Z2Assert");
    return mgr->getObject(mgr->getStart());
}

// The last live entrance of the geyser cave, else the first live one.
ItemCave::Item* warpCave() {
    if (!ItemCave::mgr) return nullptr;
    ItemCave::Item* first = nullptr;
    ItemCave::Item* geyserCave = nullptr;
    // Dead entrances are skipped, and each geyser match replaces the one before. With live
    // entrances A, B and C where B and C carry the geyser code, C is returned; with no match, A
    // is.
    for (ItemCave::Item* cave : ItemCave::mgr->items) {
        if (!cave || !cave->isAlive()) continue;
        if (!first) first = cave;
        if (cave->caveCode == kGeyserCave) geyserCave = cave;
    }
    return geyserCave ? geyserCave : first;
}

// The captain beside the cave, his Zibbis scattered round him.
void warpToCave() {
    ItemCave::Item* cave = warpCave();
    Navi* navi = liveNavi();
    if (!cave || !navi) return;
    Vector3f at = cave->getPosition();
    at.x += kWarpOffset;
    // The height is looked up after the shift in x, so the captain stands on the ground at his own
    // spot and not at the entrance's height. Without a map the entrance's height stays.
    at.y = mapMgr ? mapMgr->getMinY(at) : at.y;
    navi->setPosition(at, false);
    if (zibbiMgr) zibbiMgr->moveAllZibbis(at, kWarpScatter, nullptr);
}

} // namespace

void resetJoinGuideForTest() { joinGuide = JoinGuideState(); }

// ---- the day's start ----

void GameState::init(SingleGameSection* section, StateArg* arg) {
    DeathMgr::resetRunningCount();
    game2d_reset_hurry_up_jingle();
    if (gameSystem) gameSystem->mFlags |= GAMESYS_ACTIVE_PLAY;
    mRepayOpen = mSaveQuestionOpen = mNeedSupply = false;
    playData().setCurrentCourse(section->courseIndex());
    // An open-all run before the story (a challenge, the developer boot)
    // set the field-Zibbi flag for the stages it opened: the story's days
    // grow no Zibbis from ordinary generators.
    playData().mFieldZibbiFlag = 0;
    restoreLives();
    // The argument is required, and it is read as a GameArg without a type check: whoever enters
    // this state must pass exactly that type.
    if (!arg) QUTException::panic(kSingleGS_GameSourceFile, __LINE__, "Z2Assert");
    // Type 0 is an ordinary start on a course, 5 a new game, and 2 goes straight on to the day
    // end; 1, 3 and 4 come back from a cave. Anything higher panics below.
    const uint16_t type = static_cast<GameArg*>(arg)->type;
    // The cameras start the day behind their captains.
    if (cameraMgr) cameraMgr->resetCameras();
    if (gameSystem) gameSystem->mIsInCave = false;
    game2d_set_in_cave(false);
    section->mCurrentFloor = 0;
    section->mIsLeaving = false;
    // Only bit 0 decides: captain 1 leads when captain 0 is down, otherwise captain 0 does, also
    // when captain 1 is the one down.
    section->changeNavi(playData().mKestorDown & 1 ? 1 : 0);
    section->startAmbientEffect();
    section->createFallZibbets();
    if (type > 5) QUTException::panic(kSingleGS_GameSourceFile, __LINE__, "illegal state GameState::init\n");
    // The shared setup above has run by now, but no cutscene is played, the clock is not started
    // and the supply is not checked. Returning at once keeps the rest of init from working on a
    // state already left.
    if (type == 2) {
        toDayEnd(section, 2);
        return;
    }
    beginDay(section, type);
    if (type != 3) checkSupply();
    resetDayFlags(section);
}

void GameState::beginDay(SingleGameSection* section, uint16_t type) {
    const int course = section->courseIndex();
    switch (type) {
    case 0:
        // Example: course 2 uses flag 33. Its first start sets the flag and plays
        // "x01_coursein_fernholme"; later ones play "s00_coursein".
        if (storyFlag(kFirstVisitFlag + course)) {
            playCourseMovie(section, "s00_coursein", true);
        } else {
            setStoryFlag(kFirstVisitFlag + course);
            playCourseMovie(section, kFirstVisitMovies[course < kCourseCount ? course : 0], true);
        }
        startDayClock();
        break;
    case 5:
        setStoryFlag(kNewGameFlag);
        // The actors are put into their movie state before the scene itself is asked for.
        everyoneIntoCutscene();
        playCourseMovie(section, "x01_gamestart", true);
        startDayClock();
        break;
    // Types 1, 3 and 4 arrive here, since init has already dealt with 2 and refused anything above
    // 5.
    default: // back from a cave
        playCourseMovie(section, "s0E_return_cave", true);
        landBootedOnions();
        // Only type 1 takes the time of day from the cave save; types 3 and 4 go on with the time
        // the manager holds.
        if (type == 1 && gameSystem && gameSystem->mTimeMgr)
            gameSystem->mTimeMgr->setTime(playData().mCaveSaveData.mTime);
        if (type == 3) mNeedSupply = false;
        startDayClock();
        break;
    }
}

// The first colour whose onion is found and that has no Zibbi anywhere needs
// the supply cutscene.
void GameState::checkSupply() {
    for (int colour = 0; colour < Onyon::kKindPod; ++colour) {
        if (!playData().hasContainer(colour) || GameStat::getAllZibbis(colour) > 0) continue;
        // One colour is enough, so the search ends here. The flag also holds back checkExtinction
        // for as long as it stays set.
        mNeedSupply = true;
        return;
    }
}

void GameState::resetDayFlags(SingleGameSection* section) {
    mStopped = false;
    if (gameSystem) gameSystem->mFlags &= ~GAMESYS_MUSIC_STARTED;
    section->clearCaveMenus();
    section->mGaugeHidden = false;
    Vector3f found;
    float distance = 0.0f;
    // Measured from the map's origin, not from a captain. The position and distance found are
    // thrown away; only whether something was found matters, and having no radar counts as no
    // treasure left.
    section->mNoTreasureLeft =
        !Radar::mgr || Radar::mgr->calcNearestTreasure(Vector3f(0.0f, 0.0f, 0.0f), kTreasureSearchRange, found,
                                                       distance) != Radar::Mgr::kFound;
    if (Radar::mgr && Radar::mgr->getNumZudarur() == 0) gameScene().clearTreasureFlag();
}

void GameState::playCourseMovie(SingleGameSection*, const char* name, bool withStart) {
    playStoryMovieAt(name, withStart, liveNavi());
}

void GameState::toDayEnd(SingleGameSection* section, uint16_t cause) {
    // The argument lives on this stack frame, so it must be read before transit returns. Cause 2
    // comes from init's type 2; the clock, the pause menu and the debug request pass 0.
    DayEndArg arg(cause);
    transit(section, SGS_DayEnd, &arg);
}

// ---- the frame ----

// The speedrun's debug requests; false when the day ended on one.
bool GameState::takeSpeedrunRequests(SingleGameSection* section) {
    // Finishing the run and warping let the frame go on; only the day-end request below stops it.
    if (speedrun_debug_finish_requested()) speedrun_finish(kAnyEnding, Play::day());
    if (speedrun_debug_to_cave_requested()) warpToCave();
    rnd_debug_keys(0);
    if (!speedrun_debug_day_end_requested()) return true;
    clearPlayFlag();
    toDayEnd(section, 0);
    return false;
}

void GameState::exec(SingleGameSection* section) {
    if (mStopped) return;
    if (!mSaveQuestionOpen) {
        update(section);
        return;
    }
    if (Screen::game2DMgr) Screen::game2DMgr->update();
    if (Screen::game2DMgr && Screen::game2DMgr->isSaveFinished()) {
        LoadArg arg;
        transit(section, SGS_Load, &arg);
    }
}

void GameState::update(SingleGameSection* section) {
    section->BaseGameSection::doUpdate();
    // The section's update can itself change the state. From then on this state has been left, and
    // running on would open menus or end the day on behalf of another one.
    if (section->mCurrentState != this) return;
    sectionFrameLoopServices().playStateDrivers();
    if (!takeSpeedrunRequests(section)) return;
    section->updateGroundHud();

    // Starts with the fifteenth Zibbi on the map, as the test is strictly more than 14. The story
    // flag is set together with the timer, so it starts once per story; after 180 seconds the
    // timer arrives in onEventTimer as type 7.
    if (GameStat::getMapZibbis(-1) > kJoinGuideZibbis && !moviePlays() && !storyFlag(kTutorialJoinFlag) &&
        playData().hasBootContainer(kRedOnyon)) {
        setStoryFlag(kTutorialJoinFlag);
        section->enableTimer(kJoinGuideSeconds, 7);
    }
    // Waits for a running movie to end. The condition is asked again every frame, so a payment
    // that falls due during a cutscene is not lost.
    if (!moviePlays() && !mRepayOpen && isRepayPending()) startRepay(section);

    // While the payment screen is up, the menus, the day end, the extinction check and the music
    // director all wait.
    if (!mRepayOpen) {
        if (section->mMenuFlags && !section->checkCaveMenus()) return;
        if (!runPauseMenu(section)) return;
        const bool dayOver = gameSystem && gameSystem->mTimeMgr && gameSystem->mTimeMgr->isDayOver();
        // A day that runs out during a pause, a held clock or an open cave menu does not end yet;
        // the test is repeated each frame and passes once those are gone.
        if (gameSystem && !gameSystem->isPaused() && !holdsClock() && dayOver && section->mMenuFlags == 0 &&
            (gameSystem->mFlags & GAMESYS_ACTIVE_PLAY)) {
            clearPlayFlag();
            toDayEnd(section, 0);
            return;
        }
        if (checkExtinction(section)) return;
        if (ZSGame::ZibScene* scene = ZSGame::ZibSceneMgr::getCurrentScene()) {
            // Either side is enough: ten or more buried sprouts, or no death counted since init
            // reset the running count.
            const bool lively = GameStat::mBuriedSprouts.total() > kDirectorSprouts || DeathMgr::getRunningCount() == 0;
            ZSM::switchZibbiNumberDirector(*scene, lively);
        }
    }
    // Runs outside the block above, so the payment screen is still polled while it holds
    // everything else. Results 0 and 1 need no action.
    const int repay = checkRepay(section);
    if (repay >= 2) finishRepay(section, repay);
}

// False when the state must stop this frame.
bool GameState::runPauseMenu(SingleGameSection* section) {
    Screen::Game2DMgr* screens = Screen::game2DMgr;
    if (!screens) return true;
    screens->setGamePad(section->getActingController());
    // 0 leaves the menu alone this frame, 1 is a cancel, 2 ends the day and 3 quits to the file
    // select. Only an answer not listed here goes on to the code that may open the menu.
    switch (screens->checkSMenu()) {
    case 0: return true;
    case 1: closePause("sm-canc"); return true;
    case 2:
        clearPlayFlag();
        closePause("sm-ugot");
        toDayEnd(section, 0);
        return false;
    case 3:
        if (!screens->sMenuConfirmsQuit) QUTException::panic(kSingleGS_GameSourceFile, __LINE__, "Z2Assert");
        // The captains' down state is wiped in the play data and in the manager alike, so the two
        // agree when the story starts again from the file select.
        playData().mKestorDown = 0;
        if (naviMgr) {
            naviMgr->downCount = 0;
            naviMgr->downIndices[0] = naviMgr->downIndices[1] = -1;
        }
        clearPlayFlag();
        closePause("sm-zenk");
        // The heap is cleared before the change of state, while this state is still the current
        // one.
        if (section->mFloatHeap) section->clearHeap();
        transit(section, SGS_File, nullptr);
        return false;
    case 4: QUTException::panic(kSingleGS_GameSourceFile, __LINE__, "smenu_escape\n");
    default: break;
    }
    if (holdsClock() || moviePlays() || !gameSystem || gameSystem->isFullyPaused()) return true;
    if (!section->updateActingPlayer()) return true;
    dr::Screen::DispMemberSMenuAll record;
    section->fillPauseMenu(record);
    // The game is paused only if the screen did open; otherwise it would stand still with no menu
    // to close.
    if (screens->openSMenu(record)) openPause("open-sm");
    return true;
}

// Every owned Zibbi gone once the red onion is up: the extinction cutscene.
bool GameState::checkExtinction(SingleGameSection*) {
    // A colour awaiting its supply scene can leave the counts looking extinct, so the check stands
    // back.
    if (mNeedSupply || moviePlays()) return false;
    // Equal counts mean that no owned Zibbi is left. With 12 in all and 12 generated the scene
    // plays; with 13 and 12 one owned Zibbi remains and play goes on.
    if (GameStat::getAllZibbis(-1) != GameStat::getGeneratedZibbis(-1)) return false;
    if (!playData().hasBootContainer(kRedOnyon)) return false;
    clearPlayFlag();
    playStoryMovieAt("s05_zibbetzero", true, liveNavi());
    return true;
}

void GameState::cleanup(SingleGameSection* section) {
    if (gameSystem) gameSystem->mFlags &= ~GAMESYS_MUSIC_STARTED;
    setMenuPause(false, "gamestate::cleanup");
    if (section->mFloatHeap) {
        if (ZSGame::ZibScene* scene = ZSGame::ZibSceneMgr::getCurrentScene()) scene->resetSeqState();
    }
    section->setZoomTarget(nullptr);
}

void GameState::draw(SingleGameSection* section, Graphics& g) {
    if (mStopped) return;
    // Mirrors exec: with the question open, only the 2D layer is updated and drawn.
    if (mSaveQuestionOpen) {
        section->draw2D(g);
        return;
    }
    section->BaseGameSection::doDraw(g);
}

// ---- the payment screen ----

int GameState::repayLevel() { return playData().getRepayLevel(); }

bool GameState::isRepayPending() {
    if (mRepayOpen) return false;
    return playData().isRepayEventPending() || everyTreasureCollected();
}

void GameState::startRepay(SingleGameSection*) {
    mRepayOpen = true;
    openPause("start-repay");
    const int level = repayLevel();
    const bool everyTreasure = everyTreasureCollected();
    // A partial payment shows the percentage for the current level. The last level or a full
    // collection shows 100 percent instead, with kind 1 or 2, and ends active play because the
    // ending follows.
    if (!everyTreasure && level < kLastRepayLevel) {
        if (Screen::game2DMgr)
            Screen::game2DMgr->openPayDept(wn::Screen::DispPayDept(0, PlayData::repayThresholdPercent(level)));
    } else {
        if (Screen::game2DMgr) Screen::game2DMgr->openPayDept(wn::Screen::DispPayDept(everyTreasure ? 2 : 1, 100));
        clearPlayFlag();
    }
    zs_scene_pause_on();
}

// Returns 0 with no screen open, 1 while it is still showing, 2 after a partial payment, 3 once
// the debt is paid and 4 when every treasure is collected. The open flag is cleared on the way
// out, so a result from 2 up is handed over once.
int GameState::checkRepay(SingleGameSection*) {
    if (!mRepayOpen) return 0;
    if (!Screen::game2DMgr || !Screen::game2DMgr->isPayDeptFinished()) return 1;
    setMenuPause(false, "check-repay");
    mRepayOpen = false;
    // Asked before the debt, so a player who has met both goals gets the full-collection ending.
    if (everyTreasureCollected()) return 4;
    return repayLevel() >= kLastRepayLevel ? 3 : 2;
}

void GameState::finishRepay(SingleGameSection* section, int result) {
    if (result == 2) {
        // Marked before play resumes, since isRepayPending is asked again on the next frame.
        playData().markRepayLevels();
        zs_scene_pause_off();
        setSoftPause(false, "repay-done");
        return;
    }
    if (result == 3) playData().markRepayLevels();
    playData().upgradeShipOnceRepaid();
    // The generators are saved under the course just played, before the day moves on. The day
    // given to speedrun_finish is read after that step.
    if (section->mCurrentCourse) section->saveGeneratorCache(section->mCurrentCourse);
    section->advanceDay();
    speedrun_finish(result == 4 ? kEveryTreasureEnding : kDebtEnding, Play::day());
    setSoftPause(false, "repay-done");
    // The ending's numbers are not the speedrun's: a full collection is 2 here but category 1
    // there, while the paid debt is 0 in both.
    EndingArg arg(result == 4 ? 2 : 0);
    transit(section, SGS_Ending, &arg);
}

// ---- music and the ship's colour cutscenes ----

// After the first day the day's own music plays; the first day's comes
// with its cutscenes, and only the creatures' and the place's sounds start.
void GameState::startDayBgm(SingleGameSection* section) {
    // Days count from 0, so day 0 is the first one.
    if (Play::day() > 0) {
        section->startMainBgm();
        return;
    }
    if (gameSystem) gameSystem->mFlags |= GAMESYS_MUSIC_STARTED;
    ZSGame::ZibScene& scene = ZSGame::currentSceneOrStop();
    ++scene.firstDayStarts;
    scene.startFirstDaySounds();
}

// At most one scene per call, in the order black, white, red; the result tells whether one
// started. With colours 3 and 4 both in stock and no flag set, the first call plays the black
// scene and a later one, during active play, the white.
bool GameState::playInOutMovies(SingleGameSection* section) {
    const ZibbiContainer& stock = playData().mZibbiContainer;
    auto has = [&](int colour) { return stock.getColorSum(colour) > 0; };
    const bool inPlay = gameSystem && (gameSystem->mFlags & GAMESYS_ACTIVE_PLAY);
    if (!storyFlag(13) && has(3)) {
        setStoryFlag(13);
        inOutActorsIntoCutscene(RedOnyonInScene::No);
        playCourseMovie(section, "g26_inout_black", true);
        return true;
    }
    // Only the black scene may start outside active play; the other two wait for it.
    if (!inPlay) return false;
    if (!storyFlag(14) && has(4)) {
        setStoryFlag(14);
        playCourseMovie(section, "g29_inout_white", true);
        return true;
    }
    if (storyFlag(15) || !has(1)) return false;
    setStoryFlag(15);
    inOutActorsIntoCutscene(RedOnyonInScene::Yes);
    playCourseMovie(section, "g2C_inout_red", true);
    return true;
}

// ---- the captains down ----

void GameState::onCaptainDown(SingleGameSection*, int index) { playCaptainDownMovie(index); }

// ---- timers ----

void GameState::onEventTimer(SingleGameSection* section, uint32_t type) {
    switch (type) {
    case 1:
        // Once the story flag is set, the timer is merely switched off, without looking for a
        // sprout.
        if (!storyFlag(0)) {
            BaseItem* sprout = firstSprout();
            playStoryMovie("g01_pick_me", false, sprout->getPosition(), sprout->getFaceDir());
            setStoryFlag(0);
        }
        section->disableTimer(1);
        break;
    case 2:
        if (!storyFlag(19)) {
            Navi* navi = naviByIndex(0);
            if (!navi) navi = naviMgr ? naviMgr->getActiveNavi() : nullptr;
            // With no captain to place the camera by, the flag stays unset and the timer stays
            // enabled.
            if (!navi) return;
            playStoryMovieAt("g33_camera_demo", false, navi);
            setStoryFlag(19);
        }
        section->disableTimer(2);
        break;
    case 3:
        // Types 3, 4 and 5 do not test their flags first: each plays its scene whenever its timer
        // fires, then switches that timer off.
        playStoryMovieAt("x04_exp_y", false, liveNavi());
        setStoryFlag(37);
        section->disableTimer(3);
        break;
    case 4:
        setStoryFlag(35);
        playStoryMovieAt("x02_watch_red_zibbet", false, liveNavi());
        section->disableTimer(4);
        break;
    case 5:
        setStoryFlag(46);
        playStoryMovieAt("x15_exp_x", false, liveNavi());
        section->disableTimer(5);
        break;
    case 7:
        if (ItemDownFloor::Item* floor = joinGuideFloor()) {
            playStoryMovie("x17_join_guide", false, floor->getPosition(), floor->getFaceDir());
        } else if (!joinGuide.reported) {
            joinGuide.reported = true;
            std::printf("no down floor 20\n");
        }
        section->disableTimer(7);
        break;
    default: break;
    }
}

} // namespace Game::SingleGame
