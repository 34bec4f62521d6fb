// Down floors, paper bags and seesaws: the weight on the platform, the
// wobble, going down and coming up, the seesaw pairing, the crushed floor's
// waypoint, generator entries and saved state.
#include "Game/Items/ItemDownFloor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Game/Sections/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Map/PlatMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Map/WayPoint.h"
#include "Game/Items/WorkItemResources.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Game/Map/pathfinder.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/Model.h"
#include "ZSM/WorkItem.h"
#include "efx/TObject.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace Game {
namespace ItemDownFloor {

// Counts the weight on a platform and makes it wobble, sink or rise. Platform callbacks add up the
// weight of a frame; doAI then settles it, clears the sum and runs the current state. A rise in
// weight leads from waiting to a wobble, and its key event to going down or back to waiting. A
// plain floor is crushed at the bottom and stays there, while a seesaw side sends its partner up
// and both return to waiting. Seesaw sides must be paired by setupDependencies before their
// weights can be compared.
Mgr* mgr = nullptr;

namespace {

constexpr const char* kItemDownFloorSource = "plugProjectTervaneU/itemDownFloor";
constexpr float kTwoPi = 6.2831855f;
constexpr float kBoundingRadius = 170.0f;
// The kinds' files by kind: the model, its load flags and the platform.
struct KindFiles {
    const char* model;
    uint32_t loadFlags;
    const char* platform;
};
// The row number is the kind: the manager's constructor stores model and platform under the same
// index by which the items look them up.
constexpr KindFiles kKindFiles[kKindCount] = {
    {"down_floor_1.bmd", 0x20000, "platform.bin"},
    {"down_floor_2.bmd", 0x20000, "platform_2.bin"},
    {"down_floor_3.bmd", 0x20020000, "platform_3.bin"},
};

void require(bool ok, int line) {
    if (!ok) QUTException::panic(kItemDownFloorSource, line, "Z2Assert");
}

// The trace of plain floors: frame lines up to a limit shared by all floors,
// key lines without one.
constexpr int kTraceFrameLines = 3000;
struct BagTrace {
    bool on = std::getenv("ZIBBET_BAG_TRACE") != nullptr;
    int frameLines = 0;
};
// The environment is read at the first use and the answer kept. rereadTraceForTest assigns a fresh
// BagTrace, which also sets the shared line count back to zero.
BagTrace& bagTrace() {
    static BagTrace trace;
    return trace;
}

ZSM::WorkItem* workSound(Item* item) { return static_cast<ZSM::WorkItem*>(item->mSoundCreature); }

// The puffs of each kind (the paper bag's its own) as the floor wobbles,
// goes down and comes up, dry and in water; each sits on the floor's model
// matrix.
template <class Effect>
void puffOn(const Matrix34f& at) {
    Effect effect;
    effect.mMtx = &at;
    effect.create(nullptr);
}
using PuffMaker = void (*)(const Matrix34f&);
struct DryAndWet {
    PuffMaker dry;
    PuffMaker wet;
};
constexpr DryAndWet kPuffs[kKindCount][Item::kPuffCount] = {
    {{puffOn<efx::TDownf1On>, puffOn<efx::TDownf1WOn>},
     {puffOn<efx::TDownf1Updown>, puffOn<efx::TDownf1WUpdown>},
     {puffOn<efx::TDownf1Updown>, puffOn<efx::TDownf1WUpdown>}},
    {{puffOn<efx::TDownf2On>, puffOn<efx::TDownf2WOn>},
     {puffOn<efx::TDownf2Updown>, puffOn<efx::TDownf2WUpdown>},
     {puffOn<efx::TDownf2Updown>, puffOn<efx::TDownf2WUpdown>}},
    {{puffOn<efx::TPbagOn>, puffOn<efx::TDownf3WOn>},
     {puffOn<efx::TPbagDown>, puffOn<efx::TDownf3WUpdown>},
     {puffOn<efx::TDownf3Updown>, puffOn<efx::TDownf3WUpdown>}},
};
// The water is looked for this far below the floor.
constexpr float kWaterProbeDepth = 20.0f;

// The partner is lighter: this side goes down.
bool outweighsPartner(Item* floor) { return floor->partner && floor->partner->weight < floor->weight; }

class WaitState : public State {
public:
    WaitState() : State(FSM::kWait) {}
    void init(Item* floor, StateArg*) override {
        floor->startMotion(floor->isDown ? Item::kAnimDown : Item::kAnimUp, false);
        // startMotion sets the running speed, so the stop has to come after it.
        floor->mAnimSpeed = 0.0f;
    }
    void exec(Item* floor) override {
        // A seesaw side can sink without new weight of its own, as when the partner's load walks
        // off: 5 against 6 stays up, 5 against 4 goes down. Equal weights move neither side.
        if (floor->isSeesaw() && !floor->isDown && outweighsPartner(floor)) transit(floor, FSM::kDown, nullptr);
    }
    void onWeightIncrease(Item* floor) override {
        if (!floor->isDown) transit(floor, FSM::kWobble, nullptr);
    }
};

class WobbleState : public State {
public:
    WobbleState() : State(FSM::kWobble) {}
    void init(Item* floor, StateArg*) override {
        floor->startMotion(Item::kAnimWobble, true);
        if (floor->mSoundCreature)
            floor->mSoundCreature->startSound(floor->kind == kPaperBag ? Item::kBagWobbleSound : Item::kWobbleSound, 0);
        floor->puff(Item::kPuffWobble);
        // The state object is reused for the next wobble, so a key left from the last one must be
        // cleared, or exec would end the new wobble at once.
        keyed = false;
    }
    void exec(Item* floor) override {
        if (!keyed) return;
        // The weight was settled in the wait state and is not updated during the wobble, so a
        // creature that jumps off meanwhile still counts. With weightNeeded at 10, a plain floor
        // goes down at a weight of 10 and returns to waiting at 9.
        const bool down = floor->isSeesaw() ? outweighsPartner(floor) : floor->weight >= floor->weightNeeded;
        transit(floor, down ? FSM::kDown : FSM::kWait, nullptr);
    }
    void onKeyEvent(Item*, const SysShape::KeyEvent&) override { keyed = true; }
    bool keyed = false;
};

class DownState : public State {
public:
    DownState() : State(FSM::kDown) {}
    void init(Item* floor, StateArg*) override {
        floor->startMotion(Item::kAnimDown, true);
        if (floor->mSoundCreature)
            floor->playSound(floor->kind == kPaperBag ? Item::kBagDownSound : Item::kDownSound, 0);
        floor->puff(Item::kPuffDown);
        // The partner is sent up in the same step so that both sides move together; its isDown is
        // cleared later, by its own key event.
        if (floor->partner) floor->partner->mFsm->transit(floor->partner, FSM::kUp, nullptr);
    }
    void onKeyEvent(Item* floor, const SysShape::KeyEvent&) override {
        // A plain floor remains in this state after crush, so a further key event must not crush
        // it a second time.
        if (floor->isDown && !floor->isSeesaw()) return;
        floor->isDown = 1;
        if (floor->isSeesaw())
            transit(floor, FSM::kWait, nullptr);
        else
            floor->crush();
    }
};

class UpState : public State {
public:
    UpState() : State(FSM::kUp) {}
    void init(Item* floor, StateArg*) override {
        floor->startMotion(Item::kAnimComeUp, true);
        floor->puff(Item::kPuffUp);
    }
    void onKeyEvent(Item* floor, const SysShape::KeyEvent&) override {
        floor->isDown = 0;
        transit(floor, FSM::kWait, nullptr);
    }
};

// Has no behaviour: loadState parks a floor here that was saved as down, and it rests on the pose
// set there.
class DeadState : public State {
public:
    DeadState() : State(FSM::kDead) {}
};

} // namespace

// --- state machine -----------------------------------------------------------

FSM::~FSM() {
    for (int i = 0; i < mCount; ++i) delete mStates[i];
}

void FSM::init(Item*) {
    create(kStateCount);
    registerState(new WaitState);
    registerState(new WobbleState);
    registerState(new DownState);
    registerState(new UpState);
    registerState(new DeadState);
}

// --- item --------------------------------------------------------------------

Item::Item() : FSMItem(kTypeDownFloor) {
    mFsm->init(this);
    mBoundingSphere.radius = kBoundingRadius;
    id.setID(makeID32("none"));
}

void Item::postConstruct() { mSoundCreature = new ZSM::WorkItem(this, getSoundPosition()); }

void Item::onInit(CreatureInitArg* arg) {
    // A kind out of range falls back to model 0, as it does in puff, but onPositionSet adds no
    // platform for such a floor.
    if (!model) model = makeKindModel(mMgr, kind >= 0 && kind < kKindCount ? kind : 0);
    if (model && mMgr) mAnimator.manager = mMgr->mAnimMgr;
    if (mAnimator.manager) mAnimator.startAnim(kAnimUp, nullptr);
    mFsm->start(this, FSM::kWait, nullptr);
    setAlive(true);
    // Without an argument the heading is random; birthFromGenerator therefore calls init first and
    // writes the generator's heading over it afterwards.
    faceDir = arg ? 0.0f : pc_rand_fraction() * kTwoPi;
    frameWeight = lastFrameWeight = 0;
    carryInfo = nullptr;
}

void Item::startMotion(int index, bool keyed) {
    motionIndex = index;
    // Key events reach the item only if it is passed as the listener, so a state that ends on a
    // key must ask for keyed. An index beyond the loaded animations leaves the running one in
    // place, although motionIndex already holds the new number.
    if (mAnimator.manager && index < mAnimator.manager->count()) mAnimator.startAnim(index, keyed ? this : nullptr);
    mAnimSpeed = kAnimSpeed;
}

bool Item::standsInWater() {
    if (!mapMgr) return false;
    // The probe is a point of radius 0: a floor at height 100 asks for water at 80.
    Vector3f probe = position;
    probe.y -= kWaterProbeDepth;
    return mapMgr->findWater(Sys::Sphere(probe, 0.0f)) != nullptr;
}

void Item::puff(Puff which) {
    const DryAndWet& puffs = kPuffs[kind >= 0 && kind < kKindCount ? kind : 0][which];
    (standsInWater() ? puffs.wet : puffs.dry)(baseMatrix);
}

void Item::leaveWorkSound() {
    if (ZSM::WorkItem* sound = workSound(this)) sound->leaveWorkEvent();
}

int Item::weightOf(Creature* creature) {
    if (!creature) return 0;
    if (creature->isZibbi()) return int(static_cast<Zibbi*>(creature)->getLoadWeight());
    if (creature->isNavi()) return static_cast<Navi*>(creature)->getSeesawWeight();
    return 0;
}

void Item::platCallback(PlatEvent& event) { countWeight(event.other, weightOf(event.other)); }

void Item::countWeight(Creature* creature, int creatureWeight) {
    // A plain floor that is down counts no more. A seesaw side goes on counting, since its weight
    // is still compared with the partner's.
    if (!isSeesaw() && isDown) return;
    // Only the last creature counted is remembered, so repeated contacts within a frame count once
    // if they come in a row: A, A, B adds A once and B once.
    if (creature != lastCounted) {
        frameWeight += creatureWeight;
        lastCounted = creature;
    }
    if (!isSeesaw() && frameWeight > 0) {
        const int answer = mWorkDelay.hit();
        ZSM::WorkItem* sound = workSound(this);
        if (sound && (answer == WorkDelayRecord::kWorkStart || answer == WorkDelayRecord::kWorkResume))
            sound->joinWorkEvent();
    }
    if (!carryInfo) carryInfo = game_carry_info_appear_floor(*this);
    // The strict comparison keeps a steady load from wobbling the floor again: with weight at 8, a
    // frame that reaches 8 does nothing, and the creature that makes it 9 raises weight to 9 and
    // starts the wobble.
    if (getStateID() == FSM::kWait && frameWeight > weight) {
        weight = lastFrameWeight > frameWeight ? lastFrameWeight : frameWeight;
        if (State* state = getCurrState()) state->onWeightIncrease(this);
    }
}

void Item::rereadTraceForTest() { bagTrace() = BagTrace(); }

void Item::traceFrame() {
    BagTrace& trace = bagTrace();
    if (!trace.on || trace.frameLines >= kTraceFrameLines) return;
    const int state = getStateID();
    const float frame = mAnimator.frame;
    const bool changed = state != tracedState || motionIndex != tracedAnim || isDown != tracedPressed;
    // A frame number below the last one means that the animation started over, which is worth a
    // line even if nothing else changed.
    if (changed || frame < tracedFrame) {
        std::fprintf(stderr, "[BAG] %p state=%d anim=%d timer=%.2f (prev %.2f) speed=%.1f pressed=%d weight=%d/%d\n",
                     static_cast<void*>(this), state, motionIndex, double(frame), double(tracedFrame),
                     double(mAnimSpeed), isDown, weight, weightNeeded);
        ++trace.frameLines;
        tracedState = state;
        tracedAnim = motionIndex;
        tracedPressed = isDown;
    }
    tracedFrame = frame;
}

void Item::onKeyEvent(const SysShape::KeyEvent& event) {
    if (!isSeesaw() && bagTrace().on)
        std::fprintf(stderr, "[BAG] %p key type=%d frame=%d anim=%d state=%d pressed=%d\n", static_cast<void*>(this),
                     event.type, event.frame, motionIndex, getStateID(), isDown);
    FSMItem::onKeyEvent(event);
}

void Item::doAI() {
    if (!isSeesaw()) traceFrame();
    if (!isSeesaw() && mWorkDelay.update() == WorkDelayRecord::kWorkPause) leaveWorkSound();
    // The pop-up goes after two frames in a row without weight, so one frame without contact does
    // not make it flicker.
    if (frameWeight == 0 && lastFrameWeight == 0) dropCarryInfo();
    // Taking the larger of two frames lets a drop show one frame late: after 8 and then 6 the
    // weight is still 8, after another 6 it is 6. This has to come before the shift below, which
    // clears the sum.
    if (getStateID() == FSM::kWait) weight = lastFrameWeight > frameWeight ? lastFrameWeight : frameWeight;
    lastFrameWeight = frameWeight;
    frameWeight = 0;
    // Without this, a creature standing alone on the floor would pass for already counted on the
    // next frame, and its weight would be lost.
    lastCounted = nullptr;
    mFsm->exec(this);
}

// The floor stays down for good; the route runs over it from now on.
void Item::crush() {
    isDown = 1;
    mWorkDelay.finish();
    leaveWorkSound();
    platformOn = false;
    dropCarryInfo();
    removeJointPlatform(platform);
    ZSM::playSystemSe(kCrushedSystemSound);
    // onPositionSet shut this waypoint while the floor was up.
    if (wayPoint) wayPoint->setOpen(true);
    PlayData& data = playData();
    if (!data.isDemoFlag(kCrushedFlag)) data.setDemoFlag(kCrushedFlag);
    playJoinCutscene();
}

void Item::dropCarryInfo() {
    if (!carryInfo) return;
    game_carry_info_disappear(carryInfo);
    carryInfo = nullptr;
}

// The two numbers are never swapped.
void Item::getCarryInfoParam(PelletCarryInfo& param) {
    param.useType = 0;
    param.position = position + Vector3f(0.0f, kPopUpHeight, 0.0f);
    param.riseHeight = kPopUpHeight;
    param.flag = 1;
    param.colorKind = kPopUpColour;
    param.firstCount = uint16_t(weight);
    param.secondCount = uint16_t(weightNeeded);
    param.orderFlag = 0;
}

// The second captain is the cutscene's actor, where he stands and as he
// faces; without him the flag and the timer still end the hint.
void Item::playJoinCutscene() {
    PlayData& data = playData();
    if (data.isDemoFlag(kJoinFlag)) return;
    Navi* second = naviMgr && naviMgr->capacity > 1 ? naviMgr->getAt(1) : nullptr;
    if (moviePlayer && second) {
        moviePlayer->focusCreature = second;
        moviePlayer->play(MoviePlayArg("x06_join", second->getPosition(), second->getFaceDir()));
    }
    data.setDemoFlag(kJoinFlag);
    if (gameSystem && gameSystem->mSection) gameSystem->mSection->disableTimer(kJoinTimerKind);
}

// --- placing and pairing ------------------------------------------------------

void Item::onPositionSet() {
    baseMatrix.makeTR(position, Vector3f(0.0f, faceDir, 0.0f));
    poseItemModel(*this);
    auto* kindMgr = static_cast<Mgr*>(mMgr);
    if (kindMgr && kind >= 0 && kind < kKindCount)
        addJointPlatform(*this, platform, makeID32("down"), kindMgr->platforms[kind], "move", PlatformCopy::kFollow);
    updateWorkPosition();
    wayPoint = nullptr;
    if (isSeesaw() || !Pathfinder::routeMgr) return;
    WPSearchArg arg(position, nullptr, false, 0.0f);
    wayPoint = Pathfinder::routeMgr->getNearestWayPoint(arg);
    if (!wayPoint) return;
    // The nearest waypoint is moved onto the floor and shut unless the floor is down, so it stays
    // closed until crush or loadState opens it. Seesaws returned earlier and leave the waypoints
    // alone.
    wayPoint->position = position;
    wayPoint->setOpen(isDown != 0);
}

// The first side set up finds its partner not yet paired and starts up;
// the second finds role 2 taken and starts down.
void Item::setupDependencies() {
    if (!isSeesaw()) return;
    partner = nullptr;
    auto* kindMgr = static_cast<Mgr*>(mMgr);
    if (kindMgr)
        for (CNode* n = kindMgr->mNodeObjectMgr.root.child; n && !partner; n = n->next) {
            auto* other = static_cast<Item*>(static_cast<TObjectNode<BaseItem>*>(n)->object);
            // The first other floor in the manager's list whose id matches becomes the partner, so
            // an id should belong to one pair alone.
            if (other != this && other->id.match(id.getID(), '*')) partner = other;
        }
    if (!partner)
        QUTException::panic(kItemDownFloorSource, __LINE__, "No Friend Found for seesaw: searching for same id (%s)\n",
                            id.getStr());
    if (partner->role == kSideTwo) {
        role = kSideOne;
        isDown = 1;
    } else {
        role = kSideTwo;
        isDown = 0;
    }
    // Starting the wait state again lets its init choose the motion by the isDown just set.
    mFsm->start(this, FSM::kWait, nullptr);
}

// --- saving --------------------------------------------------------------------

void Item::saveState(Stream& stream) {
    // Seesaws write nothing, and loadState reads nothing for them. The two tests must agree, or
    // what follows in the stream would be read one byte off.
    if (!isSeesaw()) stream.writeByte(isDown);
}

void Item::loadState(Stream& stream) {
    if (isSeesaw()) return;
    setAlive(true);
    if (!streamValueFollows(stream, 1)) {
        std::printf("[DownFloor] saved state cut short: the floor stays as it stands\n");
        return;
    }
    if (stream.readByte() == 0) return;
    // Restores the end of crush without its sound, flags or cutscene. The motion jumps to its last
    // frame and stops, so the floor is down at once, and no key listener is given because there is
    // no move left to finish.
    startMotion(kAnimDown, false);
    if (mAnimator.manager) mAnimator.setLastFrame();
    mAnimSpeed = 0.0f;
    platformOn = false;
    isDown = 1;
    mFsm->transit(this, FSM::kDead, nullptr);
    dropCarryInfo();
    removeJointPlatform(platform);
    if (wayPoint) wayPoint->setOpen(true);
}

// --- manager -------------------------------------------------------------------

void Mgr::generatorWrite(Stream& stream, GenItemParm* parm) {
    require(parm != nullptr, __LINE__);
    auto* p = static_cast<GenDownFloorParm*>(parm);
    stream.textWriteTab(stream.tabDepth);
    // Weight, kind, seesaw and id go out in the order generatorRead takes them, and its byte
    // checks rest on their sizes: 2, 2, then 1 + 4 = 5.
    stream.writeShort(p->weightNeeded);
    stream.textPrintf("\t#沈み人数\r\n");
    stream.textWriteTab(stream.tabDepth);
    stream.writeShort(p->kind);
    stream.textPrintf("\t#type\r\n");
    stream.textWriteTab(stream.tabDepth);
    stream.writeByte(p->seesaw);
    stream.textPrintf("\t# 1:seesaw\r\n");
    stream.textWriteTab(stream.tabDepth);
    p->id.write(stream);
    stream.textPrintf("\t# id\r\n");
}

void Mgr::generatorRead(Stream& stream, GenItemParm* parm, uint32_t version) {
    require(parm != nullptr, __LINE__);
    auto* p = static_cast<GenDownFloorParm*>(parm);
    // Both are reset first, so an old or short entry gives a plain floor of kind 0; a missing
    // weight keeps the value it had.
    p->kind = 0;
    p->seesaw = 0;
    if (!streamValueFollows(stream, 2)) {
        std::printf("[DownFloor] generator entry without its weight: kept %d\n", p->weightNeeded);
        return;
    }
    p->weightNeeded = stream.readShort();
    // Version 0000 carries the weight alone, 0001 adds the kind, and later ones add the seesaw
    // byte and the id.
    if (version <= makeID32("0000") || !streamValueFollows(stream, 2)) return;
    const int16_t kind = stream.readShort();
    // The kind indexes tables and platforms, so a value out of range is dropped. Its two bytes
    // have been read by then, and the next fields still line up.
    if (kind < 0 || kind >= kKindCount)
        std::printf("[DownFloor] generator entry of unknown kind %d: kind 0\n", kind);
    else
        p->kind = kind;
    if (version == makeID32("0001") || !streamValueFollows(stream, 5)) return;
    p->seesaw = stream.readByte();
    p->id.read(stream);
}

Mgr::Mgr() {
    mName = "DownFloor";
    mObjectPathName = "user/Tervane/objects/downfloor";
    if (!openKindArchive(*this, "arc.szs")) return;
    allocModelData(kKindCount);
    for (int k = 0; k < kKindCount; ++k)
        loadKindModel(*this, kKindFiles[k].model, k, kKindFiles[k].loadFlags, SharedLists::kMade);
    QKRArchive* texts = openTextArchive("texts.szs");
    loadAnimMgr(texts, "animmgr.txt");
    for (int k = 0; k < kKindCount; ++k) {
        platforms[k] = createPlatform(texts, kKindFiles[k].platform);
        setWorkItemMapCode(*platforms[k]);
    }
    // The text archive supplies the animations and the platforms, so it is closed after the last
    // platform is made.
    closeTextArchive();
}

BaseItem* Mgr::birthFromGenerator(Vector3f& position, Vector3f& rotation, GenItemParm* parm) {
    require(parm != nullptr, __LINE__);
    auto* p = static_cast<GenDownFloorParm*>(parm);
    auto* floor = static_cast<Item*>(birth());
    // Kind and role go in before init and setPosition: init picks the model by kind, and placing
    // picks the platform by kind and looks for a waypoint unless the role makes it a seesaw. Both
    // sides of a seesaw start as kSideOne until they are paired.
    floor->weightNeeded = p->weightNeeded;
    floor->kind = p->kind;
    floor->role = p->seesaw ? Item::kSideOne : Item::kPlain;
    floor->id = p->id;
    floor->init(nullptr);
    floor->faceDir = generatorFaceDir(rotation);
    floor->setPosition(position, false);
    return floor;
}

} // namespace ItemDownFloor
} // namespace Game
