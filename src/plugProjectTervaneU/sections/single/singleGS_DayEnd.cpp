// The day end above ground: the creatures left behind are lost, the cause's
// cutscene plays (the sunset's with its music and the take-off after it),
// everyone goes into the Onions and the day's results follow.
#include <cmath>
#include <vector>

#include "Game/CellPyramid.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Navi/NaviState.h"
#include "efx/TNaviEffect.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Sections/SingleGameStates.h"
#include "Game/TimeMgr.h"
#include "Game/ZibSceneMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/PlayData/gameStages.h"
#include "Game/hooks/modes.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"
#include "QSystem/QUtility/QUTException.h"
#include "singleGameStory.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace Game::SingleGame {

namespace {

constexpr const char* kSingleGS_DayEndSourceFile = "plugProjectTervaneU/singleGS_DayEnd";
constexpr uint32_t kMusicEmpty = 0xc0011004;
constexpr uint32_t kMusicSome = 0xc0011002;
constexpr int kMusicManyAbove = 14;
// The sunset cutscene's command that shows the field once more.
constexpr int kShowLeftBehindCommand = 1;
// The night's enemies come out this close to the ship; the lost stand on a
// ring this wide round it.
constexpr float kNightEnemyRadius = 180.0f;
constexpr float kLostRingRadius = 30.0f;
// The five colours of Zibbi that can be lost at sunset.
constexpr int kLostColours = 5;
// Where the squad gathers for the sunset, in the ship spot's frame, and how
// widely it scatters there.
const Vector3f kSunsetGathering(156.0f, 0.0f, 166.0f);
constexpr float kSunsetGatheringRadius = 50.0f;
// The kill of a marked Zibbi before the gathering.
constexpr int kMarkedKill = 0x1;

int collectedToday() {
    const PelletCropMemory* today = playData().mTodayMemory.get();
    if (!today) return 0;
    int n = 0;
    for (int i = 0; i < today->mTreasure.length(); ++i) n += today->mTreasure(i);
    for (int i = 0; i < today->mItem.length(); ++i) n += today->mItem(i);
    return n;
}

void playDayEndMovie(SingleGameSection* section, const char* name, uint32_t actor, uint32_t music) {
    if (!moviePlayer) return;
    MoviePlayArg arg(name, Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
    arg.startCallback = section->mMovieStartCallback;
    arg.course = section->courseIndex();
    arg.callbackValue = actor;
    arg.music = music;
    moviePlayer->play(arg);
}

// One of the lost, back for the cutscene on the ring round the ship; false
// when the creature manager has no free Zibbi left.
bool bearLostZibbi(const Vector3f& centre, int colour, int stage) {
    ZibbiInitArg arg;
    Zibbi* zibbi = zibbiMgr->birth(&arg);
    if (!zibbi) return false;
    const float angle = float(pc_rand()) / 32768.0f * kTwoPi;
    Vector3f at(centre.x + kLostRingRadius * std::sin(angle), 0.0f, centre.z + kLostRingRadius * std::cos(angle));
    at.y = mapMgr->getMinY(at);
    zibbi->setPosition(at, false);
    zibbi->changeShape(colour);
    zibbi->changeHappa(stage);
    zibbi->startMovie(false);
    return true;
}

// The day is over at the onions too: their light columns and the ship's
// spot fade, and the ship's pod closes whatever it was doing.
void closeOnionsForTheNight() {
    ItemOnyon::Mgr* onions = ItemOnyon::mgr;
    if (!onions) return;
    for (Onyon* onion : onions->onyons)
        if (onion) onion->setNearEffects(false);
    if (Onyon* ship = onions->ship) {
        ship->setNearEffects(false);
        ship->forceClosePod();
    }
}

// Nothing lies about the field overnight: what no Zibbi carries goes, and
// every kind's pool starts the next scene empty.
void clearPelletsForTheNight() {
    if (!pelletMgr) return;
    std::vector<Pellet*> lying;
    for (PelletIterator it; !it.isDone(); it.next())
        if (Pellet* pellet = *it; pellet && !pellet->isCarried()) lying.push_back(pellet);
    for (Pellet* pellet : lying) pellet->kill(nullptr);
    pelletMgr->emptyLists();
}

// The captains stop what they were doing, out of any water's ripples.
void standCaptainsStill() {
    for (int index = 0; index < 2; ++index) {
        Navi* navi = naviByIndex(index);
        if (!navi || !navi->isAlive()) continue;
        if (navi->mFsm) navi->transit(NSID_Walk, nullptr);
        if (navi->effects) {
            navi->effects->killHamonA();
            navi->effects->killHamonB();
        }
    }
}

// A marked Zibbi takes no part in the sunset.
void killMarkedZibbis() {
    for (int i = 0; i < zibbiMgr->capacity; ++i) {
        if (zibbiMgr->freeFlags[i] != 0) continue;
        Zibbi& zibbi = zibbiMgr->objects[i];
        if (!zibbi.isAlive() || !zibbi.isMarked()) continue;
        ZibbiKillArg arg(kMarkedKill);
        zibbi.kill(&arg);
    }
}

// The sunset's squad: every Zibbi at the ship, behind the captain in control.
void gatherSquadAtTheShip() {
    if (!zibbiMgr || !mapMgr) return;
    const Matrix34f* shipSpot = mapMgr->getStartMatrix();
    if (!shipSpot) return;
    killMarkedZibbis();
    zibbiMgr->moveAllZibbis(shipSpot->mtxMult(kSunsetGathering), kSunsetGatheringRadius, nullptr);
    Navi* leader = naviMgr ? naviMgr->getNaviByRole(false) : nullptr;
    if (!leader) QUTException::panic(kSingleGS_DayEndSourceFile, __LINE__, "no alive navi");
    for (int i = 0; i < zibbiMgr->capacity; ++i) {
        if (zibbiMgr->freeFlags[i] != 0) continue;
        Zibbi& zibbi = zibbiMgr->objects[i];
        if (zibbi.isAlive()) BaseGameSection::followLeaderIntoCutscene(zibbi, leader);
    }
}

} // namespace

uint32_t dayEndMusic(int collected) {
    if (collected <= 0) return kMusicEmpty;
    return collected > kMusicManyAbove ? (kMusicSome | 1) : kMusicSome;
}

void DayEndState::init(SingleGameSection* section, StateArg* arg) {
    if (gameSystem) {
        gameSystem->mFlags &= ~(GAMESYS_DAY_END_STATE | GAMESYS_ACTIVE_PLAY);
        gameSystem->mFlags |= GAMESYS_DAY_END_STATE;
    }
    if (moviePlayer) {
        moviePlayer->stop();
        moviePlayer->clearQueue();
    }
    if (!arg) QUTException::panic(kSingleGS_DayEndSourceFile, __LINE__, "Z2Assert");
    mCause = int16_t(static_cast<DayEndArg*>(arg)->cause);
    speedrun_split_day_end(section->mCurrentCourse ? unsigned(section->courseIndex()) : ~0u);
    mTimer = 0.0f;
    setSoftPause(true, "dayend");
    mPhase = 0;
    mLeftBehind.clear();
    if (section->mFloatHeap)
        if (ZSGame::ZibScene* scene = ZSGame::ZibSceneMgr::getCurrentScene()) scene->resetSeqState();
    closeOnionsForTheNight();
    if (section->mCurrentCourse) section->saveGeneratorCache(section->mCurrentCourse);
    clearPelletsForTheNight();
    standCaptainsStill();
}

void DayEndState::playCauseMovie(SingleGameSection* section) {
    switch (mCause) {
    case 0: {
        Navi* navi = liveNavi();
        if (!navi) QUTException::panic(kSingleGS_DayEndSourceFile, __LINE__, "no alive:s01_dayend");
        uint32_t actor = uint32_t(navi->mIndex);
        if (actor == 1) actor += playData().secondCaptainModelFlag() ? 1 : 0;
        playDayEndMovie(section, "s01_dayend", actor, dayEndMusic(collectedToday()));
        setSoftPause(true, "s01_dayend");
        break;
    }
    case 1:
        playDayEndMovie(section, "s06_dayend_zibbetzero", 0, 0);
        setSoftPause(false, "s06_dayend");
        break;
    default:
        playDayEndMovie(section, "s04_dayend_kestodown", 0, 0);
        setSoftPause(false, "s04_dayend");
        break;
    }
    mPhase = 1;
}

void DayEndState::exec(SingleGameSection* section) {
    if (mPhase == 0) {
        mTimer -= systemFrameTime();
        if (mTimer <= 0.0f) {
            mLeftBehind.clear();
            // The first day never loses anyone, wherever they stand.
            if (Play::day() != 0 && zibbiMgr) zibbiMgr->killLeftBehind(mLeftBehind);
            playCauseMovie(section);
        }
    } else if (!moviePlays()) {
        if (zibbiMgr) zibbiMgr->sendAllToContainer(false);
        setSoftPause(true, "dayend-cache");
        section->advanceDay();
        if (gameSystem && gameSystem->mTimeMgr) gameSystem->mTimeMgr->restartDay();
        if (gameSystem) gameSystem->mFlags |= GAMESYS_DAY_END_RESULTS;
        transit(section, SGS_MainResult, nullptr);
        return;
    }
    section->BaseGameSection::doUpdate();
    section->updateGroundHud();
}

void DayEndState::onMovieStart(SingleGameSection*, MovieConfig* movie, uint32_t, uint32_t) {
    if (!movie) return;
    // With the take-off the day ends for the enemies too: the night's kinds
    // go, and the rest no longer count. The cells are emptied first, so
    // that no creature finds the leavers there.
    if (movie->is("s21_dayend_takeoff")) {
        if (cellPyramid) cellPyramid->clear();
        game_enemies_day_ends();
    }
    if (movie->is("s01_dayend")) gatherSquadAtTheShip();
}

void DayEndState::onMovieDone(SingleGameSection* section, MovieConfig* movie, uint32_t, uint32_t) {
    if (movie && movie->is("s21_dayend_takeoff")) {
        if (gameSystem) gameSystem->mFlags &= ~GAMESYS_ACTIVE_PLAY;
        return;
    }
    if (movie && movie->is("s01_dayend") && zibbiMgr) zibbiMgr->sendAllToContainer(false);
    playDayEndMovie(section, "s21_dayend_takeoff", 0, 0);
}

// The cutscene's look at the field: the night's enemies come out round the
// ship, and the creatures lost this evening stand there once more.
void DayEndState::onMovieCommand(SingleGameSection*, int command) {
    if (command != kShowLeftBehindCommand || !mapMgr) return;
    const Matrix34f* shipSpot = mapMgr->getStartMatrix();
    if (!shipSpot) return;
    Vector3f centre = shipSpot->mtxMult(Vector3f(0.0f, 0.0f, 0.0f));
    centre.y = mapMgr->getMinY(centre);
    game_enemies_come_out_at_night(centre, kNightEnemyRadius);
    showLeftBehind(centre);
}

void DayEndState::showLeftBehind(const Vector3f& centre) {
    if (!zibbiMgr) return;
    for (int colour = 0; colour < kLostColours; ++colour) {
        for (int stage = 0; stage < ZibbiContainer::kStages; ++stage) {
            for (int i = mLeftBehind.getCount(colour, stage); i > 0; --i) {
                if (!bearLostZibbi(centre, colour, stage)) return;
            }
        }
    }
}

// The day's population is taken here, with every creature in the Onions;
// the results shift it into the day before once they have read both.
void DayEndState::cleanup(SingleGameSection*) {
    PlayData& data = playData();
    if (data.mGeneratorCache) data.computeDayEndResult();
    setSoftPause(false, "dayend;cln");
    if (gameSystem) gameSystem->mFlags &= ~GAMESYS_DAY_END_STATE;
}

void DayEndState::draw(SingleGameSection* section, Graphics& g) { section->BaseGameSection::doDraw(g); }

} // namespace Game::SingleGame
