// The two-player and challenge section: construction and start, the frame
// step, the notices, the two cave questions and the per-floor objects.
#include "Game/Sections/VsGameSection.h"
#include "Game/Sections/VsGameStates.h"

#include <cstdio>
#include <typeinfo>

#include "Game/GameConfig.h"
#include "Game/FloorQuestion.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemHole.h"
#include "Game/MadeManagers.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletList.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Map/RoomMapMgr.h"
#include "Game/Cave/CaveInfo.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Navi/NaviParms.h"
#include "Game/TextFileLoad.h"
#include "Game/Sections/VsFifo.h"
#include "Game/ZibSceneMgr.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTVideo.h"
#include "Radar.h"
#include "System.h"
#include "pc_port/gx/gx.h"
#include "QSystem/QUtility/QUTException.h"
#include "Game/hooks/modes.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "Screen/Game2DMgr.h"
#include "gameFlow.h"

namespace Game {

namespace {

constexpr const char* kVsGameSectionSource = "plugProjectTervaneU/vsGameSection";
constexpr const char* kRedMarble = "be_dama_red_l";
constexpr const char* kBlueMarble = "be_dama_blue_l";
constexpr const char* kYellowMarble = "be_dama_yellow_l";
constexpr const char* kEscapeMovie = "s0C_cv_escape";
constexpr int kZudarurToWin = 3;

// Sets the game pause and the menu pause together under one reason, so opening and answering a
// question keep the two in step. Without a game system it does nothing.
void pause(bool on, const char* reason) {
    if (!gameSystem) return;
    gameSystem->setPause(on, reason, 3);
    gameSystem->setMenuPause(on, reason);
}

// The birth argument of a marble or cherry config; one the pellet lists
// lack stops the game.
PelletInitArg pelletArg(const char* name) {
    int kind = -1;
    PelletConfig* config = PelletList::mgr ? PelletList::mgr->getConfigAndKind(name, kind) : nullptr;
    // A missing list manager ends here too, as config is then null. Past this line kind has been
    // filled in by the lookup.
    if (!config) QUTException::panic(kVsGameSectionSource, __LINE__, "zannenn\n");
    PelletInitArg arg;
    arg.name = name;
    arg.kind = uint8_t(kind);
    return arg;
}

template <typename T>
T* as(GameMessage& message) {
    // Gives null when the message is of another type, which lets handleVs try one type after
    // another in a single chain.
    return dynamic_cast<T*>(&message);
}

} // namespace

namespace VsGame {

FSM::~FSM() {
    // The machine owns the states that init registers with new.
    for (int i = 0; i < mCount; ++i) delete mStates[i];
}

void FSM::init(VsGameSection*) {
    // The table is made before the states are entered into it.
    create(kStateCount);
    registerState(new TitleState);
    registerState(new LoadState);
    registerState(new GameState);
    registerState(new VSState);
    registerState(new ResultState);
}

} // namespace VsGame

// --- the section's graphics FIFO ----------------------------------------------------

namespace {

// The command processor drains at once on this host; a bounded wait keeps a
// graphics layer that never reports idle from hanging the section.
void waitGpuIdle() {
    for (int tries = 0; tries < 1000; ++tries) {
        uint8_t commandIdle = 0;
        GXGetGpuStatus(nullptr, nullptr, nullptr, &commandIdle, nullptr);
        if (commandIdle) return;
    }
}

GXFifoObj* mainFifo() {
    // Null when no graphics FIFO is current; attach and detach test for that before using it.
    QUTGraphFifo* main = QUTGraphFifo::getCurrent();
    return main ? static_cast<GXFifoObj*>(main->getFifoObject()) : nullptr;
}

} // namespace

} // namespace Game

// Rounds the size up to a multiple of 32: 100 becomes 128, 128 stays. The FIFO record and its
// buffer share one block, record first, so one delete frees both. When the allocation fails the
// object still exists, and startFifo has to ask for the buffer.
VSFifo::VSFifo(uint32_t size) : mSize((size + 31u) & ~31u) {
    mBlock = ::operator new(std::size_t(mSize) + kRecordBytes, QKRHeap::getSystemHeap(), 32);
    if (!mBlock) return;
    mBuffer = static_cast<uint8_t*>(mBlock) + kRecordBytes;
    GXInitFifoBase(record(), mBuffer, mSize);
    GXInitFifoPointers(record(), mBuffer, mBuffer);
}

VSFifo::~VSFifo() {
    // An attached FIFO is given up before its memory goes, or the CPU would go on writing commands
    // into a freed block. After stopFifo has detached it, sAttached is null and this is skipped.
    if (sAttached == this) detach();
    ::operator delete(mBlock);
}

void VSFifo::attach() {
    if (!mBlock) return;
    // Saves the state of whichever FIFO the CPU writes to now: another section's if one is
    // attached, else the main one.
    if (GXFifoObj* current = sAttached ? sAttached->record() : Game::mainFifo()) GXSaveCpuFifo(current);
    Game::waitGpuIdle();
    // Read and write pointers both go back to the start, so the buffer begins empty on every
    // attach. This waits for the idle graphics processor above.
    GXInitFifoPointers(record(), mBuffer, mBuffer);
    GXSetCpuFifo(record());
    sAttached = this;
}

void VSFifo::detach() {
    GXSaveCpuFifo(record());
    Game::waitGpuIdle();
    GXFlush();
    // The main FIFO takes over for both the CPU and the graphics processor. sAttached is cleared
    // last, and only if it is still this one.
    if (GXFifoObj* main = Game::mainFifo()) {
        GXSetCpuFifo(main);
        GXSetGpuFifo(main);
    }
    if (sAttached == this) sAttached = nullptr;
}

namespace Game {

// --- construction -------------------------------------------------------------------

VsGameSection::VsGameSection(bool battle) : battleFlag(battle ? 1 : 0) { startFifo(); }

VsGameSection::VsGameSection(QKRHeap* heap_, bool battle) : BaseGameSection(heap_), battleFlag(battle ? 1 : 0) {
    startFifo();
}

void VsGameSection::startFifo() {
    // The setting counts KiB; zero or less means the section runs without a FIFO of its own.
    const int kib = gameConfig.parms.vsFifo.value;
    if (kib <= 0) return;
    // The value is the configuration's: a size that does not fit is no FIFO.
    if (kib > 0x3FFFFF) {
        std::printf("[PC Port] vsFifo %d KiB is too large: no FIFO of the section\n", kib);
        return;
    }
    // The largest size let through, 4194303 KiB, is 4294966272 bytes and still fits 32 bits after
    // rounding up to 32. One KiB more would wrap to 0.
    fifo = new VSFifo(uint32_t(kib) * 1024u);
    if (!fifo->getBuffer()) {
        std::printf("[PC Port] no room for the section's FIFO of %d KiB\n", kib);
        delete fifo;
        // A null fifo is how stopFifo knows there is nothing to detach.
        fifo = nullptr;
        return;
    }
    fifo->attach();
}

void VsGameSection::stopFifo() {
    // Does nothing on a second call or when the FIFO was never made.
    if (!fifo) return;
    fifo->detach();
    delete fifo;
    fifo = nullptr;
}

// A job the states queued runs on the loader thread over this section: it
// must be over before the section goes (a speedrun reset can end the section
// while a floor still loads).
void VsGameSection::waitLoadJob() {
    // The flag is cleared after the wait, so calling this again does not wait for a finished job.
    if (!loadJobSent || !sys || !sys->dvdThread) return;
    sys->dvdThread->sync(&mLoadCommand, false);
    loadJobSent = false;
}

// The order matters: the load job is waited for before the lists, cards and cherries it might
// still reach are deleted. The radar goes only when onInit made it here; one that already existed
// belongs to somebody else.
VsGameSection::~VsGameSection() {
    stopFifo();
    waitLoadJob();
    if (ownsRadar && Radar::mgr) {
        delete Radar::mgr;
        Radar::mgr = nullptr;
    }
    delete fsm;
    // The lists hang in the section's node tree, which outlives them here.
    for (CNode* list : {static_cast<CNode*>(challengeStages), static_cast<CNode*>(battleStages)})
        if (list) list->removeFromParent();
    delete challengeStages;
    delete battleStages;
    delete tekiList;
    delete cards;
    delete[] cherries;
}

// Without a game system the answer is no.
bool VsGameSection::isTwoPlayer() const { return gameSystem && gameSystem->isTwoPlayer(); }

void VsGameSection::onInit() {
    stateTimers[0] = stateTimers[1] = 0.0f;
    questionFlags = 0;
    recordedHole = nullptr;
    clearSprayPickups();
    score = 0;
    leaving = false;
    if (gameSystem) {
        gameSystem->mIsInCave = true;
        // The battle gets mode 1, the challenge mode 2.
        gameSystem->mMode = 2 - battleFlag;
    }
    std::snprintf(caveFile, sizeof caveFile, "caveinfo.txt");
    std::snprintf(layoutName, sizeof layoutName, "random");
    sFixSetup(this);
    // The lists are made and hung in the node tree before the loaders run, because both loaders
    // return quietly when their list is null.
    challengeStages = new ChallengeGame::StageList;
    battleStages = new VsGame::StageList;
    addGenNode(challengeStages);
    addGenNode(battleStages);
    loadChallengeStageList();
    loadVsStageList();
    fsm = new VsGame::FSM;
    fsm->init(this);
    resetPlayData();
    // The play data is reset first, so the title state starts from fresh values. The machine needs
    // its states from init by now.
    fsm->start(this, VsGame::FSM::kTitle, nullptr);
    currentFloor = 0;
    cherryPull[0] = cherryPull[1] = progress[0] = progress[1] = 0.0f;
    teamMarbles[0] = teamMarbles[1] = nullptr;
    // An existing radar is shared and left alone; ownsRadar remembers that the destructor has to
    // delete this one.
    if (!Radar::mgr) {
        Radar::mgr = new Radar::Mgr;
        ownsRadar = true;
        madeManagers::note("Radar");
    }
    for (Pellet*& slot : yellowMarbles) slot = nullptr;
}

void VsGameSection::initSoundScene() {
    ZSGame::CaveFloorInfo info;
    info.kind = isBattle() ? 7 : 6;
    // Camera data goes in only when both play cameras exist.
    if (mPlayCameras[0] && mPlayCameras[1]) fillCameraInfo(info);
    info.setFlag(isTwoPlayer() ? 1 : 0, ZSGame::SceneInfo::kFlagTwoPlayers);
    info.caveId = ZSGame::CaveFloorInfo::kNoCave;
    // The same field carries the stage number in a battle and the current floor in a challenge;
    // the challenge stage is then set to kNoStage or to its index. Both are cut to eight bits.
    info.floorNumber = uint8_t(isBattle() ? battleStageIndex : getCurrFloor());
    info.challengeStage = isBattle() ? ZSGame::CaveFloorInfo::kNoStage : uint8_t(challengeStageIndex);
    info.mapValue = floorGroundMaterial();
    // The scene takes its floor, stage, ground and shared screen from the
    // description.
    ZSGame::ZibScene& scene = ZSGame::ZibSceneMgr::createScene(info);
    scene.started = true;
}

// The cave scene's echo follows the floor's ground: what the cave floor map
// was built from says which.
int VsGameSection::floorGroundMaterial() {
    // A map that is not built from rooms, or no map at all, makes the cast null and the answer 0,
    // as does a room map without floor information.
    auto* rooms = dynamic_cast<RoomMapMgr*>(mapMgr);
    Cave::FloorInfo* floor = rooms ? rooms->mFloorInfo : nullptr;
    return floor ? floor->mParms.mGroundMaterial.value : 0;
}

void VsGameSection::startMainBgm() {
    ZSGame::ZibScene* scene = ZSGame::ZibSceneMgr::getCurrentScene();
    // initSoundScene must have made a scene before this; without one the game stops here.
    if (!scene) QUTException::panic(kVsGameSectionSource, __LINE__, "Z2Assert");
    ++scene->mainBgmStarts;
    scene->startMainSeq();
}

void VsGameSection::resetPlayData() {
    PlayData& data = playData();
    data.reset();
    data.setAllOpen(true, true);
    // Every floor's cutscene start sets the captains up from these.
    if (naviMgr && naviMgr->parms)
        data.mKestorDownPos[0] = data.mKestorDownPos[1] = naviMgr->parms->naviParms.life.value;
}

void VsGameSection::loadChallengeStageList() {
    if (!challengeStages) return;
    // The configuration picks one of two challenge lists; the battle has a single one.
    loadTextFileInto(gameConfig.parms.ROziVersion.value ? kRoziChallengeList : kChallengeList, *challengeStages);
}

void VsGameSection::loadVsStageList() {
    if (battleStages) loadTextFileInto(kBattleList, *battleStages);
}

// A speedrun's reset ends the section and starts a fresh story section.
bool VsGameSection::doUpdate() {
    // Once leaving is set the states do not run again, and doDraw draws nothing, so a section on
    // its way out stays untouched until it is destroyed.
    if (leaving) {
        running = 0;
        return false;
    }
    // Taking the reset comes before the state machine, so no state runs in the frame that ends the
    // section.
    if (speedrun_take_reset()) {
        leaving = true;
        GameFlow::sectionFlag = GameFlow::SingleGame;
        running = 0;
        return false;
    }
    if (fsm) fsm->exec(this);
    // A state may clear running during exec, and the section then ends in this same frame.
    return running != 0;
}

void VsGameSection::doDraw(Graphics& g) {
    if (leaving) return;
    if (VsGame::State* state = currentState()) state->draw(this, g);
}

void VsGameSection::onDraw3DDone(Graphics& g) {
    if (VsGame::State* state = currentState()) state->onDraw3DDone(this, g);
}

void VsGameSection::onHoleIn(ItemHole::Item* hole) {
    if (VsGame::State* state = currentState()) state->onGoNextFloor(this, hole);
}

// In the two-player modes the cutscene is the view of the player it names.
void VsGameSection::onMovieStart(MovieConfig* config, uint32_t word, uint32_t player) {
    // Whatever player value is not 1 counts as the first player.
    if (isTwoPlayer()) changeNavi(player == 1 ? 1 : 0);
    // The captains are set up before the state hears of the start, so its hook finds them ready.
    setupNavisForDay();
    if (VsGame::State* state = currentState()) state->onMovieStart(this, config, word, player);
}

void VsGameSection::onMovieDone(MovieConfig* config, uint32_t a, uint32_t b) {
    if (VsGame::State* state = currentState()) state->onMovieDone(this, config, a, b);
}

void VsGameSection::onCaptainDown(int player) {
    if (VsGame::State* state = currentState()) state->onNaviDown(this, player);
}

bool VsGameSection::sendMessage(GameMessage& message) {
    // The common handling goes first; when it answers false the versus handling is left out.
    if (!message.doCommon(this)) return false;
    return handleVs(message);
}

// Acts on the first type that matches and ignores the rest. An unknown message answers true. False
// is kept for a few cases: a yellow marble already listed, the death of another pellet, and a card
// the state refuses.
bool VsGameSection::handleVs(GameMessage& message) {
    VsGame::State* state = currentState();
    if (as<GameMessageVsZibbetDead>(message)) {
        ++lostZibbis;
        noLoss = false;
    } else if (auto* add = as<GameMessageVsAddEnemy>(message)) {
        if (tekiList) tekiList->entry(add->type, add->count);
    } else if (auto* got = as<GameMessageVsGotCard>(message)) {
        // A player who already holds a card and is not busy uses up one live cherry here. The test
        // has to read the card before gotPlayerCard changes it. The lowered count holds until
        // updateCherries counts the pool afresh.
        if (cards && !cards->isBusy(got->player) && cards->card(got->player) != VsGame::CardMgr::kNoCard &&
            liveCherries > 0)
            --liveCherries;
        if (cards) cards->gotPlayerCard(got->player);
    } else if (auto* born = as<GameMessagePelletBorn>(message)) {
        if (born->pellet->mSpecialType != Pellet::SpecialMarbleYellow) return true;
        // Looks for the pellet first, so one marble cannot take two slots and weigh double in
        // updateBattleBalance.
        for (Pellet* slot : yellowMarbles)
            if (slot == born->pellet) return false;
        // Takes the first empty slot. Slots are freed on death, so the array may have gaps;
        // readers have to accept null.
        for (Pellet*& slot : yellowMarbles) {
            if (slot) continue;
            slot = born->pellet;
            return true;
        }
        QUTException::panic(kVsGameSectionSource, __LINE__, "no space for new yellow\n");
    } else if (auto* dead = as<GameMessagePelletDead>(message)) {
        if (dead->pellet->mSpecialType != Pellet::SpecialMarbleYellow) return false;
        for (Pellet*& slot : yellowMarbles) {
            if (slot != dead->pellet) continue;
            slot = nullptr;
            return true;
        }
        QUTException::panic(kVsGameSectionSource, __LINE__, "no entry for pellet\n");
    } else if (auto* zudarur = as<GameMessageVsGetZudarur>(message)) {
        if (!state) return true;
        // The mask keeps the index at 0 or 1.
        const int player = zudarur->player & 1;
        // The count is raised before the test, so three pickups go on and the fourth ends the
        // battle. The true tells the state that yellow marbles decided it; the message
        // VsBattleFinished below passes false.
        if (++yellowGot[player] > kZudarurToWin) state->onBattleFinished(this, player, true);
    } else if (auto* suck = as<GameMessageVsRedOrSuckStart>(message)) {
        if (state) state->onMarbleSucked(this, suck->value, suck->yellow);
    } else if (auto* finished = as<GameMessageVsBattleFinished>(message)) {
        if (state) state->onBattleFinished(this, finished->winner, false);
    } else if (auto* use = as<GameMessageVsUseCard>(message)) {
        // The state is asked first, so a refused card is neither used nor queued.
        if (state && !state->canUseCard(this)) return false;
        if (!cards) return true;
        // With vsY set the use is only requested and the live count stays as it is. Otherwise the
        // card acts at once, and a successful use lowers the count, though not below zero.
        if (gameConfig.parms.vsY.value) {
            cards->requestUse(use->naviIndex);
        } else if (cards->usePlayerCard(use->naviIndex, tekiList) && liveCherries > 0) {
            --liveCherries;
        }
    } else if (auto* doping = as<GameMessageVsGetDoping>(message)) {
        // getSprayPickup returns the address of the counter and stops the game for a player or
        // kind other than 0 or 1.
        ++*getSprayPickup(doping->naviIndex, doping->kind);
    } else if (auto* treasure = as<GameMessageVsBirthTekiTreasure>(message)) {
        birthTekiTreasure(treasure->position, treasure->count, false);
    }
    return true;
}

void VsGameSection::clearSprayPickups() {
    for (auto& player : sprayPickups) player[0] = player[1] = 0;
}

int* VsGameSection::getSprayPickup(int player, int kind) {
    if (player > 1 || player < 0) QUTException::panic(kVsGameSectionSource, __LINE__, "%d playerID\n", player);
    if (kind > 1 || kind < 0) QUTException::panic(kVsGameSectionSource, __LINE__, "%d typeID\n", kind);
    return &sprayPickups[player][kind];
}

// --- questions -------------------------------------------------------------------

void VsGameSection::clearQuestions() {
    // Forgets the open question along with the hole and the geyser, so a pointer from an earlier
    // floor is not used later.
    questionFlags = 0;
    recordedHole = nullptr;
    recordedGeyser = nullptr;
}

// In the two-player modes the player who asked answers with his own pad.
void VsGameSection::giveQuestionPad(int controller) {
    // Falls back to the first pad outside the two-player modes, for an unknown controller number,
    // or when that player has no pad. The screen manager must exist; both callers test it
    // beforehand.
    const bool own = isTwoPlayer() && (controller == 0 || controller == 1) && mControllers[controller];
    Screen::game2DMgr->setGamePad(own ? mControllers[controller] : mControllers[0]);
}

void VsGameSection::openCaveMoreMenu(BaseItem* hole, int controller) {
    // A state may refuse the question, for which nothing is opened, recorded or paused.
    if (VsGame::State* state = currentState(); state && state->refusesCaveMore(this)) return;
    if (!Screen::game2DMgr) return;
    giveQuestionPad(controller);
    dr::Screen::DispMemberCaveMore record;
    fillFloorQuestion(record);
    // Recording and pausing wait until the menu is really open. If it fails to open and the game
    // were paused anyway, no answer would come to lift the pause.
    if (!Screen::game2DMgr->openCaveMoreMenu(record)) return;
    recordedHole = static_cast<ItemHole::Item*>(hole);
    pause(true, "op-c-more");
}

void VsGameSection::openKanketuMenu(BaseItem* geyser, int controller) {
    if (!Screen::game2DMgr) return;
    giveQuestionPad(controller);
    dr::Screen::DispMemberKanketuMenu record;
    fillFloorQuestion(record);
    if (!Screen::game2DMgr->openKanketuMenuChallenge(record)) return;
    // The flag makes checkKanketuMenu poll for the answer; it is set just when the menu has
    // opened.
    questionFlags |= kGeyserQuestion;
    recordedGeyser = static_cast<ItemBigFountain::Item*>(geyser);
    pause(true, "op-kk");
}

// Returns true only in the call that finds a yes. Answer 1 is yes, 2 is no, and other values leave
// the question open and the game paused.
bool VsGameSection::checkKanketuMenu() {
    if (!(questionFlags & kGeyserQuestion) || !Screen::game2DMgr) return false;
    switch (Screen::game2DMgr->checkKanketuMenu()) {
    case 1:
        pause(false, "kk-yes");
        // Cleared with the answer, so later calls return at once and the escape cutscene is not
        // started twice.
        questionFlags &= uint8_t(~kGeyserQuestion);
        if (moviePlayer && recordedGeyser) {
            recordedGeyser->startMovie(false);
            // The geyser is made the focus before the cutscene begins, and its position and facing
            // place the scene.
            moviePlayer->focusCreature = recordedGeyser;
            MoviePlayArg escape(kEscapeMovie, recordedGeyser->getPosition(), recordedGeyser->getFaceDir());
            // The section hears of the start: the cutscene's captain takes the view.
            escape.startCallback = mMovieStartCallback;
            moviePlayer->play(escape);
        }
        return true;
    case 2:
        pause(false, "kk-no");
        questionFlags &= uint8_t(~kGeyserQuestion);
        return false;
    default: return false;
    }
}

// --- per-floor objects -----------------------------------------------------------

void VsGameSection::setupStageObjects() {
    // A floor has no farms: the manager of the last surface went with its heap.
    game_farm_mgr_forget();
    // A leftover list from an earlier floor is freed first. The new list is made before the cards,
    // whose manager receives it.
    delete tekiList;
    tekiList = new VsGame::TekiList;
    delete cards;
    cards = new VsGame::CardMgr(this, tekiList);
    // All three marbles are announced to the pellet manager, in a challenge too; a name without a
    // configuration stops the game in pelletArg.
    for (const char* name : {kRedMarble, kBlueMarble, kYellowMarble}) {
        PelletInitArg arg = pelletArg(name);
        if (pelletMgr) pelletMgr->setUse(&arg);
    }
    // Only the battle deals cards; their pictures come with its world.
    if (isBattle()) cards->loadResources();
}

void VsGameSection::setupFloorObjects() {
    if (isBattle()) {
        // Old pointers are dropped before anything new is born: handleVs puts a newborn yellow
        // marble into the first empty slot and stops the game when there is none.
        teamMarbles[0] = teamMarbles[1] = nullptr;
        placeTeamMarbles();
        for (Pellet*& slot : yellowMarbles) slot = nullptr;
        placeYellowMarbles(kYellowSlots);
        createCherries();
    }
    BaseGameSection::createMapObjects();
}

Pellet* VsGameSection::birthPellet(const char* name, int minimum, int maximum) {
    // An unknown name stops the game here; a null result means there is no pellet manager or the
    // birth failed.
    PelletInitArg arg = pelletArg(name);
    arg.minimum = minimum;
    arg.maximum = maximum;
    return pelletMgr ? pelletMgr->birth(&arg) : nullptr;
}

void VsGameSection::placeTeamMarbles() {
    // Red is team 0's marble, blue team 1's. setupVsStart finds marbles by these same names and
    // moves them before the onions.
    const char* names[2] = {kRedMarble, kBlueMarble};
    for (int team = 0; team < 2; ++team) {
        Pellet* marble = birthPellet(names[team], 1, 8);
        Vector3f at(0.0f, 0.0f, 0.0f);
        game_cave_drop_position(at, 0.2f, 0.8f);
        if (marble) marble->setPosition(at, false);
        teamMarbles[team] = marble;
    }
}

// At most seven; the battle stage's count, none without a stage.
void VsGameSection::placeYellowMarbles(int) {
    if (!battleStage) return;
    int count = battleStage->yellowMarbles;
    // The clamp protects the position array and the slots: a stage asking for nine marbles gets
    // seven, one asking for zero or less gets none.
    if (count > kYellowSlots) count = kYellowSlots;
    if (count <= 0) return;
    Vector3f at[kYellowSlots];
    for (Vector3f& p : at) p = Vector3f(0.0f, 0.0f, 0.0f);
    game_cave_drop_positions(at, count, 0.4f, 0.6f);
    for (int k = 0; k < count; ++k) {
        Pellet* marble = birthPellet(kYellowMarble, 1, 8);
        if (marble) marble->setPosition(at[k], false);
        // Stored even when the birth failed, which leaves the slot null.
        yellowMarbles[k] = marble;
    }
}

// The pool exists dead from the start: cherries appear by coming back.
void VsGameSection::createCherries() {
    cherryCapacity = kBattleCherries;
    // The array of an earlier floor is freed, not its pellets.
    delete[] cherries;
    cherries = new Pellet*[size_t(cherryCapacity)];
    for (int i = 0; i < cherryCapacity; ++i) {
        Pellet* cherry = birthPellet("flower_red", 1, 1);
        if (!cherry) QUTException::panic(kVsGameSectionSource, __LINE__, "birth failed !\n");
        cherry->setPosition(Vector3f(0.0f, 0.0f, 0.0f), false);
        cherries[i] = cherry;
    }
    // Killing waits until the whole pool is born, so each slot gets a pellet of its own.
    // findDeadCherry then picks from these.
    for (int i = 0; i < cherryCapacity; ++i) cherries[i]->kill(nullptr);
}

// The floor's enemy list and card manager were made in the floor's heap:
// they go before it does.
void VsGameSection::clearStageObjects() {
    // The cards go before the enemy list, because their manager was built with a pointer to it.
    // Both pointers become null, which handleVs tests before use.
    delete cards;
    cards = nullptr;
    delete tekiList;
    tekiList = nullptr;
    if (!isBattle()) return;
    // A capacity of zero makes the loops over the cherries pass without touching the freed array.
    cherryCapacity = 0;
    delete[] cherries;
    cherries = nullptr;
}

void VsGameSection::resetCherryTimer() {
    // The next updateCherries counts the pool itself; the timer, though, keeps this first wait and
    // runs down from it.
    liveCherries = 0;
    cherryTimer = kCherryWait;
}

} // namespace Game
