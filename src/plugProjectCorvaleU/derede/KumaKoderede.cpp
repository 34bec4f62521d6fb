// The KumaKoderede's body and its manager: its parameters, the start of a
// life beside its leader, the leader search and the place beside it, what
// it sees, its shadow, mouth and smoke, and the press that squashes it.
#include "Game/Fauna/KumaKoderede.h"

#include <cmath>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::KumaKoderede {

namespace {

constexpr float kKoShadowLift = 5.0f;
constexpr float kKoShadowQuakeDistance = 50.0f;
constexpr float kKoShadowDistance = 20.0f;
constexpr float kKoShadowSize = 10.0f;
constexpr float kKoMouthRadius = 15.0f;
constexpr float kKoSmokeSize = 4.0f;
constexpr int kKoCarcassMotion = 5;
constexpr float kFirstPlace = 15.0f;
constexpr float kPlaceSpacing = 10.0f;
constexpr float kZukanFrames = 50.0f;

const EnemyParmsBase::Parms& koGeneral(const EnemyBase& e) { return e.enemyParms()->general; }

// The rank of a record among its parent's children, from 0.
int rankOf(DeredeRelation* record) {
    int i = 0;
    // A record without a parent also gives 0, the same as a first child, so the rank alone does
    // not tell whether there is a leader.
    for (CNode* n = record->parent ? record->parent->child : nullptr; n && n != record; n = n->next) ++i;
    return i;
}

} // namespace

ProperParms::ProperParms()
    : Parameters("EnemyParmsBase"), whiteDamage(this, makeID32("fp01"), "白ジビ", 300.0f, 0.0f, 10000.0f) {}

// The common block is read first, then this species' own.
void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

Obj::Obj() {
    animator = &properAnimator;
    fsm = new FSM;
    setFSM(fsm);
    deredeRelation = new DeredeRelation(this);
}

Obj::~Obj() {
    // Unlinks the record before it is deleted below; otherwise the leader's child list would still
    // point to it.
    leaveLeader();
    delete fsm;
    delete deredeRelation;
    animator = nullptr;
}

void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

// World position of the named joint, or the creature's own position when the model or the joint is
// missing.
Vector3f Obj::jointPlace(const char* name) {
    if (model)
        if (SysShape::Joint* joint = model->getJoint(name)) {
            const pc_mtx34& m = *joint->getWorldMatrix();
            return Vector3f(m[0][3], m[1][3], m[2][3]);
        }
    return position;
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    statusFlags &= ~uint32_t(ViewCulling);
    findLeader();
    fsm->start(this, kWait, nullptr);
    // In the encyclopedia the motion begins at a random frame below 50, so several of them do not
    // move in step. A draw of 16384 gives 0.5 * 50 = frame 25.
    if (gameSystemMode() == GAME_MODE_ENCYCLOPEDIA) setMotionFrame(float(pc_rand()) / 32768.0f * kZukanFrames);
}

void Obj::onKill(CreatureKillArg* arg) {
    // Leaving at death lets the others close up: ranks are counted afresh on each call, so each
    // one behind it moves one place nearer to the leader.
    leaveLeader();
    EnemyBase::onKill(arg);
}

void Obj::doUpdate() {
    // Home is renewed before the machine runs, so the states work with this update's home.
    setHomeHere();
    fsm->exec(this);
    mouthSlots.update();
}

void Obj::getShadowParam(ShadowParam& out) {
    const Vector3f jawAt = jointPlace("ago");
    // Follows the joint only in x and z. The height is a fixed 5 above the body's position,
    // whatever the joint does.
    out.position = Vector3f(jawAt.x, position.y + kKoShadowLift, jawAt.z);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = (physicsFlags & EarthquakeStun) ? kKoShadowQuakeDistance : kKoShadowDistance;
    out.radius = kKoShadowSize;
}

void Obj::initMouthSlots() {
    mouthSlots.alloc(1);
    mouthSlots.setup(0, model, "kamu");
    mouthSlots.getSlot(0)->radius = kKoMouthRadius;
}

void Obj::initWalkSmokeEffect() {
    walkSmokeMgr.alloc(2);
    walkSmokeMgr.setup(0, model, "asiL", kKoSmokeSize);
    walkSmokeMgr.setup(1, model, "asiR", kKoSmokeSize);
}

// Alive, not stone, and not already dead or pressed.
bool Obj::pressCallBack(Creature*, float, CollPart*) {
    if (!isAlive() || (statusFlags & Petrified)) return false;
    const StateID state = getStateID();
    // Relies on the order of StateID: states numbered below kWait refuse the press. Where a new
    // state is placed in that list decides whether it can be squashed.
    if (state < kWait) return false;
    transitTo(kPress);
    return true;
}

// Handled just like a press: the damage amount plays no part, and the result is the same.
bool Obj::hipdropCallBack(Creature* source, float damage, CollPart* part) {
    return pressCallBack(source, damage, part);
}

void Obj::startCarcassMotion(SysShape::AnimInfo*) { startMotion(kKoCarcassMotion, nullptr); }

Creature* Obj::findTarget() {
    const EnemyParmsBase::Parms& p = koGeneral(*this);
    // The view angle is fixed here, without the all-round look that a KumaDerede has after a
    // sighting.
    return EnemyFunc::getNearestZibbiOrNavi(this, p.sightAngle.value, p.sightRadius.value);
}

// --- the leader ----------------------------------------------------------------------------

// The search angle is the common fp15, given in degrees, against a
// difference in radians: with the usual 120 no leader is ever passed over.
bool Obj::withinLeaderAngle(float difference) const {
    return std::fabs(difference) <= koGeneral(*this).searchAngle.value;
}

void Obj::findLeader() {
    // Only the manager of the KumaDerede type is asked, so a LeafDerede is not taken as a leader.
    // With no such manager, any present leader is dropped.
    EnemyMgrBase* leaders = generalEnemyMgr ? generalEnemyMgr->getEnemyMgr(KumaDerede::kType) : nullptr;
    if (!leaders) {
        setLeader(nullptr);
        return;
    }
    const float reach = koGeneral(*this).searchRadius.value;
    EnemyBase* best = nullptr;
    // Starting from the squared reach makes one comparison do both jobs: with a reach of 100 a
    // leader must be nearer than 10000 squared, and after one at 60 is taken, only those below
    // 3600 can replace it.
    float bestD = reach * reach;
    // The distance is tested before the angle: the same choice, without an
    // arc tangent for every leader out of reach.
    leaders->visitAlive([&](EnemyBase& leader) {
        const Vector3f at = leader.position;
        const float dx = at.x - position.x;
        const float dz = at.z - position.z;
        const float d = dx * dx + dz * dz;
        if (!(d < bestD)) return true;
        const float a = normalizeAngle(tableAtan2(dx, dz));
        if (!withinLeaderAngle(angleDifference(a, faceDir))) return true;
        best = &leader;
        bestD = d;
        return true;
    });
    // With none in reach best is null, and the present leader is given up.
    setLeader(best);
}

// Moves the record under the leader's record, or out of any list when there is no leader. The cast
// holds because findLeader passes only bodies from the KumaDerede manager.
void Obj::setLeader(EnemyBase* leader) {
    DeredeRelation* record = leader ? static_cast<KumaDerede::Obj*>(leader)->getDeredeRelation() : nullptr;
    if (!record) {
        if (deredeRelation->parent) deredeRelation->removeFromParent();
        return;
    }
    // Staying put keeps the place in the list. Adding the record again on each search could change
    // its rank, and with it the spot it walks to.
    if (deredeRelation->parent == record) return;
    // A node can hang under only one parent, so it leaves the old one first.
    if (deredeRelation->parent) deredeRelation->removeFromParent();
    record->add(deredeRelation);
}

// May run more than once, as both the kill and the destructor call it; without a parent it does
// nothing.
void Obj::leaveLeader() {
    if (deredeRelation && deredeRelation->parent) deredeRelation->removeFromParent();
}

// Null without a leader. The cast relies on setLeader putting the record only under another
// DeredeRelation.
DeredeRelation* Obj::getLeaderRelation() { return static_cast<DeredeRelation*>(deredeRelation->parent); }

void Obj::getFollowerIndex(int& out) { out = rankOf(deredeRelation); }

// Searches for the leader again on each call, so a nearer one can take over. Returns null without
// a leader; otherwise the pointer leads to a member that the next call overwrites.
Vector3f* Obj::getFollowPosition() {
    findLeader();
    DeredeRelation* record = getLeaderRelation();
    if (!record || !record->owner) return nullptr;
    // Each rank stands 10 further out: rank 0 at 15, rank 1 at 25, rank 2 at 35.
    const float distance = kPlaceSpacing * float(rankOf(deredeRelation)) + kFirstPlace;
    const Vector3f leaderAt = record->owner->position;
    float dx = position.x - leaderAt.x;
    float dz = position.z - leaderAt.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    // Standing exactly on the leader leaves the direction at zero, which avoids a division by zero
    // and makes the leader's own position the result.
    if (length > 0.0f) {
        dx /= length;
        dz /= length;
    }
    // The place lies on the line from the leader to this body, so it keeps its side and only moves
    // nearer or further out. The height is the leader's.
    followPosition = Vector3f(leaderAt.x + dx * distance, leaderAt.y, leaderAt.z + dz * distance);
    return &followPosition;
}

// --- the manager ---------------------------------------------------------------------------

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "子クママネージャ"; }

// Null for a type other than its own.
EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount) {
    return typeID == kType ? new Mgr(count, viewCount) : nullptr;
}

void registerCreators() { GeneralEnemyMgr::registerMgrCreator(kType, createMgr); }

} // namespace Game::KumaKoderede
