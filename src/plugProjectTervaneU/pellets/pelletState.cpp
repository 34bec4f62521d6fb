/*
 * Runs a pellet's life as a state machine: popping into view, waiting for a movie to end, being
 * sucked into a goal, and hopping home in the battle. PelletFSM owns one object for each state,
 * and exec moves the pellet on through transit, usually back to Normal. Progress such as timers,
 * route and goal is kept in the state objects, so init must reset it on entry. A delivery enters
 * PelletGoalState, whose init asks pelletDeliveryEvents whether a cutscene plays; that answer,
 * mCutscene, then decides when the suction effects start and what finish does with the pellet.
 */
#include "Game/Pellets/PelletState.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Game/GameMessage.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemHoney.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Pellets/Pellet.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Map/WayPoint.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/PlayData/CommonSaveData.h"
#include "System.h"
#include "Radar.h"
#include "ZSM/SoundSingletons.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Game/Pellets/PelletView.h"
#include "Game/Map/pathfinder.h"
#include "QSystem/QUtility/QUTException.h"
#include "efx/TEnemyGeneral.h"
#include "efx/TObject.h"
#include "efx/TSimple.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace Game {

namespace {

constexpr const char* kPelletStateSource = "plugProjectTervaneU/pelletState";
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr int kGrowSound = 14400;
constexpr int kKestoSound = 14342;
constexpr int kHopSound = 22566;
constexpr int kPelletStateLandSound = 22567;

float dt() { return Creature::frameTime(); }
void setScale(Pellet* p, float s) { p->scale = Vector3f(s, s, s); }

// A null goal counts as no match, so callers may pass one. The ship type matches as well as the
// onion type, which is why asOnyon can hand either back as an Onyon.
bool isOnyonType(Creature* goal) {
    return goal && (goal->getTypeID() == Creature::kTypeOnyon || goal->getTypeID() == Creature::kTypeUfo);
}
Onyon* asOnyon(Creature* goal) { return isOnyonType(goal) ? static_cast<Onyon*>(goal) : nullptr; }

// The pellet and its rigid body's copy move together.
void pelletStatePlacePellet(Pellet* p, const Vector3f& at) {
    p->mPosition = at;
    p->body.states[0].position = at;
}

} // namespace

// --- the machine ------------------------------------------------------------------

PelletFSM::~PelletFSM() {
    // The machine owns the states that init creates with new; nothing else here deletes them.
    for (int i = 0; i < mCount; ++i) delete mStates[i];
}

void PelletFSM::init(Pellet*) {
    // The table is sized from the Count enumerator and must exist before the first registerState.
    // A new state needs both an enumerator ahead of Count and a registration here.
    create(stateIndexOf(PelletState::Count));
    registerState(new PelletNormalState);
    registerState(new PelletGoalState);
    registerState(new PelletBuryState);
    registerState(new PelletUpState);
    registerState(new PelletAppearState);
    registerState(new PelletScaleAppearState);
    registerState(new PelletZukanState);
    registerState(new PelletGoalWaitState);
    registerState(new PelletReturnState);
}

void PelletFSM::transit(Pellet* pellet, PelletStateID id, StateArg* arg) {
    // The id is set first: a state's init may change state again.
    pellet->mStateID = id;
    StateMachine<Pellet, PelletStateID>::transit(pellet, id, arg);
}

void PelletBuryState::init(Pellet* pellet, StateArg*) { pellet->clearStuckCount(); }
void PelletUpState::init(Pellet* pellet, StateArg*) { pellet->clearStuckCount(); }

// --- appearing --------------------------------------------------------------------

void PelletAppearState::init(Pellet* pellet, StateArg*) {
    pellet->clearStuckCount();
    setScale(pellet, 0.01f);
    mEnvelope = 1.0f;
    mTimer = 0.0f;
    mPhase = 0.0f;
    mEffectPlayed = false;
    // The fast form has no delay, and its wobble is about three times quicker than the slow one.
    // As an example of the slow form, a random fraction of 0.5 throughout gives a delay of 0.35, a
    // growth time of 0.5 and a wobble time of 2.2.
    if (mFast) {
        mPhaseSpeed = 18.849556f + 0.62831855f * pc_rand_fraction();
        mGrowTime = 0.1f + 0.05f * pc_rand_fraction();
        mWobbleTime = 0.6f + 0.2f * pc_rand_fraction();
        mDelay = 0.0f;
        pellet->setPushable(false);
    } else {
        mPhaseSpeed = 6.2831855f + 0.62831855f * pc_rand_fraction();
        mGrowTime = 0.3f + 0.4f * pc_rand_fraction();
        mWobbleTime = 1.8f + 0.8f * pc_rand_fraction();
        mDelay = 0.7f * pc_rand_fraction();
    }
}

// Three spans follow each other on the one timer: hidden for mDelay, growing for mGrowTime, then
// wobbling around full size for mWobbleTime. Each early return keeps the later spans from running
// in the same frame.
void PelletAppearState::exec(Pellet* pellet) {
    const float step = dt();
    if (mTimer < mDelay) {
        mTimer += step;
        setScale(pellet, 0.01f);
        return;
    }
    if (mTimer < mDelay + mGrowTime) {
        // u runs from 0 to 1 over the growth. Halfway through, the fast form is at scale 0.5 and
        // the slow form, being squared, at 0.25. The first frame gives exactly 0, which is
        // replaced by 0.01 so that the scale is never zero.
        const float u = (mTimer - mDelay) / mGrowTime;
        const float s = mFast ? u : u * u;
        mTimer += step;
        setScale(pellet, s == 0.0f ? 0.01f : s);
        return;
    }
    // The slow form plays its effect and sound once, on the first frame after growth; the flag
    // holds them back during the rest of the wobble. The fast form appears without either.
    if (!mFast && !mEffectPlayed) {
        mEffectPlayed = true;
        efx::Arg at(pellet->mPosition);
        efx::TTsuyuGrowon().create(&at);
        pellet->playPelletSound(kGrowSound);
    }
    mPhase += step * mPhaseSpeed;
    mPhase = std::fmod(mPhase, kTwoPi);
    if (mPhase < 0.0f) mPhase += kTwoPi;
    // The wobble uses the envelope of the frame before, so its first frame has the full strength
    // of 1 set by init. The envelope falls as 1 - u * u: at u = 0.5 it is 0.75, which for the slow
    // form means a swing of 0.2 * 0.75 = 0.15 around scale 1.
    const float e0 = mEnvelope;
    const float u = (mTimer - mDelay - mGrowTime) / mWobbleTime;
    mEnvelope = 1.0f - u * u;
    if (mTimer >= mDelay + mGrowTime + mWobbleTime) {
        transit(pellet, Normal, nullptr);
        mTimer += step;
        // Set after the transition, so the pellet ends at exactly full size wherever the wobble
        // stood.
        setScale(pellet, 1.0f);
        return;
    }
    const float s = e0 * (mFast ? 0.1f : 0.2f) * std::sin(mPhase) + 1.0f;
    mTimer += step;
    setScale(pellet, s == 0.0f ? 0.01f : s);
}

void PelletAppearState::cleanup(Pellet* pellet) {
    // Undoes what init did, and init takes pushing away only in the fast form.
    if (mFast) pellet->setPushable(true);
}

// --- the encyclopedia ---------------------------------------------------------------

void PelletZukanState::init(Pellet* pellet, StateArg*) {
    pellet->clearStuckCount();
    mAngle = 0.0f;
}

void PelletZukanState::exec(Pellet* pellet) {
    mAngle += kPi * dt();
    if (mAngle > kTwoPi) mAngle = 0.0f;
    // Rebuilt from the position on each frame, so the matrix follows the pellet if it is moved
    // while shown.
    pellet->baseMatrix.makeT(pellet->mPosition);
}

// --- at the goal ----------------------------------------------------------------------

void PelletGoalWaitState::init(Pellet*, StateArg* arg) {
    if (!arg) QUTException::panic(kPelletStateSource, __LINE__, "Z2Assert");
    mGoal = static_cast<PelletGoalStateArg*>(arg)->goal;
}

void PelletGoalWaitState::exec(Pellet* pellet) {
    // With no movie player at all the pellet simply goes on waiting here; it enters Goal only once
    // a player exists and is idle.
    if (!moviePlayer || !moviePlayer->isIdle()) return;
    PelletGoalStateArg arg(mGoal);
    transit(pellet, Goal, &arg);
}

void PelletGoalState::init(Pellet* pellet, StateArg* arg) {
    pellet->clearStuckCount();
    // Equipment is the captain's the moment it is taken in.
    const int index = pellet->getConfigIndex();
    // The index is checked against 0 to 11 before it reaches setItem, so equipment with a config
    // index outside that range is not recorded here.
    if (pellet->getKind() == Pellet::KindItem && gameSystemMode() == GAME_MODE_STORY && index >= 0 && index <= 11)
        playData().getKestorData()->setItem(index);
    pellet->setAlive(false);
    mGoal = arg ? static_cast<PelletGoalStateArg*>(arg)->goal : nullptr;
    if (!mGoal) QUTException::panic(kPelletStateSource, __LINE__, "Z2Assert");
    const int mode = gameSystemMode();
    // Stays false throughout the battle, even where the goal and pellet are put into movie mode
    // below. Battle deliveries therefore start their suction effects at once and take the path
    // without a cutscene in finish.
    mCutscene = false;
    if (mode == GAME_MODE_STORY || mode == GAME_MODE_CHALLENGE_1P || mode == GAME_MODE_CHALLENGE_2P) {
        mCutscene = pelletDeliveryEvents(pellet, mGoal);
        if (mCutscene) {
            mGoal->startMovie(false);
            pellet->startMovie(false);
        }
    } else if (mode == GAME_MODE_VERSUS) {
        // A red marble sends 1 and a blue one 0. A yellow marble sends the opposite of the goal's
        // kind, so kind 0 sends 1; the goal must be a real onion, because its kind is read through
        // an unchecked cast.
        const int special = pellet->mSpecialType;
        if (special == Pellet::SpecialMarbleRed || special == Pellet::SpecialMarbleBlue) {
            mGoal->startMovie(false);
            pellet->startMovie(false);
            GameMessageVsRedOrSuckStart message(special == Pellet::SpecialMarbleRed ? 1 : 0, false);
            sendToCurrentSection(message);
        } else if (special == Pellet::SpecialMarbleYellow) {
            if (mGoal->getTypeID() != Creature::kTypeOnyon)
                QUTException::panic(kPelletStateSource, __LINE__, "not onyon %d\n", mGoal->getTypeID());
            mGoal->startMovie(false);
            pellet->startMovie(false);
            GameMessageVsRedOrSuckStart message(1 - static_cast<Onyon*>(mGoal)->kind, true);
            sendToCurrentSection(message);
        }
    }
    // The starting point, length and scale of the pull are taken here, but exec measures the path
    // again after any frame spent waiting, since the pellet can still fall meanwhile.
    mPathLength = (mGoal->getSuckPos() - pellet->mPosition).length();
    mWaitTimer = kWaitTime;
    const Vector3f v = pellet->getVelocity();
    pellet->setVelocity(Vector3f(v.x, 0.0f, v.z));
    mBodyScale = pellet->mBody ? pellet->mBody->viewGetBaseScale() : 1.0f;
    mStart = pellet->mPosition;
    mProgress = 0.0f;
    mSuctionSpeed = 0.0f;
    mRestart = false;
    mSuctionEffect = false;
    // With a cutscene the effects are left to exec, which starts them when the movie is actually
    // playing.
    if (Onyon* onyon = asOnyon(mGoal)) {
        if (!mCutscene) {
            onyon->startSuckEffects();
            mSuctionEffect = false;
        }
    }
    if (!mCutscene) releaseCutsceneActors();
    pellet->onCarryStop();
    // A goal that is not yet ready to hear of the arrival is told later from exec; mArrivalPending
    // keeps the announcement to one for each delivery.
    if (mGoal->isSuckArriveWait()) {
        mArrivalPending = true;
    } else {
        announceArrival(pellet);
    }
}

// A delivery without its cutscene: every Zibbi and every enemy still held
// by an earlier one plays on.
void PelletGoalState::releaseCutsceneActors() {
    if (zibbiMgr) {
        // The loop covers the whole pool, so slots must be checked for being in use before their
        // object is touched.
        for (int i = 0; i < zibbiMgr->capacity; ++i)
            if (zibbiMgr->freeFlags[i] == 0 && zibbiMgr->objects[i].isMovieActor())
                zibbiMgr->objects[i].endMovie(false);
    }
    game_enemies_walk(
        -1,
        [](Creature& enemy, void*) {
            if (enemy.isMovieActor()) enemy.endMovie(false);
            return true;
        },
        nullptr);
}

void PelletGoalState::announceArrival(Pellet* pellet) {
    InteractSuckArrive arrive(pellet);
    mGoal->stimulate(arrive);
    mArrivalPending = false;
}

void PelletGoalState::exec(Pellet* pellet) {
    const float step = dt();
    // A carcass's enemy hurries through its motion as it is drawn up.
    Creature* body = pellet->mBody ? pellet->mBody->owner : nullptr;
    // A carcass whose body is not a living thing gets neither setting: the else branch serves
    // pellets without a body or of another kind.
    if (body && pellet->getKind() == Pellet::KindCarcass) {
        if (body->isLivingThing()) game_enemy_set_anim_speed(*body, kBodyAnimSpeed);
    } else {
        pellet->mAnimStep = 60.0f * step;
    }
    if (mCutscene && !mSuctionEffect && moviePlayer && moviePlayer->isInPlayingState()) {
        if (Onyon* onyon = asOnyon(mGoal)) {
            onyon->startSuckEffects();
            mSuctionEffect = true;
        }
    }
    // Read anew each frame, so the pellet is drawn to where the suction point is now, even if the
    // goal moves.
    const Vector3f goalPoint = mGoal->getSuckPos();
    // Set by each waiting frame below. Without the new measurement the pellet would jump back to
    // the place it had on entry, instead of rising from where it came to rest.
    if (mRestart) {
        mStart = pellet->mPosition;
        mProgress = 0.0f;
        mSuctionSpeed = 0.0f;
        mPathLength = (goalPoint - mStart).length();
        mRestart = false;
    }
    // Returning here also holds mWaitTimer still, so the wait begins to run only after the goal
    // has been told of the arrival.
    if (mArrivalPending) {
        if (mGoal->isSuckArriveWait()) return;
        announceArrival(pellet);
    }
    // Both conditions must be met: the timer has run out and the goal is ready. Sideways motion is
    // stopped but the vertical speed is kept, so the pellet can settle while it waits.
    if (mWaitTimer > 0.0f || !mGoal->isSuckReady()) {
        const Vector3f v = pellet->getVelocity();
        pellet->setVelocity(Vector3f(0.0f, v.y, 0.0f));
        mWaitTimer -= step;
        mRestart = true;
        return;
    }
    // Position is a straight blend from mStart to the goal point: progress 0.25 places it a
    // quarter of the way along.
    pelletStatePlacePellet(pellet, mStart + (goalPoint - mStart) * mProgress);
    const float left = 1.0f - mProgress;
    // The scale shrinks with the way left, with a ripple of eight waves of 0.03 on top. At left =
    // 0.5 the sine is at a zero crossing, so the scale is just half of mBodyScale.
    setScale(pellet, mBodyScale * left + 0.03f * std::sin(left * kTwoPi * 8.0f));
    // Standing on the goal point already: there is no way left to go.
    if (mPathLength <= 0.0f)
        mProgress = 1.0f;
    else
        mProgress += step * mSuctionSpeed / mPathLength;
    // The speed grows after it has been used, so the pull starts from rest and accelerates.
    // Progress is distance over path length: speed 60, length 120 and a step of 1/60 add 1/120.
    mSuctionSpeed += kSuction * step;
    if (mProgress >= 1.0f) finish(pellet);
}

// Outside the battle, a treasure or equipment whose radar point is the
// area's last one.
bool PelletGoalState::isLastTreasure(Pellet* pellet) {
    const int kind = pellet->getKind();
    if (gameSystemMode() == GAME_MODE_VERSUS) return false;
    if (kind != Pellet::KindTreasure && kind != Pellet::KindItem) return false;
    // Compared with 1 and not 0 because finish asks before it kills the pellet, whose own radar
    // point may still be counted.
    return Radar::Mgr::getNumZudarurItems() <= 1;
}

// The area's music lets go of its treasure marks: in a cave the director
// marks (and on a challenge floor, but for the key, the pair of system
// sounds fades in); on the surface the treasure flag.
void PelletGoalState::lastTreasureIn(Pellet* pellet) {
    // The sound system is not made in play yet: its marks stay (one line).
    if (!ZSSystem::sceneMgr) {
        // Static, so the message is printed once for the whole run and not once for each treasure.
        static bool told = false;
        if (!told) std::printf("[Pellet] no sound system: the last treasure leaves the music's marks\n");
        told = true;
        return;
    }
    ZSM::Scene_Game* scene = ZSSystem::sceneMgr->gameScene;
    if (!scene) QUTException::panic(kPelletStateSource, __LINE__, "get sound scene at\ninvalid timming\n");
    if (!gameSystemInCave()) {
        scene->clearTreasureFlag();
        return;
    }
    scene->clearDirectorMarks();
    const int mode = gameSystemMode();
    if ((mode == GAME_MODE_CHALLENGE_1P || mode == GAME_MODE_CHALLENGE_2P) &&
        std::strcmp(pellet->getConfigName(), "key") != 0)
        ZSM::startFadeInPairSe();
}

// Runs at the end of the pull. The stickers are told first, then the goal, and only then is the
// pellet killed or kept, so both receive their message while it is still intact.
void PelletGoalState::finish(Pellet* pellet) {
    for (Creature* c = pellet->firstSticker; c;) {
        // The next link is read before the message goes out, since a creature that lets go in
        // answer would change its own link.
        Creature* next = c->nextSticker;
        InteractSuckFinish finished(pellet);
        c->stimulate(finished);
        c = next;
    }
    InteractSuckDone done(pellet);
    mGoal->stimulate(done);
    if (isLastTreasure(pellet)) lastTreasureIn(pellet);
    // mKept can be set by the goal while it handles the message, so it must be read after
    // stimulate. A kept pellet is not killed here, keeps its shadow and is not sent to Normal.
    if (gameSystemMode() == GAME_MODE_VERSUS && done.mKept) return;
    const int kind = pellet->getKind();
    // Without a cutscene every kind is killed. With one, carcasses and numbers are killed at once,
    // while treasures and equipment remain with their animation set to its first key.
    if (!mCutscene) {
        if (std::strcmp(pellet->getConfigName(), "kesto") == 0) pellet->playPelletSound(kKestoSound);
        pellet->kill(nullptr);
    } else if (kind == Pellet::KindCarcass || kind == Pellet::KindNumber) {
        pellet->kill(nullptr);
    } else if (kind == Pellet::KindTreasure || kind == Pellet::KindItem) {
        // It stays for the cutscene that shows it.
        pellet->mAnimStep = 30.0f * dt();
        if (pellet->mAnimator.animation) pellet->mAnimator.setFrameByKeyType(0);
    }
    // The pellet is still used after kill, here and in the transition, so kill must leave the
    // object itself in place.
    pellet->delShadow();
    transit(pellet, Normal, nullptr);
}

// --- the story's delivery events ----------------------------------------------------------

namespace {

// Where the first spray's drop is born: out of sight of the course.
const Vector3f kSprayDropPlace(0.0f, 128000.0f, 0.0f);

// A carcass's body (the enemy it was) takes part in the cutscene too.
void startBodyMovie(Pellet* pellet) {
    if (pellet->mBody && pellet->mBody->owner) pellet->mBody->owner->startMovie(false);
}

bool playAtGoal(Pellet* pellet, Creature* goal, const char* name, bool named, uint32_t message, bool course) {
    if (!moviePlayer) return false;
    MoviePlayArg arg(name, goal->getPosition(), goal->getFaceDir());
    // Only scenes that name their object receive the pellet's config name; callers without a
    // message pass 0.
    if (named) arg.objectName = pellet->getConfigName();
    arg.messageId = message;
    if (course) arg.course = playData().getCurrentCourse();
    // A scene the movie list lacks starts and ends at once, with no actors
    // to carry the delivery through it: the delivery goes on as one without
    // its cutscene, or the pellet would wait at the goal for good.
    return moviePlayer->play(arg) != MoviePlayer::kNotInList;
}

uint32_t equipmentMessage(Pellet* pellet) { return pellet->getConfigIndex() < 8 ? 0xC001100Bu : 0xC001100Au; }

// A berry at the ship counts toward its colour's spray: the first berry of a
// colour, and the first spray it completes, each play their cutscene once.
// The first berry shows itself; the first spray shows a new spray drop, born
// far above the course so that only the cutscene sees it.
bool sprayCutscene(Pellet* pellet, Onyon* ship, Creature*& shown) {
    // The berry is counted before any cutscene is considered, so it counts even when none plays.
    // Flags 27 and 28 mark the first berry of each colour, 29 and 30 the first spray. Each flag is
    // set before the movie is asked for, so it is spent even if the scene is not in the list.
    PlayData& play = playData();
    const int colour = pellet->mColour == 0 ? 0 : 1;
    const int before = play.getDopeFruitCount(colour);
    play.addDopeFruit(colour);
    if (!play.isDemoFlag(27 + colour)) {
        play.setDemoFlag(27 + colour);
        shown = pellet;
        return playAtGoal(pellet, ship, colour == 0 ? "s11_dope_first_r" : "s11_dope_first_b", false, 0, true);
    }
    // before was read ahead of the addition, so before + 1 is the count with this berry. If a
    // spray took 10 berries, the tenth would arrive with before = 9 and pass. A first berry has
    // already returned above and cannot start both scenes.
    if (!play.isDemoFlag(29 + colour) && before + 1 >= Play::berriesPerSpray()) {
        play.setDemoFlag(29 + colour);
        ItemHoney::InitArg arg(uint8_t(colour == 0 ? 1 : 2), true);
        // If no drop can be made the scene still plays, with shown left as the caller set it.
        if (ItemHoney::Item* drop = ItemHoney::throwDrop(&arg, kSprayDropPlace, Vector3f(0.0f, 0.0f, 0.0f))) {
            drop->startMovie(false);
            shown = drop;
        }
        return playAtGoal(pellet, ship, colour == 0 ? "s11_dopebin_first_r" : "s11_dopebin_first_b", false, 0, true);
    }
    return false;
}

// The cutscene of a delivery to the onion, pod or ship; none for any other
// pair.
bool deliveryCutscene(Pellet* pellet, Onyon* goal, bool first, Creature*& shown) {
    PlayData& play = playData();
    const int kind = pellet->getKind();
    if (goal->isOnion()) {
        // An onion has a scene for number pellets only, and only until flag 49 is set.
        if (kind != Pellet::KindNumber || play.isDemoFlag(49)) return false;
        play.setDemoFlag(49);
        return playAtGoal(pellet, goal, "x18_exp_pellet", false, 0, false);
    }
    // The treasures and the equipment show themselves in their cutscenes.
    if ((kind == Pellet::KindTreasure || kind == Pellet::KindItem) && first) shown = pellet;
    if (goal->isPod()) {
        if (kind == Pellet::KindTreasure && first)
            return playAtGoal(pellet, goal, "s22_cv_suck_treasure", true, 0, false);
        if (kind == Pellet::KindItem && first)
            return playAtGoal(pellet, goal, "s22_cv_suck_equipment", true, equipmentMessage(pellet), false);
        // The pod's carcass scene plays once, under flag 40. The caller lets carcasses through
        // only on a first collection, so a repeat carcass does not reach this test.
        if (kind == Pellet::KindCarcass && pellet->mSpecialType != Pellet::SpecialKesto && !play.isDemoFlag(40)) {
            play.setDemoFlag(40);
            return playAtGoal(pellet, goal, "x08_cv_suck_carcass", false, 0, false);
        }
        return false;
    }
    if (kind == Pellet::KindTreasure && first) return playAtGoal(pellet, goal, "s10_suck_treasure", true, 0, true);
    if (kind == Pellet::KindItem && first)
        return playAtGoal(pellet, goal, "s17_suck_equipment", true, equipmentMessage(pellet), true);
    // Numbers play the ship's scene at every delivery, carcasses only on their first collection.
    if (kind == Pellet::KindNumber || (kind == Pellet::KindCarcass && first))
        return playAtGoal(pellet, goal, "suck_ufo", false, 0, true);
    if (kind == Pellet::KindFruit) return sprayCutscene(pellet, goal, shown);
    return false;
}

} // namespace

bool pelletDeliveryEvents(Pellet* pellet, Creature* goal) {
    const int mode = gameSystemMode();
    const int kind = pellet->getKind();
    // The order of the tests matters: recordFirstCollection is reached only in the story and only
    // for these three kinds, so first is false everywhere else.
    const bool first = mode == GAME_MODE_STORY &&
                       (kind == Pellet::KindCarcass || kind == Pellet::KindTreasure || kind == Pellet::KindItem) &&
                       playData().recordFirstCollection(kind, pellet->getConfigIndex());
    const char* name = pellet->getConfigName();
    // Challenge deliveries end here with no cutscene, except for the key, which goes on to the
    // tests below.
    if (std::strcmp(name, "key") != 0 && (mode == GAME_MODE_CHALLENGE_1P || mode == GAME_MODE_CHALLENGE_2P))
        return false;
    Game::GamePlayCommonData* common = sys ? sys->getCommonSaveData() : nullptr;
    if (std::strcmp(name, "key") == 0 && mode == GAME_MODE_STORY && common) common->setKeyFlag();
    if (std::strcmp(name, "wemsy") == 0) {
        if (common) common->setWemsyFlag();
        playData().mShipFlags |= PlayData::kShipWemsyDelivered;
    }
    Onyon* onyon = asOnyon(goal);
    // The save flags above are set before this test, so they are kept even when the goal or kind
    // allows no cutscene.
    if (!onyon || !(kind == Pellet::KindNumber || kind == Pellet::KindFruit || first)) return false;
    Creature* shown = nullptr;
    // Actors are put into movie mode only after the scene is known to play; otherwise they would
    // be held with no movie to let them go.
    if (!deliveryCutscene(pellet, onyon, first, shown)) return false;
    if (kind == Pellet::KindCarcass) startBodyMovie(pellet);
    if (kind == Pellet::KindNumber) pellet->startMovie(false);
    // shown is null for carcasses and numbers, whose scenes name no creature to present.
    if (gameSystem && gameSystem->mSection) gameSystem->mSection->setMovieCreature(shown);
    pellet->startMovie(false);
    return true;
}

// --- hopping home in the battle ---------------------------------------------------------------

bool PelletReturnState::planRoute(Pellet* pellet, const Vector3f& target) {
    RouteMgr* routes = Pathfinder::routeMgr;
    if (!routes || !pathfinder) return false;
    WPEdgeSearchArg edgeArg(pellet->mPosition);
    // The search starts from the nearer end of the closest route edge, or from the farther end
    // when the nearer one carries flag 1.
    if (!routes->getNearestEdge(edgeArg) || !edgeArg.nearer) return false;
    WayPoint* from = edgeArg.nearer;
    if (from->isFlag(1) && edgeArg.farther) from = edgeArg.farther;
    WPSearchArg goalArg(target, nullptr, false, 10.0f);
    WayPoint* to = routes->getNearestWayPoint(goalArg);
    if (!to) return false;
    PathfindRequest request(from->index, to->index, 1);
    mHandle = pathfinder->start(request);
    mMode = 0;
    // Handle 0 stands for no search, which init treats as a failed plan. mMode 0 makes exec poll
    // for the result, and 1 means the path is there to be hopped along.
    return mHandle != 0;
}

void PelletReturnState::init(Pellet* pellet, StateArg* arg) {
    // Cleared before planRoute, which can give up before it sets a handle; cleanup would otherwise
    // release one left from an earlier journey.
    mHandle = 0;
    mCurrent = mFirst = nullptr;
    mNodeCount = 0;
    if (!arg || !planRoute(pellet, static_cast<PelletReturnStateArg*>(arg)->target)) {
        transit(pellet, Normal, nullptr);
        return;
    }
    mTarget = static_cast<PelletReturnStateArg*>(arg)->target;
    if (mHasLights) {
        efx::Arg at(pellet->mPosition);
        // The lights are given the address of the pellet's matrix, so they follow it as it hops
        // and depend on the pellet staying in place.
        mLight.setMtxPtr(&pellet->baseMatrix);
        mLightAct.setMtxPtr(&pellet->baseMatrix);
        mLight.create(&at);
        mLightAct.create(&at);
    }
    mHopTimer = 0.0f;
    mHeightFactor = 1.0f;
    mMidHop = mLanding = false;
    pellet->releaseAllStickers();
}

void PelletReturnState::exec(Pellet* pellet) {
    if (mMode == 0) {
        if (mHandle == 0 || !pathfinder) {
            transit(pellet, Normal, nullptr);
            return;
        }
        // The search can take several frames. Any answer other than found or failed leaves the
        // pellet waiting, and a found path is first used on the next frame.
        const uint8_t state = pathfinder->check(mHandle);
        if (state == PathfindContext::kFound) {
            mNodeCount = pathfinder->getResultPath(mHandle, mFirst);
            mCurrent = mFirst;
            mMode = 1;
        } else if (state == PathfindContext::kFailed) {
            transit(pellet, Normal, nullptr);
        }
        return;
    }
    hop(pellet);
}

void PelletReturnState::hop(Pellet* pellet) {
    RouteMgr* routes = Pathfinder::routeMgr;
    WayPoint* wp = mCurrent && routes ? routes->getWayPoint(mCurrent->wpIndex) : nullptr;
    // Also covers a found path with no nodes, where mCurrent is null from the start.
    if (!wp) {
        transit(pellet, Normal, nullptr);
        return;
    }
    const Vector3f to = wp->position - pellet->mPosition;
    // Only the level distance counts, so a waypoint above or below the pellet can still be
    // reached. The early return below also keeps d from being zero in the division, given a
    // positive kReached.
    const float d = std::sqrt(to.x * to.x + to.z * to.z);
    if (d < kReached) {
        mCurrent = mCurrent->nextOnPath;
        if (!mCurrent) transit(pellet, Normal, nullptr);
        return;
    }
    const Vector3f n(to.x / d, 0.0f, to.z / d);
    const float t = mHopTimer;
    float h;
    float lift = 0.0f;
    // One hop lasts one unit of mHopTimer. Until 0.1 the pellet squashes from height 1 to 0.7; it
    // is then in the air until 0.9, highest at t = 0.55 with h = 1.2 and lift = 50; after that it
    // springs from 0.7 back to 1. At t = 0.05, h is about 0.79.
    if (t < 0.1f) {
        h = 1.0f - 0.3f * std::sin(kPi / 2.0f * t / 0.1f);
    } else if (t < 0.9f) {
        // Once for each hop: anyone who has grabbed the pellet since the last one is flicked off
        // as it leaves the ground.
        if (!mMidHop) {
            mMidHop = true;
            pellet->playPelletSound(kHopSound);
            for (Creature* c = pellet->firstSticker; c;) {
                Creature* next = c->nextSticker;
                InteractFlick flick(pellet, 100.0f, 0.0f, -1000.0f);
                c->stimulate(flick);
                c = next;
            }
        }
        const float w = std::sin(kPi * (t - 0.1f) / 0.9f);
        h = 0.5f * w + 0.7f;
        lift = 50.0f * w;
    } else {
        if (!mLanding) {
            mLanding = true;
            if (!pellet->inWater()) {
                pellet->playPelletSound(kPelletStateLandSound);
                efx::TEnemyDownSmoke smoke(0.5f);
                // The position is the pellet's middle, so half its configured height is taken off
                // to put the smoke at its foot.
                efx::Arg at(pellet->mPosition - Vector3f(0.0f, pellet->mConfigHeight * 0.5f, 0.0f));
                smoke.create(&at);
            }
        }
        const float w = std::sin(kPi / 2.0f * (t - 0.9f) / 0.1f);
        h = 0.3f * w + 0.7f;
    }
    mHopTimer += dt();
    if (mHopTimer > 1.0f) {
        // Clearing the two flags with the timer lets the next hop play its sounds and effects
        // again.
        mHopTimer = 0.0f;
        mHeightFactor = 1.0f;
        mMidHop = mLanding = false;
    } else {
        mHeightFactor = h;
    }
    const Vector3f v = pellet->getVelocity();
    const Vector3f target(200.0f * n.x, 0.0f, 200.0f * n.z);
    // Each frame closes a fifth of the gap to a speed of 200 towards the waypoint: from rest it
    // goes 40, 72, 97.6. The step is per frame and not scaled by dt().
    const Vector3f nv = v + (target - v) * 0.2f;
    Vector3f at = pellet->mPosition;
    // Only the height is placed by hand; the velocity carries the pellet sideways. With ground at
    // 10, a height of 20 and the peak lift of 50, the middle is at 70.
    at.y = (mapMgr ? mapMgr->getMinY(at) : at.y) + 0.5f * pellet->getHeight() + lift;
    pelletStatePlacePellet(pellet, at);
    pellet->scale = Vector3f(1.0f, h, 1.0f);
    pellet->setVelocity(nv);
}

// The captain-coloured lights that mark a marble hopping home exist only in
// the battle.
PelletReturnState::PelletReturnState() : PelletState(Return) {
    if (gameSystemMode() != GAME_MODE_VERSUS) return;
    // The mode is asked once, when PelletFSM::init builds the states, so a later change of mode
    // does not alter whether init creates lights.
    mHasLights = true;
}

PelletReturnState::~PelletReturnState() {
    // Killed outright and not faded, because the light objects are members and go away with this
    // state.
    mLight.forceKill();
    mLightAct.forceKill();
}

void PelletReturnState::cleanup(Pellet* pellet) {
    mLight.fade();
    mLightAct.fade();
    // A journey can end in mid hop, with the pellet squashed or stretched in height, so its even
    // scale is restored here.
    setScale(pellet, 1.0f);
    // The handle is held for the whole journey, while hop walks the nodes obtained through it.
    // Setting it to 0 afterwards prevents a second release.
    if (mHandle && pathfinder) pathfinder->release(mHandle);
    mHandle = 0;
}

} // namespace Game
