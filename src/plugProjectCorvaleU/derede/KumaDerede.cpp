// The KumaDerede's body and its manager: its parameters, the start of a
// life on the nearest waypoint, the route it walks from waypoint to
// waypoint, what it sees, its shadow, mouths, smoke and damage, and the
// carcass that fills its gauge and stands up again.
#include "Game/Fauna/KumaDerede.h"

#include <cmath>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Map/MapMgr.h"
#include "Game/RumbleMgr.h"
#include "Game/Map/WayPoint.h"
#include "LifeGaugeMgr.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::KumaDerede {

namespace {

constexpr float kWayPointRay = 10.0f;
constexpr float kViewAllRound = 180.0f;
constexpr float kCarcassGaugeLift = 50.0f;
constexpr float kGaugeRadius = 10.0f;
constexpr float kPartlessShare = 0.1f;
constexpr int kCarcassMotion = 4;
constexpr int kMouthCount = 5;
constexpr float kMouthRadius = 35.0f;
constexpr float kWalkSmokeSize = 10.0f;
constexpr float kShadowDrop = 17.5f;
constexpr float kShadowFloor = 5.0f;
constexpr float kShadowQuakeDistance = 100.0f;
constexpr float kShadowDistance = 75.0f;
constexpr float kShadowSize = 30.0f;
constexpr int kJawRumble = 11;
constexpr float kJawBounceScale = 0.75f;
constexpr const char* kKumaMouths[kMouthCount] = {"kamu1", "kamu2", "kamu3", "kamu4", "kamu5"};

const EnemyParmsBase::Parms& common(const EnemyBase& e) { return e.enemyParms()->general; }

// Squared distance on the x-z plane. Height is ignored, and callers compare the result with a
// squared radius, which spares the root.
float flatDistance2(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// A null waypoint counts as closed, so a lookup result can be passed straight in.
bool isOpen(const WayPoint* wp) { return wp && !wp->isFlag(WayPoint::kBlocked); }

// Null while there is no map manager, so callers test the result before using it.
RouteMgr* routes() { return mapMgr ? mapMgr->route : nullptr; }

} // namespace

ProperParms::ProperParms()
    : Parameters("EnemyParmsBase"),
      whiteDamage(this, makeID32("fp01"), "白ジビ", 300.0f, 0.0f, 10000.0f),
      gaugeDelay(this, makeID32("fp11"), "死亡 ～ ゲージ出現", 30.0f, 1.0f, 500.0f),
      reviveTime(this, makeID32("fp12"), "ゲージ出現 ～ 復活", 10.0f, 1.0f, 500.0f) {}

// The common block comes first in the stream and the KumaDerede's own block follows; readChecked
// keeps the same order.
void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

// The && stops at the first failure: if the common block fails, the proper one is not read at all.
bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

Obj::Obj() {
    // The animator is not allocated here, so the destructor only clears this pointer and does not
    // delete it.
    animator = &properAnimator;
    fsm = new FSM;
    setFSM(fsm);
    createDeredeRelation();
}

Obj::~Obj() {
    delete fsm;
    // Followers still filed under it keep no dangling leader.
    if (deredeRelation)
        while (CNode* follower = deredeRelation->child) follower->removeFromParent();
    // The record goes only after the loop above has emptied its child list. The follower records
    // themselves belong to the followers, which delete their own.
    delete deredeRelation;
    animator = nullptr;
}

// Init registers the states, and the null state leaves the machine without a current one until
// onInit starts it.
void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

void Obj::createDeredeRelation() { deredeRelation = new DeredeRelation(this); }

// World position of a named joint, read from the translation column of its matrix. Without a model
// or a joint of that name it falls back to the creature's own position, so callers need no check.
Vector3f Obj::jointPlace(const char* name) {
    if (model)
        if (SysShape::Joint* joint = model->getJoint(name)) {
            const pc_mtx34& m = *joint->getWorldMatrix();
            return Vector3f(m[0][3], m[1][3], m[2][3]);
        }
    return position;
}

// --- a life ------------------------------------------------------------------------------

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    // Updated even while no view sees it: it walks its route all the same.
    statusFlags &= ~uint32_t(ViewCulling);
    pathTimer = 0.0f;
    nextState = noStateId<StateID>();
    // Zero also means "just saw something": a new life looks all round until alertTime has passed.
    sightTimer = 0.0f;
    gaugeShown = false;
    // With no previous waypoint, the first draw of a next one leaves no link out.
    currWayPoint = prevWayPoint = nullptr;
    currWayPoint = nearestWayPoint();
    targetPosition = currWayPoint ? currWayPoint->position : homePosition;
    // The turnpath state turns toward targetPosition, so the target has to be set before the
    // machine starts.
    fsm->start(this, kTurnPath, nullptr);
}

// Arrival is checked before the machine runs, so the states of this frame already steer toward the
// new target. The mouth slots follow last, after the state has acted.
void Obj::doUpdate() {
    sightTimer += frameTime();
    checkWayPointArrival();
    fsm->exec(this);
    mouthSlots.update();
}

// --- the route ---------------------------------------------------------------------------

WayPoint* Obj::nearestWayPoint() {
    RouteMgr* route = routes();
    if (!route) return nullptr;
    WPSearchArg arg(position, nullptr, false, kWayPointRay);
    return route->getNearestWayPoint(arg);
}

// The current waypoint becomes the previous one even when the search finds the same one again.
// Both then name one waypoint, and the next draw no longer holds back the one walked from before.
void Obj::findNearestWayPoint() {
    prevWayPoint = currWayPoint;
    currWayPoint = nearestWayPoint();
    targetPosition = currWayPoint ? currWayPoint->position : homePosition;
}

// Runs on every update, whatever the state. Arrival means strictly inside the waypoint's radius:
// with a radius of 50, a distance of 40 gives 2500 > 1600 and the next waypoint is chosen. If the
// timer passes kPathTimeout first, the walk is taken up again from the nearest waypoint.
void Obj::checkWayPointArrival() {
    // Without a waypoint the target is the home position, so the home radius serves as the reach.
    const float reach = currWayPoint ? currWayPoint->radius : common(*this).homeRadius.value;
    if (reach * reach > flatDistance2(position, targetPosition)) {
        selectNextWayPoint();
        pathTimer = 0.0f;
    } else if (pathTimer > kPathTimeout) {
        findNearestWayPoint();
        pathTimer = 0.0f;
        setHomeAhead();
    }
}

// A waypoint holds up to 16 links, forward and backward; only the first
// `room` open ones in that order are drawn from, so the list never runs over.
int Obj::gatherCandidates(int16_t back, WayPoint** out, int room) {
    RouteMgr* route = routes();
    if (!route || !currWayPoint) return 0;
    int n = 0;
    WayPointLinks links(currWayPoint, true);
    for (links.first(); !links.isDone() && n < room; links.next()) {
        const int16_t index = *links;
        // The way back is left out here; selectNextWayPoint takes it only when nothing else is
        // open.
        if (index == back) continue;
        WayPoint* linked = route->getWayPoint(index);
        if (isOpen(linked)) out[n++] = linked;
    }
    return n;
}

// Chooses in three steps: a random open link other than the way back, then the way back itself,
// then the nearest waypoint on the map. The previous waypoint, the current one and the target
// position change together in each step.
WayPoint* Obj::selectNextWayPoint() {
    if (currWayPoint) {
        // The -1 for "no previous waypoint" fails the back >= 0 test further down, so the return
        // step is skipped.
        const int16_t back = prevWayPoint ? prevWayPoint->index : int16_t(-1);
        WayPoint* candidates[kCandidateRoom];
        const int n = gatherCandidates(back, candidates, kCandidateRoom);
        if (n >= 1) {
            prevWayPoint = currWayPoint;
            // Scales the random number to an index from 0 to n - 1, given that pc_rand() stays
            // below 32768. With n = 3, a draw of 16384 gives 0.5 * 3 = 1.5 and so index 1.
            currWayPoint = candidates[int(float(pc_rand()) / 32768.0f * float(n))];
            targetPosition = currWayPoint->position;
            return currWayPoint;
        }
        RouteMgr* route = routes();
        if (back >= 0 && route && isOpen(route->getWayPoint(back))) {
            // Held in a local because the next line overwrites prevWayPoint.
            WayPoint* returning = prevWayPoint;
            prevWayPoint = currWayPoint;
            currWayPoint = returning;
            targetPosition = currWayPoint->position;
            return currWayPoint;
        }
    }
    // Reached with no current waypoint, or at a dead end whose way back is missing or blocked.
    findNearestWayPoint();
    return currWayPoint;
}

// Puts home one home radius in front of the body, at its own height. Facing 0 points along +z, so
// with a radius of 100 home lies at z + 100. The path states call this each frame, which makes
// home travel with the beast.
void Obj::setHomeAhead() {
    const float h = common(*this).homeRadius.value;
    homePosition = Vector3f(position.x + tableSin(faceDir) * h, position.y, position.z + tableCos(faceDir) * h);
}

// --- the senses ----------------------------------------------------------------------------

float Obj::getViewAngle() {
    // In degrees to either side. For alertTime after the last sighting it sees all round; after
    // that the view narrows to sightAngle.
    const EnemyParmsBase::Parms& p = common(*this);
    return sightTimer < p.alertTime.value ? kViewAllRound : p.sightAngle.value;
}

// Looking has a side effect: a find restarts the sight timer, so the view stays wide as long as
// something is seen. The angle is taken before that reset.
Creature* Obj::findTarget() {
    Creature* found = EnemyFunc::getNearestZibbiOrNavi(this, getViewAngle(), common(*this).sightRadius.value);
    if (found) sightTimer = 0.0f;
    return found;
}

// --- the body ------------------------------------------------------------------------------

void Obj::getShadowParam(ShadowParam& out) {
    const Vector3f jawAt = jointPlace("ago");
    // The shadow hangs 17.5 below the joint but never lower than 5 above the body's position. With
    // the body at 0, a joint at 30 gives 12.5, while one at 20 would give 2.5 and is raised to 5.
    out.position = Vector3f(jawAt.x, std::fmax(jawAt.y - kShadowDrop, position.y + kShadowFloor), jawAt.z);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = (physicsFlags & EarthquakeStun) ? kShadowQuakeDistance : kShadowDistance;
    out.radius = kShadowSize;
}

// Dead, it collides with the map around its head.
Vector3f Obj::getCollisionOffset() {
    // Alive there is no offset. The offset of a dead body stays in the x-z plane, so height is
    // still that of its position.
    if (isAlive()) return Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f jawAt = jointPlace("ago");
    return Vector3f(jawAt.x - position.x, 0.0f, jawAt.z - position.z);
}

// The slot count and the name table share kMouthCount; a further mouth needs both changed
// together.
void Obj::initMouthSlots() {
    mouthSlots.alloc(kMouthCount);
    for (int i = 0; i < kMouthCount; ++i) {
        mouthSlots.setup(i, model, kKumaMouths[i]);
        mouthSlots.getSlot(i)->radius = kMouthRadius;
    }
}

void Obj::initWalkSmokeEffect() {
    walkSmokeMgr.alloc(2);
    walkSmokeMgr.setup(0, model, "asiL", kWalkSmokeSize);
    walkSmokeMgr.setup(1, model, "asiR", kWalkSmokeSize);
}

void Obj::fillLifeGaugeParam(LifeGaugeParam& out) {
    // A carcass uses a fixed lift in place of the lifeGaugeHeight parameter.
    const float lift = isCarcass() ? kCarcassGaugeLift : common(*this).lifeGaugeHeight.value;
    out.position = Vector3f(position.x, position.y + lift, position.z);
    // The test keeps a zero maxLife from dividing; the gauge then reads empty.
    out.ratio = maxLife > 0.0f ? life / maxLife : 0.0f;
    out.radius = kGaugeRadius;
}

// A hit that names no part of it does a tenth, and counts as a whole hit.
bool Obj::damageCallBack(Creature*, float damage, CollPart* part) {
    addDamage(part ? damage : damage * kPartlessShare, 1.0f);
    return true;
}

void Obj::startCarcassMotion(SysShape::AnimInfo*) { startMotion(kCarcassMotion, nullptr); }

// Both fields take on a second meaning here. The sight timer now counts toward the gauge delay,
// and life, starting from zero, becomes the fill of the revival gauge.
bool Obj::doBecomeCarcass() {
    sightTimer = 0.0f;
    life = 0.0f;
    return true;
}

void Obj::createJawImpactEffect() {
    const Vector3f jawAt = jointPlace("ago");
    // The effect takes x and z from the joint but its height from the body's position.
    const Vector3f at(jawAt.x, position.y, jawAt.z);
    RumbleMgr::startRumbleAt(kJawRumble, at, RumbleMgr::kBothPlayers);
    createBounceEffect(at, kJawBounceScale);
}

// --- the carcass and the new life ----------------------------------------------------------

void Obj::doUpdateCarcass() {
    // Works in two stages: sightTimer runs up to gaugeDelay, then life fills up to maxLife and the
    // rebirth follows.
    const ProperParms& own = kumaParms().proper;
    Creature* carcass = getCarrier();
    if (!carcass || !carcass->isAlive()) {
        // Carried off or gone: the gauge, once shown, goes with it.
        if (lifeGaugeMgr && sightTimer >= own.gaugeDelay.value) {
            // The reset also makes the test above fail on the next update, so the gauge is taken
            // down once and not on each frame.
            sightTimer = 0.0f;
            life = 0.0f;
            lifeGaugeMgr->deactivate(this);
        }
        gaugeShown = false;
        return;
    }
    if (sightTimer < own.gaugeDelay.value) {
        sightTimer += frameTime();
        // True only in the update that crosses the delay, because later ones no longer enter this
        // block. The gauge is therefore registered once.
        if (sightTimer >= own.gaugeDelay.value && lifeGaugeMgr) {
            lifeGaugeMgr->regist(this);
            lifeGaugeMgr->activate(this, 0.0f);
            gaugeShown = true;
        }
        return;
    }
    if (life >= maxLife) return;
    // The fill takes reviveTime from empty to full. With a maxLife of 1000 and a reviveTime of 10,
    // a frame time of 1/30 adds about 3.3. The cap lets the next line catch the full gauge
    // exactly.
    life = std::fmin(maxLife, life + maxLife / own.reviveTime.value * frameTime());
    if (life >= maxLife) rebirth();
}

// Everything the new life needs is taken before the carcass goes: the birth
// may hand out this very object or another of the pool, and the one born is
// the one that stands up.
void Obj::rebirth() {
    EnemyBirthArg arg;
    arg.position = position;
    // The way the body lies.
    arg.faceDir = tableAtan2(baseMatrix.m[0][2], baseMatrix.m[2][2]);
    // These two were stored by Mgr::birth, so the new life starts with the same extra settings as
    // the old one.
    arg.extraSetting = birthExtraSetting;
    arg.extraValue = birthExtraValue;
    const int type = getEnemyTypeID();
    // The gauge is keyed by this object, so it is taken down before the object can be handed out
    // again.
    if (gaugeShown && lifeGaugeMgr) lifeGaugeMgr->deactivate(this);
    gaugeShown = false;
    if (Creature* carcass = getCarrier()) carcass->kill(nullptr);
    if (!generalEnemyMgr) return;
    auto* reborn = static_cast<Obj*>(generalEnemyMgr->birth(type, arg));
    // A failed birth ends here; the old carcass has already been killed by then.
    if (!reborn) return;
    reborn->init(nullptr);
    // onInit starts the machine in the turnpath state, so the move to rebirth has to come after
    // it.
    reborn->transitTo(kRebirth);
}

// --- the manager ---------------------------------------------------------------------------

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "クマデレデマネージャ"; }

// Keeps the extra settings on the body, since rebirth needs them long after the argument is gone.
// The cast leaves a null birth null, so the test covers a failed one.
EnemyBase* Mgr::birth(EnemyBirthArg& arg) {
    EnemyBase* born = EnemyMgrBase::birth(arg);
    if (auto* kuma = static_cast<Obj*>(born)) {
        kuma->birthExtraSetting = arg.extraSetting;
        kuma->birthExtraValue = arg.extraValue;
    }
    return born;
}

// Serves both species, telling them apart by type, and returns null for a type it does not know.
EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount) {
    if (typeID == kType) return new Mgr(count, viewCount);
    if (typeID == LeafDerede::kType) return new LeafDerede::Mgr(count, viewCount);
    return nullptr;
}

void registerCreators() {
    GeneralEnemyMgr::registerMgrCreator(kType, createMgr);
    GeneralEnemyMgr::registerMgrCreator(LeafDerede::kType, createMgr);
}

} // namespace Game::KumaDerede
