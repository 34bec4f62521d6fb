/*
 * Grows plants that pass through their stages, bear berries, wither and revive. NormalState counts
 * growTimer up and moves to GrowUpState, which raises the stage and returns; a wither request
 * leads to KareruState, which can bring the plant back as small. Each state asks
 * Plant::changeMotion for its animation and waits for the key event. Once a frame doAnimation
 * poses the model and bends a large plant's stem under its clingers and berries. The berries are
 * pellets captured on the top stem joint, each held in one FruitSlot until it is eaten, dropped or
 * killed.
 */
#include "Game/Items/ItemPlant.h"

#include <cmath>
#include <cstdio>

#include "CollInfo.h"
#include "Game/Interaction.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/TextFileLoad.h"
#include "Game/GameSystem.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Graphics.h"
#include "QSystem/QUtility/QUTRomFont.h"
#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DAnmLoader.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRFileLoader.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "SysShape/BlendFunc.h"
#include "SysShape/Model.h"
#include "System.h"
#include "ZSM/ObjMgr.h"
#include "ZSM/Tsuyukusa.h"
#include "efx/TObject.h"
#include "efx/TPellet.h"
#include "efx/TSimple.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "sysMath.h"

namespace Game::ItemPlant {

// plantParms reads the tuning values through this pointer, and falls back to built-in defaults
// while it is null.
Mgr* mgr = nullptr;

namespace {

constexpr const char* kItemPlantSource = "plugProjectTervaneU/itemPlant";
constexpr const char* kParmsFile = "user/Yovan/item/plantParms.txt";

// Animations of "plantAnimMgr.txt".
enum Anim : int { kAnimIdle = 0, kAnimGrow = 3, kAnimWithered = 5, kAnimHit = 6, kAnimRevive = 12 };
// What changeMotion is asked for; it turns these into the animation numbers above, often by adding
// the stage.
enum Motion : int { kMotionIdle, kMotionGrow, kMotionWither, kMotionRevive, kMotionDamaged };
constexpr uint32_t kSoundWither = 0x3841;
constexpr uint32_t kSoundGrow = 0x383f;
constexpr uint32_t kSoundEaten = 0x3842;
// Growth starts with this much on the timer.
constexpr float kHeadStart = 10.0f;
// A berry is purple for a mixed plant when a draw passes this.
constexpr float kPurpleDraw = 0.9f;
constexpr float kSwayLean = 0.6108653f; // 35 degrees
constexpr float kWorkRadius = 400.0f;
// getNearestFruit starts from this distance, so a berry this far away or farther is not found.
constexpr float kNoFruitDistance = 128000.0f;
constexpr int kItemSoundKind = 2;
// The withering blend's length in frames, and its pace in frames a second.
constexpr float kBlendFrames = 30.0f;
// One curve serves all plants: changeMotion starts the blend with it and doAnimation steps the
// blend along it.
SysShape::BlendQuadraticFunc sBlendCurve;

// The file of that name in the first mounted volume that has one, in mount
// order, with its length from that volume (the reader needs it to stay in
// bounds); null when none has it.
void* findMounted(const char* name, int32_t* length) {
    // The length is written only when a file is found, so the caller presets it and can tell the
    // difference.
    void* file = QKRFileLoader::getGlobalResource(name, nullptr);
    if (file) *length = QKRFileLoader::getGlobalResSize(file);
    return file;
}

// The game system's flags the plant's sound waits for: the section's objects
// set up, the day's music started.
constexpr int kSoundReadyFlags = 0x3;

// From the foot to the top. mStem, the shares in updateStem and the tube chain all use this order,
// and the last joint carries the berries.
const char* const kStemJointNames[Plant::kStemJoints] = {"kuki_jnt1", "kuki_jnt2", "kuki_jnt3", "kuki_jnt4"};
// In the top joint's frame, its X axis along the stem.
const Vector3f kSlotOffsets[Plant::kFruitSlots] = {{33.965f, 0.0f, 0.0f},
                                                   {25.463f, 8.0f, -8.0f},
                                                   {25.463f, 8.0f, 8.0f},
                                                   {25.463f, -8.0f, -8.0f},
                                                   {25.463f, -8.0f, 8.0f}};

float frameTime() { return sys ? sys->deltaTime : 1.0f / 60.0f; }

// The arc cosine of the stem measure: outside (-1, 1) it is the end value,
// not a stop.
float stemAcos(float x) {
    if (x >= 1.0f) return 0.0f;
    if (x <= -1.0f) return kPi;
    return checkedAcos(x);
}

bool isAnimEvent(const SysShape::KeyEvent& event) {
    return event.type == SysShape::KeyEvent::kAnimEnd || event.type == SysShape::KeyEvent::kBlendEnd;
}

Plant* plant(CFSMItem* item) { return static_cast<Plant*>(item); }

class NormalState final : public State {
public:
    NormalState() : State(Item::kNormal) {}
    void init(CFSMItem* item, StateArg*) override { plant(item)->changeMotion(kMotionIdle); }
    void exec(CFSMItem* item) override;
    // The damage is applied before the transition, so a berry can already fall as the hit motion
    // starts.
    void onDamage(CFSMItem* item, float damage) override {
        plant(item)->applyDamage(damage);
        transit(item, Item::kDamaged, nullptr);
    }
    void onFarmKarero(Item* item) override { transit(item, Item::kKareru, nullptr); }
};

// The timer runs in seconds against a limit plus the random extraTime. A new plant starts with 10
// on the timer, so with a limit of 10 and an extraTime of 1.5 it grows after 1.5 seconds; the next
// stage starts from 0 and waits the full 11.5.
void NormalState::exec(CFSMItem* item) {
    Plant* p = plant(item);
    const PlantParms::Parms& parms = plantParms();
    p->growTimer += frameTime();
    switch (p->stage) {
    case Item::kSmall:
        if (p->growTimer > parms.growSmall.value + p->extraTime) transit(item, Item::kGrowUp, nullptr);
        break;
    case Item::kMedium:
        if (p->growTimer > parms.growMedium.value + p->extraTime) transit(item, Item::kGrowUp, nullptr);
        break;
    case Item::kLarge:
        if (p->growTimer > parms.bearTime.value + p->extraTime) {
            // Only empty slots are filled, so a plant that lost two berries gets two back. The
            // timer then starts over and this repeats for as long as the plant stays large.
            p->bearFruits();
            p->growTimer = 0.0f;
        }
        break;
    default: p->growTimer = 0.0f; break;
    }
}

// A hit or a growth that a wither request waits on until its motion ends.
class WaitingState : public State {
public:
    explicit WaitingState(int id) : State(id) {}
    // The damage counts, but the running motion is not restarted.
    void onDamage(CFSMItem* item, float damage) override { plant(item)->applyDamage(damage); }
    void onFarmKarero(Item*) override { witherRequest = true; }
    // A wither request that came in during the motion is honoured here, and otherwise the plant
    // goes back to normal.
    void leave(CFSMItem* item) { transit(item, witherRequest ? Item::kKareru : Item::kNormal, nullptr); }
    bool witherRequest = false;
};

class DamagedState final : public WaitingState {
public:
    DamagedState() : WaitingState(Item::kDamaged) {}
    void init(CFSMItem* item, StateArg*) override {
        plant(item)->changeMotion(kMotionDamaged);
        // The state object is used again on each visit, so a request left from the last one has to
        // be cleared.
        witherRequest = false;
    }
    void onKeyEvent(CFSMItem* item, const SysShape::KeyEvent&) override { leave(item); }
};

class GrowUpState final : public WaitingState {
public:
    GrowUpState() : WaitingState(Item::kGrowUp) {}
    void init(CFSMItem* item, StateArg*) override {
        Plant* p = plant(item);
        // Comes before the stage is raised, because the growth animation is picked by the stage
        // the plant is growing from.
        p->changeMotion(kMotionGrow);
        p->growTimer = 0.0f;
        witherRequest = false;
        p->playSound(kSoundGrow, 0);
    }
    void onKeyEvent(CFSMItem* item, const SysShape::KeyEvent&) override;
};

void GrowUpState::onKeyEvent(CFSMItem* item, const SysShape::KeyEvent&) {
    Plant* p = plant(item);
    // The new stage counts only from the end of the motion; until then the plant is still treated
    // as the smaller one.
    p->stage += 1;
    if (p->stage > Item::kLarge) QUTException::panic(kItemPlantSource, 381, "Z2Assert");
    if (p->stage == Item::kLarge) {
        if (p->model) {
            // The stem has to be posed at the new stage before bearFruits captures berries on its
            // top joint, or they would hang from the joints of the old pose.
            p->makeTrMatrix();
            p->calcModel();
            p->updateStem(frameTime(), 0.0f);
        }
        // With a wither waiting, leave goes straight to KareruState, which would kill new berries
        // at once.
        if (!witherRequest) p->bearFruits();
    }
    leave(item);
}

// Runs through three steps: withering until its motion ends, withered until a grow request comes,
// then reviving until that motion ends and the plant is small again. Berries go at the start.
class KareruState final : public State {
public:
    enum Sub { kWithering, kWithered, kReviving };
    KareruState() : State(Item::kKareru) {}
    void init(CFSMItem* item, StateArg*) override {
        Plant* p = plant(item);
        p->changeMotion(kMotionWither);
        p->damageSum = 0.0f;
        // Set after changeMotion, which still needs the old stage to choose the animation that the
        // withered pose is blended over.
        p->stage = Item::kWithered;
        p->killAllFruits();
        growRequest = false;
        sub = kWithering;
    }
    void exec(CFSMItem* item) override {
        // A grow request made while still withering is kept and takes effect on the first exec
        // after the plant is withered.
        if (sub != kWithered || !growRequest) return;
        plant(item)->changeMotion(kMotionRevive);
        growRequest = false;
        sub = kReviving;
    }
    void onKeyEvent(CFSMItem* item, const SysShape::KeyEvent& event) override {
        // Other key events inside the motion do not count. Both the animation and the blend report
        // their end, and the first of the two finishes the withering.
        if (!isAnimEvent(event)) return;
        if (sub == kWithering) {
            // Not alive, yet not killed either: the item stays with its manager, and the revive
            // motion sets it alive again.
            item->setAlive(false);
            sub = kWithered;
        } else if (sub == kReviving) {
            plant(item)->stage = Item::kSmall;
            transit(item, Item::kNormal, nullptr);
        }
    }
    void onFarmHaero(Item*) override {
        // A request during the revival is ignored, as the plant is already coming back.
        if (sub != kReviving) growRequest = true;
    }
    int sub = kWithering;
    bool growRequest = false;
};

} // namespace

PlantParms::Parms::Parms()
    : Parameters("Plant::Parms"),
      growSmall(this, makeID32("p000"), "成長時間(小→中)", 10.0f, 0.0f, 2000.0f),
      growMedium(this, makeID32("p001"), "成長時間(中→大)", 10.0f, 0.0f, 2000.0f),
      dropDamage(this, makeID32("p002"), "ドロップするダメージ", 300.0f, 0.0f, 2500.0f),
      bearTime(this, makeID32("p003"), "実をつけるまでの時間", 10.0f, 0.0f, 2000.0f),
      regrowTime(this, makeID32("p004"), "実再生時間", 20.0f, 0.0f, 2000.0f),
      rotTime(this, makeID32("p005"), "腐るまでの時間", 40.0f, 0.0f, 10000.0f) {}

const PlantParms::Parms& plantParms() {
    // Built once, on the first call, so that plants can be run without a manager.
    static const PlantParms defaults;
    return mgr ? mgr->mParms.parms : defaults.parms;
}

// --- machine ---------------------------------------------------------------------

void FSM::init(CFSMItem*) {
    // The count matches the four states below, each stored at the index of its own id.
    create(4);
    mStates[Item::kNormal] = new NormalState;
    mStates[Item::kDamaged] = new DamagedState;
    mStates[Item::kGrowUp] = new GrowUpState;
    mStates[Item::kKareru] = new KareruState;
    for (State* s : mStates) registerState(s);
}

FSM::~FSM() {
    for (State* s : mStates) delete s;
}

// --- the item's defaults ---------------------------------------------------------

void Item::startColourFade(int mode) {
    colourFade = int16_t(mode);
    colourFrame = mode == kFadeUp ? 1.0f : 0.0f;
}

void Item::updateColourFade(float speed) {
    const float step = speed * frameTime();
    if (colourFade == kFadeUp) {
        colourFrame += step;
        if (colourFrame >= 1.0f) colourFrame = 1.0f, colourFade = kFadeDone;
    } else if (colourFade == kFadeDown) {
        colourFrame -= step;
        if (colourFrame <= 0.0f) colourFrame = 0.0f, colourFade = kFadeDone;
    }
}

// Only what clings to a sphere part weighs on the stem; a Zibbi climbing a
// tube does not.
void Item::onStickStart(Creature* creature) {
    if (creature && creature->stickPart && creature->stickPart->isSphere()) ++stuckCount;
}

void Item::onStickEnd(Creature* creature) {
    // The same sphere test as in onStickStart keeps the two in step, and the count does not drop
    // below zero.
    if (creature && creature->stickPart && creature->stickPart->isSphere() && stuckCount > 0) --stuckCount;
}

bool Item::interactAttack(InteractAttack& attack) {
    // The attack is accepted even with no state to handle it. What the damage does is up to the
    // state.
    if (State* s = currentState()) s->onDamage(this, attack.mDamage);
    return true;
}

bool Item::interactFarmKarero(InteractFarmKarero&) {
    if (State* s = currentState()) s->onFarmKarero(this);
    return true;
}

bool Item::interactFarmHaero(InteractFarmHaero&) {
    if (State* s = currentState()) s->onFarmHaero(this);
    return true;
}

void Item::makeTrMatrix() { baseMatrix.makeTR(position, Vector3f(0.0f, facing, 0.0f)); }

void Item::onPositionSet() { game_farm_add_plant(this); }

// TNodeItemMgr::entry calls this after setting mMgr and before init, because onInit starts the
// machine made here.
void Item::postConstruct() {
    mFsm = createFSM();
    mFsm->init(this);
    mSoundCreature = new ZSM::Tsuyukusa(this, kItemSoundKind, getSoundPosition());
}

// --- plant ------------------------------------------------------------------------

Plant::Plant() {
    mBoundingSphere.radius = kWorkRadius;
    collTree = &mOwnCollTree;
    // Berries hang from the plant's own matrix until onInit finds the top stem joint.
    fruitParent = &baseMatrix;
}

Plant::~Plant() { releaseCollision(); }

// Puts a plant into its newborn state. The model comes first, as the collision, the animators and
// the stem all need it, and the machine is started last because its first state plays a motion at
// once.
void Plant::onInit(CreatureInitArg*) {
    setAlive(true);
    stuckCount = 0;
    damageSum = 0.0f;
    stage = kSmall;
    extraTime = 0.0f;
    facing = 0.0f;
    growTimer = kHeadStart;
    if (!model && mMgr && mMgr->mModelDataCount > 0 && mMgr->mModelData[0])
        model = new SysShape::Model(mMgr->mModelData[0], 0, 2);
    makeCollision();
    startAnimators();
    mAnimSpeed = kAnimSpeed;
    blendSpeed = 0.0f;
    if (model && model->q3dModel) {
        // The joints hold no usable matrices until the model is calculated once. An identity base
        // makes the first stem measure one of the bare model, without position or facing.
        pc_mtx_identity(model->q3dModel->baseMatrix);
        model->q3dModel->calc();
    }
    for (FruitSlot& slot : slots) {
        slot.pellet = nullptr;
        slot.local.makeT(Vector3f(0.0f, 0.0f, 0.0f));
    }
    bindStem();
    if (mStem.joints[kStemJoints - 1]) fruitParent = mStem.joints[kStemJoints - 1];
    measureStem();
    bindColourAnim();
    startColourFade(kFadeDown);
    mFsm->start(this, cItemStateID(kNormal), nullptr);
}

// The records sit on the kind's shared model data: the first plant gives
// every material one, and each birth hooks the kind's colour animation to
// the materials it names again (another user of the data may have replaced
// the slot).
void Plant::bindColourAnim() {
    // A manager of another type leaves the plant without a colour animation, and setColourFrame
    // then only stores the frame.
    auto* kind = dynamic_cast<Mgr*>(mMgr);
    colourAnim = kind ? kind->mColourAnim : nullptr;
    Q3DModelData* data = model && model->q3dModel ? model->q3dModel->modelData : nullptr;
    if (!colourAnim || !data) return;
    Q3DMaterialTable& table = data->materialTable;
    bool lacking = false;
    for (uint16_t i = 0; i < table.count; i++)
        lacking = lacking || (table.materials[i] && !table.materials[i]->materialAnm);
    // Done only when some material still lacks its record, so later plants leave the existing ones
    // in place.
    if (lacking) SysShape::Model::enableMaterialAnim(data, 0);
    table.attachColorAnimation(colourAnim);
}

void Plant::setColourFrame(float frame) {
    colourFrame = frame;
    if (colourAnim) colourAnim->setFrame(frame);
}

// The root sphere, the stem's tube chain under it and the sphere the croppers
// circle, all on the model's joints. The parts come from the heap, not from a
// part pool: every birth gives the last birth's back first.
void Plant::makeCollision() {
    // Comes before the model test, so a plant without a model ends up with no old parts.
    releaseCollision();
    if (!model || !collTree) return;
    collTree->createSingleSphere(model, 0, Sys::Sphere{Vector3f(0.0f, 0.0f, 0.0f), 150.0f}, nullptr);
    CollPart* root = collTree->root;
    if (!root) return;
    CollPart* parent = root;
    CollPart* first = nullptr;
    for (const char* name : kStemJointNames) {
        auto* part = new CollPart;
        part->jointIndex = model->getJointIndex(name);
        part->baseRadius = part->radius = 12.0f;
        part->model = model;
        // Each joint's part becomes the child of the one before, giving root, kuki_jnt1,
        // kuki_jnt2, kuki_jnt3, kuki_jnt4 in one line. The sphere for the croppers is added to the
        // root itself, beside this chain.
        parent->add(part);
        if (!first) first = part;
        parent = part;
    }
    // Turns the chain into tubes. Clingers on a tube fail the sphere test in onStickStart and add
    // no load to the stem.
    first->makeTubeTree();
    if (!first->isTube()) QUTException::panic(kItemPlantSource, 982, "Z2Assert");
    auto* tops = new CollPart;
    tops->jointIndex = model->getJointIndex(kStemJointNames[kStemJoints - 1]);
    tops->baseRadius = tops->radius = 8.0f;
    tops->offset = Vector3f(24.0f, 0.0f, 0.0f);
    tops->tag.setID(kTopsTag);
    tops->model = model;
    root->add(tops);
}

namespace {

// A part, its children and its later siblings; the stem chain is only a few
// parts deep.
void deleteParts(CollPart* part) {
    while (part) {
        // Read before the delete, since the link to the next sibling lives in the part itself.
        CollPart* next = part->getNext();
        deleteParts(part->getChild());
        delete part;
        part = next;
    }
}

} // namespace

void Plant::releaseCollision() {
    deleteParts(mOwnCollTree.root);
    // With the root nulled, another release finds nothing to delete, so both makeCollision and the
    // destructor may call this.
    mOwnCollTree.root = nullptr;
}

void Plant::bindStem() {
    // Keeps pointers into the model's own joint matrices, so writing through them in updateStem
    // moves the model. A missing joint is stored as null and ends the stem work there.
    for (int i = 0; i < kStemJoints; ++i) {
        SysShape::Joint* joint = model ? model->getJoint(kStemJointNames[i]) : nullptr;
        mStem.joints[i] = joint ? reinterpret_cast<Matrix34f*>(joint->getWorldMatrix()) : nullptr;
    }
}

// Takes each segment's length and its angle from the vertical out of the current joint matrices.
// From (0, 0, 0) to (3, 4, 0) the length is 5 and the tilt is the arc cosine of 4 / 5, about 0.64.
// Entry 0 is the foot and has no segment.
void Plant::measureStem() {
    if (!mStem.joints[0]) return;
    mStem.root = mStem.joints[0]->getTranslation();
    for (int i = 1; i < kStemJoints; ++i) {
        if (!mStem.joints[i] || !mStem.joints[i - 1]) return;
        const Vector3f a = mStem.joints[i - 1]->getTranslation();
        const Vector3f b = mStem.joints[i]->getTranslation();
        Vector3f segment = b - a;
        const float length = segment.length();
        mStem.length[i] = length;
        mStem.tilt[i] = length > 0.0f ? stemAcos(segment.y / length) : 0.0f;
        const Vector3f axisX(mStem.joints[i]->m[0][0], mStem.joints[i]->m[1][0], mStem.joints[i]->m[2][0]);
        const float u = axisX.length();
        // The lean of the joint's own X axis, which runs along the stem: 0 when it points straight
        // up. A zero axis gives 0 and avoids a division by zero.
        mStem.twist[i] = u > 0.0f ? stemAcos(axisX.y / u) : 0.0f;
    }
}

void Plant::updateStem(float step, float target) {
    // A damped spring pulling theta to target. From rest with a target of 0.2 and a step of 1/60,
    // omega becomes 80 * 0.2 / 60, about 0.267, and theta then moves by about 0.0044. It settles
    // where theta equals target.
    mStem.omega += (-80.0f * mStem.theta - 1.6f * mStem.omega + 80.0f * target) * step;
    mStem.theta += mStem.omega * step;
    if (mStem.theta < kSwayMin) mStem.theta = kSwayMin;
    if (mStem.theta > kSwayMax) mStem.theta = kSwayMax;
    if (!mStem.joints[0]) return;
    // Measures the animated pose, so the model has to be calculated first. On joints that still
    // held the last bend, the sway would be added again with each call.
    measureStem();
    Matrix34f facingRot;
    facingRot.makeTR(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, facing, 0.0f));
    // How much of the bend each joint takes: with theta at 0.4 the joints above the foot lean by
    // 0.04, 0.2 and 0.4, so the stem curves toward its top.
    static const float kShare[kStemJoints] = {0.0f, 0.1f, 0.5f, 1.0f};
    Vector3f p = mStem.root;
    for (int i = 1; i < kStemJoints; ++i) {
        Matrix34f* w = mStem.joints[i];
        if (!w) return;
        const float e = kShare[i] * mStem.theta;
        Matrix34f m;
        m.makeTR(p, Vector3f(mStem.tilt[i] + e, facing, 0.0f));
        // The end of this segment is the start of the next, which keeps the measured lengths
        // however far the stem bends.
        p = m.mtxMult(Vector3f(0.0f, mStem.length[i], 0.0f));
        w->setTranslation(p);
        const float s = tableSin(mStem.twist[i] + e);
        const float c = tableCos(mStem.twist[i] + e);
        // The joint's scale, put back into the new axes so that the bend does not change the
        // model's size.
        const float u = Vector3f(w->m[0][0], w->m[1][0], w->m[2][0]).length();
        // The three axes are built in the plane of the lean with X along the stem, then turned by
        // the plant's facing. Rotating by s and c keeps them at right angles.
        const Vector3f x = facingRot.mtxMultDir(Vector3f(0.0f, u * c, u * s));
        const Vector3f y = facingRot.mtxMultDir(Vector3f(0.0f, -u * s, u * c));
        const Vector3f z = facingRot.mtxMultDir(Vector3f(u, 0.0f, 0.0f));
        for (int r = 0; r < 3; ++r) {
            // Only the first three columns are written; the fourth holds the translation set
            // above.
            w->m[r][0] = r == 0 ? x.x : r == 1 ? x.y : x.z;
            w->m[r][1] = r == 0 ? y.x : r == 1 ? y.y : y.z;
            w->m[r][2] = r == 0 ? z.x : r == 1 ? z.y : z.z;
        }
    }
}

float Plant::swayTarget() {
    // Ten clingers or twenty berries make a full load. Three clingers and five berries give 0.3 +
    // 0.25 = 0.55, a lean of about 0.34 radians; anything above 1 stays at the full 35 degrees.
    const float load = float(stuckCount) / 10.0f + float(getFruitCount()) / 20.0f;
    return (load < 1.0f ? load : 1.0f) * kSwayLean;
}

void Plant::onKill(CreatureKillArg*) {
    if (auto* plants = static_cast<Mgr*>(mMgr)) plants->onKillItem(this);
}

// Both animators take the kind's animations; the second holds the withered
// pose, not blended in yet.
void Plant::startAnimators() {
    if (!mMgr || !mMgr->mAnimMgr || !model) return;
    mBlend.setAnimMgr(mMgr->mAnimMgr);
    mBlend.second.startAnim(kAnimWithered, nullptr);
    mBlend.endBlend();
}

void Plant::calcModel() {
    // Calculating the model rewrites the joints from the animation, which also wipes the last
    // sway.
    if (!model || !model->q3dModel) return;
    pc_mtx_copy(baseMatrix.m, model->q3dModel->baseMatrix);
    model->q3dModel->calc();
}

void Plant::debugLines(char (&load)[kDebugLine], char (&sway)[kDebugLine]) {
    const int fruits = getFruitCount();
    // The load here is not capped as in swayTarget. Two clingers and four berries print as "m 0.4
    // (4/2)", berries first.
    std::snprintf(load, sizeof load, "m %.1f (%d/%d)", float(stuckCount) / 10.0f + float(fruits) / 20.0f, fruits,
                  stuckCount);
    std::snprintf(sway, sizeof sway, "%.1f %.1f", mStem.theta, mStem.omega);
}

void Plant::drawDirect(Graphics& gfx) {
    char load[kDebugLine];
    char sway[kDebugLine];
    debugLines(load, sway);
    WorldTextInfo info;
    info.font = sys ? sys->romFont : nullptr;
    gfx.printWorldText(info, position + Vector3f(0.0f, 110.0f, 0.0f), "%s", load);
    gfx.printWorldText(info, position + Vector3f(0.0f, 140.0f, 0.0f), "%s", sway);
}

void Plant::doAI() {
    CFSMItem::doAI();
    // Both flags have to be set; one of them alone leaves the sound object untouched.
    if (!mSoundCreature || !gameSystem || (gameSystem->mFlags & kSoundReadyFlags) != kSoundReadyFlags) return;
    static_cast<ZSM::Tsuyukusa*>(mSoundCreature)->setActive(stage != kWithered);
}

// The order of a frame: berries, blend, matrix, model, sway, skin, state, collision. The pose has
// to be final before the collision parts are updated, so that they follow the swayed stem.
void Plant::doAnimation() {
    for (FruitSlot& slot : slots)
        if (slot.pellet) slot.pellet->updateCapture(slot.local);
    if (mBlend.first.manager) {
        const float dt = frameTime();
        // All three paces are per second and scaled by the frame's time: at 1/60 the blend of 30
        // frames moves on by half a frame.
        mBlend.animate(&sBlendCurve, kBlendFrames * dt, mAnimSpeed * dt, blendSpeed * dt);
        // Has to be in place before calcModel, so that the joints are calculated from this plant's
        // blend.
        if (model && model->jointCount > 0 && model->joints[0].q3dJoint)
            model->joints[0].q3dJoint->mtxCalc = mBlend.getCalc();
    }
    makeTrMatrix();
    calcModel();
    // The sway rewrites the stem's joints after the model's calculation, so
    // the skin follows only once the envelopes are made from them again.
    if (model && model->isVisible()) {
        // Smaller stages keep the animated stem as it is. The joints are bound again right before
        // they are written.
        if (stage == kLarge) {
            bindStem();
            updateStem(frameTime(), swayTarget());
        }
        if (model->q3dModel) model->q3dModel->calcEnvelopeMatrices();
    }
    doUpdateState();
    updateCollTree();
}

// The first stage's growth or the second's, on the plant's matrix.
void Plant::playGrowth(bool firstStage) {
    if (firstStage) {
        efx::TTsuyuGrow1 grow;
        grow.mMtx = &baseMatrix;
        grow.create(nullptr);
    } else {
        efx::TTsuyuGrow2 grow;
        grow.mMtx = &baseMatrix;
        grow.create(nullptr);
    }
}

void Plant::changeMotion(int kind) {
    // Ends the withered blend, which would otherwise stay mixed into the next motion.
    mBlend.endBlend();
    // Up to 3 seconds drawn anew with each motion, so that plants started together do not all grow
    // in the same frame.
    extraTime = 3.0f * pc_rand_fraction();
    auto start = [this](int anim, bool listen) {
        if (mBlend.first.manager) mBlend.first.startAnim(anim, listen ? this : nullptr);
    };
    switch (kind) {
    // The animations for the stages lie side by side, so the stage is the offset: a growth from
    // stage 1 plays 3 + 1 = 4. Idle does not listen, since NormalState waits on its timer and on
    // no key event.
    case kMotionIdle: start(kAnimIdle + stage, false); break;
    case kMotionGrow:
        // There is no growth out of the large or the withered stage; reaching this with one of
        // them stops the game.
        if (stage != kSmall && stage != kMedium) QUTException::panic(kItemPlantSource, 1084, "Z2Assert");
        start(kAnimGrow + stage, true);
        playGrowth(stage == kSmall);
        break;
    case kMotionWither:
        start(stage, true);
        // The withered pose comes in over the motion.
        if (mBlend.second.manager) {
            mBlend.second.startAnim(kAnimWithered, nullptr);
            mBlend.startBlend(&sBlendCurve, kBlendFrames, this);
        }
        blendSpeed = kBlendFrames;
        startColourFade(kFadeUp);
        // The sound waits for the game system's first flag, so a plant that withers before it is
        // set does so in silence.
        if (gameSystem && (gameSystem->mFlags & 1)) playSound(kSoundWither, 0);
        break;
    case kMotionRevive:
        // Takes back the setAlive(false) made when the withering ended.
        setAlive(true);
        start(kAnimRevive, true);
        startColourFade(kFadeDown);
        {
            efx::ArgRotY facingAt(position, facing);
            efx::TTsuyuGrow0().create(&facingAt);
        }
        break;
    case kMotionDamaged: start(kAnimHit + stage, true); break;
    default: break;
    }
}

void Plant::applyDamage(float damage) {
    damageSum += damage;
    // The sum has to pass the limit, not just reach it. At a limit of 300, hits of 100 drop a
    // berry on the fourth. The sum then restarts from 0, so one hit of 1000 also drops a single
    // berry.
    if (damageSum > plantParms().dropDamage.value) {
        damageSum = 0.0f;
        dropFruits(1);
    }
    // Each hit shakes off the living creatures clinging to the plant, whether or not a berry
    // falls.
    Stickers stickers(this);
    for (int i = 0; i < stickers.count(); ++i) {
        Creature* clinger = stickers.get(indexCookie(i));
        if (!clinger || !clinger->isAlive()) continue;
        InteractDrop drop(this);
        clinger->stimulate(drop);
    }
}

int Plant::getFruitCount() {
    int count = 0;
    for (const FruitSlot& slot : slots) count += slot.pellet ? 1 : 0;
    return count;
}

int Plant::slotOf(const Pellet* pellet) const {
    for (int i = 0; i < kFruitSlots; ++i)
        if (pellet && slots[i].pellet == pellet) return i;
    return -1;
}

Pellet* Plant::getNearestFruit(const Vector3f& point) {
    Pellet* best = nullptr;
    float bestDistance = kNoFruitDistance;
    for (FruitSlot& slot : slots) {
        if (!slot.pellet) continue;
        const float d = distance3D(slot.pellet->getPosition(), point);
        if (d < bestDistance) bestDistance = d, best = slot.pellet;
    }
    return best;
}

void Plant::bearFruits() {
    for (int i = 0; i < kFruitSlots; ++i) {
        FruitSlot& slot = slots[i];
        // A slot in use keeps its berry, which makes the call usable for the first crop and for
        // refills alike.
        if (slot.pellet) continue;
        PelletInitArg arg;
        arg.flag = 1;
        arg.name = "fruit";
        arg.configIndex = 0;
        arg.stateSelector = 1;
        arg.kind = 2;
        int colour = fruitType == kPurpleOnly ? 1 : 0;
        // On a mixed plant a draw of 0.95 gives a purple berry and one of 0.5 a red one.
        if (fruitType == kMixed) colour = pc_rand_fraction() > kPurpleDraw ? 1 : 0;
        arg.colour = colour;
        Pellet* berry = pelletMgr ? pelletMgr->birth(&arg) : nullptr;
        // When no pellet can be had, the remaining slots stay empty until the next bearing.
        if (!berry) return;
        slot.local.makeT(kSlotOffsets[i]);
        slot.pellet = berry;
        berry->startCapture(fruitParent);
    }
}

void Plant::killAllFruits() {
    for (FruitSlot& slot : slots) {
        if (!slot.pellet) continue;
        // Killed in place, with no landing in the world, and the slot is cleared so that no
        // pointer to a dead berry remains.
        slot.pellet->kill(nullptr);
        slot.pellet = nullptr;
    }
}

// The berry nearest the world origin comes down first.
void Plant::dropFruits(int count) {
    for (int n = 0; n < count; ++n) {
        FruitSlot* nearest = nullptr;
        float best = 0.0f;
        for (FruitSlot& slot : slots) {
            if (!slot.pellet) continue;
            const float d = slot.pellet->getPosition().length();
            if (!nearest || d < best) nearest = &slot, best = d;
        }
        // Asking for more berries than the plant has simply drops all of them.
        if (!nearest) return;
        // The capture ends but the pellet lives on, now on its own in the world, and the slot is
        // free for a new one.
        nearest->pellet->endCapture();
        nearest->pellet = nullptr;
    }
}

bool Plant::interactEat(InteractEat& eat) {
    Creature* eater = eat.mCreature;
    // Without an eater the distance is taken from the plant's own position.
    Pellet* berry = getNearestFruit(eater ? eater->getPosition() : position);
    const int slot = slotOf(berry);
    // Also covers a plant with no berries, since slotOf answers -1 for null; the eater is then
    // told that nothing was eaten.
    if (slot < 0) return false;
    efx::Arg at(berry->getPosition());
    if (berry->getKind() == 2) {
        if (berry->mColour != 0) {
            efx::TFruitsDownP().create(&at);
            // The eater reads the outcome here: 0 for a red berry, 1 for a purple one, 2 for a
            // pellet of another kind.
            eat.mResult = 1;
        } else {
            efx::TFruitsDownR().create(&at);
            eat.mResult = 0;
        }
        if (berry->mSoundObj) berry->mSoundObj->startSound(kSoundEaten, 0);
    } else {
        eat.mResult = 2;
    }
    // Last, because the effect and the sound above still use the berry.
    berry->kill(nullptr);
    slots[slot].pellet = nullptr;
    return true;
}

void Plant::updateWorkPosition() {
    mBoundingSphere.center = position;
    mBoundingSphere.radius = kWorkRadius;
}

// The colour animation belongs to the kind and is shared, so each plant sets its own frame again
// as its model is entered.
void Plant::onEntryModel() { setColourFrame(colourFrame); }

// --- manager ---------------------------------------------------------------------

Mgr::Mgr() {
    mName = "Plant";
    mObjectPathName = "user/Tervane/objects/plants";
    // The tuning values are read as the manager is made, before the registry stores it in the
    // global that plantParms looks at.
    loadCheckedTextFileInto(kParmsFile, mParms, "plantParms");
}

void Mgr::doLoadResources() {
    openArchive("arc.szs");
    allocModelData(1);
    // Skipped without the archive, as loadModelData would panic. A missing main archive is
    // tolerated as a whole, and the count goes to 0 at the end.
    if (mArchive) loadModelData("model.bmd", 0, 0x20020000);
    loadColourAnim();
    QKRArchive* texts = openTextArchive("texts.szs");
    if (!texts) {
        // With the model there the texts are required; only when both archives are missing does
        // loading go on without them.
        if (mArchive) QUTException::panic(kItemPlantSource, 1329, "Z2Assert");
    } else {
        loadAnimMgr(texts, "plantAnimMgr.txt");
        closeTextArchive();
    }
    if (!mArchive) mModelDataCount = 0;
}

void Mgr::loadColourAnim() {
    mColourAnim = nullptr;
    Q3DModelData* data = mModelDataCount > 0 ? mModelData[0] : nullptr;
    // Stays at -1 when no file is found; a negative length also keeps the loader from running.
    int32_t length = -1;
    void* file = data ? findMounted("model.bpk", &length) : nullptr;
    Q3DAnmBase* anm = file && length >= 0 ? Q3DAnmLoader::load(file, uint32_t(length)) : nullptr;
    mColourAnim = dynamic_cast<Q3DAnmColor*>(anm);
    if (!mColourAnim) {
        // The file may hold an animation of another type, which the cast refuses; that object is
        // freed here, and deleting null does nothing.
        delete anm;
        std::printf("[Plant] no colour animation in \"model.bpk\": the plants keep their model's colours\n");
        return;
    }
    mColourAnim->resolveMaterialIds(data);
}

BaseItem* Mgr::birthFromGenerator(Vector3f& position, Vector3f& rotation, GenItemParm* parm) {
    if (!parm) QUTException::panic(kItemPlantSource, 1469, "Z2Assert");
    auto* p = static_cast<Plant*>(birth());
    // Set before init, so that the type is known before the plant can bear any berries.
    p->fruitType = static_cast<GenPlantParm*>(parm)->fruitType;
    p->init(nullptr);
    // After init, because onInit resets the facing to 0, and before setPosition, so that the plant
    // is already turned when it is placed.
    p->facing = normalizeAngle(rotation.y);
    p->setPosition(position, false);
    return p;
}

void Mgr::generatorWrite(Stream& stream, GenItemParm* parm) {
    if (!parm) QUTException::panic(kItemPlantSource, 1448, "Z2Assert");
    stream.textWriteTab(stream.tabDepth);
    // Written as a 16-bit value, the two bytes that generatorRead asks for.
    stream.writeShort(int16_t(static_cast<GenPlantParm*>(parm)->fruitType));
    stream.textPrintf("\t#実タイプ\r\n");
}

void Mgr::generatorRead(Stream& stream, GenItemParm* parm, uint32_t version) {
    if (!parm) QUTException::panic(kItemPlantSource, 1458, "Z2Assert");
    auto* p = static_cast<GenPlantParm*>(parm);
    // Entries up to this version carry no berry type, so nothing is read from the stream and the
    // plant bears red ones.
    if (version <= makeID32("0000")) {
        p->fruitType = Item::kRedOnly;
        return;
    }
    // Checked before the read, so that an entry cut short gives red berries and not a made-up
    // type.
    if (!streamValueFollows(stream, 2)) {
        std::printf("[Plant] generator entry cut short: red berries\n");
        p->fruitType = Item::kRedOnly;
        return;
    }
    p->fruitType = uint16_t(stream.readShort());
}

} // namespace Game::ItemPlant
