/*
 * Carries an enemy from construction through birth into its per-frame passes, most of which hand
 * over to the life state machine. onBirth() places the enemy and sets its bounds and parameters,
 * and onInitPost() starts the machine in the state picked from the birth type. doCommonUpdate()
 * compares whether view work was needed before and after the cell and detail updates; the answer
 * decides if the pose is calculated and if effects are switched. calcModelMatrix() runs animation,
 * base matrix, joints and collision tree in that order.
 */
#include "Game/Enemies/EnemyBase.h"

#include "CollInfo.h"
#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Enemies/EnemyStone.h"
#include "Game/GameSystem.h"
#include "Game/ShadowMgr.h"
#include "LifeGaugeMgr.h"
#include "hooks/modes.h"
#include "SysShape/Model.h"
#include "Game/Enemies/EnemyLifeCycle.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "pc_port/bramlow_stubs/os/os_report.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

namespace Game {

EnemyBase::EnemyBase() {
    typeID = kTypeTeki;
    collisionOffset = Vector3f(0.0f, 0.0f, 0.0f);
    animKeyEvent = new EnemyAnimKeyEvent;
    stateMachine = new EnemyBaseFSM::StateMachine;
    stateMachine->prevStateID = noStateId<EnemyBaseFSM::StateID>();
    stateMachine->init(this);
    initStick();
    if (shadowMgr) shadowMgr->createShadow(this);
    if (lifeGaugeMgr) lifeGaugeMgr->regist(this);
}

EnemyBase::~EnemyBase() {
    delete stateMachine;
    delete animKeyEvent;
    delete rippleNode;
}

void EnemyBase::postConstruct() {
    soundObj = createEnemySoundObj(getEnemyTypeID(), &position);
    if (soundObj) soundObj->attach(this);
    createEffects();
}

void EnemyBase::onBirth(const Vector3f& birthPosition, float birthFaceDir) {
    statusFlags |= Alive;
    countsInStats = 1;
    setPosition(birthPosition, false);
    homePosition = birthPosition;
    faceDir = birthFaceDir;
    rotation = Vector3f(0.0f, birthFaceDir, 0.0f);
    velocity = Vector3f(0.0f, 0.0f, 0.0f);
    targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    targetCreature = nullptr;
    floorTriangle = nullptr;
    heldPellet = nullptr;
    stuckZibbiCount = 0;
    // The tree is updated in here, so this comes before setParameters(), which takes the radius
    // from the same tree. Only the centre of lodSphere is set here; its radius comes from the
    // parameters.
    takeBoundsFromCollision();
    statusFlags &= ~uint32_t(CollisionEventSet);
    setParameters();
    if (shadowMgr) shadowMgr->addShadow(this);
    if (lifeGaugeMgr) lifeGaugeMgr->activate(this, 1.0f);
    // Hidden until the first entry into the draw lists while seen.
    if (model) model->hide();
    battleState = kBattleAggressive;
    livingTime = 0.0f;
    lifetime = 0.0f;
    stateTimer = 0.0f;
}

void EnemyBase::takeBoundsFromCollision() {
    if (collTree) {
        collTree->update();
        Sys::Sphere root;
        if (collTree->getBoundingSphere(root)) {
            boundingSphere = root;
            lodSphere.center = root.center;
            return;
        }
    }
    boundingSphere.center = position;
    lodSphere.center = position;
}

void EnemyBase::onInit(CreatureInitArg*) {
    lastGoodValid = 0;
    initStick();
    animKeyEvent->pending = 0;
    frameDamage = 0.0f;
    shakeHitCount = 0.0f;
    stoneTimer = 0.0f;
    waterBox = nullptr;
    // Assigned whole, so a flag raised earlier is lost unless kStatusAtInit contains it.
    statusFlags = kStatusAtInit;
    physicsFlags = 0;
    savedStatusFlags = 0;
    savedPhysicsFlags = 0;
}

void EnemyBase::onInitPost(CreatureInitArg*) {
    stateMachine->start(this, lifeStateForBirth(), nullptr);
    // The encyclopedia shows the enemy standing before any frame ran; the
    // water box it stands in is looked up by the enemy's water check.
    if (gameSystemMode() == GAME_MODE_ENCYCLOPEDIA) calcModelMatrix();
}

// Turns the birth type into the machine's first state. A constrained enemy skips the drop:
// kBirthDrop gives Living with Constrained set and BirthTypeDrop without it. The upper bound keeps
// types beyond the last drop out of this shortcut, so an unknown one still reaches the panic.
EnemyBaseFSM::StateID EnemyBase::lifeStateForBirth() {
    if (birthType == kBirthNormal) return EnemyBaseFSM::Living;
    if (birthType <= kBirthDropEarthquake && (statusFlags & Constrained)) return EnemyBaseFSM::Living;
    switch (birthType) {
    case kBirthDrop: return EnemyBaseFSM::BirthTypeDrop;
    case kBirthDropZibbet: return EnemyBaseFSM::BirthTypeDropZibbet;
    case kBirthDropKestor: return EnemyBaseFSM::BirthTypeDropKestor;
    case kBirthDropTreasure: return EnemyBaseFSM::BirthTypeDropTreasure;
    case kBirthDropEarthquake: return EnemyBaseFSM::BirthTypeDropEarthquake;
    default: OSPanic(kSource, 1490, "Unknown birth type:%d", birthType);
    }
}

EnemyBaseFSM::StateID EnemyBase::getLifeStateID() const {
    // Before the machine has started there is no current state, so callers get the no-state id
    // instead.
    return stateMachine && stateMachine->currState ? stateMachine->currState->stateID
                                                   : noStateId<EnemyBaseFSM::StateID>();
}

// --- the per-frame passes ------------------------------------------------------

void EnemyBase::update() {
    if (statusFlags & Alive) checkNumbers();
    stateMachine->update(this);
}

void EnemyBase::doAnimation() { stateMachine->updateCommon(this); }

void EnemyBase::enterDrawLists() { stateMachine->animation(this); }

void EnemyBase::setupViewport(int viewport) {
    if (model) model->setCurrentViewNo(uint32_t(viewport));
}

void EnemyBase::calcViewMatrices() {
    if (isViewCalcNeeded() && model) model->viewCalc();
}

void EnemyBase::simulate(float frameTime) { stateMachine->simulation(this, frameTime); }

// Says whether the pose and view matrices are worth calculating. Being out of sight is not enough
// to skip them: ViewCulling must also be set, FallImpact clear and the enemy no carcass.
bool EnemyBase::isViewCalcNeeded() {
    return isCarcass() || !(statusFlags & ViewCulling) || isSeenInSomeView() || (physicsFlags & FallImpact);
}

void EnemyBase::doCommonUpdate() {
    // Sampled before the updates, as followViewChange() needs the old answer to notice a change.
    const bool wasNeeded = isViewCalcNeeded();
    updateCell();
    updateLOD(lodParm);
    followViewChange(wasNeeded);
}

void EnemyBase::followViewChange(bool wasNeeded) {
    if (isViewCalcNeeded()) {
        if (statusFlags & CalcModelMatrix)
            calcModelMatrix();
        else
            detachModelAnimation();
        // Only on the change: effects are not shown again every frame.
        if (!wasNeeded) showEffectNodes();
    } else {
        // Out of view no calcModelMatrix() runs from here, so this pass advances neither the
        // animation and its key events nor the collision tree.
        detachModelAnimation();
        if (wasNeeded) hideEffectNodes();
    }
}

void EnemyBase::enterModel() {
    if (isSeenInMainView()) {
        showOrHideModel();
        onEnterDrawLists();
        enterModelIntoLists();
        return;
    }
    const int mode = gameSystemMode();
    // A carried carcass unseen is always hidden.
    if (mode == GAME_MODE_VERSUS || mode == GAME_MODE_CHALLENGE_2P || rules_coop_two_captains() || isCarcass()) {
        if (model) model->hide();
        enterModelIntoLists();
    }
}

void EnemyBase::enterModelIntoLists() {
    if (statusFlags & NoDraw) return;
    if (model && model->q3dModel) model->q3dModel->entry();
}

void EnemyBase::showOrHideModel() {
    if (!model) return;
    // Hidden only once the shell covers the body.
    if ((statusFlags & Petrified) && stoneShell && (stoneShell->flags & EnemyStone::Obj::kCovered))
        model->hide();
    else
        model->show();
}

// A carcass is drawn where its pellet is: the pellet's view matrix at the
// enemy's own scale, and the enemy stands at its translation.
bool EnemyBase::followCarcassPellet() {
    Matrix34f view;
    if (!isCarcass() || !makeViewMatrix(view)) return false;
    Matrix34f scaled;
    // The scale matrix has no translation, so the product keeps the pellet's: at (10, 0, 5) with
    // scale 2 the carcass still stands at (10, 0, 5).
    scaled.makeST(scale, Vector3f(0.0f, 0.0f, 0.0f));
    pc_mtx_concat(view.m, scaled.m, baseMatrix.m);
    onSetPosition(baseMatrix.getTranslation());
    onSetPositionPost();
    return true;
}

void EnemyBase::calcModelMatrix() {
    // Cleared before the animation advances, so a key event raised by this step is the one left
    // pending afterwards.
    animKeyEvent->pending = 0;
    updateAnimation();
    if (!followCarcassPellet()) calcBaseMatrix();
    if (model && model->q3dModel) {
        pc_mtx_copy(baseMatrix.m, model->q3dModel->baseMatrix);
        model->q3dModel->calc();
    }
    if (collTree) collTree->update();
    if (soundObj && animator && animator->getAnimator().animation == nullptr) soundObj->resetAnimSound();
}

void EnemyBase::updateAnimation() {
    if (!animator) return;
    // The step is time multiplied by speed: a speed of 30 over a frame time of 1/60 advances half
    // a frame, before any easing in the animator.
    animator->animate(frameTime() * animator->speed);
    SysShape::Animator& playing = animator->getAnimator();
    setRootCalc(playing.animation ? playing.getCalc() : nullptr);
}

void EnemyBase::detachModelAnimation() { setRootCalc(nullptr); }

void EnemyBase::setRootCalc(Q3DMtxCalc* calc) {
    if (model && model->jointCount > 0 && model->joints[0].q3dJoint) model->joints[0].q3dJoint->mtxCalc = calc;
}

void EnemyBase::calcBaseMatrix() {
    const Vector3f turn = rotationSum();
    baseMatrix.makeSRT(scale, turn, position);
}

// Same placement as calcBaseMatrix() but without the scale; it leaves the model and the collision
// tree alone.
void EnemyBase::updateTrMatrix() {
    const Vector3f turn = rotationSum();
    baseMatrix.makeTR(position, turn);
}

Vector3f EnemyBase::rotationSum() const {
    return Vector3f(rotation.x + damageRotation.x + stunRotation.x, rotation.y + damageRotation.y + stunRotation.y,
                    rotation.z + damageRotation.z + stunRotation.z);
}

// --- effects ---------------------------------------------------------------------

namespace {

void setNodesHidden(CNode& root, bool hidden) {
    for (CNode* node = root.child; node; node = node->next) {
        // The cast is unchecked, so only EnemyEffectNodeBase nodes may be added under effectNodes.
        // Just the direct children are visited.
        auto* effect = static_cast<EnemyEffectNodeBase*>(node);
        if (hidden)
            effect->hide();
        else
            effect->show();
    }
}

} // namespace

void EnemyBase::showEffectNodes() { setNodesHidden(effectNodes, false); }

void EnemyBase::hideEffectNodes() { setNodesHidden(effectNodes, true); }

void EnemyBase::suspendEffects() {
    // Life states up to the last birth drop are left alone, with neither the effects hidden nor
    // doStartMovie() called.
    if (getLifeStateID() <= EnemyBaseFSM::BirthTypeDropEarthquake) return;
    hideEffectNodes();
    doStartMovie();
}

void EnemyBase::resumeEffects() {
    showEffectNodes();
    doEndMovie();
}

// The ripple is the one effect node every enemy has: shown and hidden with
// the species' own nodes, it follows the enemy while it stands in water.
void EnemyBase::createEffects() {
    // A second call keeps the first node, so this adds one ripple at most and the destructor has
    // one to delete.
    if (rippleNode) return;
    rippleNode = new EnemyEffectNodeHamon(this);
    effectNodes.add(rippleNode);
}

void EnemyBase::updateEffects() {
    if (rippleNode) rippleNode->update(this);
}

void EnemyBase::startWaterEffect() {
    if (rippleNode) rippleNode->createEffect(this);
}

void EnemyBase::finishWaterEffect() {
    if (rippleNode) rippleNode->fadeEffect(this);
}

} // namespace Game

namespace Game {

// Moves the two spheres to the tree's root and leaves their radii as they are. Unlike
// takeBoundsFromCollision() it neither updates the tree nor falls back to the position, so without
// a root sphere the old centres stay.
void EnemyBase::updateBoundingSphere() {
    if (!collTree) return;
    Sys::Sphere root;
    if (!collTree->getBoundingSphere(root)) return;
    boundingSphere.center = root.center;
    lodSphere.center = root.center;
}

} // namespace Game
