/*
 * Runs the honey drops as pooled items driven by a six-state machine. A drop is born through
 * Mgr::birthFromGenerator or throwDrop, set up by onInit, and started in kFall, or in kDemo for a
 * cutscene. Landing leads through kBounce to kWait, a brush leads to kTouch and back, and an
 * absorb leads to kShrink, whose key event kills the drop and returns its slot. Collisions,
 * absorbs and key events all go to the current state. Each state copies its id into Item::state,
 * which simulate reads to decide whether the drop still moves.
 */
#include "Game/Items/ItemHoney.h"

#include "Game/Zibbi/AIConstants.h"
#include "Game/Interaction.h"
#include "Game/ModelSetUp.h"
#include "Game/Navi/Navi.h"
#include "Game/Pellets/PelletKinds.h"
#include "Game/Navi/NaviSound.h"
#include "ModelMgr.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "SysShape/Model.h"
#include "System.h"
#include "efx/TObject.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace Game::ItemHoney {

// Set when the item registry makes this kind and nulled when the kind is skipped, dropped or torn
// down, so throwDrop tests it before each birth.
Mgr* mgr = nullptr;

namespace {

constexpr const char* kItemHoneySource = "plugProjectTervaneU/itemHoney";
constexpr int kNoMaterialLine = 505;
constexpr uint32_t kModelLoadFlags = 0x20000;
constexpr uint32_t kSharedListFlags = 0x40000;

// Animations of "honeyAnimMgr.txt".
enum Anim : int { kAnimIdle = 0, kAnimBounce = 3, kAnimRest = 4, kAnimTouch = 5, kAnimShrink = 6 };
constexpr uint32_t kSoundLand = 0x3800;
constexpr uint32_t kSoundCaptainTouch = 0x80b;
// A creature slower than this (horizontally) does not make a drop wobble.
constexpr float kWobbleSpeedSq = 100.0f;

// The scale goes into the drop's matrix, the colour into its material, and land is called once as
// kBounce starts.
struct KindLook {
    float scale;
    GXColorS10 colour;
    void (*land)(const Vector3f& at);
};

template <typename Effect>
void landAt(const Vector3f& at) {
    // Being a template, this gives each effect class a plain function of one signature, so that
    // kLooks can hold them as ordinary pointers.
    efx::Arg arg(at);
    Effect().create(&arg);
}

const KindLook kLooks[Item::kKinds] = {
    {1.5f, {182, 121, 0, 255}, &landAt<efx::THoneydownY>},
    {1.75f, {130, 40, 49, 255}, &landAt<efx::THoneydownR>},
    {1.75f, {26, 7, 54, 255}, &landAt<efx::THoneydownB>},
};

// A kind outside the table takes the first look: kind 7 is drawn with scale 1.5 and does not read
// past the array.
const KindLook& lookOf(uint8_t kind) { return kLooks[kind < Item::kKinds ? kind : 0]; }

// Each state keeps the drop's plain id so its takers can read it.
class DropState : public State {
public:
    using State::State;
    // An init that overrides this one has to call it first. Otherwise Item::state keeps the old
    // id, and simulate would go on moving a drop that has landed.
    void init(CFSMItem* item, StateArg*) override { drop(item)->state = stateIndexOf(mId); }
    static Item* drop(CFSMItem* item) { return static_cast<Item*>(item); }
};

class FallState final : public DropState {
public:
    FallState() : DropState(Item::kFall) {}
    // The fall has no animation of its own and no time limit; a bounce on the ground is what ends
    // it here.
    void onBounce(CFSMItem* item, Sys::Triangle*) override { transit(item, Item::kBounce, nullptr); }
};

class BounceState final : public DropState {
public:
    BounceState() : DropState(Item::kBounce) {}
    void init(CFSMItem* item, StateArg* arg) override {
        DropState::init(item, arg);
        Item* d = drop(item);
        // The listener is needed, because the key event of this animation is what carries the drop
        // on to kWait.
        d->startAnim(kAnimBounce, true);
        d->velocity = Vector3f(0.0f, 0.0f, 0.0f);
        d->playSound(kSoundLand, 0);
        lookOf(d->kind).land(d->position);
    }
    void onKeyEvent(CFSMItem* item, const SysShape::KeyEvent&) override { transit(item, Item::kWait, nullptr); }
};

// What a resting drop does when brushed or absorbed.
class RestingState : public DropState {
public:
    explicit RestingState(int id) : DropState(id) {}
    void onTouched(Item* d, CollEvent& event) override;
    bool onAbsorb(Item* d) override {
        // The shrink starts at once, and true tells the taker that the drop was accepted.
        transit(d, Item::kShrink, nullptr);
        return true;
    }
    bool isAbsorbable() override { return true; }
};

// The drop's rightful taker brushing it is the start of its taking, and
// another drop is no bump.
bool isTaker(const Item& d, Creature& other) {
    // Kind 0 is taken by Zibbi and the other kinds by captains. A captain running into a kind 0
    // drop is therefore a bump and makes it wobble, while a Zibbi doing the same is not.
    if (other.typeID == Creature::kTypeHoney) return true;
    return d.kind == 0 ? other.isZibbi() : other.isNavi();
}

void RestingState::onTouched(Item* d, CollEvent& event) {
    Creature* other = event.other;
    if (!other) return;
    const Vector3f v = other->getVelocity();
    // Squares are compared to save a root, so the limit is a speed of 10. A velocity of (6, 50, 8)
    // gives 36 + 64 = 100, which is not below the limit and counts; the 50 upward is ignored.
    if (v.x * v.x + v.z * v.z < kWobbleSpeedSq || isTaker(*d, *other)) return;
    transit(d, Item::kTouch, nullptr);
}

class WaitState final : public RestingState {
public:
    WaitState() : RestingState(Item::kWait) {}
    void init(CFSMItem* item, StateArg* arg) override {
        DropState::init(item, arg);
        drop(item)->startAnim(kAnimRest, true);
    }
};

class ShrinkState final : public DropState {
public:
    ShrinkState() : DropState(Item::kShrink) {}
    void init(CFSMItem* item, StateArg* arg) override {
        DropState::init(item, arg);
        drop(item)->startAnim(kAnimShrink, true);
    }
    // The drop's onKill gives the slot back.
    void onKeyEvent(CFSMItem* item, const SysShape::KeyEvent&) override {
        // The alive flag goes down before the kill. onKill looks at the pool's flag and not at
        // this one, so the slot still comes back.
        item->setAlive(false);
        item->kill(nullptr);
    }
    // True without a transition: a second absorb during the shrink is accepted but does not start
    // the animation over.
    bool onAbsorb(Item*) override { return true; }
    bool isAbsorbable() override { return true; }
};

class TouchState final : public RestingState {
public:
    TouchState() : RestingState(Item::kTouch) {}
    void init(CFSMItem* item, StateArg* arg) override {
        DropState::init(item, arg);
        drop(item)->startAnim(kAnimTouch, true);
        // The state object outlives the wobble and the flag sits on the drop, so it has to be
        // cleared on each entry for the next wobble to be heard.
        drop(item)->touched = false;
    }
    void onKeyEvent(CFSMItem* item, const SysShape::KeyEvent&) override { transit(item, Item::kWait, nullptr); }
    // A captain brushing the wobbling drop is heard once per wobble.
    void onTouched(Item* d, CollEvent& event) override {
        // This replaces RestingState's answer, so a bump during a wobble does not restart it.
        // Absorbing still works as in kWait.
        if (d->touched || !event.other || !event.other->isNavi()) return;
        d->touched = true;
        if (ZSM::Navi* sound = static_cast<Navi*>(event.other)->soundObj) sound->startSound(kSoundCaptainTouch, 0);
    }
};

class DemoState final : public DropState {
public:
    DemoState() : DropState(Item::kDemo) {}
    void init(CFSMItem* item, StateArg* arg) override {
        DropState::init(item, arg);
        // onEndMovie later starts the resting animation without a listener, which stops the
        // restarts made by onKeyEvent below.
        drop(item)->startAnim(kAnimTouch, true);
    }
    // It keeps wobbling until the cutscene ends.
    void onKeyEvent(CFSMItem* item, const SysShape::KeyEvent&) override { drop(item)->startAnim(kAnimTouch, true); }
};

} // namespace

// --- machine ---------------------------------------------------------------------

void FSM::init(CFSMItem*) {
    // The count has to match the states registered below, and each one sits in mStates at the
    // index of its own id.
    create(6);
    mStates[Item::kFall] = new FallState;
    mStates[Item::kBounce] = new BounceState;
    mStates[Item::kWait] = new WaitState;
    mStates[Item::kShrink] = new ShrinkState;
    mStates[Item::kTouch] = new TouchState;
    mStates[Item::kDemo] = new DemoState;
    for (State* s : mStates) registerState(s);
}

FSM::~FSM() {
    for (State* s : mStates) delete s;
}

// --- drop ------------------------------------------------------------------------

Item::Item() : CFSMItem(kTypeHoney) {
    mBoundingSphere.radius = kBoundingRadius;
    collTree = &mOwnCollTree;
}

void Item::startAnim(int id, bool listen) {
    // Callers pass listen as true where a state waits for the key event to move on; with a null
    // listener the animation simply plays.
    if (mAnimator.manager) mAnimator.startAnim(id, listen ? this : nullptr);
}

void Item::onInit(CreatureInitArg* arg) {
    auto* honeyMgr = static_cast<Mgr*>(mMgr);
    // Models are taken by pool index, so each slot has its own and two living drops do not share
    // one.
    if (honeyMgr && honeyMgr->mModelMgr) model = honeyMgr->mModelMgr->createModel(0, int(mPoolIndex));
    auto* init = static_cast<InitArg*>(arg);
    // Without an argument the kind is drawn at random: a fraction of 0.5 gives 1.5, cut down to
    // kind 1.
    kind = init ? init->kind : uint8_t(pc_rand_fraction() * 3.0f);
    taken = 0;
    if (honeyMgr && honeyMgr->mAnimMgr && model) {
        mAnimator.manager = honeyMgr->mAnimMgr;
        mAnimator.startAnim(kAnimIdle, nullptr);
    }
    mAnimSpeed = kAnimSpeed;
    if (model && collTree) collTree->attachModel(model);
    setPushable(false);
    state = kNoState;
    // Started last, since the first state's init may already use the animator, the model and the
    // kind set above.
    mFsm->start(this, cItemStateID(init && init->demo ? kDemo : kFall), nullptr);
    setAlive(true);
}

void Item::onKill(CreatureKillArg*) {
    auto* honeyMgr = static_cast<Mgr*>(mMgr);
    if (!honeyMgr) return;
    // A flag of 0 marks a slot in use. The index is checked against the capacity first, so the
    // flag array is not read out of range.
    MonoObjectMgr<Item>& pool = honeyMgr->mMonoObjectMgr;
    // The slot is given back once, however the drop died.
    if (mPoolIndex < uint32_t(pool.capacity) && pool.freeFlags[mPoolIndex] == 0) honeyMgr->onKillItem(this);
}

void Item::simulate(float step) {
    // Only a free, falling drop moves. In any other state, or while held by a capture matrix, a
    // velocity given from outside is wiped here.
    if (captureMatrix || state != kFall) {
        velocity = Vector3f(0.0f, 0.0f, 0.0f);
        return;
    }
    velocity.y -= aiGravity() * step;
    moveWithCollision(step);
}

void Item::doAI() {
    CFSMItem::doAI();
    if (isAlive()) checkFallOutOfWorld(true);
}

// Back to kFall, so that the drop falls under gravity as soon as it is let go; until then
// captureMatrix keeps simulate from moving it.
void Item::onStartCapture() { mFsm->start(this, cItemStateID(kFall), nullptr); }

void Item::onUpdateCapture(Matrix34f& matrix) {
    position = matrix.getTranslation();
    velocity = Vector3f(0.0f, 0.0f, 0.0f);
    entryModel();
}

// The capture wrote position directly, so the final place is passed once through the setter.
void Item::onEndCapture() { setPosition(position, false); }

void Item::collisionCallback(CollEvent& event) {
    if (State* s = currentState()) s->onTouched(this, event);
}

void Item::onEndMovie(bool) { startAnim(kAnimRest, false); }

bool Item::interactAbsorb(InteractAbsorb&) {
    State* s = currentState();
    return s && s->onAbsorb(this);
}

bool Item::isAbsorbable() {
    State* s = currentState();
    return s && s->isAbsorbable();
}

void Item::makeTrMatrix() {
    // One scale for all three axes and no rotation: a drop has no facing.
    const float s = lookOf(kind).scale;
    baseMatrix.makeST(Vector3f(s, s, s), position);
}

void Item::updateWorkPosition() {
    mBoundingSphere.center = position;
    updateCollTree();
}

void Item::onEntryModel() {
    if (!isAlive() || !model || !model->q3dModel || !model->q3dModel->modelData) return;
    const QUTNameTab names(model->q3dModel->modelData->materialTable.names);
    // The colour follows the drop's kind at each entry, and a model without this material stops
    // the game.
    const int material = names.getIndex("mitu1");
    if (material < 0) QUTException::panic(kItemHoneySource, kNoMaterialLine, "no mat mitu1\n");
    setPelletMaterialColour(model, material, lookOf(kind).colour);
}

// --- manager ---------------------------------------------------------------------

Mgr::Mgr() {
    mName = "Honey";
    mObjectPathName = "user/Tervane/objects/honey";
}

void Mgr::doLoadResources() {
    if (sys) sys->heapStatusStart("itemHoney", nullptr);
    openArchive("arc.szs");
    // The order matters: the model data has to be in slot 0 before loadAnimMgr, which hands that
    // slot to the animation loader, and the pool is made last.
    allocModelData(1);
    // Loaded with its own flags, then given shared display lists: without
    // them the drops' materials had no list to draw from and no drop was
    // ever seen.
    if (mArchive) {
        loadModelData("mitu.bmd", 0, kModelLoadFlags);
        mModelData[0]->createSharedDisplayLists(kSharedListFlags);
        mModelData[0]->makeSharedDisplayLists();
    }
    if (QKRArchive* texts = openTextArchive("texts.szs")) {
        loadAnimMgr(texts, "honeyAnimMgr.txt");
        closeTextArchive();
    }
    // With the count at 0, getModelData panics on index 0 and does not hand out the null entry.
    if (!mArchive) mModelDataCount = 0;
    makePool();
    if (sys) sys->heapStatusEnd("itemHoney");
}

BaseItem* Mgr::birthFromGenerator(Vector3f& position, Vector3f&, GenItemParm*) {
    Item* drop = birth();
    if (!drop) return nullptr;
    // A null argument means a random kind that starts in kFall, so a generated drop falls from the
    // generator's position.
    drop->init(nullptr);
    drop->setPosition(position, false);
    return drop;
}

Item* throwDrop(InitArg* arg, const Vector3f& at, const Vector3f& velocity) {
    Item* drop = mgr ? mgr->birth() : nullptr;
    if (!drop) return nullptr;
    drop->init(arg);
    drop->setPosition(at, false);
    // Velocity comes after init, and it survives only in kFall: a drop started for a cutscene has
    // it zeroed by its next simulate.
    drop->setVelocity(velocity);
    return drop;
}

void Mgr::onCreateModel(SysShape::Model* model) { calcAndLockModel(model); }

} // namespace Game::ItemHoney
