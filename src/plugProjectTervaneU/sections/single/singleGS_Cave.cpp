// One cave floor: its entry cutscene, the world's frames, the pause menu,
// and the five ways a floor ends (the hole, the geyser, both captains down,
// no creatures left, giving up), with the loss of a failed expedition's haul.
#include <cstring>
#include <vector>

#include "Game/CameraMgr.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Map/MapMgr.h"
#include "Game/Map/RoomMapMgr.h"
#include "Game/Cave/CaveInfo.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/PlayData/GameStat.h"
#include "Game/Sections/SingleGameStates.h"
#include "Game/TimeMgr.h"
#include "Game/ZibSceneMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/ZibbiStates/Panic.h"
#include "Game/hooks/modes.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "Game/hooks/plugProjectHalvickU.h"
#include "QSystem/QUtility/QUTException.h"
#include "Screen/Game2DMgr.h"
#include "FrameLoopServices.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "singleGameStory.h"

namespace Game::SingleGame {

namespace {

constexpr const char* kSingleGS_CaveSourceFile = "plugProjectTervaneU/singleGS_Cave";
constexpr int kFirstCaveTutorialFlag = 5;
constexpr float kCaveNear = 1.0f;
constexpr float kCaveFar = 12800.0f;

// The cutscene that plays now, by the section's start and done hooks.
struct CaveMovie {
    char name[32] = {};
    bool is(const char* other) const { return std::strncmp(name, other, sizeof name) == 0; }
};
CaveMovie playing;

void clearStageTimer() {
    if (gameSystem) gameSystem->mFlags &= ~GAMESYS_ACTIVE_PLAY;
}

// A floor's music is its own: none has started until its HUD opens.
void clearMusicStarted() {
    if (gameSystem) gameSystem->mFlags &= ~GAMESYS_MUSIC_STARTED;
}

// The squad enters a floor together: the first captain calls the second to
// him when both are up (the call itself decides whether he comes).
void callSecondCaptain() {
    Navi* first = naviByIndex(0);
    Navi* second = naviByIndex(1);
    if (!first || !second || !first->isAlive() || !second->isAlive()) return;
    InteractFue call(first, false, true);
    second->stimulate(call);
}

void resetSoundMarks() {
    if (ZSGame::ZibScene* scene = ZSGame::ZibSceneMgr::getCurrentScene()) scene->resetSeqState();
}

void toCaveResult(State* state, SingleGameSection* section, int16_t cause) {
    CaveResultArg arg(cause);
    state->transit(section, SGS_CaveResult, &arg);
}

// The floor's map shows every room a living captain stands in, from the
// frame he enters it on.
void revealCaptainsRooms() {
    if (!naviMgr) return;
    for (void* c = naviMgr->getStart(); c != naviMgr->getEnd(); c = naviMgr->getNext(c)) {
        Navi* navi = naviMgr->get(c);
        if (navi && navi->isAlive()) cave_gen_reveal_at(navi->getPosition());
    }
}

// The live Zibbis of the field, listed before any of them is killed.
std::vector<Zibbi*> liveZibbis() {
    std::vector<Zibbi*> live;
    if (!zibbiMgr) return live;
    for (int i = 0; i < zibbiMgr->capacity; ++i)
        if (zibbiMgr->freeFlags[i] == 0 && zibbiMgr->objects[i].isAlive()) live.push_back(&zibbiMgr->objects[i]);
    return live;
}

void startFreeAction(Zibbi& zibbi) {
    if (zibbi.mBrain) zibbi.mBrain->start(ZibbiAI::ACT_Free, nullptr);
}

// Giving up: nobody holds on to anything, and the squad breaks up.
void releaseEveryone() {
    for (int index = 0; index < 2; ++index)
        if (Navi* navi = naviByIndex(index)) navi->endStick();
    for (Zibbi* zibbi : liveZibbis()) {
        zibbi->endStick();
        startFreeAction(*zibbi);
    }
}

// A captain is down: every Zibbi runs about in fright through his cutscene.
void frightenEveryone() {
    for (Zibbi* zibbi : liveZibbis()) {
        startFreeAction(*zibbi);
        zibbi->startMovie(false);
        PanicStateArg fright(ZibbiPanicState::kFright);
        zibbi->changeState(Zibbi::kStatePanic, &fright);
    }
}

// With both captains down the Zibbis still about the floor die there (those
// held, swallowed or dying already go their own way); each of the player's
// counts as a death.
constexpr int kLastStandingState = Zibbi::kStateHanged;
void killStandingZibbis() {
    for (Zibbi* zibbi : liveZibbis()) {
        if (zibbi->getStateID() > kLastStandingState) continue;
        if (zibbi->countsDeath()) {
            DeathMgr::inc(DeathMgr::Killed);
            DeathMgr::inc(DeathMgr::TotalSlot);
        }
        ZibbiKillArg arg(ZibbiMgr::kQuietKill);
        zibbi->kill(&arg);
    }
}

// The give-up's cutscene takes the Zibbis hanging on in the water with it.
void takeHangersIntoTheCutscene() {
    for (Zibbi* zibbi : liveZibbis())
        if (!zibbi->isStickTo() && zibbi->getStateID() == Zibbi::kStateWaterHanged) zibbi->startMovie(false);
}

// Sprouts still in the ground stay behind on a floor given up: each is a
// Zibbi lost.
void countPlantedSproutsLost() {
    if (!ItemZibbihead::mgr) return;
    for (int i = 0; i < ItemZibbihead::Mgr::kCapacity; ++i) {
        ItemZibbihead::Item* sprout = ItemZibbihead::mgr->getUsed(i);
        if (!sprout || !sprout->isAlive()) continue;
        DeathMgr::inc(DeathMgr::Killed);
        DeathMgr::inc(DeathMgr::TotalSlot);
    }
}

// Every live creature into the play data's container, off the field.
void storeCreatures() {
    if (zibbiMgr) zibbiMgr->caveSaveAllZibbets(true, false);
}

Onyon* pod() { return ItemOnyon::mgr ? ItemOnyon::mgr->getPod() : nullptr; }

// One list of the cave crop memory lost unit by unit: each unit goes when
// x / a >= r / 32768 for a fresh draw r.
void loseKinds(KindCounter& counts, KindCounter& losses, int kind, int& x, int& a) {
    PlayData& data = playData();
    // The loss counters follow the crop memory's lists where the pellet
    // lists sized them otherwise (no lists loaded).
    if (losses.length() != counts.length()) {
        losses = KindCounter{};
        losses.alloc(counts.length());
    }
    for (int i = 0; i < counts.length(); ++i) {
        int lost = 0;
        for (int unit = 0; unit < counts(i); ++unit) {
            const float r = float(pc_rand()) / 32768.0f;
            if (a > 0 && float(x) / float(a) >= r) {
                if (data.mFirstMemory) data.unmarkCollected(kind, i);
                ++losses(i);
                --x;
                ++lost;
            }
            --a;
        }
        counts(i) = uint8_t(counts(i) - lost);
    }
}

} // namespace

void loseExpeditionHaul(SingleGameSection* section) {
    section->mCaveZudarurCounts.clear();
    section->mCaveItemCounts.clear();
    section->mCaveZudarurCounts2.clear();
    PelletCropMemory* cave = playData().mCaveMemory.get();
    int n = 0;
    if (cave) {
        for (int i = 0; i < cave->mTreasure.length(); ++i) n += cave->mTreasure(i);
        for (int i = 0; i < cave->mItem.length(); ++i) n += cave->mItem(i);
    }
    // One draw whatever the haul: the game's sequence moves the same way on
    // an empty floor.
    (void)pc_rand();
    section->mCaveHaulFlag = true;
    if (!cave || n == 0) return;
    int x = n;
    int a = n;
    loseKinds(cave->mTreasure, section->mCaveZudarurCounts, PelletKindTreasure, x, a);
    loseKinds(cave->mItem, section->mCaveItemCounts, PelletKindItem, x, a);
}

void CaveState::init(SingleGameSection* section, StateArg*) {
    if (moviePlayer) moviePlayer->stop();
    mLossApplied = mHalted = mHoleSaveOpen = false;
    playing = CaveMovie{};
    section->createFallZibbets();
    section->mIsLeaving = false;
    if (gameSystem) {
        if (gameSystem->mTimeMgr) gameSystem->mTimeMgr->mFlags |= TimeMgr::kFlagStopped;
        gameSystem->mFlags |= GAMESYS_ACTIVE_PLAY;
        gameSystem->mIsInCave = true;
    }
    game2d_set_in_cave(true);
    // The cave's projection: near and far fixed for every floor.
    if (cameraMgr) cameraMgr->setFixNearFar(true, kCaveNear, kCaveFar);
    PlayData& data = playData();
    int captain = data.mCaveSaveData.mActivePlayer & 1;
    if (data.mKestorDown & (1 << captain)) captain = 1 - captain;
    if (naviMgr) section->changeNavi(captain);
    callSecondCaptain();
    Vector3f at(0.0f, 0.0f, 0.0f);
    if (mapMgr)
        if (const Matrix34f* start = mapMgr->getStartMatrix()) at = start->mtxMult(Vector3f(0.0f, 0.0f, 0.0f));
    Onyon* ship = pod();
    playStoryMovie("s0B_cv_coursein", true, at, ship ? ship->getFaceDir() : 0.0f);
    if (Screen::game2DMgr) Screen::game2DMgr->setFloorReady();
    clearMusicStarted();
}

void CaveState::exec(SingleGameSection* section) {
    if (mHalted) return;
    Screen::Game2DMgr* screens = Screen::game2DMgr;
    if (mHoleSaveOpen) {
        if (!screens) return;
        screens->update();
        if (!screens->isSaveFinished()) return;
        LoadArg arg = makeLoadArg(0, 0, section->mInCave ? 1 : 0, 1);
        transit(section, SGS_Load, &arg);
        return;
    }
    section->BaseGameSection::doUpdate();
    if (section->mCurrentState != this) return;
    revealCaptainsRooms();
    sectionFrameLoopServices().playStateDrivers();
    rnd_debug_keys(1);
    if (speedrun_debug_cave_exit_requested()) {
        resetSoundMarks();
        if (moviePlayer) moviePlayer->clearQueue();
        storeCreatures();
        toCaveResult(this, section, 1);
        return;
    }
    section->updateCaveHud();
    if (moviePlays() || GameStat::getMapZibbis(-1) > 0) {
        // Without a cave question pending the pause menu is open to Start.
        if (!section->mMenuFlags || section->checkCaveMenus()) pauseMenuStep(section);
        return;
    }
    clearStageTimer();
    playStoryMovieAt("s05_zibbetzero", true, liveNavi());
}

void CaveState::pauseMenuStep(SingleGameSection* section) {
    Screen::Game2DMgr* screens = Screen::game2DMgr;
    if (!screens) return;
    screens->setGamePad(section->getActingController());
    const int result = screens->checkSMenu();
    switch (result) {
    case -1: {
        if (moviePlays() || !gameSystem || gameSystem->isFullyPaused()) return;
        if (!section->updateActingPlayer()) return;
        dr::Screen::DispMemberSMenuAll record;
        section->fillPauseMenu(record);
        if (screens->openSMenu(record)) openPause("open-sm");
        return;
    }
    case 0: return;
    case 1: closePause("sm-canc"); return;
    case 4: {
        clearStageTimer();
        setMenuPause(false, "sm-giveup");
        if (moviePlays()) return;
        Onyon* ship = pod();
        if (!ship) QUTException::panic(kSingleGS_CaveSourceFile, __LINE__, "no pod demo 12");
        playStoryMovie("s12_cv_giveup", true, ship->getPosition(), ship->getFaceDir());
        releaseEveryone();
        return;
    }
    default: QUTException::panic(kSingleGS_CaveSourceFile, __LINE__, "Illegal return value %d.", result);
    }
}

void CaveState::onCaptainDown(SingleGameSection*, int index) { playCaptainDownMovie(index); }

namespace {
bool onLastFloor(const SingleGameSection& section) {
    auto* rooms = dynamic_cast<RoomMapMgr*>(mapMgr);
    return rooms && rooms->mCaveInfo && rooms->mCaveInfo->getFloorMax() == section.mCurrentFloor + 1;
}

// On the cave's last floor the last-floor notice opens over the HUD (its
// end starts that floor's music); every other floor's music starts with
// the HUD.
void openCaveHud(Screen::Game2DMgr* screens, SingleGameSection& section) {
    const bool last = onLastFloor(section);
    if (screens) {
        dr::Screen::DispMemberCave record;
        record.lastFloor = last;
        record.counts.count2 = section.mCurrentFloor + 1;
        screens->openCave(record,
                          last ? Screen::Game2DMgr::CaveHud::UnderFinalFloor : Screen::Game2DMgr::CaveHud::Alone);
    }
    if (!last) section.startMainBgm();
}
} // namespace

void CaveState::onMovieStart(SingleGameSection*, MovieConfig* movie, uint32_t, uint32_t) {
    if (!movie) return;
    std::memcpy(playing.name, movie->folder, sizeof playing.name);
    if (Screen::game2DMgr) Screen::game2DMgr->setMovieHudFlags();
    if (movie->is("s05_zibbetzero") && Screen::game2DMgr) Screen::game2DMgr->openGameOver(4);
    if (movie->is("s09_holein") || movie->is("s0C_cv_escape")) clearStageTimer();
    if (movie->is("s12_cv_giveup")) takeHangersIntoTheCutscene();
}

void CaveState::onMovieDone(SingleGameSection* section, MovieConfig* movie, uint32_t, uint32_t) {
    playing = CaveMovie{};
    if (!movie) return;
    Screen::Game2DMgr* screens = Screen::game2DMgr;
    if (movie->is("s0C_cv_escape")) {
        resetSoundMarks();
        if (moviePlayer) moviePlayer->clearQueue();
        storeCreatures();
        toCaveResult(this, section, 1);
    } else if (movie->is("s09_holein")) {
        if (moviePlayer) moviePlayer->clearQueue();
        if (screens) screens->openSave(dr::Screen::DispMemberSave{});
        resetSoundMarks();
        mHoleSaveOpen = true;
    } else if (movie->is("g07_cv_gamestart") || (movie->is("s0B_cv_coursein") && storyFlag(kFirstCaveTutorialFlag))) {
        openCaveHud(screens, *section);
    } else if (movie->is("s0B_cv_coursein")) {
        setStoryFlag(kFirstCaveTutorialFlag);
        playStoryMovie("g07_cv_gamestart", true, Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
    } else if (movie->is("s03_kestodown")) {
        if (screens) screens->closeGameOver();
        bothCaptainsDown(section);
    } else if (movie->is("s05_zibbetzero")) {
        clearStageTimer();
        if (screens) screens->closeGameOver();
        toCaveResult(this, section, 3);
    } else if (movie->is("s12_cv_giveup")) {
        if (moviePlayer) moviePlayer->clearQueue();
        clearStageTimer();
        countPlantedSproutsLost();
        storeCreatures();
        toCaveResult(this, section, 4);
    }
}

// With one captain still up play goes on with him; with both down the
// expedition ends (a Permadeath run ends with its save).
void CaveState::bothCaptainsDown(SingleGameSection* section) {
    const uint8_t down = playData().mKestorDown & 3;
    if (down != 3) {
        if (naviMgr) section->changeNavi(down & 1 ? 1 : 0);
        return;
    }
    clearStageTimer();
    if (rules_permadeath_active()) {
        rules_permadeath_delete_save();
        section->requestExit();
        return;
    }
    killStandingZibbis();
    toCaveResult(this, section, 2);
}

void CaveState::onMovieCommand(SingleGameSection* section, int command) {
    if (command != 0 || mLossApplied) return;
    const bool kestoDown = playing.is("s03_kestodown");
    if (kestoDown && (playData().mKestorDown & 3) == 0) return;
    if (kestoDown) frightenEveryone();
    loseExpeditionHaul(section);
    mLossApplied = true;
}

// The floor's living pursuer keeps its timer across the hole; a dead one,
// or none, leaves the next floor without it.
void CaveState::onHoleIn(SingleGameSection*, ItemHole::Item*) {
    CaveSaveData& cave = playData().mCaveSaveData;
    auto* rooms = dynamic_cast<RoomMapMgr*>(mapMgr);
    Creature* pursuer = rooms ? rooms->mTimedEnemy : nullptr;
    if (pursuer && pursuer->isAlive()) {
        cave.mTimedEnemyAlive = true;
        cave.mTimedEnemyTimer = game_timed_enemy_timer(*pursuer);
    } else {
        cave.mTimedEnemyAlive = false;
    }
    clearStageTimer();
    playStoryMovie("s09_holein", true, Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
}

void CaveState::onGeyserEscape(SingleGameSection*, ItemBigFountain::Item*) {
    clearStageTimer();
    restoreDayClock();
    playStoryMovie("s0C_cv_escape", true, Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
}

void CaveState::cleanup(SingleGameSection* section) {
    clearMusicStarted();
    setMenuPause(false, "cavestate:cleanup");
    section->setZoomTarget(nullptr);
    if (section->mFloatHeap) resetSoundMarks();
}

void CaveState::draw(SingleGameSection* section, Graphics& g) {
    if (mHalted) return;
    section->BaseGameSection::doDraw(g);
    // The map page asks for the radar's picture again when it opens.
    cave_gen_draw_radar();
}

} // namespace Game::SingleGame
