// The egg insects' manager: a generator's hidden insect, the surfacing group
// round it, and the broods other species throw or scatter.
#include <cmath>

#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Fauna/TamagoMushi.h"
#include "QSystem/QUtility/QUTException.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::TamagoMushi {

namespace {

// Ring radii round the leader. Surfacing and scattered members use 20 to 100 percent of theirs, so
// 9 to 45 and 10 to 50; thrown ones use the full 10.
constexpr float kSurfaceRing = 45.0f;
constexpr float kThrownRing = 10.0f;
constexpr float kScatterRing = 50.0f;

float memberRandom() { return pc_rand_fraction(); }

// Placed again where it is, facing 0.
void faceZero(Obj& o) {
    o.faceDir = 0.0f;
    o.rotation.y = 0.0f;
    o.setPosition(o.position, false);
}

} // namespace

Mgr::Mgr(int count, uint8_t views) : EnemyMgrBase(count, views) { name = "タマゴムシマネージャ"; }

Mgr::~Mgr() {}

void Mgr::doAlloc() { init(new Parms); }

// A generator's insect becomes its own leader, and in that role it founds its group when it is
// triggered. init() has to come first, as it clears the leader.
EnemyBase* Mgr::birth(EnemyBirthArg& arg) {
    auto* born = static_cast<Obj*>(EnemyMgrBase::birth(arg));
    if (!born) return nullptr;
    born->init(nullptr);
    born->setLeader(born);
    return born;
}

// Goes to the base birth on purpose: the birth() above would make the member a leader, and it
// would then found a group of its own. Null when no object could be born.
Obj* Mgr::birthMember(const Vector3f& at, float faceDir) {
    EnemyBirthArg arg;
    arg.position = at;
    arg.faceDir = faceDir;
    auto* member = static_cast<Obj*>(EnemyMgrBase::birth(arg));
    if (member) member->init(nullptr);
    return member;
}

void Mgr::createGroup(Obj* lead, int count, GroupPlacement placement) {
    if (!lead) QUTException::panic(kMgrSource, 170, "Z2Assert");
    lead->setLeader(lead);
    faceZero(*lead);
    const Vector3f p = lead->position;
    // The count includes the leader, so one fewer is born while the angle is still divided by the
    // full count. A count of 5 puts members at 0, 72, 144 and 216 degrees. A failed birth leaves a
    // gap in the ring.
    for (int i = 0; i < count - 1; ++i) {
        const float t = float(i) * kTwoPi / float(count);
        Obj* member = nullptr;
        if (placement == GroupPlacement::Surfacing) {
            const float v = 0.2f + 0.8f * memberRandom();
            const Vector3f at(p.x + kSurfaceRing * v * tableSin(t), p.y, p.z + kSurfaceRing * v * tableCos(t));
            member = birthMember(at, (i % 2) ? -t : t);
        } else {
            const Vector3f at(p.x - kThrownRing * tableSin(t), p.y, p.z - kThrownRing * tableCos(t));
            member = birthMember(at, -t);
            // The brood flies as one, so the leader must have its velocity before this function is
            // called.
            if (member) member->velocity = lead->velocity;
        }
        if (member) member->setLeader(lead);
    }
}

EnemyBase* Mgr::birthBrood(EnemyBirthArg& arg, int count, const Vector3f& velocity) {
    // All or nothing: when the pool cannot hold the whole brood, not even the leader is born.
    if (freeObjects() < count) return nullptr;
    auto* lead = static_cast<Obj*>(EnemyMgrBase::birth(arg));
    if (!lead) return nullptr;
    lead->init(nullptr);
    // Marks the leader as entering before the group is made, and each member then starts falling
    // too.
    lead->startThrown();
    lead->velocity = velocity;
    createGroup(lead, count, GroupPlacement::Thrown);
    return lead;
}

// Makes no check for room beforehand, so a nearly full pool yields a smaller brood. The leader
// alone is enough for success.
EnemyBase* Mgr::birthScatteredBrood(EnemyBirthArg& arg, int count, const Vector3f& velocity, float spread) {
    auto* lead = static_cast<Obj*>(EnemyMgrBase::birth(arg));
    if (!lead) return nullptr;
    lead->init(nullptr);
    lead->startThrown();
    lead->velocity = velocity;
    scatterBrood(lead, count, spread);
    return lead;
}

void Mgr::scatterBrood(Obj* lead, int count, float spread) {
    if (!lead) QUTException::panic(kMgrSource, 223, "Z2Assert");
    lead->setLeader(lead);
    faceZero(*lead);
    const Vector3f p = lead->position;
    for (int i = 0; i < count - 1; ++i) {
        const float v = 0.2f + 0.8f * memberRandom();
        const float t = float(i) * kTwoPi / float(count);
        const Vector3f at(p.x + kScatterRing * v * tableSin(t), p.y, p.z + kScatterRing * v * tableCos(t));
        Obj* member = birthMember(at, kTwoPi * memberRandom());
        if (!member) continue;
        Vector3f v0 = lead->velocity;
        // Every third goes up, the others down.
        v0.y += (i % 3 == 0 ? 1.0f : -1.0f) * memberRandom() * spread;
        member->velocity = v0;
        member->setLeader(lead);
        // A random tumble in the air; the first bounce on the floor sets both angles back to 0.
        member->rotation.x = kTwoPi * memberRandom();
        member->rotation.z = kTwoPi * memberRandom();
        member->rotation.y = member->faceDir;
    }
}

EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    // Answers for its own type alone and returns null for others.
    return typeID == kType ? new Mgr(count, views) : nullptr;
}

void registerCreators() { GeneralEnemyMgr::registerMgrCreator(kType, createMgr); }

} // namespace Game::TamagoMushi
