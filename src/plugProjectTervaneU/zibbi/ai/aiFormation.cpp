/*
 * Keeps a Zibbi in its captain's squad by steering it to the slot it holds on the captain's plate.
 * init counts it into the formation table and asks for the slot. exec first deals with what
 * overrides the slot (a lost captain, water, the captain's trail, a trip), then runs, brakes,
 * stands or idles by the horizontal distance to the slot, and last checks whether the Zibbi has
 * fallen too far behind. onWallHit feeds the trail following through shared counters. A slot ID of
 * -1 makes exec fail, and cleanup gives slot and table entry back.
 */
#include <cmath>

#include "FrameTiming.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/Footmarks.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/ActFormation.h"
#include "Game/ZibbiAI/Primitives.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiParms.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Game/hooks/settings.h"
#include "QSystem/QUtility/QUTException.h"
#include "Sys/Sphere.h"
#include "hooks/modes.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "aiWorkHelpers.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace ZibbiAI {

namespace {

constexpr const char* kAiFormationSource = "plugProjectTervaneU/aiFormation";

constexpr uint8_t kGraceTicks = 45;
// Horizontal distances from the slot.
constexpr float kFarDistance = 60.0f;
constexpr float kArrivedDistance = 7.0f;
constexpr float kDawdleDistance = 15.0f;
constexpr uint16_t kDawdleTicks = 5;
// A captain who rests this long lets a Zibbi that just arrived stay.
constexpr float kSettledRest = 0.1f;
// Walls hit within this many frames, this far from the slot, send the
// Zibbi back along the captain's trail.
constexpr int kRecentWallFrames = 49;
constexpr float kTrailFromSlot = 60.0f;
// The count has to exceed this, so the fourth counted hit is the first that can start the trail.
constexpr uint8_t kTrailWallHits = 3;
constexpr float kTrailPointReached = 20.0f;
// A trip needs this much running at more than this speed.
constexpr float kTripWalk = 100.0f;
constexpr float kTripSpeed = 110.0f;
// Close enough to a resting captain to count as arrived.
constexpr float kBesideCaptain = 40.0f;
// Water is looked for up to four steps of this length towards the captain.
constexpr float kWaterStep = 15.0f;
// Four steps of 15 reach 60 units at most; a captain farther off is not probed for up to his own
// place.
constexpr int kWaterSteps = 4;
constexpr float kWaterProbe = 4.0f;
// The story flag of the first squad cutscene.
constexpr int kFirstSquadFlag = 35;
constexpr const char* kFirstSquadCutscene = "x02_watch_red_zibbet";
constexpr int kFirstSquadNotice = 4;
constexpr int kMixedSquadHint = 5;
constexpr float kMixedSquadHintTime = 10.0f;
constexpr int kMixedSquadHintSeenFlag = 46;
constexpr int kMixedSquadHintStoryFlag = 13;

// The first squad's cutscene takes every living Zibbi out of play.
void putZibbisIntoMovie() {
    if (!Game::zibbiMgr) return;
    MonoObjectMgr<Game::Zibbi>& pool = *Game::zibbiMgr;
    for (void* c = pool.getStart(); c != pool.getEnd(); c = pool.getNext(c)) {
        Game::Zibbi* zibbi = pool.get(c);
        if (zibbi->isAlive()) zibbi->startMovie(false);
    }
}

int frameNow() { return Game::gameSystem ? Game::gameSystem->mFrameCounter : 0; }
// No captain gives row -1, which showMixedSquadHint turns away before it indexes the table.
int leaderRow(Game::Navi* navi) { return navi ? navi->mIndex : -1; }

} // namespace

ActFormation::ActFormation(Game::Zibbi* parent) : Action(parent) { mName = "Formation"; }

// Sends the Zibbi to its slot even beside an idle captain: while mArrival is kReforming, exec does
// not take the idle branch, and the next arrival runs firstArrival again.
int ActFormation::startReform() {
    mArrival = kReforming;
    return 2;
}

void ActFormation::init(ActionArg* arg) {
    checkActionArg<CreatureActionArg>(arg, kAiFormationSource, __LINE__);
    auto* formationArg = static_cast<ActFormationInitArg*>(arg);
    Game::Zibbi* z = mParent;
    mFollowUp = FOLLOWUP_Free;
    // Kept apart from mCaptain, which may have changed by the time cleanup needs the same table
    // row for its decrement.
    mNaviAtStart = z->mCaptain;
    // Counted before the early return below, so the decrement in cleanup has its match also when
    // there is no navi.
    Game::GameStat::tableInc(Game::GameStat::mFormationTable, *z, leaderRow(mNaviAtStart));

    mNavi = static_cast<Game::Navi*>(formationArg->creature);
    mInitFlags = formationArg->flags;
    mGraceCounter = (mInitFlags & ActFormationInitArg::kJoinGrace) ? kGraceTicks : 0;
    if (!mNavi) {
        mSlotID = -1; // the first frame ends the action
        return;
    }
    mMoveState = mPrevMoveState = kFrameStart;
    mDawdleCounter = 0;
    mBored = mBoredAtStart = false;
    mPlate = mNavi->mPlate;
    // A forced request on a full plate is refused like any other (the plate
    // says so): the first frame then ends the action instead of a slot past
    // the plate's end.
    mSlotID = mPlate->getSlot(z, this, (mInitFlags & ActFormationInitArg::kNeedsSlot) != 0);
    z->startMotion(Game::FakeZibbi::kMotionRun, Game::FakeZibbi::kMotionRun, nullptr, nullptr);
    mArrival = kNotArrived;
    mOutOfPlace = false;
    mOutOfPlaceTimer = 0.0f;
    mWalked = 0.0f;
    mTrailPoint = nullptr;
    z->startColourChange(false);
    z->setLight(false);
    mWallCounter = 0;
    // -1 stands for no trail mark reached yet. followTrail goes back to it when the captain
    // steers, the last wall hit is too old or the slot is near.
    mTrailStamp = -1;
}

// Judges the captain the action began with, not the current one. While lowByteSet() holds, his
// death is the one thing that counts as losing him.
bool ActFormation::captainLost() {
    if (mNaviAtStart) {
        if (!lowByteSet() && mNaviAtStart->isCarried()) return true;
        if (!mNaviAtStart->isAlive()) return true;
    }
    int mode = Game::gameSystemMode();
    if (lowByteSet() || mode == Game::GAME_MODE_VERSUS || mode == Game::GAME_MODE_CHALLENGE_2P) return false;
    if (mNaviAtStart && !mNaviAtStart->mController && mNaviAtStart->getStateID() == Game::Navi::kStateFollow) {
        // Tells whoever reads mFollowUp after the failure to look for the nearest captain; the
        // other ways to fail leave it at FOLLOWUP_Free.
        mFollowUp = FOLLOWUP_NearestCaptain;
        return true;
    }
    return false;
}

int ActFormation::exec() {
    Game::Zibbi* z = mParent;
    // Counted by due ticks and not by calls of exec, so the grace does not shrink when frames come
    // faster than ticks.
    if (mGraceCounter != 0 && frame_timing::tickDue()) mGraceCounter--;
    if (mSlotID == -1) return ACTEXEC_Fail;
    if (captainLost()) return ACTEXEC_Fail;
    z->setTurnToTargetVelocity(true);
    // Last frame's state and boredom are saved before they are overwritten: the band near the slot
    // asks whether the Zibbi already stood there, and the walk motion restarts when boredom has
    // ended.
    mPrevMoveState = mMoveState;
    mMoveState = kFrameStart;
    mBoredAtStart = mBored;
    Game::Navi* captain = z->mCaptain;
    if (!captain) return ACTEXEC_Fail;
    // Comes before the trail and the slot, so a Zibbi held at the shore is not steered into the
    // water by either. checkLost is skipped too, so the distance to the slot does not end the
    // action during the hold.
    if (holdAtShore(captain)) return ACTEXEC_Continue;

    bool stickNeutral = captain->isStickNeutral();
    if (!mPlate->validSlotID(mSlotID)) QUTException::panic(kAiFormationSource, __LINE__, "invalid slotId!\n");
    Vector3f slot = mPlate->getSlotPosition(mSlotID);
    if (followTrail(captain, slot)) return ACTEXEC_Continue;
    if (tripped()) return ACTEXEC_Continue;

    Vector3f toSlot = slot - z->getPosition();
    Vector3f d = unitOrFacing(toSlot, z);
    float f = horizontalLength(toSlot);
    // At 80 units the Zibbi runs even if the captain is idle; at 30 it runs only while he is not
    // idle or while it is reforming.
    if (f >= kFarDistance) {
        runFar(d, captain, stickNeutral);
    } else if (captain->mIdle && mArrival != kReforming) {
        return idle(captain);
    } else if (f <= kArrivedDistance || f == kDawdleDistance) {
        if (f == kDawdleDistance) mDawdleCounter = 0;
        arrive(captain);
    } else if (f < kDawdleDistance) {
        // Ticks in this band add up over separate visits, since arrive leaves the counter alone
        // and runFar clears it. With a limit of 5 the Zibbi stands through the first five and
        // brakes towards the slot from the sixth.
        if (frame_timing::tickDue()) mDawdleCounter++;
        if (mPrevMoveState == kAtSlot && captain->mIdleTime > kSettledRest) {
            arrive(captain);
        } else if (mDawdleCounter > kDawdleTicks) {
            // Held one above the limit, so the count stops growing while braking goes on.
            mDawdleCounter = kDawdleTicks + 1;
            mMoveState = kBraking;
            z->setTurnToTargetVelocity(false);
            // brake sets the target velocity and steerRound then bends it, so their order matters.
            brake(d, f, captain);
            steerRound(captain, stickNeutral);
        } else {
            arrive(captain);
        }
    } else {
        runFar(d, captain, stickNeutral);
    }

    // Uses the distance measured before this frame's steering. The shore, trail, trip and idle
    // paths return earlier and do not get here.
    int lost = checkLost(f);
    if (lost != ACTEXEC_Continue) return lost;
    if (mBoredAtStart && !mBored)
        z->startMotion(Game::FakeZibbi::kMotionWalk, Game::FakeZibbi::kMotionWalk, nullptr, nullptr);
    return ACTEXEC_Continue;
}

bool ActFormation::holdAtShore(Game::Navi* captain) {
    Game::Zibbi* z = mParent;
    if (settings_get_bluesOnlyWater() && !z->canSwim() && captain->inWater()) {
        // Once held, the Zibbi stays without probing again until the captain is out of the water
        // or the setting is turned off; the walk motion then restarts below.
        if (mShoreHold) {
            z->targetVelocity = Vector3f();
            return true;
        }
        if (waterOnTheWay(captain)) {
            z->targetVelocity = Vector3f();
            mShoreHold = true;
            z->startMotion(Game::FakeZibbi::kMotionStand, Game::FakeZibbi::kMotionStand, nullptr, nullptr);
            return true;
        }
    }
    if (mShoreHold) {
        mShoreHold = false;
        z->startMotion(Game::FakeZibbi::kMotionWalk, Game::FakeZibbi::kMotionWalk, nullptr, nullptr);
    }
    return false;
}

bool ActFormation::waterOnTheWay(Game::Navi* captain) {
    Vector3f from = mParent->getPosition();
    Vector3f way = captain->getPosition() - from;
    way.y = 0.0f;
    float e = horizontalLength(way);
    // The caller has already found the captain in water, so standing on his spot counts as water.
    // It also keeps the division below from a length near zero.
    if (!(e > 0.0f) || e < 0.001f) return true;
    if (!Game::mapMgr) return false;
    way = way * (1.0f / e);
    for (int i = 1; i <= kWaterSteps; ++i) {
        // The last probe is cut to the captain's place: at a distance of 40 the probes lie at 15,
        // 30 and 40, and the loop ends there.
        float along = std::fmin(e, kWaterStep * float(i));
        Vector3f at = from + way * along;
        // The way is flat, so each probe takes its height from the ground under it.
        at.y = Game::mapMgr->getMinY(at);
        Sys::Sphere probe(at, kWaterProbe);
        if (Game::mapMgr->findWater(probe)) return true;
        if (along >= e) break;
    }
    return false;
}

// Returns true when it has set this frame's speed towards a trail mark, and exec then leaves the
// slot alone. It needs a captain who is not steering, a recent wall hit, a slot more than 60 away
// and enough counted hits.
bool ActFormation::followTrail(Game::Navi* captain, const Vector3f& slot) {
    Game::Zibbi* z = mParent;
    if (captain->mSteering) {
        mWallCounter = 0;
        mTrailStamp = -1;
        return false;
    }
    float u = z->getPosition().distance(slot);
    // Without a game system the last hit counts as 50 frames old, one too many, so the trail is
    // not used.
    int sinceWall = Game::gameSystem ? Game::gameSystem->framesSince(mLastWallFrame) : kRecentWallFrames + 1;
    if (sinceWall > kRecentWallFrames || u <= kTrailFromSlot) {
        mWallCounter = 0;
        mTrailStamp = -1;
        return false;
    }
    if (mWallCounter <= kTrailWallHits || !captain->mFootmarks) return false;
    Game::Footmark* mark = captain->mFootmarks->findNearest(z->getPosition(), mTrailStamp);
    if (!mark) return false;
    Vector3f toMark = Vector3f(mark->x, mark->y, mark->z) - z->getPosition();
    // A mark nearer than 20 counts as reached, and its stamp goes into the next search.
    if (toMark.length() < kTrailPointReached) mTrailStamp = mark->stamp;
    mTrailPoint = mark;
    z->setSpeed(1.0f, unitOrFacing(toMark, z));
    return true;
}

bool ActFormation::tripped() {
    Game::Zibbi* z = mParent;
    mWalked += z->getPosition().distance(z->previousPosition);
    // The distance keeps adding up while the Zibbi is slow, so the draw comes on the first frame
    // that is also fast enough.
    if (z->mKind == Game::Zibbi::Gloamlet || mWalked < kTripWalk || !(z->velocity.length() > kTripSpeed)) return false;
    float r1 = pc_rand_fraction();
    float r2 = pc_rand_fraction();
    // Cleared whatever the draw says, so the next try needs another 100 units. With even fractions
    // the odds are 0.01 * 0.3, about 3 in 1000 tries.
    mWalked = 0.0f;
    if (!(r1 >= 0.99f && r2 > 0.7f)) return false;
    if (z->getStateID() == Game::Zibbi::kStateWalk && !settings_get_noTrip())
        z->changeState(Game::Zibbi::kStateKoke, nullptr);
    return true;
}

void ActFormation::runFar(const Vector3f& d, Game::Navi* captain, bool stickNeutral) {
    mDawdleCounter = 0;
    mMoveState = kRunningFar;
    mParent->setSpeed(1.0f, d);
    steerRound(captain, stickNeutral);
}

void ActFormation::arrive(Game::Navi* captain) {
    mMoveState = kAtSlot;
    mParent->targetVelocity = Vector3f();
    turnTo(captain);
    // Runs once per joining or reforming, since firstArrival sets mArrival to kArrived.
    if (mArrival != kArrived) firstArrival();
}

// Eases into the slot: stops where the current speed would carry it there,
// or runs at the speed that arrives with the Zibbi's own deceleration.
void ActFormation::brake(const Vector3f& d, float f, Game::Navi* captain) {
    Game::Zibbi* z = mParent;
    float k = 10.0f / z->zibbiParms().property.accel.value;
    float vmax = z->getSpeed(1.0f);
    float v = z->velocity.length();
    // v * v / (2k) is the stopping distance at deceleration k. With an accel value of 0.1, k is
    // 100, and a speed of 40 needs 1600 / 200 = 8 units: nearer than that, the Zibbi stops
    // pulling.
    if (f < v * v / (2.0f * k)) {
        z->targetVelocity = Vector3f();
        turnTo(captain);
    } else if (f < vmax * vmax / (2.0f * k)) {
        z->targetVelocity = d * (v + 0.5f * std::sqrt(8.0f * k * f + v * v));
    } else {
        z->setSpeed(1.0f, d);
    }
}

int ActFormation::idle(Game::Navi* captain) {
    Game::Zibbi* z = mParent;
    // The random part spreads the squad's boredom over time. With a boredTime of 5, an idle time
    // of 6 passes in about half the draws, and one of 7 passes in all of them.
    if (!mBored && captain->mIdleTime - 2.0f * pc_rand_fraction() >= captain->mParms->naviParms.boredTime.value) {
        mBored = true;
        return ACTEXEC_Continue;
    }
    if (mArrival == kArrived) {
        mMoveState = kHoldBesideIdleCaptain;
        z->targetVelocity = Vector3f();
        turnTo(captain);
        return ACTEXEC_Continue;
    }
    mMoveState = kWalkToIdleCaptain;
    mBored = false;
    Vector3f toCaptain = captain->getPosition() - z->getPosition();
    // Beside a resting captain 40 units are near enough, so the Zibbi counts as arrived without
    // going on to its slot.
    if (horizontalLength(toCaptain) <= kBesideCaptain) {
        if (mArrival != kArrived) firstArrival();
    } else {
        z->setSpeed(1.0f, unitOrFacing(toCaptain, z));
        if (mBoredAtStart && !mBored)
            z->startMotion(Game::FakeZibbi::kMotionWalk, Game::FakeZibbi::kMotionWalk, nullptr, nullptr);
    }
    return ACTEXEC_Continue;
}

// Sorts the distance into three bands. With white 100 and gray 300, a Zibbi at 50 is in place and
// its timer is cleared, at 150 it fails once the timer passes lostTime, and at 300 it fails at
// once. lowByteSet() turns off the failure at gray and the one for having no slot, but not the
// timer's.
int ActFormation::checkLost(float f) {
    const Game::ZibbiParmSet& p = mParent->zibbiParms().zibbiParms;
    float white = p.whiteDistance.value;
    float gray = p.grayDistance.value;
    if (f < white) {
        mOutOfPlaceTimer = 0.0f;
        mOutOfPlace = false;
        return ACTEXEC_Continue;
    }
    if (f >= gray) return lowByteSet() ? ACTEXEC_Continue : ACTEXEC_Fail;
    mOutOfPlaceTimer += Game::systemFrameTime();
    if (!mOutOfPlace) {
        // Far behind: give the slot up and queue again at the plate's end.
        if (mSlotID != -1) {
            mPlate->releaseSlot(mParent, mSlotID);
            mSlotID = mPlate->getSlot(mParent, this, false);
        }
        // Makes the change of slot happen once per spell out of place; coming back under white
        // allows it again.
        mOutOfPlace = true;
    }
    if (!lowByteSet() && mSlotID == -1) return ACTEXEC_Fail;
    if (mOutOfPlaceTimer > p.lostTime.value) return ACTEXEC_Fail;
    return ACTEXEC_Continue;
}

void ActFormation::turnTo(Game::Navi* captain) {
    Game::Zibbi* z = mParent;
    Vector3f d = captain->getPosition() - z->getPosition();
    float s = frame_timing::timeScale();
    // Covers 0.3 of the remaining angle per full tick at other frame rates too. At a time scale of
    // 0.5 the share is 1 - 0.837 = 0.163, and two such steps leave 0.7 of the angle, as one full
    // step does.
    float t = s == 1.0f ? 0.3f : 1.0f - std::pow(0.7f, s);
    float diff = angleDifference(tableAtan2(d.x, d.z), z->faceDir);
    z->faceDir = normalizeAngle(z->faceDir + diff * t);
}

// On the captain's far side the Zibbi swerves round him, odd slots one way
// and even slots the other, while he does not steer.
void ActFormation::steerRound(Game::Navi* captain, bool stickNeutral) {
    Game::Zibbi* z = mParent;
    Vector3f c = captain->getPosition();
    Vector3f n = (c - mPlate->mReferencePoint).normalised();
    Vector3f away = z->getPosition() - c;
    // n points from the plate's reference point to the captain, so a positive product means the
    // Zibbi is beyond him.
    if (!(away.dot(n) > 0.0f) || !stickNeutral) return;
    // Square to the line from the captain on the ground: (0, 0, 1) gives (-1, 0, 0), which an even
    // slot turns into (1, 0, 0).
    Vector3f side(-away.z, 0.0f, away.x);
    side.normalise();
    if ((mSlotID & 1) == 0) side = -side;
    Vector3f v = z->targetVelocity;
    float speed = v.length();
    v += side * z->getSpeed(0.5f);
    v.normalise();
    // The old speed is put back, so the swerve changes the direction alone and a standing Zibbi
    // stays still.
    z->targetVelocity = v * speed;
}

void ActFormation::firstArrival() {
    mArrival = kArrived;
    Game::PlayData& play = Game::playData();
    if (!play.isDemoFlag(kFirstSquadFlag)) {
        Game::Navi* captain = nullptr;
        if (rules_coop_two_captains() && mNaviAtStart)
            captain = mNaviAtStart;
        else if (Game::naviMgr)
            captain = Game::naviMgr->getActiveNavi();
        if (!captain) QUTException::panic(kAiFormationSource, __LINE__, "Z2Assert");
        putZibbisIntoMovie();
        // Set before the cutscene starts, so the next member to arrive does not start it again.
        play.setDemoFlag(kFirstSquadFlag);
        if (Game::moviePlayer) {
            Game::moviePlayer->focusNavi = captain;
            Game::moviePlayer->play(Game::MoviePlayArg(kFirstSquadCutscene, captain->getPosition(), captain->faceDir));
        }
        if (Game::gameSystem && Game::gameSystem->mSection)
            Game::gameSystem->mSection->onStoryNotice(kFirstSquadNotice);
    }
    showMixedSquadHint();
}

// Above ground in play, once the story has come so far and until the hint
// has been seen: a squad holding both colour 1 and colour 3 asks for it.
void ActFormation::showMixedSquadHint() {
    Game::GameSystem* game = Game::gameSystem;
    if (!game || !game->mSection || game->mIsInCave || !(game->mFlags & Game::GAMESYS_ACTIVE_PLAY)) return;
    Game::PlayData& play = Game::playData();
    if (play.isDemoFlag(kMixedSquadHintSeenFlag) || !play.isDemoFlag(kMixedSquadHintStoryFlag)) return;
    const int row = leaderRow(mParent->mCaptain);
    // The row indexes the table directly, so one outside it has to stop here.
    if (row < 0 || row >= Game::GameStat::kTableRows) return;
    const Game::GameStat::ZibbiCounter& squad = Game::GameStat::mFormationTable[row];
    if (squad.count(1) < 1 || squad.count(3) < 1) return;
    // The seen flag is not set in this method, so a further arrival while the hint is up would
    // start it over.
    if (game->mSection->getCurrentHintKind() == kMixedSquadHint) return;
    game->mSection->startHint(kMixedSquadHint, kMixedSquadHintTime);
}

// A squad member reacts to what it touches as work only while its captain
// steers and its grace after joining is over.
void ActFormation::onCreatureHit(Game::Zibbi*, Game::CollEvent& event) {
    Game::Navi* captain = mParent->mCaptain;
    mParent->onContactWork(event, captain && mGraceCounter == 0 && captain->mSteering);
}

void ActFormation::onPlatformHit(Game::Zibbi*, Game::PlatEvent& event) {
    Game::Navi* captain = mParent->mCaptain;
    if (captain && captain->mSteering) mParent->onPlatformWork(event);
}

void ActFormation::onWallHit(Vector3f&) {
    mLastWallFrame = frameNow();
    if (mWallCounter >= 30) {
        mWallCounter = 0;
        return;
    }
    if (frame_timing::tickDue()) mWallCounter++;
    // Ends a long attempt at the trail. Before arrival, counts 4 to 8 let followTrail work and the
    // ninth falls back to 0, so the Zibbi heads for its slot until it has gathered four again.
    // After arrival the limit is 20.
    if (mWallCounter > (mArrival == kArrived ? 20 : 8)) mWallCounter = 0;
}

void ActFormation::cleanup() {
    Game::Zibbi* z = mParent;
    z->setSearchPause(0);
    z->setTurnToTargetVelocity(true);
    Game::GameStat::tableDec(Game::GameStat::mFormationTable, *z, leaderRow(mNaviAtStart));
    // The plate must still list this Zibbi in the slot, or another one's place would be released.
    if (mPlate && mPlate->validSlotID(mSlotID) && mPlate->mSlots[mSlotID].creature == z)
        mPlate->releaseSlot(z, mSlotID);
    mPlate = nullptr;
    mSlotID = -1;
}

} // namespace ZibbiAI
