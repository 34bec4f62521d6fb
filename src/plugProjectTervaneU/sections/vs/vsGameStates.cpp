// The two-player and challenge section's framing states: the stage select,
// the floor load (a battle's floor screen stays at least 15 seconds unless a
// player presses on) and the challenge result, which opens the next stage
// on a first clear.
#include "Game/Sections/VsGameStates.h"

#include <cmath>
#include <cstdio>

#include "Game/PlayData/CommonSaveData.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/PlayData/PlayData.h"
#include "Game/ZibSceneMgr.h"
#include "Game/hooks/modes.h"
#include "Game/hooks/overlays.h"
#include "Game/hooks/plugProjectHalvickU.h"
#include "ID32.h"
#include "ParticleMgr.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "Radar.h"
#include "QSystem/QUtility/QUTException.h"
#include "Screen/Game2DMgr.h"
#include "System.h"
#include "pc_port/bramlow_stubs/os/os_report.h"
#include "pc_port/present/post.h"
#include "ZSM/WorkItem.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace Game::VsGame {

namespace {

// The system sound of a press that skips the floor's title once it has loaded.
constexpr uint32_t kFloorTitleSkipSound = 0x188e;

constexpr const char* kVsGameStatesSource = "plugProjectTervaneU/vsGameStates";

// Panics and never returns, so callers may use the pointer they have just checked on the next
// line.
[[noreturn]] void z2assert(int line) { QUTException::panic(kVsGameStatesSource, line, "Z2Assert"); }

// Null while there is no system object. The select then shows its stages without scores or flags,
// while fillResult, which has to store a clear, stops the program instead.
GamePlayCommonData* records() { return sys ? sys->getCommonSaveData() : nullptr; }

bool twoPlayerMode() { return gameSystem && gameSystem->isTwoPlayer(); }

void setMode(int mode) {
    if (gameSystem) gameSystem->mMode = mode;
}

void floorLoaderDefault(VsGameSection* section) { section->setupFloatMemory(); }

// Only a world that was built is torn down.
void tearDownWorld(VsGameSection* section) {
    if (section->mFloatHeap) section->clearHeap();
}

// The screens and the 2D particles over them move together each frame.
void update2D() {
    if (Screen::game2DMgr) Screen::game2DMgr->update();
    if (particle2dMgr) particle2dMgr->update();
}

// A screen state's 2D scenes end with it or begin afresh.
void reset2DScenes() {
    if (Screen::game2DMgr) Screen::game2DMgr->resetSceneMgr();
}

void kill2DParticles() {
    if (particle2dMgr) particle2dMgr->killAll();
}

// The co-op captains screen's step before the select screen (0 to 3).
int g_captainsStep = 0;

constexpr int kChallengeResultScene = 16;
constexpr int kChallengeSelectScene = 17;
constexpr int kBattleSelectScene = 19;
// The select's member states the section acts on.
constexpr int kSelectLeft = 2;
constexpr int kSelectChosen = 3;
// The result's member state once its scene has closed.
constexpr int kResultClosed = 2;
// The select's opening play type of the two-player modes.
constexpr int kTwoPlayerType = 1;

} // namespace

// Takes the free size of the current heap for a new one and makes that current, so that close can
// drop everything put in it at once. A second open before a close does nothing, and so does one
// with no current heap. If the heap can't be made, the old one simply stays current.
void ScreenHeap::open() {
    QKRHeap* parent = QKRHeap::getCurrentHeap();
    if (heap || !parent) return;
    heap = QKRExpHeap::create(parent->getFreeSize(), parent, false);
    if (heap) previous = heap->becomeCurrentHeap();
}

// Does nothing unless open got its heap, so a state's cleanup may call it whatever phase the state
// had reached. The heap that was current before is put back last, after this one is destroyed.
void ScreenHeap::close() {
    if (!heap) return;
    heap->freeAll();
    heap->destroy();
    if (previous) previous->becomeCurrentHeap();
    heap = previous = nullptr;
}

// The load job calls through this pointer, so the way a floor is built can be swapped without
// touching LoadState. Whatever it points at runs as the queued job, not inside exec.
void (*LoadState::floorLoader)(VsGameSection*) = floorLoaderDefault;

// Turns the stick into one of four directions, or -2 while it is pushed no further than half way.
// Right is 0, up 1, left 2 and down -1, taking positive x as right and positive y as up. The
// larger axis wins and a tie goes to x: (0.6, 0.6) gives 0, (0.2, -0.9) gives -1.
int editNumberFromStick(float x, float y, float deflection) {
    if (!(deflection > 0.5f)) return -2;
    if (std::fabs(x) >= std::fabs(y)) return x > 0.0f ? 0 : 2;
    return y > 0.0f ? 1 : -1;
}

// The section waits for a queued job before it goes.
void queueSectionJob(VsGameSection* section, IDelegate* job) {
    // The mark is set only when the job was accepted, so a refused job leaves loadJobSent as it
    // was.
    if (section->queueLoadJob(job)) section->loadJobSent = true;
}

// Without a system or a loader thread there is nothing to wait for, and the job counts as done.
// Otherwise the section's one load command is asked, so this answers for the job queued through it
// and not for a particular state's.
bool sectionJobDone(VsGameSection* section) {
    return !sys || !sys->dvdThread || sys->isLoadJobDone(&section->mLoadCommand);
}

// --- the stage select ----------------------------------------------------------------

void TitleState::init(VsGameSection* s, StateArg* argument) {
    // The select screens are drawn as they are made, not post-processed.
    pc_gx_set_post_allowed(0);
    // Kept because loadJob takes no arguments: the job finds the section through this member, so
    // it must be set before exec queues the job.
    section = s;
    // Copied by value, so the caller's argument need not outlive this call. Without one, as when
    // the result screen returns here, the default TitleArg applies.
    const TitleArg arg = argument ? *static_cast<TitleArg*>(argument) : TitleArg();
    s->stateTimers[0] = 0.0f;
    s->score = 0;
    s->currentFloor = 0;
    if (arg.clearPrevious) tearDownWorld(s);
    s->noLoss = true;
    s->lostZibbis = 0;
    std::snprintf(s->caveFile, sizeof s->caveFile, "caveinfo.txt");
    s->challengeStage = nullptr;
    s->battleStage = nullptr;
    // Back to 0 on each entry, so the captains screen is asked again every time the select is
    // entered. The step is a file variable and would otherwise still hold the last answer.
    g_captainsStep = 0;
    battleStageCount = s->battleStages ? s->battleStages->count() : 0;
    reset2DScenes();
    // The sprays are the chosen stage's alone.
    playData().setDopeCount(0, 0);
    playData().setDopeCount(1, 0);
    phase = 0;
    // A challenge run's records start fresh; the copy comes back at the title.
    if (speedrun_waiting_for_first_level())
        if (GamePlayCommonData* common = records()) common->backupChallengeForRun();
}

// On the loader thread: the main thread reads the scene once the job is done.
void TitleState::loadJob() {
    ZSGame::ZibSceneMgr::createScene(section && section->isBattle() ? kBattleSelectScene : kChallengeSelectScene);
    fillStageLists();
}

// Reading a stage's news marks it shown: each is on the screen once.
void TitleState::fillStageLists() {
    // Starts from an empty list because the flags below are only ever added with |=; marks from an
    // earlier visit would otherwise stay on.
    challengeList = Challenge2DStageList{};
    battleList.count = 0;
    GamePlayCommonData* common = records();
    ChallengeGame::StageList* stages = section ? section->challengeStages : nullptr;
    const int known = stages ? stages->count() : 0;
    for (int i = 0; i < Challenge2DStageList::kStages; ++i) {
        Challenge2DStage& shown = challengeList.stages[i];
        // Slots past the end of the stage list keep their default stage data, but still get scores
        // and flags from the save data below.
        if (i < known) {
            const ChallengeGame::StageData* stage = stages->getStageData(i);
            // The number on the screen counts from one: stage number 0 is shown as 1. The plain
            // number is kept beside it in stageNumber.
            shown.number = stage->stageNumber + 1;
            shown.time = stage->timeLimit;
            shown.sprays[0] = stage->sprayCount0;
            shown.sprays[1] = stage->sprayCount1;
            shown.zibbis = stage->startZibbis;
            shown.stageNumber = stage->stageNumber;
            shown.floors = stage->floorCount;
        }
        if (!common) continue;
        shown.scores[0] = common->getScoreTable(i, 0);
        shown.scores[1] = common->getScoreTable(i, 1);
        if (common->isOpen(i)) shown.flags |= Challenge2DStage::kOpen;
        if (common->isCleared(i)) shown.flags |= Challenge2DStage::kCleared;
        if (common->isComplete(i)) shown.flags |= Challenge2DStage::kComplete;
        if (common->takeOpenNews(i)) shown.flags |= Challenge2DStage::kNewlyOpened;
        if (common->takeClearNews(i)) shown.flags |= Challenge2DStage::kNewlyCleared;
        if (common->takeCompleteNews(i)) shown.flags |= Challenge2DStage::kNewlyCompleted;
    }
    const int battles = section && section->battleStages ? section->battleStages->count() : 0;
    // Capped at the size the number table is filled to. The numbers are the list indices
    // themselves, so entry 3 stands for battle stage 3.
    battleList.count = battles < StageText::kMaxRecords ? battles : StageText::kMaxRecords;
    for (int i = 0; i < battleList.count; ++i) battleList.numbers[i] = i;
}

// Runs in three phases: 0 opens the heap and queues the scene, 1 waits for it and then for the
// captains screen, 2 polls the select. Nothing is drawn before phase 2.
void TitleState::exec(VsGameSection* s) {
    if (phase == 0) {
        // The heap is opened before the job is queued and stays open until cleanup, so it is there
        // for the whole life of the scene.
        screenHeap.open();
        phase = 1;
        queueSectionJob(s, &sceneLoad);
        return;
    }
    if (phase == 1) {
        if (!sectionJobDone(s)) return;
        if (g_captainsStep == 0) {
            overlay_captains_open();
            g_captainsStep = 1;
            return;
        }
        if (g_captainsStep == 1) {
            if (overlay_captains_is_open()) return;
            // The answer is acted on in the same call: 2 falls through to open the select below, 3
            // ends the section. In the second case phase stays 1, so no select is opened or drawn.
            g_captainsStep = overlay_captains_result() == kOverlayGoOn ? 2 : 3;
        }
        // Backed out of the captains screen: the section ends, no select.
        if (g_captainsStep == 3) {
            s->leaving = true;
            return;
        }
        phase = 2;
        if (Screen::game2DMgr) Screen::game2DMgr->setGamePad(&pad1);
        if (s->isBattle()) {
            openBattleSelect(s);
        } else {
            openChallengeSelect(s);
        }
        return;
    }
    update2D();
    if (s->isBattle()) {
        const auto& stick = pad1.getMainStick();
        // Refreshed before the poll, so that a stage chosen in this frame is loaded with the
        // direction held in this frame.
        s->layoutIndex = editNumberFromStick(stick.x, stick.y, stick.value);
        pollBattleSelect(s);
    } else {
        pollChallengeSelect(s);
    }
}

void TitleState::openChallengeSelect(VsGameSection* s) {
    game_open_challenge_select(challengeList, s->challengeStageIndex, twoPlayerMode() ? kTwoPlayerType : 0);
}

// Left, the section ends; a choice loads its stage.
void TitleState::pollChallengeSelect(VsGameSection* s) {
    int stage = 0, players = 0;
    const int state = game_check_challenge_select(stage, players);
    // The section is only marked as leaving; there is no transit, so this state stays the current
    // one until the section acts on the mark.
    if (state == kSelectLeft) s->leaving = true;
    if (state == kSelectChosen) chooseChallenge(s, stage, players);
}

void TitleState::openBattleSelect(VsGameSection* s) {
    BattleSelectOpening opening;
    // The select opens on the last battle's stage, handicaps and winner, which chooseBattle and
    // the section keep between visits. The win tallies are static in GameState and so outlast any
    // one battle.
    opening.startIndex = s->battleStageIndex;
    opening.handicaps[0] = s->handicaps[0];
    opening.handicaps[1] = s->handicaps[1];
    opening.wins[0] = GameState::winTallies[0];
    opening.wins[1] = GameState::winTallies[1];
    opening.lastWinner = s->lastWinner;
    game_open_battle_select(battleList, opening);
}

void TitleState::pollBattleSelect(VsGameSection* s) {
    BattleSelectAnswer answer;
    const int state = game_check_battle_select(answer);
    if (state == kSelectLeft) s->leaving = true;
    if (state == kSelectChosen) chooseBattle(s, answer.index, answer.handicaps);
}

void TitleState::chooseChallenge(VsGameSection* s, int stageIndex, int playType) {
    pc_os_report("from Halvo:STATE_GO:stageNo=%d:playType=%d\n", stageIndex, playType);
    // The battle test comes first, so a play type can't turn a battle section into a challenge.
    // Otherwise type 1 gives the two-player challenge and any other type the one-player one.
    setMode(s->isBattle()                ? GAME_MODE_VERSUS
            : playType == kTwoPlayerType ? GAME_MODE_CHALLENGE_2P
                                         : GAME_MODE_CHALLENGE_1P);
    ChallengeGame::StageData* stage = s->challengeStages ? s->challengeStages->getStageData(stageIndex) : nullptr;
    if (!stage) z2assert(__LINE__);
    s->challengeStage = stage;
    s->challengeStageIndex = stageIndex;
    if (!s->isBattle()) speedrun_start_challenge_level(stageIndex);
    // Copied with a bound: a longer name is cut to the field and still ends in a zero.
    std::snprintf(s->caveFile, sizeof s->caveFile, "%s", stage->caveFile);
    s->floorZibbis = stage->startZibbis;
    playData().setDopeCount(0, stage->sprayCount0);
    playData().setDopeCount(1, stage->sprayCount1);
    s->timeLeft = 0.0f;
    // A local will do for the argument, since LoadState::init copies its value and keeps no
    // pointer to it.
    LoadArg arg(0, false);
    transit(s, FSM::kLoad, &arg);
}

void TitleState::chooseBattle(VsGameSection* s, int stageIndex, const int (&handicaps)[2]) {
    s->handicaps[0] = handicaps[0];
    s->handicaps[1] = handicaps[1];
    setMode(GAME_MODE_VERSUS);
    VsGame::StageData* stage = s->battleStages ? s->battleStages->getStageData(stageIndex) : nullptr;
    if (!stage) z2assert(__LINE__);
    s->battleStage = stage;
    s->battleStageIndex = stageIndex;
    std::snprintf(s->caveFile, sizeof s->caveFile, "%s", stage->caveFile);
    std::snprintf(s->layoutName, sizeof s->layoutName, "%s", stage->layoutName);
    s->floorZibbis = stage->startZibbis;
    playData().setDopeCount(0, stage->sprayCount0);
    playData().setDopeCount(1, stage->sprayCount1);
    // The fraction keeps the whole part at the stage's full time at the start: a timer of 120
    // begins at 120.999, which still truncates to 120, and not to 119 after the first frame.
    s->timeLeft = stage->timerValue + 0.999f;
    LoadArg arg(0, false);
    transit(s, FSM::kLoad, &arg);
}

// Undoes init and exec in turn. The scene and the particles go before the heap is closed, because
// close frees whatever is still in it.
void TitleState::cleanup(VsGameSection*) {
    pc_gx_set_post_allowed(1);
    ZSGame::ZibSceneMgr::deleteScene();
    kill2DParticles();
    screenHeap.close();
}

void TitleState::draw(VsGameSection* s, Graphics& g) {
    if (phase == 2) s->draw2DScreens(g);
}

// --- the floor load -------------------------------------------------------------------

// A floor starts with no radar points and no Zibbi counted.
void LoadState::init(VsGameSection* s, StateArg* argument) {
    if (Radar::mgr) Radar::mgr->reset();
    reset2DScenes();
    section = s;
    GameStat::clearAll();
    arg = argument ? *static_cast<LoadArg*>(argument) : LoadArg();
    queued = 0;
    movedOn = 0;
    // Set for challenge stages too, but exec looks at it only in a battle.
    timer = kBattleMinSeconds;
    // The last floor's marbles belong to a world that is torn down, so the pointers are dropped
    // before anything can follow them.
    for (Pellet*& slot : s->yellowMarbles) slot = nullptr;
    readyShown = 0;
}

void LoadState::loadJob() { floorLoader(section); }

// The floor's banner shows its number and the stage's tag as its cave.
void LoadState::openFloorBanner(VsGameSection* s) {
    if (!Screen::game2DMgr) return;
    char tag[5] = {};
    if (s->isBattle()) {
        // The tag has room for four characters and the closing zero, the size of an ID32. Battle
        // index 3 gives "vs03"; a challenge stage numbered 7 gives "c_07", taken from the stage's
        // own number and not from its place in the list.
        std::snprintf(tag, sizeof tag, "vs%02d", s->battleStageIndex);
    } else {
        std::snprintf(tag, sizeof tag, "c_%02d", s->challengeStage ? s->challengeStage->stageNumber : 0);
    }
    dr::Screen::DispMemberFloor banner;
    // Floors count from 0 inside and from 1 on the banner.
    banner.floor = s->currentFloor + 1;
    banner.caveId = makeID32(tag);
    Screen::game2DMgr->openFloor(banner);
}

void LoadState::exec(VsGameSection* s) {
    // The first call clears the old floor when going deeper, puts up the banner and queues the
    // load, in that order: the old world must be gone before the job starts building the next one.
    if (!queued) {
        if (arg.nextFloor) tearDownWorld(s);
        openFloorBanner(s);
        queued = 1;
        queueSectionJob(s, &floorLoad);
        return;
    }
    update2D();
    const bool done = sectionJobDone(s);
    if (s->isBattle() && timer > 0.0f) {
        // A press counts only once loading is over.
        if (done) {
            // The banner's press prompt shows from the first loaded frame.
            if (!readyShown && Screen::game2DMgr) Screen::game2DMgr->setFloorReady();
            readyShown = 1;
            if (pad1.getTrigger() & (kAButton | kStartButton)) {
                ZSM::playSystemSe(kFloorTitleSkipSound);
                // The wait ends in this same call: the timer drops just below zero on the
                // subtraction that follows, and as loading is done, both tests after it let the
                // state move on.
                timer = 0.0f;
            }
        }
        // The clock also runs during the load. A load of 6 seconds leaves 9 of the 15 to wait; one
        // of 20 seconds leaves none, and the press prompt is then not shown.
        timer -= systemFrameTime();
    }
    // movedOn lets the hand-over below happen once, even if exec is called again after the
    // transit.
    if (!done || movedOn) return;
    if (s->isBattle() && timer > 0.0f) return;
    s->playOnFloatHeap();
    s->onFloatMemoryReady();
    movedOn = 1;
    transit(s, arg.directStart ? FSM::kVS : FSM::kGame, nullptr);
}

void LoadState::draw(VsGameSection* s, Graphics& g) { s->draw2DScreens(g); }

// --- the challenge result -------------------------------------------------------------

void ResultState::init(VsGameSection*, StateArg* argument) {
    if (Screen::game2DMgr) Screen::game2DMgr->setGamePad(&pad1);
    if (moviePlayer) moviePlayer->clearQueue();
    // This state can't be entered without a ResultArg, as the outcome has no sensible default.
    if (!argument) z2assert(__LINE__);
    cleared = static_cast<ResultArg*>(argument)->cleared;
    phase = 0;
}

void ResultState::fillResult(VsGameSection* s) {
    // Time counts only for a cleared stage, so it is zeroed before any of the sums below read it.
    if (!cleared) s->timeLeft = 0.0f;
    zibbiTotal = GameStat::mFieldZibbis.total();
    timeAndPoints = s->timeLeft + float(s->score);
    GamePlayCommonData* common = records();
    if (!common) z2assert(__LINE__);
    const int index = s->challengeStageIndex;
    const bool twoPlayer = twoPlayerMode();
    result = ChallengeResult{};
    result.scoreTable = common->getScoreTable(index, twoPlayer ? 1 : 0);
    if (!twoPlayer) result.flags |= ChallengeResult::kOnePlayer;
    if (cleared) {
        result.flags |= ChallengeResult::kCleared;
        if (s->noLoss) result.flags |= ChallengeResult::kNoLoss;
    }
    result.stageIndex = index;
    result.timeLeft = int(s->timeLeft);
    result.pointsScore = s->score * 10;
    result.zibbiScore = zibbiTotal * 10;
    // With 83.7 seconds left, 12 points and 20 Zibbis this is 83 + 120 + 200 = 403. The time is
    // truncated first and, unlike the other two, not multiplied by ten.
    result.total = result.timeLeft + result.pointsScore + result.zibbiScore;
    result.stageNumber = s->challengeStage ? s->challengeStage->stageNumber : 0;
    // Both old marks are read before the block below sets new ones, so the result screen can tell
    // a first clear from a repeated one.
    if (common->isCleared(index)) result.flags |= ChallengeResult::kWasCleared;
    if (common->isComplete(index)) result.flags |= ChallengeResult::kWasComplete;
    if (cleared) {
        if (!common->isCleared(index)) {
            // openNext is called inside the log's arguments: dropping this log line would also
            // stop the next stage from opening. The isCleared test keeps it to the first clear.
            pc_os_report("＠＠＠ Course %d Opened !!\n", common->openNext());
            common->setCleared(index);
        }
        // Stands outside the first-clear test, so a stage cleared before with losses can still
        // become complete on a later run.
        if (s->noLoss) common->setComplete(index);
    }
    if (gameSystem && gameSystem->isChallengeMode())
        speedrun_split_challenge_level(unsigned(index), unsigned(result.stageNumber), cleared != 0,
                                       s->challengeStages ? s->challengeStages->count() : 0);
}

void ResultState::loadJob() { ZSGame::ZibSceneMgr::createScene(kChallengeResultScene); }

void ResultState::exec(VsGameSection* s) {
    if (phase == 0) {
        // The world goes first, because the screen heap is sized by what is free in its parent at
        // the moment it opens.
        tearDownWorld(s);
        screenHeap.open();
        // Filled before the job is queued and kept in the member result, which phase 1 hands to
        // the screen once the scene is loaded.
        fillResult(s);
        phase = 1;
        queueSectionJob(s, &sceneLoad);
        return;
    }
    if (phase == 1) {
        if (!sectionJobDone(s)) return;
        phase = 2;
        if (Screen::game2DMgr) Screen::game2DMgr->setGamePad(&pad1);
        game_open_challenge_result(result);
        return;
    }
    update2D();
    if (game_check_challenge_result() == kResultClosed) transit(s, FSM::kTitle, nullptr);
}

void ResultState::cleanup(VsGameSection* s) {
    ZSGame::ZibSceneMgr::deleteScene();
    kill2DParticles();
    screenHeap.close();
    // Cleared only here, as fillResult still needs the score when the state begins.
    s->score = 0;
}

void ResultState::draw(VsGameSection* s, Graphics& g) {
    if (phase == 2) s->draw2DScreens(g);
}

} // namespace Game::VsGame
