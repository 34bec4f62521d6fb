/*
 * Carries an egg back and forth between two endpoints as a drifting flyer that can be knocked
 * down. Birth makes the egg, hangs it on a joint and lays out the endpoints; onInit resets flags,
 * glow and timer and starts the machine in kStay; doUpdate then hands each frame to that machine.
 * The states call back into the helpers here for flight, glow, timing and letting the egg go. The
 * effects follow the body joint's matrix, so onInit gives them that pointer before the first state
 * starts.
 */
#include "Game/Fauna/Qurione.h"

#include <algorithm>
#include <cmath>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Map/MapMgr.h"
#include "ID32.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::Qurione {

namespace {

constexpr float kGlowStep = 0.05f;
constexpr float kSwayPull = 2.5f;
constexpr float kShadowDrop = 25.0f;
constexpr float kShadowPerGlow = 7.5f;
constexpr const char* kBodyJoint = "body_jnt2";
constexpr const char* kEggJoint = "water";

const ProperParms& quriParms(const Obj& o) { return static_cast<const Parms*>(o.parms)->proper; }

} // namespace

ProperParms::ProperParms()
    : Parameters("QurioneParms"),
      flightHeight(this, makeID32("fp01"), "飛行高さ", 60.0f, 0.0f, 150.0f),
      swaySpeed(this, makeID32("fp02"), "上下の揺れ速度", 2.5f, 0.0f, 10.0f),
      swayAmplitude(this, makeID32("fp03"), "上下の揺れ幅", 20.0f, 0.0f, 50.0f),
      dieRiseSpeed(this, makeID32("fp04"), "死亡速度", 100.0f, 0.0f, 1000.0f),
      dieTime(this, makeID32("fp05"), "死亡時間", 1.0f, 0.0f, 10.0f) {}

void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

// The base block is read first, and if it fails the && leaves the species' own block unread.
bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

// --- the object ------------------------------------------------------------------

Obj::Obj() {
    animator = &properAnimator;
    fsm = new FSM;
    setFSM(fsm);
}

Obj::~Obj() {
    glowEffect.forceKill();
    appearEffect.forceKill();
    disappearEffect.forceKill();
    delete fsm;
    // The animator points at a member of this object, so the pointer is cleared before the base
    // destructor runs.
    animator = nullptr;
}

void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

// Null when there is no model or no joint of that name, so callers must test the result.
Matrix34f* Obj::jointMatrix(const char* name) {
    SysShape::Joint* joint = model ? model->getJoint(name) : nullptr;
    return joint ? reinterpret_cast<Matrix34f*>(joint->getWorldMatrix()) : nullptr;
}

// Endpoint 0 is the present position at flight height; endpoint 1 lies flyDistance along the
// facing and slide along the facing less a quarter turn. With faceDir 0, a fly of 100 and a slide
// of 10 it is at about x - 10, z + 100. Only flyDistance is kept in fly, and the move state
// measures its leg by that.
void Obj::setEndpoints(float flyDistance, float slide) {
    const float height = position.y + quriParms(*this).flightHeight.value;
    const float a = faceDir;
    const float aside = a - kHalfPi;
    fly = flyDistance;
    endpoints[0] = Vector3f(position.x, height, position.z);
    endpoints[1] = Vector3f(position.x + flyDistance * tableSin(a) + slide * tableSin(aside), height,
                            position.z + flyDistance * tableCos(a) + slide * tableCos(aside));
}

void Obj::onBirth(const Vector3f& birthPosition, float birthFaceDir) {
    EnemyBase::onBirth(birthPosition, birthFaceDir);
    egg = nullptr;
    EnemyBirthArg arg;
    arg.position = position;
    arg.faceDir = faceDir;
    // With no general manager, or when no egg is born, egg stays null and releaseEgg passes over
    // it.
    if (EnemyBase* born = generalEnemyMgr ? generalEnemyMgr->birth(kEggType, arg) : nullptr) {
        born->init(nullptr);
        // Held at the joint it hangs from; without the model it is still
        // carried, and let go when it drops.
        if (Matrix34f* hold = jointMatrix(kEggJoint)) born->startCapture(hold);
        egg = born;
    }
    setEndpoints(kDefaultFly, kDefaultSlide);
}

// The record must point at two floats, the fly distance and then the slide. They replace the
// defaults set at birth.
void Obj::setInitialSetting(void* record) {
    const float* pair = static_cast<const float*>(record);
    setEndpoints(pair[0], pair[1]);
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    birthType = kBirthNormal;
    swayPhase = 0.0f;
    endpointIndex = 0;
    statusFlags &= ~uint32_t(DamageWobble | LeaveCarcass | DeathPop | LifeGauge | PlatformTrace);
    statusFlags |= Invincible | Underground | NoInterrupt;
    startStateTimer();
    glow = 0.0f;
    const Matrix34f* body = jointMatrix(kBodyJoint);
    glowEffect.setMtxPtr(body);
    appearEffect.setMtxPtr(body);
    disappearEffect.setMtxPtr(body);
    fsm->start(this, kStay, nullptr);
    updateTrMatrix();
}

void Obj::onKill(CreatureKillArg* arg) {
    glowEffect.forceKill();
    EnemyBase::onKill(arg);
}

void Obj::doUpdate() { fsm->exec(this); }

void Obj::setEffectsHidden(bool hidden) {
    if (hidden) {
        glowEffect.hide();
        appearEffect.hide();
        disappearEffect.hide();
        return;
    }
    glowEffect.show();
    appearEffect.show();
    disappearEffect.show();
}

void Obj::startOnBody(efx::TChaseMtxT& effect) {
    // Without a joint matrix to chase, the effect is left unstarted.
    if (!effect.mMtx) return;
    efx::Arg at(position);
    effect.create(&at);
}

void Obj::getShadowParam(ShadowParam& out) {
    const ProperParms& p = quriParms(*this);
    out.position = Vector3f(position.x, position.y - kShadowDrop, position.z);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = p.flightHeight.value + p.swayAmplitude.value;
    // The shadow fades in and out with the body: a glow of 0.5 gives a radius of 3.75, and a glow
    // of 0 gives none.
    out.radius = kShadowPerGlow * glow;
}

bool Obj::flyCollisionCallBack(Creature* flying, float, CollPart*) {
    // A hit counts only from a Zibbi and only while drifting, so a second one during the drop
    // answers false and cannot restart it.
    if (!flying || !flying->isZibbi() || getStateID() != kMove) return false;
    transitTo(kDrop);
    return true;
}

// --- flight, glow and the end -------------------------------------------------------

void Obj::updateFlight() {
    const ProperParms& p = quriParms(*this);
    const float speed = enemyParms()->general.moveSpeed.value;
    targetVelocity = Vector3f(std::sin(faceDir) * speed, targetVelocity.y, std::cos(faceDir) * speed);
    const float floor = mapMgr ? mapMgr->getMinY(position) : 0.0f;
    swayPhase += Creature::frameTime() * p.swaySpeed.value;
    if (swayPhase > kTwoPi) swayPhase -= kTwoPi;
    // The climb rate is the gap to the wanted height times the pull, so it slows as the gap
    // closes. With a height of 60, no sway and the floor at 0, a body at 50 rises at 25.
    velocity.y = (p.flightHeight.value + tableSin(swayPhase) * p.swayAmplitude.value + floor - position.y) * kSwayPull;
}

bool Obj::canAppear() {
    // In the encyclopedia nobody needs to be near for it to show itself.
    if (gameSystemMode() == GAME_MODE_ENCYCLOPEDIA) return true;
    const EnemyParmsBase::Parms& g = enemyParms()->general;
    return EnemyFunc::getNearestZibbiOrNavi(this, g.sightAngle.value, g.sightRadius.value) != nullptr;
}

void Obj::startStateTimer() {
    // In the encyclopedia the timer starts somewhere between about -1 and 1, which spreads the
    // moment a one-second wait ends over about two seconds. Elsewhere it starts at 0.
    stateTimer = gameSystemMode() == GAME_MODE_ENCYCLOPEDIA ? 1.0f - 2.0f * pc_rand_fraction() : 0.0f;
}

void Obj::showGlow() { glowEffect.setGlobalScale(glow); }

void Obj::raiseGlow() {
    // The step is scaled by the frame ratio, so a full rise takes 20 base frames (1 / 0.05) at any
    // frame rate.
    glow = std::min(1.0f, glow + kGlowStep * EnemyFunc::frameRatio());
    showGlow();
}

void Obj::lowerGlow() {
    glow = std::max(0.0f, glow - kGlowStep * EnemyFunc::frameRatio());
    showGlow();
}

// Leaving every view ends the death at once; in view it lasts until dieTime has passed.
bool Obj::isDeadDone() { return !isSeenInSomeView() || stateTimer > quriParms(*this).dieTime.value; }

void Obj::releaseEgg() {
    if (egg) {
        egg->endCapture();
        // Forgetting the egg keeps a second call from ending its capture again.
        egg = nullptr;
    }
    updateTekiStat(false);
}

} // namespace Game::Qurione
