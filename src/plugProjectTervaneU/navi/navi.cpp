/*
 * Runs a captain's life outside his single states: construction, each birth, cutscenes, water,
 * gates and the squad's plate. The constructor makes the helper objects he owns, and onInit resets
 * him, builds model and collision and starts the state machine in walking. From then on wall,
 * ground, creature and key events are passed to the current state, with transit() as the way to
 * change it. Orders to the squad go through one walk over the plate's slots, and cutscenes take
 * over his position, facing and speed through the movie methods.
 */
#include "Game/Navi/Navi.h"

#include <cmath>

#include "CollInfo.h"
#include "Game/GameSystem.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Map/PlatMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Navi/NaviState.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/ActFormation.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "Game/hooks/modes.h"
#include "Game/Map/seaMgr.h"
#include "ID32.h"
#include "Sys/MatAnimation.h"
#include "Sys/Triangle.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/Model.h"
#include "efx/TZbkEffect.h"
#include "naviPeers.h"

namespace Game {

namespace {
constexpr const char* kNaviSource = "src/plugProjectTervaneU/navi";
} // namespace

// The helpers made here live as long as the captain and are reused over his births. `mParms` is
// different: it points at shared defaults, which he does not own.
Navi::Navi(int16_t index)
    : mIndex(index),
      mParms(&defaultNaviParms()),
      mFootmarks(new Footmarks),
      mPlate(new CPlate(kPlateSlots)),
      mFsm(new NaviFSM),
      soundObj(new ZSM::Navi(this, &position)),
      effects(new efx::TNaviEffect),
      ringAnim(new Sys::MatRepeatAnimator),
      arrowAnim(new Sys::MatLoopAnimator) {
    typeID = kTypeNavi;
    antennaMtx.makeIdentity();
    headMtx.makeIdentity();
    // A first set-up without matrices, so the effects have a defined state before a birth; onInit
    // sets them up again with the real position and antenna matrix.
    effects->init(nullptr, nullptr, nullptr, 0);
    effects->mPosition = &position;
    effects->mHeadMtx = &headMtx;
    // A new pool of captains starts with no headset view in any of them.
    firstPersonCaptain[0] = firstPersonCaptain[1] = nullptr;
    // Nor a lock held over from the pool before.
    lock_on::clearRecords();
    mFsm->init(this);
    mFootmarks->alloc(kTrailPoints);
}

// Frees the helpers in the reverse of the order they were made in. `mParms` is left alone because
// it is borrowed.
Navi::~Navi() {
    delete arrowAnim;
    delete ringAnim;
    delete effects;
    delete soundObj;
    delete mFsm;
    delete mPlate;
    delete mFootmarks;
}

// Order matters here: models come before the collision built on them, the stand motion needs the
// model, and the state machine starts once flags, timers and whistle are reset. The effects are
// set up before the antenna is lit. Without a manager he is born with no new model or collision,
// but the rest still runs.
void Navi::onInit(CreatureInitArg*) {
    swarmFrames = 0;
    stuckZibbiCount = 0;
    dismissTimer = 0;
    pluckHoldTimer = 0;
    invincibleTimer = 0;
    formationAngle = 0.0f;
    vsSprays[0] = vsSprays[1] = 0;
    resetForBirth();
    if (naviMgr) {
        naviMgr->createModels(this);
        if (model && naviMgr->collPartFactory) buildCollision(naviMgr->collPartFactory);
        // A captain listed as down stays down through his birth.
        if (naviMgr->isListedDown(mIndex)) setAlive(false);
    }
    naviFlags = 0;
    startStandMotion();
    notPlaced = 0;
    mIdleTime = 0.0f;
    nextThrowZibbi = nullptr;
    chargeTime = 0.0f;
    whistle.init(this);
    mFsm->start(this, NSID_Walk, nullptr);
    effects->init(&position, &antennaMtx, nullptr, captains_effect_palette(mIndex));
    lightAntenna();
    resetHealth();
    pluckChain = 0;
    // Taken from the model he wears now, so a changed model gets its own scale at the next birth.
    const float modelScale = getModelScale();
    scale = Vector3f(modelScale, modelScale, modelScale);
    if (naviMgr) naviMgr->startCursorAnims(this);
}

void Navi::startStandMotion() {
    // Captains built without the section's animations (tests, tools) keep
    // the motions they were given, and stand still without a model.
    if (naviAnimMgr) mainAnimator.manager = lowerAnimator.manager = naviAnimMgr;
    if (model && naviAnimMgr) startMotion(kMotionStand, kMotionStand, nullptr, nullptr);
}

// Hiding works for a dead captain too, but showing needs a living one, so a general "show" does
// not light up one who is down. As a movie actor he is left as he is.
void Navi::setEffectsVisible(bool visible) {
    if (isMovieActor()) return;
    if (!visible)
        effects->hide();
    else if (isAlive())
        effects->show();
}

void Navi::lightAntenna() {
    effects->mFlags |= efx::TNaviEffect::kLight;
    effects->createLight(&antennaMtx);
}

float Navi::getModelScale() const { return captains_model_scale(captains_current_model(mIndex)); }

void Navi::onKill(CreatureKillArg*) {
    releaseShadow();
    shadowShown = false;
    effects->killLight();
}

void Navi::buildCollision(CollPartFactory* factory) {
    // Every birth builds the body anew: the last one's parts go first.
    ownCollTree.deleteHeapParts();
    ownCollTree.createFromFactory(model, factory, nullptr);
    // A body without a root part cannot be used for hits, so a birth stops here instead of going
    // on with it.
    if (!ownCollTree.root) QUTException::panic(kNaviSource, __LINE__, "ザンーー（・д・）−−ネン\n");
    ownCollTree.attachModel(model);
    // The hand part's joint can lie outside this model: with 20 joints, 20 and up are out of
    // range. Such an index is replaced by the hand joint; one in range is kept.
    if (CollPart* hand = ownCollTree.getCollPart(makeID32("rhnd")); hand && hand->jointIndex >= model->jointCount)
        hand->jointIndex = kHandJoint;
}

// Calls `visit` for the living Zibbis on the plate, skipping empty slots and other creatures. The
// number of used slots is read anew on each pass, so a visit that adds or removes members changes
// what the loop still reaches.
void Navi::forEachSquadZibbi(bool withGloamlets, void (*visit)(Zibbi& zibbi, void* context), void* context) {
    for (int i = 0; i < mPlate->mUsed; ++i) {
        Creature* member = mPlate->mSlots[i].creature;
        if (!member || !member->isZibbi() || !member->isAlive()) continue;
        auto* zibbi = static_cast<Zibbi*>(member);
        if (!withGloamlets && zibbi->mKind == Zibbi::Gloamlet) continue;
        visit(*zibbi, context);
    }
}

// Puts the squad into one state. The same `arg` is handed to one Zibbi after another, so it must
// stay valid, and fit for reuse, until the call returns.
void Navi::sendSquadTo(bool withGloamlets, int state, StateArg* arg) {
    struct Request {
        Zibbi::StateID state;
        StateArg* arg;
    } request{stateIdAt<Zibbi::StateID>(state), arg};
    // A plain function pointer takes no captures, so the request travels through `context`; it
    // lives on this stack frame, which outlasts the walk.
    forEachSquadZibbi(
        withGloamlets,
        [](Zibbi& zibbi, void* context) {
            const Request& r = *static_cast<Request*>(context);
            auto* current = static_cast<ZibbiState*>(zibbi.mCurrentState);
            // A state that refuses the request lets go through walking first.
            if (current && !current->acceptsTransit(&zibbi, r.state)) zibbi.changeState(Zibbi::kStateWalk, nullptr);
            zibbi.changeState(r.state, r.arg);
        },
        &request);
}

void Navi::setSquadDemoWait() { sendSquadTo(false, Zibbi::kStateDemoWait, nullptr); }

void Navi::getShadowParam(ShadowParam& out) {
    out.position = position;
    out.position.y += 0.5f;
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = 10.0f;
    out.radius = 4.0f;
}

// While a cutscene drives the actors, the answer is the translation column of the model's first
// matrix, so callers get the place where he is drawn. Otherwise, or without a model, it is the
// stored position.
Vector3f Navi::getPosition() {
    if (!movieDrivesActors() || !model) return position;
    const pc_mtx34& m = *model->getMatrix(0);
    return Vector3f(m[0][3], m[1][3], m[2][3]);
}

void Navi::onStartMovie(bool) {
    naviFlags |= kFlagInMovie;
    effects->killLightAct();
    effects->killCursor();
    effects->killFueact();
}

void Navi::movieStartAnimation(uint32_t id) {
    startMotion(int(id), int(id), nullptr, nullptr);
    motionRate = kBaseRate;
}

// Swings the cursor round the captain by the same angle he turns, so it keeps its place in front
// of him. With the cursor 10 along +z and a quarter turn from yaw 0, it ends up 10 along +x; its
// height difference stays.
void Navi::movieSetFaceDir(float facing) {
    const float turn = facing - faceDir;
    faceDir = facing;
    const Vector3f offset = cursor.position - position;
    const float c = std::cos(turn), s = std::sin(turn);
    cursor.position = position + Vector3f(offset.x * c + offset.z * s, offset.y, offset.z * c - offset.x * s);
}

void Navi::onEndMovie(bool) {
    naviFlags &= ~kFlagInMovie;
    startStandMotion();
}

// Clears speed and push first, so no movement from before the cut carries on at the new place. The
// old position is saved before it is overwritten.
void Navi::movieSetTranslation(const Vector3f& point, float facing) {
    velocity = targetVelocity = collisionPush = Vector3f();
    previousPosition = position;
    onSetPosition(point);
    faceDir = facing;
}

// Steers toward the point at half walking speed and returns true on arrival. It sets a velocity
// and does not move him itself, so it has to be asked again until it says true.
bool Navi::movieGotoPosition(const Vector3f& point) {
    const float dx = point.x - position.x;
    const float dz = point.z - position.z;
    // 400 is 20 squared: within 20 units on the flat counts as arrived, whatever the height. The
    // early return also keeps a zero-length way from being normalised in the step below.
    if (dx * dx + dz * dz < 400.0f) {
        velocity = targetVelocity = Vector3f();
        return true;
    }
    Vector3f way = point - position;
    way.normalise();
    velocity = way * (0.5f * mParms->naviParms.moveSpeed.value);
    return false;
}

// A flick's argument must be a NaviFlickInitArg, as the cast is unchecked. Its source is stored
// before the state machine runs, so the new state can already read it. `Afresh` starts the machine
// anew instead of passing through a transition.
void Navi::transit(NaviStateID id, StateArg* arg, StateEntry entry) {
    if (id == kStateFlick && arg) mStateSender = static_cast<NaviFlickInitArg*>(arg)->source;
    if (entry == StateEntry::Afresh) {
        mFsm->start(this, id, arg);
        return;
    }
    mFsm->transit(this, id, arg);
}

// A Zibbi held ready to throw weighs along with the captain: with a base of 1 he counts 3 holding
// the heavy colour and 2 holding another.
int Navi::getSeesawWeight() {
    int weight = mParms->naviParms.seesawWeight.value;
    if (getStateID() == kStateThrowWait && heldZibbiState == kHeldZibbiState)
        weight += heldZibbiColour == kHeavyColour ? 2 : 1;
    return weight;
}

void Navi::onStickStart(Creature* creature) {
    if (creature && creature->isZibbi()) ++stuckZibbiCount;
}

// A birth resets the count to 0, so an end that arrives for an earlier stick must not take it
// below that.
void Navi::onStickEnd(Creature* creature) {
    if (creature && creature->isZibbi() && stuckZibbiCount > 0) --stuckZibbiCount;
}

bool Navi::ignoresCollisionWith(Creature* creature) {
    // The cutscene puts both captains where it wants them.
    if (creature && creature->typeID == kTypeNavi && creature != this && movieDrivesActors()) return true;
    return mCurrentState && currState()->ignoresCollisionWith(this, creature);
}

ZSM::SoundObj* Navi::getSoundObject() { return soundObj; }
ZSM::CreatureObj* Navi::getSoundCreatureObj() { return soundObj; }

void Navi::getLODSphere(Sys::Sphere& out) {
    out.center = boundingSphere.center;
    out.radius = 24.0f;
}

// Like the other hit callbacks, does nothing while no state is running.
void Navi::onWallHit(Vector3f& normal) {
    if (mCurrentState) currState()->onWallHit(this, normal);
}

void Navi::bounceCallback(Sys::Triangle* triangle) {
    if (mCurrentState) currState()->onGroundHit(this, triangle);
}

void Navi::collisionCallback(CollEvent& event) {
    if (mCurrentState) currState()->onCreatureHit(this, event);
}

// The state sees the event first, then steps make their sound. Water wins over the ground's own
// surface, but a floor triangle is needed in both cases.
void Navi::onKeyEvent(const SysShape::KeyEvent& event) {
    if (mCurrentState) currState()->onKeyEvent(this, event);
    if (!floorTriangle || (event.type != kKeyStepLeft && event.type != kKeyStepRight)) return;
    const int surface = waterBox ? kWaterSurface : floorTriangle->code.getAttribute();
    soundObj->startFootstep(event.type == kKeyStepLeft ? kSoundStepLeft : kSoundStepRight, surface);
}

// Reacts by the platform's tag, with '*' as the wildcard: "elec" ones shock a captain without the
// guard item, "finl" ones make the squad's plate squeeze together.
void Navi::platCallback(PlatEvent& event) {
    if (!event.instance) return;
    if (event.instance->tag.match(makeID32("elec"), '*')) {
        if (!ownsShockGuard()) shockedByGate(event.other);
    } else if (event.instance->tag.match(makeID32("finl"), '*')) {
        mPlate->startSqueeze();
    }
}

// Without play data there is no item to find, so the shock goes through.
bool Navi::ownsShockGuard() const { return PlayData::hasGlobal() && playData().mKestorData.hasItem(kShockGuardItem); }

void Navi::shockedByGate(Creature* gate) {
    NaviFlickInitArg arg = gateFlick(gate);
    transit(kStateFlick, &arg);
}

NaviFlickInitArg Navi::gateFlick(Creature* gate) {
    // The gate's normal, turned to the captain's side of it.
    Vector3f normal;
    if (gate) {
        const float facing = gate->getFaceDir();
        normal = Vector3f(std::sin(facing), 0.0f, std::cos(facing));
        const Vector3f toCaptain = position - gate->getPosition();
        // A negative dot product means he stands behind the gate's face. For a gate facing +z and
        // a captain at z -5 the normal flips to -z, so he is pushed back to his own side and not
        // through the gate.
        if (normal.x * toCaptain.x + normal.z * toCaptain.z < 0.0f) normal = normal * -1.0f;
    }
    Vector3f push = normal * kGatePush;
    // Set after the scaling, so the lift stays the same whatever the sideways push is.
    push.y = kGateLift;
    return NaviFlickInitArg(gate, push, mParms->naviParms.elecGateDamage.value);
}

void Navi::inWaterCallback(WaterBox* box) {
    // Read before the flag is set below. The height pointer is refreshed on repeated calls, but
    // the splash and its sound belong to the first one after dry land.
    const bool entering = !(effects->mFlags & efx::TNaviEffect::kWater);
    effects->mWaterHeight = box ? box->getSeaHeightPtr() : nullptr;
    effects->mFlags |= efx::TNaviEffect::kWater;
    if (!entering) return;
    efx::createWaterIn(position);
    soundObj->startSound(kSoundSplash, 0);
}

void Navi::outWaterCallback() {
    // Clearing the flag is what lets the next contact with water count as an entry again.
    effects->mFlags &= ~efx::TNaviEffect::kWater;
    effects->mWaterHeight = nullptr;
    effects->killHamonA();
    effects->killHamonB();
}

// Idle time adds up over frames with a neutral stick and drops to 0 as soon as the stick is moved.
// Steering has its own threshold, so a stick can be off neutral without steering yet.
void Navi::setStick(const Vector3f& stick, float frameTime) {
    mStick = stick;
    mSteering = stick.length() > kSteeringStick;
    if (isStickNeutral()) {
        mIdleTime += frameTime;
    } else {
        mIdleTime = 0.0f;
    }
    mIdle = isStickNeutral();
}

void Navi::updateTrail() {
    int now = gameSystem ? gameSystem->mFrameCounter : 0;
    Footmark* latest = mFootmarks->get(0);
    // The second difference covers a frame counter that went back. With a last stamp of 500 and a
    // counter now at 3, the first is -497 and would block new marks for a long time; the second is
    // 497.
    if (!latest || now - latest->stamp > kTrailInterval || latest->stamp - now > kTrailInterval)
        mFootmarks->add(position);
}

void Navi::updatePlate() {
    // Half a turn is added so the plate points behind the captain, and the sum is brought back
    // into the normal angle range.
    mPlate->setPos(position, normalizeAngle(faceDir + kPi), velocity, 1.0f);
    mPlate->shape(mPlate->mUsed, 0.0f);
    mPlate->tickSqueeze();
}

// Keeps the plate behind the captain while he holds a throw, and has the followers line up again.
// Unlike updatePlate() it leaves the plate's shape and squeeze alone.
void NaviThrowWaitState::placePlate(Navi* navi) {
    CPlate* plate = navi->mPlate;
    plate->setPos(navi->position, normalizeAngle(navi->faceDir + kPi), navi->velocity, 1.0f);
    for (void* c = plate->getStart(); c != plate->getEnd(); c = plate->getNext(c)) {
        Zibbi* zibbi = navi_peers::asSquadZibbi(plate->get(c));
        if (!zibbi) continue;
        // The action's number is checked first because the cast below is valid for the formation
        // action alone; Zibbis busy with something else are left to it.
        if (zibbi->getCurrActionID() == ZibbiAI::ACT_Formation)
            static_cast<ZibbiAI::ActFormation*>(zibbi->getCurrAction())->startReform();
    }
}

} // namespace Game
