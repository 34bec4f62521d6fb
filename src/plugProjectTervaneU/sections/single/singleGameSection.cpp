#include "Game/Sections/SingleGameSection.h"

#include <cstdio>
#include <cstring>

#include "Game/GameSystem.h"
#include "Game/Cave/CaveInfo.h"
#include "Game/Items/ItemCave.h"
#include "Game/Map/RoomMapMgr.h"
#include "Game/MadeManagers.h"
#include "Game/Map/MapMgr.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Pellets/PelletConfig.h"
#include "Game/Pellets/PelletList.h"
#include "Game/ZibSceneMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "efx/TCourseAmbient.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"
#include "Game/PlayData/gameStages.h"
#include "Game/hooks/modes.h"
#include "QSystem/QUtility/QUTException.h"
#include "Radar.h"
#include "singleGameStory.h"
#include "gameFlow.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace ZSGame {

ZibScene& currentSceneOrStop() {
    ZibScene* scene = ZibSceneMgr::getCurrentScene();
    if (!scene) QUTException::panic("ZSGame/ZibSceneMgr", __LINE__, "get sound scene at\ninvalid timming\n");
    return *scene;
}

} // namespace ZSGame

namespace Game {

namespace {

constexpr const char* kSingleGameSectionSourceFile = "plugProjectTervaneU/singleGameSection";
// The sound stage of the tutorial's first day.
constexpr int kFirstDayStage = 20;

// The pellet lists' lengths size the cave counters; none before the lists
// are loaded.
int pelletListLength(int kind) { return PelletList::mgr ? PelletList::mgr->getConfigCount(kind) : 0; }

// Where the falling squad drops: a ring round the start, high above it, and
// the speed it falls at.
constexpr float kFallRingInner = 15.0f;
constexpr float kFallRingWidth = 40.0f;
constexpr float kFallHeight = 850.0f + 770.0f;
constexpr float kFallHeightSpread = 120.0f;
constexpr float kSingleGameSectionFallSpeed = 2700.0f;
constexpr float kFallSpeedSpread = 150.0f;
constexpr int kFallState = 15;

float randomFraction() { return float(pc_rand()) / 32768.0f; }

// A fall Zibbi's place: a random point on a ring of 15 to 55 round the start,
// high above it.
Vector3f fallPoint(const Vector3f& start) {
    const float radius = randomFraction() * kFallRingWidth + kFallRingInner;
    const float angle = randomFraction() * kTwoPi;
    const float height = randomFraction() * kFallHeightSpread + kFallHeight;
    return Vector3f(start.x + radius * tableSin(angle), start.y + height, start.z + radius * tableCos(angle));
}

// One Zibbi of the falling squad, or, when the pool is full, one more in the
// onions.
void dropFallZibbi(int colour, int head, const Vector3f& start) {
    const Vector3f at = fallPoint(start);
    ZibbiMgr::sBirthMode = ZibbiMgr::kBirthReplaceGloamlet;
    Zibbi* zibbi = zibbiMgr ? zibbiMgr->birth() : nullptr;
    ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
    if (!zibbi) {
        ++playData().mZibbiContainer.getCount(colour, head);
        return;
    }
    ZibbiInitArg arg(kFallState);
    zibbi->init(&arg);
    zibbi->setPosition(at, false);
    zibbi->faceDir = randomFraction() * kTwoPi;
    zibbi->changeShape(colour);
    zibbi->changeHappa(head);
    zibbi->setVelocity(Vector3f(0.0f, -(randomFraction() * kFallSpeedSpread + kSingleGameSectionFallSpeed), 0.0f));
    zibbi->startMovie(false);
}

const char* const kBootMovies[3] = {"g20_boot_onyonB", "g02_boot_onyonR", "g1E_boot_onyonY"};
const char* const kSingleGameSectionMeetMovies[5] = {"g21_meet_bluezibbet", "g03_meet_redzibbet",
                                                     "g1F_meet_yellowzibbet", "g24_meet_blackzibbet",
                                                     "g27_meet_whitezibbet"};

} // namespace

SingleGameSection::SingleGameSection() { resetCaveCounters(); }

SingleGameSection::SingleGameSection(QKRHeap* heap_) : BaseGameSection(heap_) {
    mMapMode = 2;
    resetCaveCounters();
}

SingleGameSection::~SingleGameSection() {
    if (Radar::mgr && mOwnsRadar) {
        delete Radar::mgr;
        Radar::mgr = nullptr;
    }
    delete mFsm;
    dropAmbientEffect();
}

// ---- start ----

void SingleGameSection::onInit() {
    if (gameSystem) gameSystem->mMode = GAME_MODE_STORY;
    mIsLeaving = false;
    dropAmbientEffect();
    mAmbientEffect = nullptr;
    mMenuFlags = 0;
    mOpenGeyser = nullptr;
    mOpenCave = nullptr;
    mOpenHole = nullptr;
    delete mFsm;
    mFsm = new SingleGame::FSM;
    mFsm->init(this);
    mFsm->start(this, SingleGame::SGS_File, nullptr);
    sFixSetup(this);
    mExitRequested = false;
    if (!Radar::mgr) {
        Radar::mgr = new Radar::Mgr;
        mOwnsRadar = true;
        madeManagers::note("Radar");
    }
    mTimerActive = false;
    mTimerType = 0;
}

void SingleGameSection::resetCaveCounters() {
    mCaveZudarurCounts.alloc(pelletListLength(PelletKindTreasure));
    mCaveZudarurCounts2.alloc(pelletListLength(PelletKindTreasure));
    mCaveItemCounts.alloc(pelletListLength(PelletKindItem));
    mCaveItemCounts2.alloc(pelletListLength(PelletKindItem));
    clearCaveCounters();
}

void SingleGameSection::clearCaveCounters() {
    mCaveZudarurCounts.clear();
    mCaveZudarurCounts2.clear();
    mCaveItemCounts.clear();
    mCaveItemCounts2.clear();
    mCaveHaulFlag = false;
}

namespace {

PelletConfig* singleGameSectionConfigOf(int kind, int index) {
    if (!PelletList::mgr) return nullptr;
    PelletConfigList* list = PelletList::mgr->getConfigList(kind);
    return list && index < list->count ? list->getPelletConfig(index) : nullptr;
}

} // namespace

void SingleGameSection::addCaveHaulToPlayData(PelletCropMemory& memory, bool countCaveTreasure) {
    PlayData& data = playData();
    const int course = courseIndex();
    auto collect = [&](KindCounter& counter, int kind) {
        for (int i = 0; i < counter.length(); ++i) {
            PelletConfig* config = singleGameSectionConfigOf(kind, i);
            if (!config) continue;
            const int count = counter(i);
            data.mMoney += count * config->money;
            if (count == 0) continue;
            data.markCollected(kind, i);
            if (countCaveTreasure && config->isUnique() && course < data.courseCount())
                data.incCaveZudarur(course, mCaveId);
        }
    };
    collect(memory.mTreasure, PelletKindTreasure);
    if (!mCaveHaulFlag) {
        for (int i = 0; i < memory.mCarcass.length(); ++i)
            if (PelletConfig* config = singleGameSectionConfigOf(PelletKindCarcass, i))
                data.mMoney += memory.mCarcass(i) * config->money;
    }
    collect(memory.mItem, PelletKindItem);
}

int SingleGameSection::courseIndex() const { return mCurrentCourse ? mCurrentCourse->courseIndex : 0; }

// ---- the stage ----

namespace {

// The course's ambient effect: snow, blossom, none on the third course,
// autumn leaves.
efx::TChasePos* makeAmbientEffect(int course) {
    switch (course) {
    case 0: return new efx::TTutorialSnow();
    case 1: return new efx::TForestSakura();
    case 3: return new efx::TLastMomiji();
    default: return nullptr;
    }
}

} // namespace

// The farms live in the enemies' module above this one; they join the stage
// through its hook.
void SingleGameSection::setupStageObjects() {
    if (gameSystemInCave()) {
        game_farm_mgr_join_stage(true);
        return;
    }
    if (!mCurrentCourse) QUTException::panic(kSingleGameSectionSourceFile, __LINE__, "Z2Assert");
    dropAmbientEffect();
    mAmbientEffect = makeAmbientEffect(mCurrentCourse->courseIndex);
    // The course's own stage set-up: its map, from the course's folder; a
    // course record that names no folder has no map to load.
    if (!mCurrentCourse->folder.empty()) mCurrentCourse->createMapMgr();
    if (gameSystem && mapMgr) gameSystem->addObjectMgr(mapMgr);
    game_farm_mgr_join_stage(false);
}

void SingleGameSection::initSoundScene() {
    const int course = courseIndex();
    const bool inCave = gameSystemInCave();
    if (inCave && course > 3) QUTException::panic(kSingleGameSectionSourceFile, __LINE__, "Z2Assert");
    int stage = course + 1;
    if (!inCave && course == 0 && Play::day() == 0) stage = kFirstDayStage;
    ZSGame::CaveFloorInfo floor;
    ZSGame::SceneInfo ground;
    ZSGame::SceneInfo& info = inCave ? static_cast<ZSGame::SceneInfo&>(floor) : ground;
    info.kind = stage;
    if (mPlayCameras[0] && mPlayCameras[1]) fillCameraInfo(info);
    if (inCave) describeSoundFloor(floor);
    ZSGame::ZibScene& scene = ZSGame::ZibSceneMgr::createScene(info);
    scene.isCave = inCave;
    scene.stage = stage;
    scene.floor = inCave ? mCurrentFloor : 0;
    scene.mapValue = floor.mapValue;
    scene.started = true;
}

// The floor as its parameters say: which kind of floor, its ground.
void SingleGameSection::describeSoundFloor(ZSGame::CaveFloorInfo& floor) {
    floor.floorNumber = uint8_t(mCurrentFloor);
    floor.caveId = mCaveId;
    auto* rooms = dynamic_cast<RoomMapMgr*>(mapMgr);
    const Cave::FloorInfo* parms = rooms ? rooms->mFloorInfo : nullptr;
    if (!parms) return;
    const int kind = parms->mParms.mFloorKind.value;
    floor.floorKind = kind >= ZSGame::CaveFloorInfo::kOrdinaryFloor && kind <= ZSGame::CaveFloorInfo::kRelaxFloor
                          ? kind
                          : ZSGame::CaveFloorInfo::kOrdinaryFloor;
    floor.mapValue = parms->mParms.mGroundMaterial.value;
}

// Without farms the stage keeps its effect: the next set-up replaces it.
void SingleGameSection::clearStageObjects() {
    if (!game_farm_mgr_leave_stage()) return;
    dropAmbientEffect();
    mAmbientEffect = nullptr;
}

void SingleGameSection::dropAmbientEffect() {
    if (mAmbientEffect) mAmbientEffect->fade();
    delete mAmbientEffect;
    mAmbientEffect = nullptr;
}

void SingleGameSection::startAmbientEffect() {
    if (!mAmbientEffect) return;
    efx::Arg arg;
    mAmbientEffect->create(&arg);
    onPlayerModeChanged(0);
}

void SingleGameSection::createFallZibbets() {
    ZibbiContainer& fall = playData().mCaveSaveData.mSquad;
    Vector3f start(0.0f, 0.0f, 0.0f);
    if (mapMgr) mapMgr->getStartPosition(start, 0);
    if (Navi* lead = naviMgr ? naviMgr->getNaviByRole(false) : nullptr) start = lead->getPosition();
    if (mapMgr) start.y = mapMgr->getMinY(start);
    for (int colour = 0; colour < ZibbiContainer::kColours; ++colour)
        for (int head = 0; head < ZibbiContainer::kStages; ++head)
            for (int n = fall.getCount(colour, head); n > 0; --n) dropFallZibbi(colour, head, start);
    fall.clear();
}

// ---- the frame ----

bool SingleGameSection::doUpdate() {
    if (mExitRequested) {
        running = 0;
        return false;
    }
    // A speedrun's reset starts a fresh story section. The running state is
    // left as any state is left, so that what it set up outside the
    // section's heap (the world map's background, ...) does not outlive it.
    if (speedrun_take_reset()) {
        if (SingleGame::State* state = currState()) state->cleanup(this);
        mCurrentState = nullptr;
        mExitRequested = true;
        GameFlow::sectionFlag = GameFlow::SingleGame;
        running = 0;
        return false;
    }
    if (mFsm) mFsm->exec(this);
    stepStoryTimer();
    return running != 0;
}

// The story timer counts down only in play: not while the world is frozen,
// fully paused, in a cutscene or outside the play flag. Once it has run out
// its handler is asked every frame until something stops it.
void SingleGameSection::stepStoryTimer() {
    if (!gameSystem || gameSystem->mIsFrozen) return;
    if (gameSystem->isFullyPaused() || !mTimerActive || moviePlays()) return;
    if (!(gameSystem->mFlags & GAMESYS_ACTIVE_PLAY)) return;
    mStoryTimer -= systemFrameTime();
    if (mStoryTimer < 0.0f && currState()) currState()->onEventTimer(this, mTimerType);
}

void SingleGameSection::doDraw(Graphics& g) {
    if (!mExitRequested && currState()) currState()->draw(this, g);
}

// ---- the story timer ----

uint32_t SingleGameSection::enableTimer(float seconds, uint32_t type) {
    if (mTimerActive) return mTimerType;
    mTimerType = type;
    mTimerActive = true;
    mStoryTimer = seconds;
    return 0;
}

void SingleGameSection::disableTimer(uint32_t type) {
    if (type != 0 && mTimerType != 0 && mTimerType != type)
        QUTException::panic(kSingleGameSectionSourceFile, __LINE__, "CurrTimer (%d) : disableTimer(%d)\n",
                            int(mTimerType), int(type));
    mTimerActive = false;
    mTimerType = 0;
}

void SingleGameSection::onStoryNotice(int type) {
    if (type > 0 && mTimerActive && mTimerType == uint32_t(type)) disableTimer(uint32_t(type));
}

// ---- leaving the stage ----

// The cave's name goes into a buffer of 32 bytes with its end; a longer one
// is cut so that nothing after the buffer is written, and said so.
void SingleGameSection::setCaveFilename(const char* name) {
    const int written = std::snprintf(mCaveFilename, sizeof mCaveFilename, "%s", name);
    if (written >= int(sizeof mCaveFilename))
        std::printf("[Story] cave file name \"%s\" cut to \"%s\"\n", name, mCaveFilename);
}

void SingleGameSection::onEnterCave(ItemCave::Item* cave) {
    setCaveFilename(cave->fileName.c_str());
    mCaveId = cave->caveCode;
    mIsLeaving = true;
    mInCave = true;
    if (currState()) currState()->onEnterCave(this, cave);
}

void SingleGameSection::onHoleIn(ItemHole::Item* hole) {
    mIsLeaving = true;
    if (currState()) currState()->onHoleIn(this, hole);
}

void SingleGameSection::onGeyserEscape(ItemBigFountain::Item* geyser) {
    mIsLeaving = true;
    mInCave = false;
    if (currState()) currState()->onGeyserEscape(this, geyser);
}

// ---- what the current state answers ----

void SingleGameSection::onCaptainDown(int index) {
    if (currState()) currState()->onCaptainDown(this, index);
}

void SingleGameSection::onMovieStart(MovieConfig* movie, uint32_t value1, uint32_t value2) {
    if (currState()) currState()->onMovieStart(this, movie, value1, value2);
}

void SingleGameSection::onMovieCommand(int command) {
    BaseGameSection::onMovieCommand(command);
    if (currState()) currState()->onMovieCommand(this, command);
}

void SingleGameSection::onMovieDone(MovieConfig* movie, uint32_t value, uint32_t index) {
    if (gameSystem) gameSystem->mFlags &= ~GAMESYS_HOLD_CLOCK;
    if (currState()) currState()->onMovieDone(this, movie, value, index);
}

void SingleGameSection::onHalt() {
    if (currState()) currState()->onHalt(this);
}

// ---- story cutscenes of items and Zibbis ----

void SingleGameSection::onOnyonBoot(BaseItem* item) {
    auto* onyon = static_cast<Onyon*>(item);
    const int kind = onyon->kind;
    if (kind < 0 || kind > 2) return;
    SingleGame::playStoryMovie(kBootMovies[kind], false, onyon->getPosition(), onyon->getFaceDir());
    playData().setBootContainer(kind);
}

void SingleGameSection::onZibbiFirstPluck(Zibbi* zibbi) {
    const int colour = zibbi->mKind;
    if (colour < 0 || colour > 4) return;
    if (moviePlayer) moviePlayer->focusCreature = zibbi;
    if (colour == 1) {
        Onyon* red = ItemOnyon::mgr ? ItemOnyon::mgr->getOnyon(1) : nullptr;
        if (!red) QUTException::panic(kSingleGameSectionSourceFile, __LINE__, "No RED ONYON");
        SingleGame::playStoryMovie(kSingleGameSectionMeetMovies[1], false, red->getPosition(), red->getFaceDir());
    } else {
        SingleGame::playStoryMovie(kSingleGameSectionMeetMovies[colour], false, zibbi->getPosition(),
                                   zibbi->getFaceDir());
    }
    playData().setMeetZibbi(colour);
    playData().setContainer(colour);
    if (colour == 1) disableTimer(1);
}

void SingleGameSection::startMainBgm() {
    if (gameSystem) gameSystem->mFlags |= GAMESYS_MUSIC_STARTED;
    ZSGame::ZibScene& scene = ZSGame::currentSceneOrStop();
    ++scene.mainBgmStarts;
    scene.startMainSeq();
    if (Radar::mgr && Radar::mgr->getNumZudarur() == 0 && gameSystemInCave()) scene.clearDirectorMarks();
}

// The course's effect follows whichever captain is in control.
void SingleGameSection::onPlayerModeChanged(int) {
    Navi* active = naviMgr ? naviMgr->getActiveNavi() : nullptr;
    if (!mAmbientEffect || !active) return;
    mAmbientEffect->setPosPtr(&active->position);
}

} // namespace Game
