// The item base: its per-frame sequence, model entry, movement against the
// map and the platforms, sound and interaction dispatch.
#include "CollInfo.h"
#include "Game/Items/BaseItem.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/Map/PlatMgr.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/Model.h"
#include "ZSM/ObjMgr.h"
#include "hooks/modes.h"
#include "modelViews.h"

namespace Game {

namespace {
constexpr const char* kBaseItemSource = "plugProjectTervaneU/itemMgr";
// The creature sound object's kind for items.
constexpr int kItemSoundKind = 2;
} // namespace

// Answers whether the model is to be entered for drawing. One out of view is normally left out; in
// versus, two-player challenge or with two captains it is still entered, but hidden.
bool prepareModelForViews(SysShape::Model& model, uint8_t lodFlags) {
    if (lodFlags & Creature::kLODVisible) {
        model.show();
        return true;
    }
    const int mode = gameSystemMode();
    if (mode != GAME_MODE_VERSUS && mode != GAME_MODE_CHALLENGE_2P && !rules_coop_two_captains()) return false;
    model.hide();
    return true;
}

BaseItem::BaseItem(int type) {
    typeID = int16_t(type);
    // Points into this same object, so a plain member copy of an item would share the first item's
    // tree.
    collTree = &mOwnCollTree;
}

// Items go with their section's heap and are not destroyed one by one; an
// item that is destroyed (a test's, a pool's) takes its sound object along.
BaseItem::~BaseItem() { delete mSoundCreature; }

// playSound panics until this has run. Kinds with work sounds, such as barrels and bridges, make a
// ZSM::WorkItem here instead.
void BaseItem::postConstruct() { mSoundCreature = new ZSM::CreatureObj(this, kItemSoundKind, getSoundPosition()); }

ZSM::SoundObj* BaseItem::getSoundObject() { return mSoundCreature; }

void BaseItem::movieStartAnimation(uint32_t anim) {
    if (!mAnimator.manager) return;
    mAnimator.startAnim(int(anim), nullptr);
    mAnimSpeed = kAnimSpeed;
}

void BaseItem::movieStartDemoAnimation(SysShape::AnimInfo* info) {
    mAnimator.startExAnim(info);
    mAnimSpeed = kAnimSpeed;
    // Checked after the start, because the animation comes from the caller and may not fit this
    // item's model.
    if (!mAnimator.assertValid(model)) QUTException::panic(kBaseItemSource, __LINE__, "Z2Assert");
}

// Two steps: applyCommon may refuse for any creature, then the interaction picks the handler. An
// InteractBreakBridge thus ends in interactBreakBridge of the item's own class.
bool BaseItem::stimulate(Interaction& interaction) {
    if (!interaction.applyCommon(this)) return false;
    return interaction.applyToItem(this);
}

// The item handlers of the interactions: each calls the item operation of
// its kind (the hip drop, the swallow and the bite are attacks).
bool InteractAttack::applyToItem(BaseItem* item) { return item->interactAttack(*this); }
bool InteractFue::applyToItem(BaseItem* item) { return item->interactFue(*this); }
bool InteractEat::applyToItem(BaseItem* item) { return item->interactEat(*this); }
bool InteractFarmKarero::applyToItem(BaseItem* item) { return item->interactFarmKarero(*this); }
bool InteractFarmHaero::applyToItem(BaseItem* item) { return item->interactFarmHaero(*this); }
bool InteractAbsorb::applyToItem(BaseItem* item) { return item->interactAbsorb(*this); }
bool InteractGotKey::applyToItem(BaseItem* item) { return item->interactGotKey(*this); }
bool InteractBreakBridge::applyToItem(BaseItem* item) { return item->interactBreakBridge(*this); }

void BaseItem::playSound(uint32_t id, uint32_t) {
    // A missing sound object is fatal here, so callers that may lack one test mSoundCreature
    // first.
    if (!mSoundCreature) QUTException::panic(kBaseItemSource, __LINE__, "(%s) no mSoundCreature\n", getCreatureName());
    mSoundCreature->startSound(id, 0);
}

void BaseItem::doAnimation() {
    if (mAnimator.animation) {
        mAnimator.animate(frameTime() * mAnimSpeed);
        animateModel();
        onAnimate();
    }
    // While captureMatrix is set the item's own position does not drive baseMatrix, which is used
    // as it stands.
    if (!captureMatrix) makeTrMatrix();
    if (model && model->q3dModel) {
        // The base matrix has to be copied before calc(), which works out the joints from it.
        pc_mtx_copy(baseMatrix.m, model->q3dModel->baseMatrix);
        model->q3dModel->calc();
    }
    // The logic runs after the pose is computed, so a move made in doAI shows in the model on the
    // next call.
    doUpdateState();
}

// The animator drives the root joint; an animator without a calculator
// leaves the joint to the joints above (none).
void BaseItem::animateModel() {
    if (!model || model->jointCount < 1 || !model->joints[0].q3dJoint) return;
    model->joints[0].q3dJoint->mtxCalc = mAnimator.getCalc();
}

void BaseItem::doUpdateState() {
    doAI();
    updateWorkPosition();
    if (mSoundCreature) mSoundCreature->frameWork();
    // Tested after doAI, so an item that dies in this very call already skips the cell and
    // level-of-detail steps; its sound has still been updated.
    if (!isAlive()) return;
    updateCellLayer();
    updateLOD();
}

void BaseItem::updateCellLayer() {
    updateCell();
    // The unsigned cast lets one comparison catch both ends: a layer of -1 becomes 4294967295 and
    // panics too.
    if (uint32_t(cellLayer) > kMaxCellLayer) {
        (void)getTypeName();
        QUTException::panic(kBaseItemSource, __LINE__, "cellLayerindex overflow\n");
    }
}

void BaseItem::updateLOD() {
    CreatureLODParm parm;
    setLODParm(parm);
    Creature::updateLOD(parm);
    if (isMovieActor()) lodFlags |= kLODEveryView;
}

void BaseItem::enterDrawLists() {
    if (captureMatrix) return;
    entryModel();
}

void BaseItem::entryModel() {
    if (!model || !prepareModelForViews(*model, lodFlags)) return;
    // Runs after show() or hide() and before entry(), so joint visibility set by an override, as
    // bridges do, is in place when the model is entered.
    onEntryModel();
    if (model->q3dModel) model->q3dModel->entry();
}

// Moves a sphere that rests on the item's position, first against the map and then against the
// platforms. With radius 10 and y 50 the centre starts at 60; if the traces leave it at 58, the
// item ends at y 48.
void BaseItem::moveWithCollision(float step) {
    const float r = getWorkRadius();
    Sys::Sphere sphere(Vector3f(position.x, position.y + r, position.z), r);
    MoveInfo info;
    info.sphere = &sphere;
    info.velocity = &velocity;
    info.creature = this;

    Sys::Triangle* mapFloor = nullptr;
    if (mapMgr) {
        mapMgr->traceMove(info, step);
        mapFloor = info.floorTriangle;
    }
    // Cleared so that a floor found by the map trace is not taken for a platform's; the map's
    // floor wins when both are hit.
    info.floorTriangle = nullptr;
    if (platMgr) platMgr->traceMove(info, step);
    Sys::Triangle* bounce = mapFloor ? mapFloor : info.floorTriangle;

    // A lasting contact is reported on every other frame only.
    if (mLastBounceTriangle) {
        // The clearing does not look at what was hit, so a different triangle touched right after
        // a report is passed over as well.
        mLastBounceTriangle = nullptr;
    } else if (bounce) {
        bounceCallback(bounce);
        mLastBounceTriangle = bounce;
    }
    position = Vector3f(sphere.center.x, sphere.center.y - r, sphere.center.z);
}

void BaseItem::updateCollTree() {
    if (!collTree) return;
    collTree->update();
    // Replaces mBoundingSphere with the tree's; without a tree the old sphere stays.
    collTree->getBoundingSphere(mBoundingSphere);
}

CFSMItem::~CFSMItem() { delete mFsm; }

// doAI uses mFsm without a test, so this must run before the item's first frame.
void CFSMItem::postConstruct() {
    mFsm = createFSM();
    mFsm->init(this);
    BaseItem::postConstruct();
}

void CFSMItem::bounceCallback(Sys::Triangle* triangle) {
    // Before the machine's first start there is no state, and the event is dropped; the other
    // callbacks below do the same.
    if (mCurrentState) static_cast<CItemState*>(mCurrentState)->onBounce(this, triangle);
}

void CFSMItem::collisionCallback(CollEvent& event) {
    if (mCurrentState) static_cast<CItemState*>(mCurrentState)->onCollision(this, event);
}

void CFSMItem::platCallback(PlatEvent& event) {
    if (mCurrentState) static_cast<CItemState*>(mCurrentState)->onPlatCollision(this, event);
}

void CFSMItem::doAI() { mFsm->exec(this); }

void CFSMItem::onKeyEvent(const SysShape::KeyEvent& event) {
    if (mCurrentState) static_cast<CItemState*>(mCurrentState)->onKeyEvent(this, event);
}

} // namespace Game
