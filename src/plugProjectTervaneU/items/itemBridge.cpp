// Bridges: stage tables from the models' joints, the building front, the
// zone the Zibbis work from, the waypoints at both ends, generator entries
// and saved state.
#include "Game/Items/ItemBridge.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "FrameTiming.h"
#include "Game/Interaction.h"
#include "Game/TextFileLoad.h"
#include "Game/Map/WayPoint.h"
#include "Game/Items/WorkItemResources.h"
#include "Game/Map/pathfinder.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "SysShape/Model.h"
#include "ZSM/WorkItem.h"
#include "efx/TObject.h"
#include "sysMath.h"

namespace Game {
namespace ItemBridge {

Mgr* mgr = nullptr;

namespace {

constexpr const char* kItemBridgeSource = "plugProjectTervaneU/itemBridge";
constexpr const char* kParmsFile = "user/Yovan/item/bridgeParms.txt";
// Joint names are looked for from "room00" to "room31"; higher numbers are not counted.
constexpr int kMaxRoomJoints = 32;
constexpr float kWorkRadius = 100.0f;
// The end waypoint lies this far past the last stage.
constexpr float kEndReach = 40.0f;
// The start waypoint stands this far back from the building front.
constexpr float kFrontBack = 5.0f;
// A worker this far from the start point walks straight to it.
constexpr float kFarAway = 300.0f;
// Half-widths across the bridge: the lane in which workers walk straight ahead, the built deck
// they may work from, and the wider ground before the front.
constexpr float kLaneHalf = 60.0f;
constexpr float kDeckHalf = 75.0f;
constexpr float kZoneHalf = 105.0f;

// The first stage's distance from the bridge's position, the height gained with each stage, and
// the far end handed to the table for level of detail.
struct KindLook {
    const char* folder;
    const char* model;
    float firstOffset;
    float rise;
    Vector3f farEnd;
};
// Indexed by the kind number stored in generator entries, so a changed order would turn placed
// bridges into other ones.
constexpr KindLook kKinds[kKindCount] = {
    {"user/Tervane/bridge/s_bridge", "s_bridge.bmd", 42.5f, 0.0f, {0.0f, 0.0f, 170.0f}},
    {"user/Tervane/bridge/slope_u", "slope_u.bmd", 12.5f, 8.0f, {0.0f, 40.0f, 80.0f}},
    {"user/Tervane/bridge/l_bridge", "l_bridge.bmd", 42.5f, 0.0f, {0.0f, 0.0f, 360.0f}},
};
constexpr uint32_t kModelLoadFlags = 0x20000;

std::vector<std::string> jointNamesOf(const Q3DModelData& data) {
    const QUTNameTab names(data.jointTree.jointNames);
    std::vector<std::string> out;
    for (uint16_t i = 0; i < names.getNameCount(); ++i) {
        const char* name = names.getName(i);
        // A missing name becomes an empty string, so that a place in the list stays equal to the
        // joint's index.
        out.emplace_back(name ? name : "");
    }
    return out;
}

void require(bool ok, int line, const char* message = "Z2Assert") {
    if (!ok) QUTException::panic(kItemBridgeSource, line, "%s", message);
}

int findJoint(const std::vector<std::string>& names, std::string_view name) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return int(i);
    return -1;
}

// Two digits at least: 7 gives "room07", the spelling the joints are searched by.
std::string roomName(int number) {
    char name[16];
    std::snprintf(name, sizeof name, "room%02d", number);
    return name;
}

// The cast is unchecked and relies on postConstruct having made a ZSM::WorkItem; a null sound
// object stays null.
ZSM::WorkItem* workSound(Item* item) { return static_cast<ZSM::WorkItem*>(item->mSoundCreature); }

// The machine has this one state only. How far a bridge is built lives in currentStage, stageLives
// and stagePause.
class NormalState : public State {
public:
    NormalState() : State(kNormal) {}
};

} // namespace

// --- stage tables --------------------------------------------------------------

void StageTable::build(const std::vector<std::string>& jointNames) {
    // Counts the room joints first and then demands that their numbers run from 0 without a gap.
    // "room00" to "room05" give six joints and three stages; "room00" and "room02" alone count
    // two, but "room01" is not found and it panics.
    int count = 0;
    for (int k = 0; k < kMaxRoomJoints; ++k)
        if (findJoint(jointNames, roomName(k)) >= 0) ++count;
    // Each stage takes two joints, an even one for the building face and an odd one for the plank,
    // so an odd count cannot be split.
    require(count % 2 == 0, __LINE__);
    stageCount = count / 2;
    jointCount = count;
    joints.assign(size_t(count), -1);
    for (int k = 0; k < count; ++k) {
        const int index = findJoint(jointNames, roomName(k));
        require(index >= 0, __LINE__, "room joints out of order\n");
        joints[size_t(k)] = int16_t(index);
    }
    finalJoint = findJoint(jointNames, "final");
    require(finalJoint >= 0, __LINE__, "hame-dokkuri\n");
}

BridgeParmSet::BridgeParmSet()
    : Parameters("Bridge::Parms"), life{this, makeID32("p000"), "ライフ", 100.0f, 0.0f, 40000.0f} {}

// --- state machine -----------------------------------------------------------

FSM::~FSM() {
    for (int i = 0; i < mCount; ++i) delete mStates[i];
}

void FSM::init(Item*) {
    create(1);
    registerState(new NormalState);
}

// --- item --------------------------------------------------------------------

Item::Item() : WorkItem(kTypeBridge) { mFsm->init(this); }

void Item::postConstruct() { mSoundCreature = new ZSM::WorkItem(this, getSoundPosition()); }

const StageTable& Item::table() {
    static const StageTable none;
    auto* kindMgr = static_cast<Mgr*>(mMgr);
    // Without a manager all bridges share one default table, so callers need no null test.
    return kindMgr ? kindMgr->tables[kind] : none;
}

float Item::stageLife() {
    static const BridgeParms defaults;
    auto* kindMgr = static_cast<Mgr*>(mMgr);
    return (kindMgr ? kindMgr->parms : defaults).parms.life.value;
}

void Item::onInit(CreatureInitArg* arg) {
    kind = 0;
    // A null argument or one of another type fails the cast and leaves kind 0.
    if (auto* bridge = dynamic_cast<BridgeInitArg*>(arg)) kind = bridge->kind;
    // Has to hold before anything below, as the kind indexes the models, the tables and kKinds
    // unchecked.
    require(kind >= 0 && kind < kKindCount, __LINE__);
    if (!model) model = makeKindModel(mMgr, kind);
    mFsm->start(this, kNormal, nullptr);
    setAlive(true);
    faceDir = 0.0f;
    stageCount = table().stageCount;
    // One life for each stage, all full; blows lower only the current one.
    stageLives.assign(size_t(stageCount), stageLife());
    stagePause = 0;
    startWayPoint = endWayPoint = nullptr;
    currentStage = 0;
}

float Item::stageDepth(int stage) {
    if (stage <= 0) return -30.0f;
    return float(stage - 1) * 20.0f + kKinds[kind].firstOffset - 10.0f;
}

Vector3f Item::getStagePos(int stage) {
    Vector3f at = position + zAxis * stageDepth(stage);
    // Only the slope rises: its stage 3 lies 2 * 8 = 16 above the bridge's position. Stage 0 stays
    // level with it.
    if (stage >= 1) at.y = position.y + float(stage - 1) * kKinds[kind].rise;
    return at;
}

void Item::updateWorkPosition() {
    mBoundingSphere.center = position;
    mBoundingSphere.radius = kWorkRadius;
}

void Item::doUpdateState() {
    // Blows counted since the last call raise the percentage; a call without any lowers it by
    // kThrottleDecay, stopping at 0.
    if (hitRecord.count > 0)
        hitRecord.percent += hitRecord.count;
    else
        hitRecord.percent = hitRecord.percent > kThrottleDecay ? hitRecord.percent - kThrottleDecay : 0;
    hitRecord.count = 0;
    doAI();
    updateWorkPosition();
    if (mSoundCreature) mSoundCreature->frameWork();
    // Runs alive or not, unlike the base item's step: a completed bridge is marked not alive but
    // still has to be kept in its cell and drawn.
    updateCell();
    updateLOD();
}

// --- placing -------------------------------------------------------------------

void Item::onPositionSet() {
    // faceDir must already be set, because the matrix and both axes are taken from it here.
    baseMatrix.makeTR(position, Vector3f(0.0f, faceDir, 0.0f));
    poseItemModel(*this);
    attachJointPlatforms();
    // The axes come before anything that asks for a stage's position, which is measured along
    // zAxis. A faceDir of 0 gives zAxis (0, 0, 1) and xAxis (1, 0, 0).
    zAxis = Vector3f(tableSin(faceDir), 0.0f, tableCos(faceDir));
    xAxis = Vector3f(zAxis.z, 0.0f, -zAxis.x);
    // Sized here and not in onInit; setCurrentStage and switchJointPlatforms walk this list.
    jointEnabled.assign(size_t(table().jointCount), false);
    startWayPoint = endWayPoint = nullptr;
    if (Pathfinder::routeMgr) {
        WPSearchArg start(getStartPos(), nullptr, false, 0.0f);
        startWayPoint = Pathfinder::routeMgr->getNearestWayPoint(start);
        prepareWayPoint(startWayPoint, getStartPos());
        const Vector3f end = getStagePos(stageCount - 1) + zAxis * kEndReach;
        WPSearchArg far(end, nullptr, false, 0.0f);
        endWayPoint = Pathfinder::routeMgr->getNearestWayPoint(far);
        prepareWayPoint(endWayPoint, end);
    }
    // Last, since it switches the platforms and moves the start waypoint set up above.
    setCurrentStage(0);
}

// One platform per part of the kind's attacher on its joint, named by what
// stands there: the building face on the even "room" joints, a finished
// plank on the odd ones, the whole bridge on "final".
void Item::attachJointPlatforms() {
    auto* kindMgr = static_cast<Mgr*>(mMgr);
    PlatAttacher* attacher = kindMgr ? kindMgr->attachers[kind] : nullptr;
    // A bridge placed a second time keeps the platforms it has.
    if (jointPlatforms.count > 0 || !attacher || !model) return;
    jointPlatforms.create(this, ID32(makeID32("none")), attacher, 0);
    const StageTable& t = table();
    for (int k = 0; k < t.jointCount; ++k)
        jointPlatforms.setTagByJoint(ID32(makeID32(k % 2 == 0 ? "brbk" : "br__")), t.joints[size_t(k)]);
    jointPlatforms.setTagByJoint(ID32(makeID32("finl")), t.finalJoint);
}

void Item::switchJointPlatforms() {
    const StageTable& t = table();
    for (size_t i = 0; i < jointEnabled.size() && i < t.joints.size(); ++i)
        jointPlatforms.setEnabledByJoint(jointEnabled[i], t.joints[i]);
    jointPlatforms.setEnabledByJoint(finalEnabled, t.finalJoint);
}

void Item::onEntryModel() {
    if (!model) return;
    if (jointPlatforms.count > 0) jointPlatforms.updateJointVisibility();
    const StageTable& t = table();
    if (t.finalJoint < 0) return;
    // Until the last stage is done the "final" joint, which shows the whole bridge, stays hidden.
    if (!isComplete()) {
        model->jointVisible(false, t.finalJoint);
        return;
    }
    // A complete bridge has all its room platforms switched off, so the odd joints, the planks,
    // are shown explicitly and the even building faces hidden.
    for (size_t k = 0; k < t.joints.size(); ++k) model->jointVisible(k % 2 == 1, t.joints[k]);
    model->jointVisible(true, t.finalJoint);
}

// Takes over a waypoint the route map already has: it is moved to the bridge's end and closed
// until the bridge is complete.
void Item::prepareWayPoint(WayPoint* point, const Vector3f& at) {
    if (!point) return;
    point->position = at;
    point->setBridge(true);
    point->setOpen(false);
    point->setInWater(false);
}

void Item::setWayPointsOpen(bool open) {
    for (WayPoint* point : {startWayPoint, endWayPoint})
        if (point) {
            point->setOpen(open);
            point->setInWater(false);
        }
}

// Sets which joints are solid. At stage 2 of 3 these are the planks 1 and 3 and the building face
// 4; at stage 0 only face 0. At the last stage no room joint is left on and "final" takes over.
void Item::setCurrentStage(int stage) {
    const StageTable& t = table();
    const bool whole = t.finalJoint >= 0 && stage == stageCount;
    finalEnabled = whole;
    for (size_t i = 0; i < jointEnabled.size(); ++i) {
        const int joint = int(i);
        jointEnabled[i] = !whole && ((joint < 2 * stage && joint % 2 == 1) || joint == 2 * stage);
    }
    switchJointPlatforms();
    currentStage = stage;
    // The start waypoint follows the building front, so routes lead to where work goes on.
    if (startWayPoint) startWayPoint->position = getStagePos(stage) - zAxis * kFrontBack;
}

// --- building --------------------------------------------------------------------

bool Item::interactAttack(InteractAttack& attack) {
    // Counted before the early returns, so blows during the pause still keep the work sound going.
    const int answer = mWorkDelay.hit();
    ZSM::WorkItem* sound = workSound(this);
    if (sound && (answer == WorkDelayRecord::kWorkStart || answer == WorkDelayRecord::kWorkResume))
        sound->joinWorkEvent();
    if (stagePause > 0) return true;
    // Must come before the lookup below: a complete bridge's currentStage is one past the last
    // entry of stageLives.
    if (isComplete()) return false;
    float& life = stageLives[size_t(currentStage)];
    life -= attack.mDamage;
    // Damage beyond the stage's life is not carried over: 30 against a life of 10 leaves -20 and
    // the next stage still starts from its own life.
    if (life > 0.0f) return true;
    // The stage just built and the next one light up, turned to the bridge.
    for (int stage : {currentStage, currentStage + 1}) {
        efx::TBridgeSet built;
        efx::createTurnedAt(built, getStagePos(stage), faceDir);
    }
    hitRecord.count += kBuiltHitCount;
    hitRecord.count += kBuiltHitCountAfter;
    // The stage counts as built only when this pause runs out in tickPause; until then blows are
    // accepted but do nothing.
    stagePause = kStagePause;
    if (mSoundCreature) playSound(kBuiltSound, 0);
    return true;
}

void Item::tickPause() {
    if (stagePause == 0) return;
    // With 3 left, two calls only count down and the third moves on to the next stage.
    if (--stagePause > 0) return;
    setCurrentStage(currentStage + 1);
    if (isComplete()) completed();
}

// The audible end of building. loadState opens a finished bridge itself, so a reload plays no
// sound.
void Item::completed() {
    setAlive(false);
    ZSM::playSystemSe(kCompleteSystemSound);
    setWayPointsOpen(true);
    mWorkDelay.finish();
    if (ZSM::WorkItem* sound = workSound(this)) sound->leaveWorkEvent();
}

void Item::doAI() {
    mFsm->exec(this);
    if (mWorkDelay.update() == WorkDelayRecord::kWorkPause)
        if (ZSM::WorkItem* sound = workSound(this)) sound->leaveWorkEvent();
    // The pause is counted in due ticks, not in calls of doAI, so its length does not hang on how
    // often frames run.
    if (frame_timing::tickDue()) tickPause();
}

bool Item::interactBreakBridge(InteractBreakBridge& bite) {
    // The bite does its damage here, though the answer is false either way.
    breakStage(bite.mPower);
    return false;
}

// Biting works backwards on the last finished stage, raising its life from 0 or below up to full.
// With a full life of 100 and bites of 60, the first gives 60 and the second 120, which is cut to
// 100 and takes the stage away.
void Item::breakStage(float damage) {
    if (stagePause > 0 || currentStage <= 0) return;
    const float full = stageLife();
    float& life = stageLives[size_t(currentStage - 1)];
    life += damage;
    if (life < full) return;
    life = full;
    // The stage that was being built keeps its worn life for when the front reaches it again.
    setCurrentStage(currentStage - 1);
    // Undoes what completing the bridge did, so it can be worked on again and routes no longer
    // cross it.
    setAlive(true);
    setWayPointsOpen(false);
}

// --- the Zibbis' work ----------------------------------------------------------

void Item::offsets(const Vector3f& at, float& across, float& along) {
    // Splits a place into its sideways and lengthwise distance from the start point; negative
    // along means it lies before the start.
    const Vector3f d = at - getStartPos();
    across = xAxis.dot(d);
    along = zAxis.dot(d);
}

// Tells a worker which way to walk; false means it has arrived or there is nothing left to build.
bool Item::getVectorField(Sys::Sphere& sphere, Vector3f& direction) {
    if (isComplete()) return false;
    const Vector3f toStart = getStartPos() - sphere.center;
    const float distance = toStart.length();
    if (distance >= kFarAway) {
        direction = toStart * (1.0f / distance);
        return true;
    }
    float l, f;
    offsets(sphere.center, l, f);
    // The line workers walk up to. For kind 0 at stage 1 it is 32.5 + 20 = 52.5, so a worker in
    // the lane walks on until it is more than 42.5 along; at stage 0 it stops past -20.
    const float w = currentStage == 0 ? -10.0f : stageDepth(currentStage) + 20.0f;
    if (std::fabs(l) < kLaneHalf) {
        if (f - w > -10.0f) return false;
        direction = zAxis;
        return true;
    }
    // Beside the lane, a worker already past the line backs off along the bridge and one before it
    // steps sideways: at 80 across it goes against xAxis.
    if (f - w > -10.0f)
        direction = zAxis * -1.0f;
    else
        direction = l > 0.0f ? xAxis * -1.0f : xAxis;
    return true;
}

// The one zone of both queries: a negative answer is outside it.
namespace {
float zoneDistance(bool complete, int stage, float depth, float l, float f) {
    if (complete) return -1.0f;
    const float m = f - 10.0f;
    const float a = std::fabs(l);
    // Before the first stage the best place is 20 in front of the start: f = -20 gives m = -30 and
    // distance 0. Anything outside the band gives -1.
    if (stage == 0) return m >= -100.0f && m <= -20.0f && a < kZoneHalf ? std::fabs(m + 30.0f) : -1.0f;
    if (m > depth + 10.0f) return -1.0f;
    // On the built deck the distance is 0 within 75 of the middle. At 80 it is -(80 - 75) - 1 =
    // -6; the extra 1 keeps the answer negative even at exactly 75.
    if (m >= 0.0f && m <= depth) return a < kDeckHalf ? 0.0f : -(a - kDeckHalf) - 1.0f;
    // Reached before the deck and in the last 10 past the front. With depth 32.5, m = -20 gives
    // 52.5 and m = 40 gives 7.5.
    if (m >= -100.0f && a < kZoneHalf) return std::fabs(m - depth);
    return -1.0f;
}
} // namespace

// On the built deck beyond its band the worker is told how far off the band
// it stands, though the zone query refuses it.
float Item::getWorkDistance(Sys::Sphere& sphere) {
    float l, f;
    offsets(sphere.center, l, f);
    const float d = zoneDistance(isComplete(), currentStage, stageDepth(currentStage), l, f);
    if (d >= 0.0f) return d;
    const float m = f - 10.0f;
    // At 80 across this gives 5, where zoneDistance answered -6; other places outside the zone get
    // kNoWorkDistance.
    if (!isComplete() && currentStage > 0 && m >= 0.0f && m <= stageDepth(currentStage))
        return std::fabs(l) - kDeckHalf;
    return kNoWorkDistance;
}

bool Item::canWorkFrom(const Vector3f& at) {
    float l, f;
    offsets(at, l, f);
    return zoneDistance(isComplete(), currentStage, stageDepth(currentStage), l, f) >= 0.0f;
}

// --- saving --------------------------------------------------------------------

void Item::saveState(Stream& stream) {
    stream.writeInt(currentStage);
    // A complete bridge has no current entry in stageLives, so a fixed value fills its place and
    // the record keeps its size.
    stream.writeFloat(isComplete() ? kCompleteLife : stageLives[size_t(currentStage)]);
}

// Later stages get the full life a new bridge gives them, so that none is
// built by a single blow after a reload.
void Item::loadState(Stream& stream) {
    // The four bytes of the stage and the four of its life are checked together, before either is
    // read.
    if (!streamValueFollows(stream, 8)) {
        std::printf("[Bridge] saved state cut short: the bridge stays as it stands\n");
        return;
    }
    int stage = stream.readInt();
    const float life = stream.readFloat();
    if (stage < 0 || stage > stageCount) {
        std::printf("[Bridge] saved stage %d out of 0..%d: clamped\n", stage, stageCount);
        // With 5 stages a saved -2 becomes 0 and a saved 9 becomes 5, so the lookups below stay in
        // range.
        stage = stage < 0 ? 0 : stageCount;
    }
    const float full = stageLife();
    // Finished stages get 0, so that bites must restore the full life before one is lost.
    for (int k = 0; k < stageCount; ++k) stageLives[size_t(k)] = k < stage ? 0.0f : full;
    stagePause = 0;
    // Set early because isComplete() is asked on the next line; setCurrentStage below then brings
    // the joints and the start waypoint into step.
    currentStage = stage;
    if (!isComplete()) {
        stageLives[size_t(stage)] = life;
    } else {
        setAlive(false);
        setWayPointsOpen(true);
    }
    setCurrentStage(stage);
}

// --- manager -------------------------------------------------------------------

Mgr::Mgr() {
    mName = "Bridge";
    for (int k = 0; k < kKindCount; ++k) {
        tables[k].firstOffset = kKinds[k].firstOffset;
        tables[k].risePerStage = kKinds[k].rise;
        tables[k].lodFarEnd = kKinds[k].farEnd;
    }
    loadCheckedTextFileInto(kParmsFile, parms, "bridgeParms");
}

void Mgr::doLoadResources() {
    allocModelData(kKindCount);
    for (int k = 0; k < kKindCount; ++k) {
        // The archive is looked up under this folder, so it is set anew for each kind. A kind
        // without its archive is passed over and the others still load.
        mObjectPathName = kKinds[k].folder;
        if (!openKindArchive(*this, "arc.szs")) continue;
        loadKindModel(*this, kKinds[k].model, k, kModelLoadFlags, SharedLists::kMade);
        attachers[k] = createPlatAttacher(openTextArchive("texts.szs"), "platform.bin");
        setWorkItemMapCode(*attachers[k]);
        closeTextArchive();
    }
    // Tables are built only for kinds whose model was loaded, as the joint names come from it.
    for (int k = 0; k < kKindCount; ++k)
        if (mModelData[k]) tables[k].build(jointNamesOf(*mModelData[k]));
}

void Mgr::generatorWrite(Stream& stream, GenItemParm* parm) {
    require(parm != nullptr, __LINE__);
    stream.textWriteTab(stream.tabDepth);
    // Two bytes, the size generatorRead checks for and reads back.
    stream.writeShort(static_cast<GenBridgeParm*>(parm)->kind);
    stream.textPrintf("\t#橋タイプ\r\n");
}

// A kind outside 0..2 is taken as kind 0, so no table is indexed past.
void Mgr::generatorRead(Stream& stream, GenItemParm* parm, uint32_t version) {
    require(parm != nullptr, __LINE__);
    auto* p = static_cast<GenBridgeParm*>(parm);
    // Set before the early returns, so a parameter used again does not keep its old kind.
    p->kind = 0;
    // Entries of version "0000" or lower are taken to hold no kind, and nothing is read from them.
    if (version <= makeID32("0000")) return;
    if (!streamValueFollows(stream, 2)) {
        std::printf("[Bridge] generator entry without its kind: kind 0\n");
        return;
    }
    const int16_t kind = stream.readShort();
    if (kind < 0 || kind >= kKindCount) {
        std::printf("[Bridge] generator entry of unknown kind %d: kind 0\n", kind);
        return;
    }
    p->kind = kind;
}

BaseItem* Mgr::birthFromGenerator(Vector3f& position, Vector3f& rotation, GenItemParm* parm) {
    BridgeInitArg arg(parm ? static_cast<GenBridgeParm*>(parm)->kind : int16_t(0));
    auto* bridge = static_cast<Item*>(birth());
    // The order matters: init sets faceDir back to 0, so the generator's turn comes after it, and
    // placing comes last because it poses the bridge by faceDir.
    bridge->init(&arg);
    bridge->faceDir = generatorFaceDir(rotation);
    bridge->setPosition(position, false);
    return bridge;
}

} // namespace ItemBridge
} // namespace Game
