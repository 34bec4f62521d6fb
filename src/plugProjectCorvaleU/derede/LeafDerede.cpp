// The LeafDerede: the KumaDerede's route walker with a line of ten
// Gloamlets born behind it, which follow the footmarks it leaves. Smaller
// mouths, shadow and smoke; its carcass never stands up again.
#include "Game/Footmarks.h"
#include "Game/GameSystem.h"
#include "Game/Fauna/KumaDerede.h"
#include "Game/Map/MapMgr.h"
#include "Game/RumbleMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "SysShape/Model.h"
#include "sysMath.h"

namespace Game::LeafDerede {

namespace {

// Must match the number of names below: initMouthSlots sets up one slot for each name.
constexpr int kLeafMouthCount = 3;
constexpr float kLeafMouthRadius = 30.0f;
constexpr const char* kLeafMouths[kLeafMouthCount] = {"kamu1", "kamu2", "kamu3"};
constexpr float kLeafSmokeSize = 5.0f;
constexpr float kLeafShadowDrop = 7.0f;
constexpr float kLeafShadowFloor = 5.0f;
constexpr float kLeafShadowQuakeDistance = 50.0f;
constexpr float kLeafShadowDistance = 30.0f;
constexpr float kLeafShadowSize = 12.5f;
constexpr int kLeafJawRumble = 8;
constexpr float kLeafJawBounceScale = 0.4f;
// A footmark is laid when the newest is older than this many frames.
constexpr float kFootmarkFrames = 2.5f;
// Distances behind the leader: the first stands at 17.5 and the tenth at 17.5 + 9 * 2.5 = 40.
constexpr float kFirstGloamlet = 17.5f;
constexpr float kGloamletSpacing = 2.5f;

int32_t frameCounter() { return gameSystem ? gameSystem->mFrameCounter : 0; }

} // namespace

Obj::Obj() {
    footmarks = new Footmarks;
    footmarks->alloc(kFootmarkCount);
}

Obj::~Obj() { delete footmarks; }

// The shadow hangs 7 below the jaw but never lower than 5 above the body's position. With the body
// at 0, a jaw at 20 puts it at 13, while a jaw at 10 would give 3 and is raised to 5.
void Obj::getShadowParam(ShadowParam& out) {
    const Vector3f jawAt = jointPlace("ago");
    const float lowest = position.y + kLeafShadowFloor;
    out.position = Vector3f(jawAt.x, jawAt.y - kLeafShadowDrop > lowest ? jawAt.y - kLeafShadowDrop : lowest, jawAt.z);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = (physicsFlags & EarthquakeStun) ? kLeafShadowQuakeDistance : kLeafShadowDistance;
    out.radius = kLeafShadowSize;
}

// The base update runs first, so the footmark takes the position after this frame's move. With the
// newest stamped 100, frame 102 adds nothing (2 is not above 2.5) and frame 103 lays the next. An
// empty list gets its first mark at once.
void Obj::doUpdate() {
    KumaDerede::Obj::doUpdate();
    const Footmark* newest = footmarks->get(0);
    const int32_t newestStamp = newest ? newest->stamp : footmarks->mLastStamp;
    if (!newest || float(frameCounter() - newestStamp) > kFootmarkFrames) footmarks->add(position);
}

void Obj::initMouthSlots() {
    mouthSlots.alloc(kLeafMouthCount);
    for (int i = 0; i < kLeafMouthCount; ++i) {
        mouthSlots.setup(i, model, kLeafMouths[i]);
        mouthSlots.getSlot(i)->radius = kLeafMouthRadius;
    }
}

void Obj::initWalkSmokeEffect() {
    walkSmokeMgr.alloc(2);
    walkSmokeMgr.setup(0, model, "asiL", kLeafSmokeSize);
    walkSmokeMgr.setup(1, model, "asiR", kLeafSmokeSize);
}

// Takes x and z from the jaw but the height from the body's position, so that rumble and bounce
// appear at its feet and not up at the mouth.
void Obj::createJawImpactEffect() {
    const Vector3f jawAt = jointPlace("ago");
    const Vector3f at(jawAt.x, position.y, jawAt.z);
    RumbleMgr::startRumbleAt(kLeafJawRumble, at, RumbleMgr::kBothPlayers);
    createBounceEffect(at, kLeafJawBounceScale);
}

// Places the line opposite to the facing direction: facing 0 gives s = 0 and c = -1, so the first
// stands 17.5 towards -z. A failed birth leaves a gap, because the distance depends on i and not
// on how many were born.
void birthFollowerZibbis(EnemyBase* leader, const EnemyBirthArg& arg) {
    if (!zibbiMgr) return;
    const float behind = arg.faceDir + kPi;
    const float s = tableSin(behind);
    const float c = tableCos(behind);
    for (int i = 0; i < kGloamletCount; ++i) {
        const float r = kFirstGloamlet + kGloamletSpacing * float(i);
        Zibbi* zibbi = zibbiMgr->birth();
        if (!zibbi) continue;
        ZibbiInitArg follow(-1, leader);
        zibbi->init(&follow);
        Vector3f at(arg.position.x + r * s, 0.0f, arg.position.z + r * c);
        // The height is asked for once x and z are set; without a map it stays 0.
        at.y = mapMgr ? mapMgr->getMinY(at) : 0.0f;
        zibbi->setPosition(at, false);
    }
}

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "リーフデレデマネージャ"; }

// The followers need a living leader to be bound to, so a failed birth brings none.
EnemyBase* Mgr::birth(EnemyBirthArg& arg) {
    EnemyBase* born = EnemyMgrBase::birth(arg);
    if (born) birthFollowerZibbis(born, arg);
    return born;
}

} // namespace Game::LeafDerede
