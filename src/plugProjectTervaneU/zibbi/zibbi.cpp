/*
 * Carries a Zibbi from birth to death: the constructor builds the parts it owns, onInit sets it up
 * for a new life, and onKill undoes the counts and hands it back to the manager. Ground, creature,
 * platform and wall hits go to the current state first, and then to the brain's action if that
 * state passes hits on. Kind, stage and dope together pick the figures for speed, damage and
 * carrying. The effects hold the addresses of the leaf points kept here, so they move when
 * beforeDrawEntry rewrites those points.
 */
#include "Game/Zibbi/Zibbi.h"

#include <cmath>
#include <cstdio>

#include "FrameTiming.h"
#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/CellPyramid.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Map/PlatMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Sections/VsGameSection.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiParms.h"
#include "Game/Zibbi/ZibbiSound.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Game/Map/seaMgr.h"
#include "CollInfo.h"
#include "Game/hooks/settings.h"
#include "QSystem/QUtility/QUTException.h"
#include "Sys/Triangle.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "Radar.h"
#include "SysShape/Model.h"
#include "efx/TZbkEffect.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"
#include "zibbiLinks.h"

namespace Game {

namespace {

// The joint the body sphere rides on: the model's root, at the feet.
constexpr int kZibbiBodyJoint = 0;
// changeShape writes the same 4 again for every kind but the Gloamlet, so the two values have to
// change together.
constexpr float kZibbiBodyRadius = 4.0f;

constexpr const char* kZibbiSource = "plugProjectTervaneU/zibbi";
// The death cry; the dope's two start sounds and its end.
constexpr uint32_t kSoundDeath = 10256;
constexpr uint32_t kSoundDopeStart = 10321;
constexpr uint32_t kSoundDopeGlow = 10325;
constexpr uint32_t kSoundDopeEnd = 10323;

// In the battle a Zibbi killed in the open is one more seed for the Onion
// of its colour to spit; colours without an Onion count nowhere.
void tellOnyonOfLoss(int kind) {
    // The range test comes before the lookup because the kind is used as the Onion's index; a
    // colour whose Onion is not there is passed over without an error.
    if (!ItemOnyon::mgr || kind < 0 || kind >= ItemOnyon::Mgr::kOnyonCount) return;
    if (Onyon* onyon = ItemOnyon::mgr->getOnyon(kind)) onyon->addVsSeed();
}

} // namespace

// While this is off, isAvailable ignores kFlagUnavailable on a Zibbi altogether.
constinit bool Zibbi::sUnavailableSwitch = false;

// Indexed by kind, so the rows must keep the order of the kind enum. It differs from the body
// colours below only in purple, which is much brighter here: 120, 0, 250 against 28, 0, 52.
constinit const Color4 zibbiCodeColors[Zibbi::kKindCount] = {
    {0, 50, 255, 255},    {255, 30, 0, 255},  {255, 210, 0, 255}, {120, 0, 250, 255},
    {255, 230, 255, 255}, {255, 140, 0, 255}, {255, 255, 255, 0},
};

// Also indexed by kind. Births, shape changes and colour fades take their colours from this table;
// the last kind has alpha 0.
constinit const Color4 zibbiBodyColors[Zibbi::kKindCount] = {
    {0, 50, 255, 255},    {255, 30, 0, 255},  {255, 210, 0, 255}, {28, 0, 52, 255},
    {255, 230, 255, 255}, {255, 140, 0, 255}, {255, 255, 255, 0},
};

constinit const char* const zibbiColourNames[Zibbi::kKindCount] = {"blue",  "red",      "yellow", "purple",
                                                                   "white", "gloamlet", "carrot"};

// --- construction and life ---------------------------------------------------

Zibbi::Zibbi() {
    // The state machine, brain, effect and sound objects belong to this Zibbi and are deleted in
    // the destructor. The parms are only borrowed from the manager.
    mFsm = new ZibbiFSM;
    mFsm->init(this);
    mBrain = zibbiMakeBrain(*this);
    // The body is one sphere on the root joint, as large as the Zibbi's
    // bounding sphere; it rides on the model the birth gives.
    boundingSphere.radius = kZibbiBodyRadius;
    ownCollTree.createSingleSphere(nullptr, kZibbiBodyJoint, boundingSphere, nullptr);
    typeID = kTypeZibbi;
    if (zibbiMgr) parms = zibbiMgr->mParms;
    mEffect = new efx::TZbkEffect;
    // The sound object is given the address of the position member rather than a copy, so it must
    // not outlive the Zibbi.
    mSound = new ZSM::Zibbi(this, &position);
}

Zibbi::~Zibbi() {
    zibbiForgetBrain(*this);
    zibbiDeleteBrain(mBrain);
    delete mSound;
    // The shared emitters must not keep following a Zibbi that is gone.
    mEffect->killAll();
    delete mEffect;
    delete mFsm;
}

// The manager's set; a Zibbi without one cannot move or fight.
ZibbiParms& Zibbi::zibbiParms() {
    // A Zibbi constructed before the manager existed has no parms yet, so they are fetched on
    // first use. The panic must not return, since the next line dereferences the pointer.
    if (!parms && zibbiMgr) parms = zibbiMgr->mParms;
    if (!parms) QUTException::panic(kZibbiSource, __LINE__, "Z2Assert");
    return *static_cast<ZibbiParms*>(parms);
}

// Clears what a former life may have left in this object, then gives it a model, a brain, a state
// and an update slot. The order matters: the model needs the kind, and the effects and collision
// need the model.
void Zibbi::onInit(CreatureInitArg* arg) {
    mSafePointValid = false;
    mLastGoodValid = false;
    mStatEnemyIndex = -1;
    mCaptain = nullptr;
    mFlatFrames = 0;
    mReturnCount = 0;
    mColourBlend = 1.0f;
    mColour = zibbiBodyColors[mKind];

    resetForBirth();
    setTurnToTargetVelocity(true);
    setBuildTransform(true);
    setEaseVelocityOnFloor(true);

    mSearchPause = 0;
    // A birth starts as Blue with a leaf whatever colour is wanted in the end; another kind comes
    // from a later changeShape, which also moves the field count from Blue to the new kind.
    mKind = Blue;
    mHappa = Leaf;
    if (zibbiMgr) zibbiMgr->setupModel(*this);
    if (model) initMotions();
    mEffect->killAll();
    mEffect->init();
    followWithEffects();
    if (collTree && model) collTree->attachModel(model);

    auto* zibbiArg = static_cast<ZibbiInitArg*>(arg);
    if (zibbiArg && zibbiArg->leader) {
        // The brain starts before changeShape because the enemy-born flag is set only afterwards.
        // During the shape change, isPlayerSide() therefore has the running action to go by when
        // it decides whether a Gloamlet enters the field counts.
        zibbiBrainStartTeki(*this, zibbiArg->leader);
        changeShape(Gloamlet);
        moverFlags |= kFlagEnemyBorn;
    } else {
        zibbiBrainStartFree(*this);
        GameStat::mFieldZibbis.inc(*this);
    }

    // Without an argument, or with one that names no state, the Zibbi starts walking.
    const StateID state = zibbiArg ? stateIdAt<StateID>(zibbiArg->stateID) : kStateNone;
    mFsm->start(this, state != kStateNone ? state : kStateWalk, nullptr);
    if (zibbiMgr) mUpdateContext.init(zibbiMgr->mUpdateMgr);
    // The free branch above has not looked up the leaf joints yet; only changeShape does that on
    // the leader's branch.
    followHappaJoints();

    // The dope is reset by hand and not through endDope, which would lower the manager's doped
    // count for a dope that was never counted in this life.
    mDopeTimer = 0.0f;
    mDopeKind = -1;
    setDopeGlow(false);
}

// A null argument means no flags: the death is heard and seen, but no Onion gains a seed. The
// quiet flag skips the messages, sound and statistics, while the clean-up below runs for every
// death.
void Zibbi::onKill(CreatureKillArg* arg) {
    const int killFlags = arg ? arg->flags : 0;
    const int mode = gameSystemMode();
    if (mode == GAME_MODE_VERSUS && (killFlags & ZibbiKillArg::kOnyonCounts)) tellOnyonOfLoss(mKind);
    // The manager counts doped Zibbis, so one that dies doped has to give its place back here.
    if (isDoped()) endDope();
    mDopeTimer = 0.0f;
    mEffect->killAll();
    mEffect->mFlags = 0;

    if (!(killFlags & ZibbiKillArg::kQuiet)) {
        // This has to come before the brain ends its action, because isPlayerSide() reads the
        // current action.
        tellChallengeOfDeath();
        efx::createZbkDead(position, mKind);
        startSound(kSoundDeath, false);
        const bool dayEnd = gameSystem && (gameSystem->mFlags & GAMESYS_DAY_END_STATE);
        if (!dayEnd) {
            if (mKind <= White && !isMarked() && !isPlayerSide()) DeathMgr::inc(7);
            // An index of -1 means that no enemy is to be credited. The tally per enemy is kept in
            // story mode only, and not once the day end has begun.
            if (mStatEnemyIndex != -1 && mode == GAME_MODE_STORY)
                playData().mTekiStatMgr.getTekiInfo(mStatEnemyIndex)->countZibbiLost();
        }
    }

    releaseShadow();
    mEffect->mFlags &= ~kEffectLight;
    mEffect->killKourin();
    zibbiBrainEndAction(*this);
    mUpdateContext.exit();
    // Mirrors onInit, which does not count a Zibbi born to a leader: lowering the count for an
    // enemy's Gloamlet would take away one that was never added.
    if (!(mKind == Gloamlet && !isPlayerSide())) GameStat::mFieldZibbis.dec(*this);
    if (zibbiMgr) zibbiMgr->kill(this);
    mCaptain = nullptr;
    Radar::Mgr::detach(this);
}

// The challenge counts the player's Zibbis lost as they go.
void Zibbi::tellChallengeOfDeath() {
    if (!gameSystem || !gameSystem->isChallengeMode() || !gameSystem->mSection || !isPlayerSide()) return;
    GameMessageVsZibbetDead message;
    gameSystem->mSection->sendMessage(message);
}

// --- kind, stage and figures ------------------------------------------------

float Zibbi::getBaseScale() const {
    switch (mKind) {
    case Purple: return 1.2f;
    case White: return 0.8f;
    default: return 1.0f;
    }
}

// Changes the kind and everything derived from it. The new kind must be stored before setupModel
// and the colour lookup, and the effects and leaf joints are refreshed afterwards because they
// depend on the kind and the model.
void Zibbi::changeShape(int kind) {
    const int oldKind = mKind;
    boundingSphere.radius = kind == Gloamlet ? 7.0f : 4.0f;
    mKind = uint8_t(kind);
    if (zibbiMgr) zibbiMgr->setupModel(*this);
    const float s = getBaseScale();
    scale = Vector3f(s, s, s);
    mColourBlend = 1.0f;
    mColour = zibbiBodyColors[mKind];
    if (mKind != Gloamlet || isPlayerSide()) changeKindCounters(oldKind);
    // Births change the kind after the free state put the Zibbi on the
    // radar: its point follows, or it would show the kind it was born as.
    if (Radar::mgr && Radar::mgr->find(this)) attachToRadar();
    followWithEffects();
    followHappaJoints();
    // The neck turns the head towards what the Zibbi looks at; the callback
    // itself asks the look-at switch.
    if (model) {
        if (SysShape::Joint* head = model->getJoint("headjnt"); head && head->q3dJoint)
            head->q3dJoint->callback = &FakeZibbi::headJointCallback;
    }
}

// Moves one Zibbi between colours and leaves the total alone: a Blue turned Red takes one from
// blue and adds one to red. With the same kind twice the two calls cancel out.
void Zibbi::changeKindCounters(int oldKind) {
    GameStat::mFieldZibbis.decColour(oldKind);
    GameStat::mFieldZibbis.incColour(mKind);
}

// The joints the head effects follow; a model without them cannot be a Zibbi.
void Zibbi::followHappaJoints() {
    // Cleared first, so that without a model both stay null and beforeDrawEntry falls back to the
    // body's position instead of following joints of an old model.
    mHappaTopJoint = nullptr;
    mHappaBaseJoint = nullptr;
    if (!model) return;
    mHappaTopJoint = model->getJoint("happajnt3");
    if (!mHappaTopJoint) QUTException::panic(kZibbiSource, 692, "happajnt3 not found!\n");
    mHappaBaseJoint = model->getJoint("happajnt1");
    if (!mHappaBaseJoint) QUTException::panic(kZibbiSource, 695, "happajnt1 not found!\n");
}

float Zibbi::topSpeed() {
    const ZibbiParmSet& p = zibbiParms().zibbiParms;
    switch (mHappa) {
    case Flower: return p.flowerSpeed.value;
    case Bud: return p.budSpeed.value;
    default: return p.runSpeed.value;
    }
}

// Blends from walking speed at factor 0 to the stage's top speed at factor 1, then scales for
// white or purple. With a walk of 60 and a top of 160, factor 0.5 gives 110. The factor is not
// clamped. Dope replaces the whole sum, so factor, stage and kind no longer count.
float Zibbi::getSpeed(float factor) {
    const ZibbiParmSet& p = zibbiParms().zibbiParms;
    if (isDoped()) return p.dopeSpeed.value;
    const float base = p.walkSpeed.value;
    float speed = base + (topSpeed() - base) * factor;
    if (mKind == White)
        speed *= p.speedFactorWhite.value;
    else if (mKind == Purple)
        speed *= p.speedFactorBlack.value;
    return speed;
}

void Zibbi::setSpeed(float factor, const Vector3f& direction) {
    // The sign is taken off before the blend and put back after it. With a walk of 60 and a top of
    // 160, getSpeed(-0.5) would give 10, still forwards, whereas this gives -110.
    const float speed = factor >= 0.0f ? getSpeed(factor) : -getSpeed(-factor);
    targetVelocity = direction * speed;
}

// Keeps the next step from overshooting. At speed 120 and a frame of 1/30 second a step covers 4;
// with 2 left to go the result is 60, which arrives exactly in one frame.
float Zibbi::getSpeedLimited(float factor, float distance) {
    const float speed = getSpeed(factor);
    const float dt = systemFrameTime();
    if (distance <= dt * speed) return distance / dt;
    return speed;
}

void Zibbi::setSpeedLimited(float factor, const Vector3f& direction, float distance) {
    const float speed = factor >= 0.0f ? getSpeedLimited(factor, distance) : -getSpeedLimited(-factor, distance);
    // The direction is not normalised here, so the speed is only right for one of length 1.
    targetVelocity = direction * speed;
}

// Dope outranks everything, and in the battle all kinds hit with the red figure so that no colour
// has an advantage. Kinds without a figure of their own use the blue one.
float Zibbi::getAttackDamage() {
    const ZibbiParmSet& p = zibbiParms().zibbiParms;
    if (isDoped()) return p.dopeAttack.value;
    if (gameSystemMode() == GAME_MODE_VERSUS) return p.attackRed.value;
    switch (mKind) {
    case Red: return p.attackRed.value;
    case Yellow: return p.attackYellow.value;
    case Purple: return p.attackBlack.value;
    case White: return p.attackWhite.value;
    default: return p.attackBlue.value;
    }
}

float Zibbi::getCarryPower() {
    const ZibbiParmSet& p = zibbiParms().zibbiParms;
    float power = 1.0f;
    if (mKind == Purple)
        power = p.carryBlack.value;
    else if (mKind == White)
        power = p.carryWhite.value;
    // A doped Zibbi carries like a flower whatever its stage. The bonus is added to the kind's
    // power, not multiplied with it.
    if (isDoped() || mHappa == Flower) return power + p.carryBonusFlower.value;
    if (mHappa == Bud) return power + p.carryBonusBud.value;
    return power;
}

float Zibbi::getThrowHeight() {
    if (!mCaptain) return 0.0f;
    switch (mKind) {
    case Yellow: return mCaptain->throwHeightYellow();
    case Purple: return mCaptain->throwHeightBlack();
    case White: return mCaptain->throwHeightWhite();
    default: return mCaptain->throwHeightMin();
    }
}

float Zibbi::getLoadWeight() {
    if (getStateID() == kStateHanged) return 0.0f;
    return mKind == Purple ? 10.0f : 1.0f;
}

bool Zibbi::isPlayerSide() {
    // The birth flag settles it whatever the action is; without the flag, a Zibbi counts as the
    // enemy's only while its current action is kActionTeki.
    if (moverFlags & kFlagEnemyBorn) return false;
    return getCurrActionID() != kActionTeki;
}

// --- state and brain ----------------------------------------------------------

ZibbiState* Zibbi::getCurrState() const { return currentStateOf(*this); }

void Zibbi::changeState(StateID id, StateArg* arg, StateCheck check) {
    if (check == StateCheck::Unchecked) {
        mFsm->transitUnchecked(this, id, arg);
        return;
    }
    mFsm->transit(this, id, arg);
}

bool Zibbi::isAlive() { return zibbiAlive(*this); }

bool Zibbi::isAvailable() const {
    if (getStateID() == kStateSwallowed) return false;
    if (sUnavailableSwitch && (mZibbiFlags & kFlagUnavailable)) return false;
    return true;
}

int Zibbi::getCurrActionID() { return zibbiBrainActionID(*this); }
ZibbiAI::Action* Zibbi::getCurrAction() { return zibbiBrainAction(*this); }
void Zibbi::clearCurrActionID() { zibbiBrainClearActionID(*this); }

// Outside the formation action there is no slot, and callers get -1.
int Zibbi::getFormationSlotID() { return isInFormationAction() ? zibbiFormationSlot(*this) : -1; }

Zibbi* Zibbi::getBattleOpponent() { return getCurrActionID() == kActionBattle ? zibbiBattleOpponent(*this) : nullptr; }

bool Zibbi::isFollowingEnemy(Creature* creature) {
    if (getCurrActionID() != kActionTeki) return false;
    // The helper reports through this whether it found an action to ask. An action ID of
    // kActionTeki without an action behind it is a broken brain, hence the panic.
    bool hasAction = false;
    const bool follows = zibbiTekiFollows(*this, creature, hasAction);
    if (!hasAction) QUTException::panic(kZibbiSource, 1718, "Z2Assert");
    return follows;
}

bool Zibbi::isThrowable() { return getCurrState() && getCurrState()->throwable(); }
bool Zibbi::isWalkState() { return getCurrState() && getCurrState()->isWalkState(); }

bool Zibbi::isMoving() {
    // Judged by the velocity it wants, not the one it has, so a Zibbi that is pushed around while
    // standing in its place does not count as moving.
    return isInFormationAction() && zibbiFormationArrived(*this) && targetVelocity.length() > 20.0f;
}

bool Zibbi::ignoresCollisionWith(Creature* other) {
    return getCurrState() && getCurrState()->ignoresCollisionWith(this, other);
}

bool Zibbi::stimulate(Interaction& interaction) {
    if (!isAlive()) return false;
    return zibbiStimulate(*this, interaction);
}

// --- events -------------------------------------------------------------------

void Zibbi::bounceCallback(Sys::Triangle* triangle) {
    // The state is fetched once: if its handler changes the state, the one that took the hit still
    // decides whether the action hears of it. The other hit callbacks work the same way.
    ZibbiState* state = getCurrState();
    if (!state) return;
    state->onGroundHit(this, triangle);
    if (state->passesHitsToAction()) zibbiActionGroundHit(*this, triangle);
}

void Zibbi::collisionCallback(CollEvent& event) {
    ZibbiState* state = getCurrState();
    if (!state) return;
    state->onCreatureHit(this, event);
    if (state->passesHitsToAction()) zibbiActionCreatureHit(*this, event);
}

void Zibbi::platCallback(PlatEvent& event) {
    if (ZibbiState* state = getCurrState()) {
        state->onPlatformHit(this, event);
        if (state->passesHitsToAction()) zibbiActionPlatformHit(*this, event);
    }
    // An electric platform shocks every kind but the yellow; the shock is
    // nobody's attack.
    if (!isAlive() || getStateID() == kStateDying || !event.instance || mKind == Yellow) return;
    if (!event.instance->tag.match(makeID32("elec"), '*')) return;
    setStatEnemy(-1);
    zibbiElectricHit(*this);
}

void Zibbi::onWallHit(Vector3f& normal) {
    ZibbiState* state = getCurrState();
    if (!state) return;
    state->onWallHit(this, normal);
    if (state->passesHitsToAction()) zibbiActionWallHit(*this, normal);
}

void Zibbi::onKeyEvent(const SysShape::KeyEvent& event) {
    if (ZibbiState* state = getCurrState()) state->onKeyEvent(this, event);
}

void Zibbi::onStickEndSelf(Creature*) {
    if (!mapMgr) return;
    // Let go below the floor (inside a wall or an enemy), it climbs back
    // onto it; without a floor the height stays.
    const float floor = mapMgr->getMinY(position);
    // It is only ever lifted, never lowered: above the floor it is left where it is.
    if (floor > position.y) {
        Vector3f onFloor = position;
        onFloor.y = floor;
        setPosition(onFloor, false);
    }
}

// --- sounds and movies --------------------------------------------------------

ZSM::SoundObj* Zibbi::getSoundObject() { return mSound; }
ZSM::CreatureObj* Zibbi::getSoundCreatureObj() { return mSound; }

// Every Zibbi sound starts at level 90, which the sound object holds against
// its level limit.
void Zibbi::startSound(uint32_t id, bool direct) {
    if (!mSound) return;
    if (direct)
        mSound->start(id, 0, kSoundLevel);
    else
        mSound->startScene(id, kSoundLevel);
}

void Zibbi::startSoundOnChannel(uint32_t id, int channel) {
    if (channel < 8 && mSound)
        mSound->start(id, channel, kSoundLevel);
    else
        startSound(id, false);
}

// A contact sound plays at the other creature's sound object, in this
// Zibbi's voice: through that object's own start, or on the sound-effect
// manager's first delay checker with the object as its source.
void Zibbi::startContactSound(Creature* other, uint32_t id, bool viaManager) {
    if (!other || !mSound) return;
    ZSM::SoundObj* at = other->getSoundObject();
    if (!at) {
        // Through the other's own object there is nothing to sound at.
        if (!viaManager) mSound->noteContact(id);
        return;
    }
    mSound->startAt(at->getSoundObject(), id,
                    viaManager ? ZSM::Zibbi::ContactRoute::Checker : ZSM::Zibbi::ContactRoute::OtherObject);
}

// A channel above 7 is no checker's: the other object starts it itself.
void Zibbi::startContactSound(Creature* other, uint32_t id, int channel) {
    ZSM::SoundObj* at = other ? other->getSoundObject() : nullptr;
    if (!at || !mSound) return;
    if (channel > 7 || channel < 0)
        mSound->startAt(at->getSoundObject(), id, ZSM::Zibbi::ContactRoute::OtherObject);
    else
        mSound->startAt(at->getSoundObject(), id, ZSM::Zibbi::ContactRoute::Checker, channel);
}

void Zibbi::startMotion(int mainId, int lowerId, SysShape::MotionListener* mainListener,
                        SysShape::MotionListener* lowerListener) {
    // Only the main motion brings a sound, started on channel 0 before the motion itself. Motion
    // 50 sounds in about one start out of five, and the random number is drawn for that motion
    // alone.
    if (mainId == 51)
        startSoundOnChannel(10298, 0);
    else if (mainId == 52)
        startSoundOnChannel(10299, 0);
    else if (mainId == 50 && pc_rand_fraction() < 0.2f)
        startSoundOnChannel(10297, 0);
    FakeZibbi::startMotion(mainId, lowerId, mainListener, lowerListener);
}

void Zibbi::onEndMovie(bool playStand) {
    if (playStand) startMotion(kMotionStand, kMotionStand, nullptr, nullptr);
}

void Zibbi::movieStartAnimation(uint32_t motion) { startMotion(int(motion), int(motion), nullptr, nullptr); }

void Zibbi::movieSetAnimMgr(void* manager) {
    mainAnimator.manager = static_cast<SysShape::AnimMgr*>(manager);
    lowerAnimator.manager = static_cast<SysShape::AnimMgr*>(manager);
}

void Zibbi::movieSetTranslation(const Vector3f& point, float facing) {
    // All movement is dropped, so that neither the old speed nor a pending push carries the Zibbi
    // off the point the movie gives it. previousPosition is taken before the move and so holds the
    // point it left.
    velocity = Vector3f();
    targetVelocity = Vector3f();
    collisionPush = Vector3f();
    previousPosition = position;
    setPosition(point, false);
    faceDir = facing;
}

void Zibbi::getShadowParam(ShadowParam& out) {
    out.position = position;
    // Being plucked, the body hangs from the root part.
    Sys::Sphere root;
    // If the tree or its sphere is not there, the shadow stays at the position set above. The lift
    // of 0.5 below applies in both cases.
    if (getStateID() == kStateNukare && collTree && collTree->getBoundingSphere(root)) out.position = root.center;
    out.position.y += 0.5f;
    out.radius = 2.0f;
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = 10.0f;
}

void Zibbi::getLODSphere(Sys::Sphere& out) {
    out.center = position;
    out.radius = 15.0f;
}

void Zibbi::beforeDrawEntry() {
    // For a Zibbi out of view the joint matrices are not read; both leaf points collapse onto the
    // body, so the effects that follow them stay with it.
    if (!(lodFlags & kLODVisible) || !mHappaTopJoint || !mHappaBaseJoint) {
        mHappaTop = position;
        mHappaBase = position;
        return;
    }
    // The leaf tip lies 5 along the top joint's x axis.
    mHappaTop = reinterpret_cast<const Matrix34f*>(mHappaTopJoint->getWorldMatrix())->mtxMult(Vector3f(5, 0, 0));
    // The fourth column of the matrix is the joint's place in the world.
    const pc_mtx34& base = *mHappaBaseJoint->getWorldMatrix();
    mHappaBase = Vector3f(base[0][3], base[1][3], base[2][3]);
}

bool Zibbi::canBeBuried() {
    Sys::Triangle* floor = groundTriangle;
    // Off the ground there is no triangle to ask, so the map is searched for the one at this
    // position. If none is found either, the floor does not forbid burying.
    if (!floor && mapMgr) {
        CurrTriInfo info;
        info.position = position;
        mapMgr->getCurrTri(info);
        floor = info.triangle;
    }
    if (floor && floor->code.isUnburiable()) return false;
    if (!cellPyramid) return true;
    CellIteratorArg query(Sys::Sphere(position, 100.0f));
    CellIterator it(query);
    for (it.first(); !it.isDone(); it.next()) {
        CellObject* object = *it;
        const int type = object->getTypeID();
        if (type != kTypeHole && type != kTypeCave && type != kTypeBigFountain) continue;
        // The cell query only gathers candidates, so the real distance is measured here. Exactly
        // 100 away is far enough.
        if (object->getPosition().distance(position) < 100.0f) return false;
    }
    return true;
}

// A kind the radar does not show leaves it, so a Zibbi that changed into one
// keeps no point of its old kind.
void Zibbi::attachToRadar() {
    const int type = radarPointType(mKind);
    if (type < 0) {
        Radar::Mgr::detach(this);
        return;
    }
    Radar::Mgr::attach(this, type, 0);
}

int Zibbi::radarPointType(int kind) {
    // One entry per kind in enum order; -1 marks the kind that the radar does not show, and an
    // index out of range gets the same answer.
    static constexpr int kTypes[kKindCount] = {4, 3, 5, 6, 7, 8, -1};
    return kind >= 0 && kind < kKindCount ? kTypes[kind] : -1;
}

uint8_t Zibbi::tickSearchPause() {
    // Counts ticks and not calls. The test for zero comes first, or the unsigned counter would
    // wrap round to 255.
    if (mSearchPause != 0 && frame_timing::tickDue()) --mSearchPause;
    return mSearchPause;
}

// --- dope, light and colour ----------------------------------------------------

bool Zibbi::startDope(int kind) {
    // A second dope is refused, so incDoped runs once for each endDope. To prolong a running dope
    // there is resetDopeTime.
    if (isDoped()) return false;
    if (zibbiMgr) zibbiMgr->incDoped();
    mDopeKind = int16_t(kind);
    mDopeTimer = zibbiParms().zibbiParms.dopeDuration.value;
    setDopeGlow(true);
    startSound(kSoundDopeStart, false);
    startSound(kSoundDopeGlow, false);
    // The first dope in active play shows its cutscene once per save.
    if (gameSystem && (gameSystem->mFlags & GAMESYS_ACTIVE_PLAY) && !playData().isDemoFlag(10)) {
        if (moviePlayer) {
            moviePlayer->focusCreature = this;
            moviePlayer->play(MoviePlayArg("g1A_red_doping", position, faceDir));
        }
        // The flag is set even without a movie player, so the cutscene is not tried again later.
        playData().setDemoFlag(10);
    }
    return true;
}

// Callers must check isDoped() first, since the manager's count is lowered without asking. The
// glow is left on; putting it out is the caller's part.
void Zibbi::endDope() {
    mDopeKind = -1;
    if (zibbiMgr) zibbiMgr->decDoped();
    mDopeTimer = 0.0f;
}

void Zibbi::updateDope() {
    // A dope whose timer is already at zero is left alone, so the end below happens once, in the
    // frame that takes the timer from above zero to zero or less.
    if (!isDoped() || mDopeTimer <= 0.0f) return;
    mDopeTimer -= systemFrameTime();
    if (mDopeTimer > 0.0f) return;
    startSound(kSoundDopeEnd, false);
    endDope();
    setDopeGlow(false);
}

// Ends a dope early and without the closing sound that updateDope plays.
void Zibbi::clearDope() {
    if (!isDoped()) return;
    endDope();
    setDopeGlow(false);
}

void Zibbi::resetDopeTime() { mDopeTimer = zibbiParms().zibbiParms.dopeDuration.value; }

// The light and the dope glow share the leaf tip, and the dope glow wins. A light switched on
// during a dope is only noted in the flags, and setDopeGlow(false) lights it later.
void Zibbi::setLight(bool on) {
    if (on) {
        mEffect->mFlags |= kEffectLight;
        if (!(mEffect->mFlags & kEffectDopeGlow)) mEffect->createKourin(&mHappaTop);
    } else {
        mEffect->mFlags &= ~kEffectLight;
        mEffect->killKourin();
    }
}

void Zibbi::setDopeGlow(bool on) {
    if (on) {
        mEffect->mFlags |= kEffectDopeGlow;
        mEffect->createDoping(&mHappaTop);
        // Only the effect goes out; the light's flag stays, which is how the branch below knows to
        // bring it back when the dope ends.
        mEffect->killKourin();
    } else {
        mEffect->mFlags &= ~kEffectDopeGlow;
        mEffect->killDoping();
        if (mEffect->mFlags & kEffectLight) mEffect->createKourin(&mHappaTop);
    }
}

// The effects follow the leaf's tip (glows, fire, gas, smoke), the body
// (ripples, death) and the leaf's base (bubble), in the kind's colour; a
// glow shown in the old colour moves to the new one.
void Zibbi::followWithEffects() {
    efx::TZbkEffect& effect = *mEffect;
    effect.mHeadPos = &mHappaTop;
    effect.mPosition = &position;
    effect.mBubblePos = &mHappaBase;
    if (effect.mColour == mKind) return;
    // Read before killKourin, after which it could no longer tell whether a glow was showing.
    const bool shown = effect.mKourinContext.parent != nullptr;
    effect.killKourin();
    effect.mColour = mKind;
    if (shown) effect.createKourin(&mHappaTop);
}

void Zibbi::resetColour() {
    mColour = zibbiBodyColors[mKind];
    mColourBlend = 1.0f;
}

void Zibbi::startColourChange(bool bright) {
    mColourBlend = 0.0f;
    mTargetColour = zibbiBodyColors[mKind];
    if (bright) {
        // The sum is made in int and capped at 255, since a byte would wrap. The purple body
        // colour 28, 0, 52 becomes 188, 160, 212, and a channel of 210 stops at 255. Alpha keeps
        // its value.
        auto raise = [](uint8_t c) { return uint8_t(c + 160 > 255 ? 255 : c + 160); };
        mTargetColour.r = raise(mTargetColour.r);
        mTargetColour.g = raise(mTargetColour.g);
        mTargetColour.b = raise(mTargetColour.b);
    }
    // The fade starts from the colour shown now, so a change begun in the middle of another one
    // does not jump.
    mStartColour = mColour;
}

} // namespace Game
