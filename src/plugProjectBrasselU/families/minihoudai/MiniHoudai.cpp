// The MiniHoudai's object: its life's start, the per-frame path step, what
// it sees and fires at, its effects and the rebirth from its carcass.
#include "Game/Fauna/MiniHoudai.h"

#include "Game/Bosses/BossFrame.h"

#include <cmath>

#include "CollInfo.h"
#include "Game/Bosses/BossFrame.h"
#include "Game/CameraMgr.h"
#include "Game/CellPyramid.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Fauna/Kabuto.h"
#include "Game/Map/MapMgr.h"
#include "Game/Map/WayPoint.h"
#include "LifeGaugeMgr.h"
#include "SysShape/AnimMgr.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::MiniHoudai {

namespace {

constexpr float kStuckLimit = 5.0f;
constexpr float kWayPointSearch = 10.0f;
constexpr float kCarcassGaugeLift = 50.0f;
constexpr int kCarcassAnim = 6;
constexpr float kCorridorSide = 25.0f;
constexpr float kCorridorHeight = 200.0f;

const EnemyParmsBase::Parms& common(const EnemyBase& e) { return e.enemyParms()->general; }

// Height is ignored, so a waypoint above or below the ground it walks on can still be reached.
float flatDistance(const Vector3f& a, const Vector3f& b) { return std::hypot(a.x - b.x, a.z - b.z); }

} // namespace

Obj::Obj(int typeID_) : typeID(typeID_) {
    animator = &properAnimator;
    setFSM(&machine);
}

Obj::~Obj() {
    chargeEffect.forceKill();
    deadLight.forceKill();
    // The pointer leads to a member of this object, so it is cleared before the members are
    // destroyed and the base destructor runs.
    animator = nullptr;
}

void Obj::setFSM(EnemyMachineCore* fsm) {
    fsm->init(this);
    // The machine has no current state from here until onInit starts it.
    fsm->setCurrState(this, nullptr);
}

// Returns -1 when no key event is waiting, whether or not there is an event object.
int Obj::keyEvent() const { return animKeyEvent && animKeyEvent->pending ? int(animKeyEvent->type) : -1; }

// Reads the translation column of the joint's world matrix. Without a model or such a joint it
// falls back to the object's own position, so callers always get a usable point.
Vector3f Obj::jointPlace(const char* name) {
    if (model)
        if (SysShape::Joint* joint = model->getJoint(name)) {
            const pc_mtx34& m = *joint->getWorldMatrix();
            return Vector3f(m[0][3], m[1][3], m[2][3]);
        }
    return position;
}

// Null when there is no map or route; callers then aim for homePosition.
WayPoint* Obj::nearestWayPoint() {
    RouteMgr* route = mapMgr ? mapMgr->route : nullptr;
    if (!route) return nullptr;
    WPSearchArg arg(position, nullptr, false, kWayPointSearch);
    return route->getNearestWayPoint(arg);
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    statusFlags &= ~uint32_t(ViewCulling | DeathPop);
    if (isFixed()) statusFlags |= HoldStill;
    // A sighting sets this timer to zero, so the high start value means nobody has been seen
    // lately.
    alertTimer = 128.0f;
    stuckTimer = 0.0f;
    nextState = noStateId<StateID>();
    gaugeShown = false;
    currentWayPoint = previousWayPoint = nullptr;
    currentWayPoint = nearestWayPoint();
    pathTarget = currentWayPoint ? currentWayPoint->position : homePosition;
    shotGun.reset(model);
    chargeEffect.setMtxPtr(bossEffectMatrix(*this, "kuti"));
    deadLight.setMtxPtr(bossEffectMatrix(*this, "head"));
    // Started last, so that the first state finds the path target, the gun and the effect matrices
    // in place.
    machine.start(this, kTurnPath, nullptr);
}

void Obj::onKill(CreatureKillArg* arg) {
    chargeEffect.fade();
    shotGun.killShells();
    EnemyBase::onKill(arg);
}

void Obj::getShadowParam(ShadowParam& out) {
    const Vector3f waist = jointPlace("kosi");
    // The shadow hangs 17.5 below the waist but never less than 5 above the object's position: at
    // height 0, a waist at 40 gives 22.5 and a waist at 15 gives 5.
    out.position = Vector3f(waist.x, std::fmax(position.y + 5.0f, waist.y - 17.5f), waist.z);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    if (getLifeStateID() <= 1)
        out.radius = 100.0f;
    else if (physicsFlags & EarthquakeStun)
        out.radius = 75.0f;
    else
        out.radius = 50.0f;
    out.height = 30.0f;
}

void Obj::stepPath() {
    // A waypoint brings its own arrival radius; on the way home the home radius serves instead.
    const float reach = currentWayPoint ? currentWayPoint->radius : common(*this).homeRadius.value;
    if (flatDistance(position, pathTarget) < reach) {
        setNextWayPoint();
        stuckTimer = 0.0f;
    } else if (stuckTimer > kStuckLimit) {
        // Giving up on a target records it as the previous waypoint and searches afresh from the
        // present position, since the old link may no longer suit. Home then moves ahead of the
        // body.
        previousWayPoint = currentWayPoint;
        stuckTimer = 0.0f;
        currentWayPoint = nearestWayPoint();
        pathTarget = currentWayPoint ? currentWayPoint->position : homePosition;
        setHomeAhead();
    }
}

void Obj::doUpdate() {
    Kabuto::stepAlertTimer(*this, alertTimer);
    // The path step precedes the machine so that states steer toward this frame's target, and the
    // gun follows so that it acts on what the state has just asked for.
    stepPath();
    machine.exec(this);
    shotGun.update();
}

void Obj::updateDamageAnimation() {
    EnemyBase::updateDamageAnimation();
    shotGun.updateShells();
}

void Obj::calcModelMatrix() {
    // The gun is current only while this object's matrices are calculated, so the two calls must
    // stay paired around the base call.
    shotGun.setCurrent();
    EnemyBase::calcModelMatrix();
    shotGun.clearCurrent();
}

void Obj::initWalkSmokeEffect() {
    // Allocates on the first call only; later calls reuse the two entries and just bind them again
    // to the hands.
    if (walkSmoke.count == 0) walkSmoke.alloc(2);
    walkSmoke.setup(0, model, "handL", 5.0f);
    walkSmoke.setup(1, model, "handR", 5.0f);
}

void Obj::fillLifeGaugeParam(LifeGaugeParam& out) {
    const float lift = isCarcass() ? kCarcassGaugeLift : common(*this).lifeGaugeHeight.value;
    out.position = Vector3f(position.x, position.y + lift, position.z);
    // A maximum life of zero gives an empty gauge instead of a division by zero.
    out.ratio = maxLife > 0.0f ? life / maxLife : 0.0f;
    out.radius = 10.0f;
}

// A hit that names no part of it costs a quarter.
bool Obj::damageCallBack(Creature*, float damage, CollPart* part) {
    // A damage of 40 takes 40 with a part and 10 without.
    addDamage(part ? damage : 0.25f * damage, 1.0f);
    return true;
}

// Stopping also fades the charge effect, so a state that wants both must stop first and create the
// effect afterwards.
void Obj::clearTargetVelocity() {
    EnemyBase::clearTargetVelocity();
    chargeEffect.fade();
}

void Obj::startCarcassMotion(SysShape::AnimInfo*) { startMotion(kCarcassAnim, nullptr); }

bool Obj::doBecomeCarcass() {
    // For a carcass the alert timer becomes the clock for the gauge delay, and life becomes the
    // fill of the gauge; doUpdateCarcass needs both to start at zero.
    alertTimer = 0.0f;
    life = 0.0f;
    return true;
}

void Obj::startStationaryMode() {
    EnemyBase::startStationaryMode();
    showEffects();
}

// Must cover the same effects as showEffects, or one would stay hidden after the pair has run.
void Obj::hideEffects() {
    shotGun.hideShellEffects();
    chargeEffect.hide();
    deadLight.hide();
}

void Obj::showEffects() {
    shotGun.showShellEffects();
    chargeEffect.show();
    deadLight.show();
}

float Obj::getViewAngle() { return Kabuto::searchAngle(*this, alertTimer); }

Creature* Obj::searchTarget() {
    // The view angle depends on alertTimer, so the reset after a find affects the angle used by
    // the next search.
    Creature* found = EnemyFunc::getNearestZibbiOrNavi(this, getViewAngle(), common(*this).sightRadius.value);
    if (found) alertTimer = 0.0f;
    return found;
}

// The corridor before the mouth: 25 to either side, 200 up or down, from 1
// to `fp14` ahead of the cannon.
bool Obj::findAttackTarget() {
    if (!cellPyramid) return false;
    const float length = common(*this).searchRadius.value;
    const float s = tableSin(faceDir), c = tableCos(faceDir);
    const Vector3f mouth = shotGun.cannonPosition();
    // The search sphere only gathers candidates. With a length of 200 its centre lies 100 ahead
    // and its radius is 150, while the corridor's far corners are about 103 from the centre on the
    // ground, which leaves room for a mouth set off from the body's position.
    const Vector3f centre(position.x + 0.5f * length * s, position.y, position.z + 0.5f * length * c);
    CellIteratorArg arg(Sys::Sphere(centre, 0.75f * length));
    CellIterator it(arg);
    for (it.first(); !it.isDone(); it.next()) {
        auto* creature = static_cast<Creature*>(*it);
        if (!creature->isAlive()) continue;
        if (!creature->isNavi() && !(creature->isZibbi() && creature->isAttackable())) continue;
        const Vector3f p = creature->getPosition();
        const float dx = p.x - mouth.x, dz = p.z - mouth.z;
        // Turns the offset from the mouth into sideways and forward parts. Facing 0 gives s = 0
        // and c = 1, so a creature at dx 10 and dz 100 has lateral -10 and forward 100.
        const float lateral = -c * dx + s * dz;
        const float forward = s * dx + c * dz;
        if (std::fabs(p.y - mouth.y) < kCorridorHeight && std::fabs(lateral) < kCorridorSide && forward > 1.0f &&
            forward < length) {
            // The first creature that fits wins, not the nearest. On failure aimPoint keeps its
            // earlier value.
            aimPoint = p;
            return true;
        }
    }
    return false;
}

// An open linked waypoint other than the last one, drawn at random; else
// back to the last one when it is open; else the nearest.
void Obj::setNextWayPoint() {
    RouteMgr* route = mapMgr ? mapMgr->route : nullptr;
    WayPoint* candidates[WayPoint::kMaxLinks];
    int n = 0;
    if (currentWayPoint && route) {
        // The second bound keeps the candidates array from overflowing, and negative links are
        // skipped as empty.
        for (int i = 0; i < currentWayPoint->numToLinks && i < WayPoint::kMaxLinks; ++i) {
            if (currentWayPoint->toLinks[i] < 0) continue;
            WayPoint* linked = route->getWayPoint(currentWayPoint->toLinks[i]);
            if (linked && !linked->isFlag(WayPoint::kBlocked) && linked != previousWayPoint) candidates[n++] = linked;
        }
    }
    if (n > 0) {
        previousWayPoint = currentWayPoint;
        // Scales a draw from 0 to 32767 onto 0 to n - 1: with three candidates, 20000 picks index
        // 1 and 32767 picks index 2.
        currentWayPoint = candidates[pc_rand() * n / 32768];
    } else if (currentWayPoint && previousWayPoint && !previousWayPoint->isFlag(WayPoint::kBlocked)) {
        // The two waypoints trade places, so at the next stop the one just left counts as the
        // previous one.
        WayPoint* back = previousWayPoint;
        previousWayPoint = currentWayPoint;
        currentWayPoint = back;
    } else {
        currentWayPoint = nearestWayPoint();
    }
    pathTarget = currentWayPoint ? currentWayPoint->position : homePosition;
}

void Obj::setHomeAhead() {
    const float d = common(*this).homeRadius.value;
    // Facing 0 moves home along +z by the home radius; its height is kept.
    homePosition = Vector3f(position.x + d * tableSin(faceDir), homePosition.y, position.z + d * tableCos(faceDir));
}

float Obj::turnTo(const Vector3f& p, float fraction, float maxDegrees) {
    return Kabuto::turnStep(*this, p, fraction, maxDegrees);
}

float Obj::turnTo(const Vector3f& p) { return Kabuto::turnStep(*this, p); }

void Obj::createSmokeS(bool first) { playOnJoint<efx::TChibiSmokeS>(first ? "sebire1" : "sebire2"); }

void Obj::createSmokeL() {
    playOnJoint<efx::TChibiSmokeL>("sebire1");
    playOnJoint<efx::TChibiSmokeL>("sebire2");
}

void Obj::createBounceEffect(float effectScale) { EnemyBase::createBounceEffect(position, effectScale); }

void Obj::createDeadEffect() {
    playOnJoint<efx::TChibiShoot>("kuti");
    playOnJoint<efx::TChibiDeadMouth>("kuti");
    playOnJoint<efx::TChibiDeadSe>("sebire1");
    playOnJoint<efx::TChibiDeadSe>("sebire2");
}

// While the carcass lies: after `fp11` its gauge shows and fills over
// `fp12`; full, the MiniHoudai is born again. Carried off, it stays gone.
void Obj::doUpdateCarcass() {
    const ProperParms& own = static_cast<Parms*>(parms)->proper;
    Creature* carcass = getCarrier();
    if (!carcass || !carcass->isAlive()) {
        // A carcass that is gone takes its gauge down once; gaugeShown keeps later calls from
        // repeating it.
        if (gaugeShown && lifeGaugeMgr) {
            alertTimer = life = 0.0f;
            lifeGaugeMgr->deactivate(this);
        }
        gaugeShown = false;
        return;
    }
    if (alertTimer < own.gaugeDelay.value) {
        alertTimer += frameTime();
        // The timer stops growing once past the delay, so this crossing happens once per carcass
        // and the gauge is registered a single time. Filling begins with the next call.
        if (alertTimer >= own.gaugeDelay.value && lifeGaugeMgr) {
            lifeGaugeMgr->regist(this);
            lifeGaugeMgr->activate(this, 0.0f);
            gaugeShown = true;
        }
        return;
    }
    // With a maximum life of 1000 and a revive time of 10 seconds, each 1/30 s frame adds about
    // 3.3. The cap makes the full test below exact.
    if (life < maxLife) life = std::fmin(maxLife, life + maxLife / own.reviveTime.value * frameTime());
    if (life >= maxLife) rebirth();
}

// Everything the new life needs is taken before the carcass goes: the
// birth may hand out this very object again.
void Obj::rebirth() {
    EnemyBirthArg arg;
    arg.position = position;
    arg.faceDir = rotationSum().y;
    arg.extraSetting = birthExtraSetting;
    arg.extraValue = birthExtraValue;
    const int type = typeID;
    if (gaugeShown && lifeGaugeMgr) lifeGaugeMgr->deactivate(this);
    gaugeShown = false;
    // From here on only arg and the local type are used, not this object's members.
    getCarrier()->kill(nullptr);
    if (!generalEnemyMgr) return;
    auto* reborn = static_cast<Obj*>(generalEnemyMgr->birth(type, arg));
    if (!reborn) return;
    reborn->init(nullptr);
    // onInit starts the machine in kTurnPath, so the change to kRebirth must come after init or it
    // would be overwritten.
    reborn->machine.transit(reborn, kRebirth, nullptr);
}

} // namespace Game::MiniHoudai
