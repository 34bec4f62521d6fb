// The play state of the battle and the challenge: the world's update, the
// ready-go wait, the challenge timer (half the frame time a frame) and its
// time-up, the battle's decision from the players' lost bits with its
// reason and win/lose screens, the battle's translucence, marble scoring
// and cherries, the geyser question's hold on the frame, and the cutscenes'
// starts and endings that move play on.
#include <cstdio>

#include "Camera.h"
#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/CameraMgr.h"
#include "Game/PlayData/CommonSaveData.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemHole.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "efx/TNaviEffect.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Sections/VsGameStates.h"
#include "Game/ZibSceneMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "ZSM/Director.h"
#include "ZSM/SoundSingletons.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/hooks/modes.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "QSystem/QUtility/QUTException.h"
#include "Radar.h"
#include "Screen/Game2DMgr.h"
#include "hooks/game2d.h"
#include "System.h"
#include "src/plugProjectTervaneU/sections/single/singleGameStory.h"
#include "src/plugProjectTervaneU/zibbi/zibbiLinks.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace Game::VsGame {

namespace {

constexpr const char* kVsGameStateSource = "plugProjectTervaneU/vsGS_Game";
// Both play cameras' planes on a cave floor.
constexpr float kNear = 1.0f;
constexpr float kFar = 12800.0f;
// The Zibbis' emotion of a success.
constexpr int kCheerEmotion = 1;
// The pause map's five colours, in the order of its rows.
constexpr int kMapColours[5] = {1, 2, 0, 4, 3};

void worldUpdateDefault(VsGameSection* section) { section->BaseGameSection::doUpdate(); }

bool battle() { return gameSystem && gameSystem->isVersusMode(); }
bool challenge() { return gameSystem && gameSystem->isChallengeMode(); }

void setSystemFlag(int bit, bool on) {
    if (!gameSystem) return;
    if (on) {
        gameSystem->mFlags |= bit;
    } else {
        gameSystem->mFlags &= ~bit;
    }
}

void pause(bool on, const char* reason, int kind) {
    if (!gameSystem) return;
    gameSystem->setPause(on, reason, kind);
    gameSystem->setMenuPause(on, reason);
}

bool paused() { return gameSystem && gameSystem->isPaused(); }

// A cutscene at a creature, facing as it faces, with the creature as its
// target; at the origin without one. The value comes back to the section's
// cutscene hooks.
void playAt(const char* name, Creature* at, uint32_t value = 0) {
    if (!moviePlayer) return;
    MoviePlayArg arg(name, Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
    arg.callbackValue = value;
    if (at) {
        moviePlayer->focusCreature = at;
        arg.origin = at->getPosition();
        arg.angle = at->getFaceDir();
    }
    moviePlayer->play(arg);
}

// The ending of a floor forgets the Zibbis counted walking on it.
void resetZibbiCounters() { GameStat::mFieldZibbis.clear(); }

// Each captain lets go of whatever he sticks to.
void freeCaptains() {
    for (int i = 0; i < 2; ++i)
        if (Navi* captain = SingleGame::naviByIndex(i); captain && captain->isStickTo()) captain->endStick();
}

// The Zibbis on the map stand where the intro left them, on the ground and
// still.
void groundZibbis() {
    eachLivingZibbi([](Zibbi& zibbi) {
        Vector3f at = zibbi.getPosition();
        if (mapMgr) at.y = mapMgr->getMinY(at);
        zibbi.setPosition(at, false);
        zibbi.setVelocity(Vector3f(0.0f, 0.0f, 0.0f));
        zibbi.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    });
}

Onyon* ship() { return ItemOnyon::mgr ? ItemOnyon::mgr->ship : nullptr; }

// Where a floor's leaving cutscene plays: the object it was started at, else
// the hole or geyser the section kept from its question; none without one.
Creature* leavingPlace(Creature* kept) {
    if (moviePlayer && moviePlayer->focusCreature) return moviePlayer->focusCreature;
    return kept;
}

// The give-up: every living Zibbi not stuck to a creature plays along in
// the cutscene, free.
void giveUpJoins() {
    eachLivingZibbi([](Zibbi& zibbi) {
        if (zibbi.isStickTo()) return;
        zibbi.startMovie(false);
        zibbi.endStick();
        zibbiBrainStartFree(zibbi);
    });
}

// The floor's intro: every Zibbi standing on the field cheers. The seeds
// still falling at the start land first; they have no cheer to break off.
void cheerAll() {
    eachLivingZibbi([](Zibbi& zibbi) {
        if (zibbi.getStateID() == Zibbi::kStateWalk) ZibbiAI::startZibbiEmotion(&zibbi, kCheerEmotion);
    });
}

// Each way a floor ends starts the next scene's music from its beginning.
void resetSequenceMarks() {
    if (ZSGame::ZibScene* scene = ZSGame::ZibSceneMgr::getCurrentScene()) scene->resetSeqState();
}

// The Zibbi-count music plays while few Zibbis walk after a loss on this
// floor.
void updateNumberMusic() {
    ZSGame::ZibScene* scene = ZSGame::ZibSceneMgr::getCurrentScene();
    if (!scene) return;
    const bool few = GameStat::mFieldZibbis.total() <= 9 && DeathMgr::getRunningCount() > 0;
    ZSM::switchZibbiNumberDirector(*scene, few);
}

// The speedrun hears of the treasures left as a challenge floor is left.
void tellTreasuresLeft() {
    if (challenge()) speedrun_note_treasures_left(Radar::mgr ? Radar::mgr->getNumZudarur() : 0);
}

// A captain's HUD panel: his squad, the Zibbi he holds (colour x 3 + 1, 0
// none), the two sprays (kind 1, then kind 0) and his life.
void fillPanel(dr::Screen::HudCaptain& panel, int index, bool ownSprays) {
    Navi* navi = SingleGame::naviByIndex(index);
    panel.shown = GameStat::mFormationTable[index].total();
    if (ownSprays) {
        panel.spray1 = navi ? navi->getDopeCount(1) : 0;
        panel.spray2 = navi ? navi->getDopeCount(0) : 0;
    } else {
        panel.spray1 = playData().getDopeCount(1);
        panel.spray2 = playData().getDopeCount(0);
    }
    panel.life = navi && navi->mParms ? navi->getHealthRatio() : 0.0f;
    panel.iconKind = navi && navi->heldZibbiState >= 0 ? navi->heldZibbiColour * 3 + 1 : 0;
}

// The screens' answers are their scenes' own: with no 2D manager none
// comes (-1, or the battle HUD's 0 running).
int readyGoAnswer() { return Screen::game2DMgr ? Screen::game2DMgr->getReadyGoResult() : -1; }
int hudState() { return Screen::game2DMgr ? Screen::game2DMgr->getVsResult() : 0; }
bool reasonDone() { return Screen::game2DMgr && Screen::game2DMgr->getWinLoseReasonResult() != 0; }
int winLoseAnswer() { return Screen::game2DMgr ? Screen::game2DMgr->getWinLoseResult() : -1; }

// The win/lose screen with its outcome (the time-up screens are outcomes 4
// and 5).
void openWinLose(int outcome) {
    if (Screen::game2DMgr) Screen::game2DMgr->openWinLose(wn::Screen::DispWinLose(outcome, 1));
}

// The reasons of each player's loss on the reason screen: a win by
// collecting names only the winner's reason (3); else each player's captain
// down (1), Zibbis gone (2) or none (-1).
wn::Screen::DispWinLoseReason lossReasons(const uint8_t (&lost)[2]) {
    wn::Screen::DispWinLoseReason reason;
    if (lost[0] & GameState::kLostCollected) {
        reason.reason1 = -1, reason.reason2 = 3;
    } else if (lost[1] & GameState::kLostCollected) {
        reason.reason1 = 3, reason.reason2 = -1;
    } else {
        const auto one = [](uint8_t bits) {
            return (bits & GameState::kLostCaptain) ? 1 : (bits & GameState::kLostZibbis) ? 2 : -1;
        };
        reason.reason1 = one(lost[0]);
        reason.reason2 = one(lost[1]);
    }
    return reason;
}

// A player's play camera as the view a cutscene drives (none without one).
Camera* playCameraView(VsGameSection* section, int player) {
    return game_play_camera_view(section->mPlayCameras[player != 0 ? 1 : 0]);
}

} // namespace

int GameState::winTallies[3] = {};
void (*GameState::worldUpdate)(VsGameSection*) = worldUpdateDefault;
void (*GameState::battleStart)(VsGameSection*) = [](VsGameSection* section) { section->setupVsStart(); };
void (*GameState::worldDraw)(VsGameSection*, Graphics&) = [](VsGameSection* section, Graphics& g) {
    section->BaseGameSection::doDraw(g);
};
void (*GameState::cardsDraw)(VsGameSection*, Graphics&) = [](VsGameSection* section, Graphics& g) {
    section->cards->draw(g);
};

void GameState::draw(VsGameSection* section, Graphics& g) {
    if (!(flags & kHalted)) worldDraw(section, g);
}

void GameState::onDraw3DDone(VsGameSection* section, Graphics& g) {
    if (battle() && !(flags & kHalted) && !moviePlays() && section->cards) cardsDraw(section, g);
}

void GameState::resetWinTalliesForTest() { winTallies[0] = winTallies[1] = winTallies[2] = 0; }

void GameState::init(VsGameSection* section, StateArg*) {
    finished = 0;
    flags = 0;
    startStage(section);
    if (cameraMgr) cameraMgr->setFixNearFar(true, kNear, kFar);
    DeathMgr::clear();
    setSystemFlag(GAMESYS_MUSIC_STARTED, false);
    setSystemFlag(GAMESYS_ACTIVE_PLAY, true);
    section->clearQuestions();
    if (battle()) {
        section->setPlayerMode(BaseGameSection::kSplitView);
        lost[0] = lost[1] = 0;
        // With no intro in the battle the banner holds from play's start
        // and then fades by itself.
        if (Screen::game2DMgr) Screen::game2DMgr->holdFloor();
    } else if (gameSystem && gameSystem->mMode == GAME_MODE_CHALLENGE_1P) {
        section->setPlayerMode(BaseGameSection::kFirstView);
    }
    keyMovieDone = 0;
    if (challenge()) {
        startTime = section->timeLeft;
        const ChallengeGame::StageData* stage = section->challengeStage;
        floorBonus = stage && stage->floorValues && section->currentFloor < stage->floorCount
                         ? stage->floorValues[section->currentFloor]
                         : 0.0f;
        quarterStartTime = startTime * 0.25f;
        section->timeLeft += floorBonus;
    }
    section->stateTimers[0] = section->stateTimers[1] = 0.0f;
    section->yellowGot[0] = section->yellowGot[1] = 0;
    section->yellowSucked[0] = section->yellowSucked[1] = 0;
}

void GameState::startStage(VsGameSection* section) {
    // A stage's cutscenes drive player 1's camera unless one names another.
    if (moviePlayer) moviePlayer->focusCamera = playCameraView(section, 0);
    flags = 0;
    // Every stage is a cave floor to the 2D scenes: the pause map shows it so.
    game2d_set_in_cave(true);
    if (battle()) {
        if (gameSystem) gameSystem->setPause(false, "vs-readygo", 6);
        readyGoStart(section, 1, "vs readygo");
        setSystemFlag(GAMESYS_MUSIC_STARTED, true);
        section->setCamController();
        battleStart(section);
        return;
    }
    // The banner holds over the intro and the intro's end closes it.
    if (Screen::game2DMgr) Screen::game2DMgr->holdFloor();
    // The intro starts at the map's start on its ground, facing as the ship.
    Vector3f start(0.0f, 0.0f, 0.0f);
    if (mapMgr) {
        mapMgr->getStartPosition(start, 0);
        start.y = mapMgr->getMinY(start);
    }
    const float facing = ship() ? ship()->getFaceDir() : 0.0f;
    if (moviePlayer) moviePlayer->play(MoviePlayArg("s0B_cv_coursein", start, facing));
    section->createFallZibbets(section->floorZibbis, 0);
}

void VSState::startStage(VsGameSection* section) {
    if (gameSystem) gameSystem->mMode = GAME_MODE_VERSUS;
    section->setPlayerMode(BaseGameSection::kSplitView);
    section->startMainBgm();
    battleStart(section);
}

// The HUD's kind: bit 0 the ready-go screen, bit 1 the final-floor banner.
// The HUD opens with empty numbers but the time left (its end count must
// not start before the first play frame hands it its own).
void GameState::openHud(VsGameSection* section, int kind) {
    Screen::Game2DMgr* screens = Screen::game2DMgr;
    if (!screens) return;
    if (battle()) {
        screens->openVs(dr::Screen::DispMemberVs(), kind);
    } else if (gameSystem && gameSystem->mMode == GAME_MODE_CHALLENGE_2P) {
        dr::Screen::DispMemberChallenge2P record;
        record.timeLeft = section->timeLeft;
        screens->openChallenge2P(record, kind);
    } else {
        dr::Screen::DispMemberChallenge1P record;
        record.timeLeft = section->timeLeft;
        screens->openChallenge1P(record, kind);
    }
}

// The ready-go screen pauses play, by its sound's name, until it reports
// done.
void GameState::readyGoStart(VsGameSection* section, int kind, const char* sound) {
    openHud(section, kind);
    pause(true, sound, 6);
    flags |= kWaitReadyGo;
}

bool GameState::lastFloor(VsGameSection* section) {
    const ChallengeGame::StageData* stage = section->challengeStage;
    return stage && section->currentFloor >= stage->floorCount - 1;
}

// The floor's intro has ended: the timer may run. The first floor of a
// challenge whose key cutscene was never seen shows it before ready-go.
void GameState::courseInDone(VsGameSection* section) {
    groundZibbis();
    if (Screen::game2DMgr) Screen::game2DMgr->closeFloor();
    flags |= kStarted;
    if (section->currentFloor > 0) {
        setSystemFlag(GAMESYS_MUSIC_STARTED, true);
        section->setCamController();
        if (lastFloor(section)) {
            openHud(section, 2);
            return;
        }
        openHud(section, 0);
        section->startMainBgm();
        return;
    }
    const CommonSaveData* common = sys ? sys->getCommonSaveData() : nullptr;
    if (common && common->isKeyCutsceneNew() && !battle()) {
        if (gameSystem && gameSystem->mMode == GAME_MODE_CHALLENGE_2P)
            section->setPlayerMode(BaseGameSection::kFirstView);
        playAt("e00_E3_cavestart", ship());
        return;
    }
    readyGoStart(section, lastFloor(section) ? 3 : 1, "readygo2");
}

void GameState::cleanup(VsGameSection*) {
    setSystemFlag(GAMESYS_MUSIC_STARTED, false);
    if (gameSystem) gameSystem->setMenuPause(false, "vsgs_game:clean");
    resetSequenceMarks();
}

// The go-down question at the recorded hole: "no" lets play go on, "yes"
// takes the hole (its cutscene) and stops the timer.
bool GameState::goDownAnswered(VsGameSection* section) {
    if ((flags & kGoingDown) || !section->recordedHole || !Screen::game2DMgr) return false;
    switch (Screen::game2DMgr->checkCaveMoreMenu()) {
    case Screen::Game2DMgr::kNo: pause(false, "cmore-no", 3); return false;
    case Screen::Game2DMgr::kYes:
        setSystemFlag(GAMESYS_ACTIVE_PLAY, false);
        pause(false, "cmore-yes", 3);
        section->onHoleIn(section->recordedHole);
        flags |= kGoingDown;
        return true;
    default: return false;
    }
}

void GameState::feedHud(VsGameSection* section) {
    if (battle()) {
        feedBattleHud(section);
    } else {
        feedChallengeHud(section);
    }
}

// The fourth yellow marble shows as three while its cutscene plays; a taken
// marble shows only outside cutscenes.
void GameState::feedBattleHud(VsGameSection* section) {
    const bool movie = moviePlays();
    dr::Screen::DispMemberVs hud;
    fillPanel(hud.captain1, 0, true);
    fillPanel(hud.captain2, 1, true);
    hud.panelCount1 = GameStat::getMapZibbis(1);
    hud.panelCount2 = GameStat::getMapZibbis(0);
    hud.obakeTime1 = section->stateTimers[0];
    hud.obakeTime2 = section->stateTimers[1];
    hud.obakeOn1 = section->stateTimers[0] > 0.0f;
    hud.obakeOn2 = section->stateTimers[1] > 0.0f;
    const auto shownYellow = [movie](int yellow) { return movie && yellow >= 4 ? yellow - 1 : yellow; };
    hud.yellowMarbles1 = shownYellow(section->yellowSucked[0]);
    hud.yellowMarbles2 = shownYellow(section->yellowSucked[1]);
    hud.capturedMarble1 = !movie && (lost[0] & kLostMarble);
    hud.capturedMarble2 = !movie && (lost[1] & kLostMarble);
    if (Screen::game2DMgr) Screen::game2DMgr->setDispMember(hud);
    if (finished == 1 && hudState() == 2 && !movie) finished = 2;
}

// The floor shows in the counters' day digits; the points are the HUD's
// money.
void GameState::feedChallengeHud(VsGameSection* section) {
    const bool twoPlayer = gameSystem && gameSystem->mMode == GAME_MODE_CHALLENGE_2P;
    auto fill = [&](auto& record) {
        record.counts.count2 = section->currentFloor;
        record.counts.count3 = GameStat::getMapZibbis(-1);
        record.money = section->score;
        record.timeLeft = section->timeLeft;
        record.timeBonus = floorBonus;
        record.lost = section->lostZibbis;
        fillPanel(record.captain1, 0, false);
        fillPanel(record.captain2, 1, false);
    };
    if (twoPlayer) {
        dr::Screen::DispMemberChallenge2P hud;
        fill(hud);
        hud.captain1Current = hud.captain2Current = 1;
        if (Screen::game2DMgr) Screen::game2DMgr->setDispMember(hud);
        return;
    }
    dr::Screen::DispMemberChallenge1P hud;
    fill(hud);
    Navi* active = naviMgr ? naviMgr->getActiveNavi() : nullptr;
    const bool second = active && active->mIndex == 1;
    hud.captain1Current = !second;
    hud.captain2Current = second;
    if (Screen::game2DMgr) Screen::game2DMgr->setDispMember(hud);
}

void GameState::exec(VsGameSection* section) {
    if (flags & kHalted) return;
    worldUpdate(section);
    if (section->mCurrentState != this || mId != FSM::kGame) return;
    if (flags & kWaitReadyGo) {
        if (readyGoAnswer() != 1) return;
        pause(false, "vs-rg-arr", 6);
        flags &= uint16_t(~kWaitReadyGo);
        setSystemFlag(GAMESYS_MUSIC_STARTED, true);
    }
    if (battle() && !paused()) {
        for (int p = 0; p < 2; ++p) updateTranslucence(section, p);
        // The marbles' progress and threats every unpaused frame; the
        // cherries and the cards only while play is not fully paused.
        section->updateBattleBalance();
        if (!(gameSystem && gameSystem->isFullyPaused())) {
            section->updateCherries();
            if (section->cards) section->cards->update();
        }
    }
    if (challenge()) {
        if (!keyMovieDone) keyCheck();
        allZibbisLostCheck(section);
        updateNumberMusic();
    }
    if (battle()) {
        if (battleEnd(section)) return;
        // A colour with no Zibbi left on the map or in its onion has lost.
        for (int p = 0; p < 2 && !finished; ++p)
            if (GameStat::getAllZibbis(p == 0 ? 1 : 0) <= 0) lost[p] |= kLostZibbis;
    }
    if (challenge() && challengeTimer(section)) return;
    if (goDownAnswered(section)) return;
    if (finishMenu(section)) return;
    feedHud(section);
    if (!finished && pauseMenu(section)) return;
    if (battle() && !(flags & (kReasonShown | kWinLoseShown)) && finished != 1 && (lost[0] || lost[1])) {
        setSystemFlag(GAMESYS_ACTIVE_PLAY, false);
        if (gameSystem) gameSystem->setPause(true, nullptr, 3);
        flags |= kReasonShown;
        // Play would wait for a reason screen that never came.
        if (!Screen::game2DMgr || !Screen::game2DMgr->openWinLoseReason(lossReasons(lost)))
            QUTException::panic(kVsGameStateSource, __LINE__, "Z2Assert");
    }
}

void GameState::updateTranslucence(VsGameSection* section, int player) {
    float& timer = section->stateTimers[player];
    if (timer > 0.0f) {
        timer -= systemFrameTime();
        Navi* captain = SingleGame::naviByIndex(player);
        if (timer <= 0.0f && captain && captain->effects) captain->lightAntenna();
    }
    // Red (colour 1) is player 1's, blue (colour 0) player 2's.
    if (zibbiMgr) zibbiMgr->setBattleHidden(player == 0 ? 1 : 0, !(timer > 0.0f));
}

// A "yes" starts the escape; while no answer came play waits for one.
bool GameState::finishMenu(VsGameSection* section) {
    if (!(section->questionFlags & VsGameSection::kGeyserQuestion)) return false;
    if (section->checkKanketuMenu()) return true;
    return (section->questionFlags & VsGameSection::kGeyserQuestion) != 0;
}

// The key treasure (pellet config 12) coming within 100 units of its edge
// to the controlled captain shows its cutscene once for the records.
void GameState::keyCheck() {
    Navi* captain = naviMgr ? naviMgr->getActiveNavi() : nullptr;
    CommonSaveData* common = sys ? sys->getCommonSaveData() : nullptr;
    if (!captain || !common) return;
    for (PelletIterator it; !it.isDone(); it.next()) {
        Pellet* pellet = *it;
        if (pellet->getConfigIndex() != kKeyConfig) continue;
        const Vector3f at = pellet->getPosition();
        const Vector3f d = captain->getPosition() - at;
        const float reach = pellet->getRadius() + 100.0f;
        if (d.x * d.x + d.y * d.y + d.z * d.z > reach * reach) continue;
        if (!common->takeKeyCutscene()) continue;
        if (moviePlayer) {
            moviePlayer->focusCreature = pellet;
            moviePlayer->play(MoviePlayArg("s16_find_key", at, pellet->getFaceDir()));
        }
        keyMovieDone = 1;
        return;
    }
}

// Once, while the stage timer runs and play is not paused: no Zibbi left
// anywhere ends the challenge through its cutscene and game-over screen.
void GameState::allZibbisLostCheck(VsGameSection* section) {
    if ((flags & kAllLostAsked) || paused() || GameStat::getAllZibbis(-1) > 0) return;
    if (!gameSystem || !(gameSystem->mFlags & GAMESYS_ACTIVE_PLAY)) return;
    flags |= kAllLostAsked;
    Navi* at = naviMgr ? naviMgr->getActiveNavi() : nullptr;
    if (!at) at = SingleGame::naviByIndex(int(section->mPlayerMode & 1));
    playAt("s05_zibbetzero", at);
    if (Screen::game2DMgr) Screen::game2DMgr->openGameOver(4);
}

// The pause pages of a stage: the battle's own page in the battle; the map
// over the play's radar, centred on the displayed captain (left clear, the
// map page would add its fixed test points to the radar at every opening),
// on a cave floor, with his squad and the Zibbis in none.
void GameState::fillPauseMenu(dr::Screen::DispMemberSMenuAll& record) {
    record.menuMode = battle() ? dr::Screen::DispMemberSMenuAll::kBattle : dr::Screen::DispMemberSMenuAll::kStory;
    dr::Screen::DispMemberSMenuMap& map = record.map;
    map.fromHUD = 1;
    map.inCave = 1;
    Navi* shown = naviMgr ? naviMgr->getDisplayNavi() : nullptr;
    const int captain = shown && shown->mIndex < 2 ? shown->mIndex : 0;
    map.counts.first = captain;
    for (int i = 0; i < 5; ++i) map.counts.onField[i] = GameStat::mFormationTable[captain].count(kMapColours[i]);
    map.counts.free = GameStat::mFormationTable[GameStat::kNoLeaderRow].total();
}

// The pause menu: opened by a Start press while nothing else holds play;
// true when its quit left this state.
bool GameState::pauseMenu(VsGameSection* section) {
    Screen::Game2DMgr* screens = Screen::game2DMgr;
    if (!screens) return false;
    switch (screens->checkSMenu()) {
    case Screen::Game2DMgr::kNoSMenu: {
        if (moviePlays() || paused()) return false;
        const bool second = gameSystem && gameSystem->isTwoPlayer() && (pad2.getTrigger() & LoadState::kStartButton);
        if (!(pad.getTrigger() & LoadState::kStartButton) && !second) return false;
        screens->setGamePad(second ? &pad2 : &pad);
        dr::Screen::DispMemberSMenuAll record;
        fillPauseMenu(record);
        if (screens->openSMenuIfAllowed(record)) pause(true, "open-sm", 3);
        return false;
    }
    case Screen::Game2DMgr::kUndecided: return false;
    case 1: pause(false, "sm-canc", 3); return false;
    case 3: break;
    default: QUTException::panic(kVsGameStateSource, __LINE__, "ありえないっす\n");
    }
    if (battle()) {
        if (gameSystem) gameSystem->setMenuPause(false, "sm-quit");
        section->lastWinner = -1;
        setSystemFlag(GAMESYS_ACTIVE_PLAY, false);
        TitleArg arg(true);
        transit(section, FSM::kTitle, &arg);
        return true;
    }
    if (moviePlays() || (flags & kAllLostAsked)) {
        pause(false, "sm-quit", 3);
        return false;
    }
    setSystemFlag(GAMESYS_ACTIVE_PLAY, false);
    Onyon* ship = ItemOnyon::mgr ? ItemOnyon::mgr->ship : nullptr;
    if (!ship) QUTException::panic(kVsGameStateSource, __LINE__, "no pod demo 12");
    if (moviePlayer) moviePlayer->play(MoviePlayArg("s12_cv_giveup", ship->getPosition(), ship->getFaceDir()));
    freeCaptains();
    return false;
}

// Only player 2 lost: player 1 won (outcome 1); only player 1: player 2
// (outcome 2); both: a draw (3). The last winner is kept for the select.
void GameState::decideBattle(VsGameSection* section) {
    int outcome = 3;
    section->lastWinner = -1;
    if (lost[1] && !lost[0]) {
        outcome = 1;
        section->lastWinner = 0;
        ++winTallies[0];
    } else if (lost[0] && !lost[1]) {
        outcome = 2;
        section->lastWinner = 1;
        ++winTallies[1];
    } else {
        ++winTallies[2];
    }
    openWinLose(outcome);
}

bool GameState::battleEnd(VsGameSection* section) {
    if (flags & kReasonShown) {
        if (!reasonDone()) return true;
        flags = uint16_t((flags & ~kReasonShown) | kWinLoseShown);
        decideBattle(section);
        return true;
    }
    if (flags & kWinLoseShown) {
        if (winLoseAnswer() == 3) {
            TitleArg arg(true);
            transit(section, FSM::kTitle, &arg);
        }
        return true;
    }
    return false;
}

bool GameState::challengeTimer(VsGameSection* section) {
    if (flags & kTimeUp) {
        if (winLoseAnswer() != 3) return true;
        resetZibbiCounters();
        ResultArg arg(false);
        transit(section, FSM::kResult, &arg);
        return true;
    }
    const bool fullyPaused = gameSystem && gameSystem->isFullyPaused();
    if (fullyPaused || section->timeLeft <= 0.0f || !(flags & kStarted) ||
        (section->questionFlags & VsGameSection::kGeyserQuestion))
        return false;
    if (gameSystem && (gameSystem->mFlags & GAMESYS_ACTIVE_PLAY) && !paused() && !moviePlays())
        section->timeLeft -= 0.5f * systemFrameTime();
    if (section->timeLeft > 0.0f) return false;
    setSystemFlag(GAMESYS_ACTIVE_PLAY, false);
    pause(true, "timeup", 3);
    flags |= kTimeUp;
    openWinLose(gameSystem && gameSystem->mMode == GAME_MODE_CHALLENGE_2P ? 5 : 4);
    return true;
}

void GameState::onNaviDown(VsGameSection* section, int captain) {
    if (captain > 1 || captain < 0) QUTException::panic(kVsGameStateSource, __LINE__, "Z2Assert");
    if (battle()) {
        if (!finished) lost[captain] |= kLostCaptain;
        return;
    }
    // The cutscene is about the downed captain and drives his camera.
    Navi* down = SingleGame::naviByIndex(captain);
    if (moviePlayer) {
        moviePlayer->focusNavi = down;
        moviePlayer->focusCamera = playCameraView(section, captain);
    }
    playAt("s03_kestodown", down, uint32_t(captain));
}

// The one-player challenge looks at the captain who went down; his model's
// captain-down screen shows over the cutscene.
void GameState::captainDownStarts(VsGameSection* section, int captain) {
    if (gameSystem && gameSystem->mMode == GAME_MODE_CHALLENGE_1P)
        section->setPlayerMode(captain == 1 ? BaseGameSection::kSecondView : BaseGameSection::kFirstView);
    if (Screen::game2DMgr) Screen::game2DMgr->openGameOver(captains_model_slot(captain));
}

void GameState::captainDownEnds(VsGameSection* section, int captain) {
    if (battle()) QUTException::panic(kVsGameStateSource, __LINE__, "cannot happen !\n");
    if (naviMgr) naviMgr->informDownNavi(captain);
    if (Screen::game2DMgr) Screen::game2DMgr->closeGameOver();
    resetZibbiCounters();
    ResultArg arg(false);
    transit(section, FSM::kResult, &arg);
}

// The hole's cutscene plays at the hole, which it takes as its target.
void GameState::onGoNextFloor(VsGameSection*, ItemHole::Item* hole) {
    if (!moviePlayer || !hole) return;
    moviePlayer->focusCreature = hole;
    moviePlayer->play(MoviePlayArg("s09_holein", hole->getPosition(), hole->getFaceDir()));
}

void GameState::onBattleFinished(VsGameSection*, int player, bool won) {
    if (finished) return;
    lost[1 - (player & 1)] |= kLostCollected;
    if (won) finished = 1;
}

// The fourth yellow marble or the opponent's coloured marble decides.
void GameState::onMarbleSucked(VsGameSection* section, int player, bool yellow) {
    const int p = player & 1;
    uint8_t bits = kLostCollected;
    if (yellow) {
        if (++section->yellowSucked[p] < 4) return;
    } else {
        bits |= kLostMarble;
    }
    if (finished) return;
    finished = 1;
    lost[1 - p] |= bits;
    // The winner's own onion (red's is onion 1) takes the marble in.
    Onyon* own = ItemOnyon::mgr ? ItemOnyon::mgr->getOnyon(p == 0 ? 1 : 0) : nullptr;
    if (moviePlayer && own) moviePlayer->play(MoviePlayArg("x19_vs_bedama", own->getPosition(), own->getFaceDir()));
}

// The Zibbis are called to the hole or the geyser for its cutscene; those
// following a captain into the hole come along to the next floor, and the
// hole is forgotten.
void GameState::onMovieStart(VsGameSection* section, MovieConfig* movie, uint32_t, uint32_t value) {
    if (!movie) return;
    if (movie->is("s0B_cv_coursein")) cheerAll();
    if (Screen::game2DMgr) Screen::game2DMgr->liftFloorBlack(); // the cutscene shows through the banner
    if (movie->is("s03_kestodown")) {
        captainDownStarts(section, int(value & 1));
        return;
    }
    if (movie->is("s12_cv_giveup")) {
        if (Screen::game2DMgr) Screen::game2DMgr->resetSceneMgr();
        giveUpJoins();
        return;
    }
    if (movie->is("s0C_cv_escape")) {
        if (Creature* geyser = leavingPlace(section->recordedGeyser))
            section->callZibbisToPosition(geyser->getPosition());
        return;
    }
    if (!movie->is("s09_holein")) return;
    // The sprouts left in the ground stay on the floor that is left: lost.
    if (Creature* hole = leavingPlace(section->recordedHole)) section->callZibbisToCaptain(hole->getPosition(), true);
    eachLivingZibbi([section](Zibbi& zibbi) {
        if (zibbi.isInFormationAction()) ++section->floorZibbis.getCount(zibbi);
    });
    freeCaptains();
    section->recordedHole = nullptr;
}

void GameState::onMovieDone(VsGameSection* section, MovieConfig* movie, uint32_t, uint32_t value) {
    if (!movie) return;
    if (gameSystem && gameSystem->isTwoPlayer()) section->setPlayerMode(BaseGameSection::kSplitView);
    ZSGame::ZibScene* scene = ZSGame::ZibSceneMgr::getCurrentScene();
    // The last treasure found, the way on appears to the sound of the cave.
    const bool appear = movie->is("g2F_appear_hole") || movie->is("g30_appear_fountain");
    if (challenge() && appear && (!Radar::mgr || Radar::mgr->getNumZudarur() == 0)) ZSM::startFadeInPairSe();
    // A coloured marble's win plays the main sequence's winning phrase.
    if (scene && movie->is("x19_vs_bedama") && ((lost[0] | lost[1]) & kLostMarble)) scene->sendMainSeqCommand(15);
    if (movie->is("s0B_cv_coursein")) {
        courseInDone(section);
    } else if (movie->is("e00_E3_cavestart")) {
        setSystemFlag(GAMESYS_MUSIC_STARTED, true);
        section->setCamController();
        readyGoStart(section, lastFloor(section) ? 3 : 1, "readygo");
    } else if (movie->is("s09_holein")) {
        resetSequenceMarks();
        tellTreasuresLeft();
        ++section->currentFloor;
        LoadArg arg(0, true);
        transit(section, FSM::kLoad, &arg);
    } else if (movie->is("s12_cv_giveup")) {
        resetSequenceMarks();
        resetZibbiCounters();
        if (moviePlayer) moviePlayer->clearQueue();
        TitleArg arg(true);
        transit(section, FSM::kTitle, &arg);
    } else if (movie->is("s03_kestodown")) {
        resetSequenceMarks();
        captainDownEnds(section, int(value & 1));
    } else if (movie->is("s05_zibbetzero")) {
        resetSequenceMarks();
        if (Screen::game2DMgr) Screen::game2DMgr->closeGameOver();
        ResultArg arg(false);
        transit(section, FSM::kResult, &arg);
    } else if (movie->is("s0C_cv_escape")) {
        resetSequenceMarks();
        tellTreasuresLeft();
        ResultArg arg(true);
        transit(section, FSM::kResult, &arg);
    }
}

} // namespace Game::VsGame
