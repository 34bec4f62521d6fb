/*
 * Brings Zibbis out of the ground and makes their heads flower. One drifts through the air until
 * it lands, one is pulled by a captain, one pops out by itself, and one grows a flower in place;
 * all of them finish in the walk state. The pulled and the self-popping ones share the splash,
 * puff and sounds, and mark themselves done on the end key or when their motion is replaced. Their
 * exec then joins them to a squad or sets them free, and reports a new colour last.
 */
#include "CollInfo.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/Creature.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/RumbleMgr.h"
#include "Game/Zibbi/ZibbiState.h"
#include "efx/TEnemyGeneral.h"
#include "efx/TZbkEffect.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "Game/Navi/gameCPlate.h"
#include "Sys/Sphere.h"
#include "src/plugProjectTervaneU/zibbi/ai/aiRandom.h"
#include "zibbiStateSteps.h"

namespace Game {

namespace {

using namespace zibbiStates;

constexpr int kKeyLeaveGround = 2;
constexpr uint32_t kSplashSound = 14347;
constexpr uint32_t kPullSound = 10273;
constexpr float kWaterProbe = 10.0f;
constexpr float kSplashScale = 1.2f;
constexpr int kLastPluckableColour = Zibbi::White;
// The story flag of the first flower's cutscene.
constexpr int kFlagFirstFlower = 20;
constexpr const char* kFirstFlowerMovie = "g34_yellow_extract";

bool colourNew(Zibbi& zibbi) { return !playData().hasMeetZibbi(zibbi.mKind); }

// The section hears of a colour not met yet once its Zibbi has joined.
void tellNewColour(Zibbi& zibbi) {
    // Kinds numbered above White are not reported, met or not.
    if (zibbi.mKind > kLastPluckableColour || !colourNew(zibbi)) return;
    if (gameSystem && gameSystem->mSection) gameSystem->mSection->onZibbiFirstPluck(&zibbi);
}

bool probeWater(Zibbi& zibbi) {
    Sys::Sphere probe(zibbi.position, kWaterProbe);
    return zibbi.checkWater(zibbi.waterBox, probe) != nullptr;
}

// Out of the ground with a splash or in a puff of earth. A Zibbi that pops
// out by itself with no captain to call does so without a puff on land.
void popOut(Zibbi& zibbi, Navi* captain) {
    const bool water = probeWater(zibbi);
    if (water) {
        efx::ArgScale splash(zibbi.position, kSplashScale);
        efx::TEnemyDive().create(&splash);
    } else if (captain) {
        efx::createSimpleZbkAp(zibbi.position);
    }
    // Both sounds need a captain to be started with, so a Zibbi popping out alone in water
    // splashes without a sound.
    if (water && captain) zibbi.startContactSound(captain, kSplashSound, true);
    if (captain) zibbi.startContactSound(captain, kPullSound, false);
}

// Stood on the ground where the pluck left its body.
void standOnGround(Zibbi& zibbi) {
    Vector3f point = zibbi.position;
    // The motion can carry the body away from the position, so x and z come from the centre of the
    // collision root. Without a tree the old place is kept, and only the height is taken from the
    // map.
    if (zibbi.collTree && zibbi.collTree->root) {
        point.x = zibbi.collTree->root->center.x;
        point.z = zibbi.collTree->root->center.z;
    }
    if (mapMgr) point.y = mapMgr->getMinY(point);
    zibbi.setPosition(point, false);
}

} // namespace

// --- TANE -------------------------------------------------------------------

void ZibbiTaneState::init(Zibbi* zibbi, StateArg*) {
    playMotion(*zibbi, kMotion, nullptr);
    // Varies the drag a little so that Zibbis do not drift alike: a roll of 0.5 gives 9.75, hence
    // 1.95 sideways and 2.4375 vertically.
    const float v = 10.0f - ZibbiAI::randomFraction() * 0.5f;
    mDragH = v * 0.2f;
    mDragV = v * 0.25f;
    zibbi->setPushable(false);
}

void ZibbiTaneState::exec(Zibbi* zibbi) { zibbi->applyAirDrag(Creature::frameTime(), mDragH, mDragV); }

void ZibbiTaneState::cleanup(Zibbi* zibbi) { zibbi->setPushable(true); }

void ZibbiTaneState::onGroundHit(Zibbi* zibbi, Sys::Triangle*) {
    startFree(*zibbi);
    transit(zibbi, Zibbi::kStateWalk, nullptr);
}

// --- NUKARE -----------------------------------------------------------------

void ZibbiNukareState::init(Zibbi* zibbi, StateArg* arg) {
    requireArg(arg, __LINE__);
    auto* pluck = static_cast<NukareStateArg*>(arg);
    // The captain is required as well as the argument, since his facing is read just below.
    requireArg(pluck->captain, __LINE__);
    zibbi->targetVelocity.x = 0.0f;
    zibbi->targetVelocity.z = 0.0f;
    zibbi->faceDir = pluck->captain->faceDir;
    mCaptain = pluck->captain;
    zibbi->mCaptain = mCaptain;
    // The chain value is an offset into consecutive motions: 0 plays kMotion, 1 the one after it.
    // The result is kept because exec checks that this very motion is still playing.
    mMotion = int16_t(kMotion + pluck->chain);
    playMotion(*zibbi, mMotion, zibbi);
    mDone = false;
    // Asked at the start of the pull, while the colour still counts as new; the section is told of
    // it only at the end, from exec.
    if (colourNew(*zibbi) && gameSystem) gameSystem->mFlags |= GAMESYS_HOLD_CLOCK;
}

void ZibbiNukareState::onKeyEvent(Zibbi* zibbi, const SysShape::KeyEvent& event) {
    if (event.type == SysShape::KeyEvent::kAnimEnd) {
        mDone = true;
        return;
    }
    if (event.type != kKeyLeaveGround) return;
    Navi* captain = zibbi->mCaptain;
    // The captain is read from the Zibbi again, and he may have been cleared since init. The probe
    // only chooses between the two messages.
    if (!captain) QUTException::panic(kSource, __LINE__, probeWater(*zibbi) ? "getNavi():pullW" : "getNavi():Pull");
    RumbleMgr::startRumble(0, captain->mIndex);
    // Stays set from this key until cleanup, whichever way the state is left.
    zibbi->moverFlags |= kLeavingGround;
    popOut(*zibbi, captain);
}

void ZibbiNukareState::exec(Zibbi* zibbi) {
    if (!zibbi->isMotion(mMotion)) mDone = true;
    if (!mDone) return;
    transit(zibbi, Zibbi::kStateWalk, nullptr);
    // The Zibbi is put on the ground before it joins, so the squad receives it where its body is
    // seen and not where the pull began.
    standOnGround(*zibbi);
    joinSquad(*zibbi, zibbi->mCaptain, 0);
    tellNewColour(*zibbi);
}

void ZibbiNukareState::cleanup(Zibbi* zibbi) { zibbi->moverFlags &= ~kLeavingGround; }

// --- AUTONUKI ---------------------------------------------------------------

// Without a captain on land it pops out silently.
void ZibbiAutoNukiState::init(Zibbi* zibbi, StateArg*) {
    playMotion(*zibbi, kMotion, zibbi);
    mPhase = kPopping;
    popOut(*zibbi, zibbi->mCaptain);
}

void ZibbiAutoNukiState::exec(Zibbi* zibbi) {
    if (mPhase == kPopping && !zibbi->isMotion(kMotion)) mPhase = kDone;
    if (mPhase != kDone) return;
    // With a captain it joins his squad under the join grace, where a pulled Zibbi passes 0; with
    // none it starts on its own.
    if (Navi* captain = zibbi->mCaptain)
        joinSquad(*zibbi, captain, ZibbiAI::ActFormationInitArg::kJoinGrace);
    else
        startFree(*zibbi);
    transit(zibbi, Zibbi::kStateWalk, nullptr);
    tellNewColour(*zibbi);
}

void ZibbiAutoNukiState::onKeyEvent(Zibbi*, const SysShape::KeyEvent& event) {
    if (event.type == SysShape::KeyEvent::kAnimEnd) mPhase = kDone;
}

// --- GROWUP -----------------------------------------------------------------

void ZibbiGrowupState::init(Zibbi* zibbi, StateArg*) {
    mMotion = ZibbiAI::randomFraction() > 0.5f ? 18 : 19;
    playMotion(*zibbi, mMotion, zibbi);
    // If the motion did not start, no end key would come from it, so the state is left at once.
    if (!zibbi->isMotion(mMotion)) transit(zibbi, Zibbi::kStateWalk, nullptr);
}

void ZibbiGrowupState::exec(Zibbi* zibbi) {
    zibbi->targetVelocity = Vector3f();
    if (!zibbi->isMotion(mMotion)) transit(zibbi, Zibbi::kStateWalk, nullptr);
}

void ZibbiGrowupState::onKeyEvent(Zibbi* zibbi, const SysShape::KeyEvent& event) {
    if (event.type == kKeyLeaveGround)
        bloom(zibbi);
    else if (event.type == SysShape::KeyEvent::kAnimEnd)
        transit(zibbi, Zibbi::kStateWalk, nullptr);
}

// A squad member's plate counts follow its head; the first flower in story
// play asks for its cutscene once per save, played or not.
void ZibbiGrowupState::bloom(Zibbi* zibbi) {
    // A Zibbi already in flower skips everything below, so neither the plate is counted twice nor
    // the voice repeated.
    if (zibbi->mHappa == Zibbi::Flower) return;
    // Saved before the change, because the plate needs the old stage to move the count from it to
    // the flower.
    const int before = zibbi->mHappa;
    zibbi->changeHappa(Zibbi::Flower);
    zibbi->startSound(kVoice, true);
    if (zibbi->getCurrActionID() == ZibbiAI::ACT_Formation) {
        // A squad member may have no captain set; one is then looked up by role so that the plate
        // count still follows.
        if (!zibbi->mCaptain && naviMgr) zibbi->mCaptain = naviMgr->getNaviByRole(false);
        if (Navi* captain = zibbi->mCaptain)
            if (captain->mPlate) captain->mPlate->countHeadStageUp(before, Zibbi::Flower);
    }
    if (!gameSystemInPlay() || playData().isDemoFlag(kFlagFirstFlower)) return;
    if (moviePlayer) {
        moviePlayer->focusCreature = zibbi;
        moviePlayer->play(MoviePlayArg(kFirstFlowerMovie, zibbi->position, zibbi->faceDir));
    }
    playData().setDemoFlag(kFlagFirstFlower);
}

} // namespace Game
