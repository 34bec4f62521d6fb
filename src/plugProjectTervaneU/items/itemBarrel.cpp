// Barrels: blows wear the life down and only a life below 0 bursts one;
// the burst drains the pool the barrel stands in during play, and the
// broken barrel leaves its manager's list. The saved state is one byte,
// whether the barrel still stands.
#include "Game/Items/ItemBarrel.h"

#include <cstdio>

#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/TextFileLoad.h"
#include "Game/Items/WorkItemResources.h"
#include "SysShape/Model.h"
#include "Game/Map/seaMgr.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"
#include "ZSM/WorkItem.h"
#include "efx/TObject.h"

namespace Game {
namespace ItemBarrel {

namespace {

constexpr const char* kItemBarrelSource = "plugProjectTervaneU/itemBarrel";
constexpr const char* kParmsFile = "user/Yovan/item/barrelParms.txt";
constexpr uint32_t kModelLoadFlags = 0x20000;
constexpr const char* kDrainMovie = "x12_drain_water";

// Gives null for a barrel without sound and panics on a sound object of another kind, since the
// cast itself checks nothing. The line number only goes into the panic message.
ZSM::WorkItem* workSound(Item* barrel, int line) {
    ZSM::CreatureObj* sound = barrel->mSoundCreature;
    if (!sound) return nullptr;
    if (sound->kind != ZSM::WorkItem::kSoundKind) QUTException::panic(kItemBarrelSource, line, "Z2Assert");
    return static_cast<ZSM::WorkItem*>(sound);
}

// A life of exactly 0 still stands.
class NormalState : public State {
public:
    NormalState() : State(FSM::kNormal) {}
    void init(Item* barrel, StateArg*) override { barrel->mAnimSpeed = 0.0f; }
    void onDamage(Item* barrel, float damage) override {
        // With life 100, a blow of 100 leaves 0 and the barrel stands; the next blow of 1 gives -1
        // and bursts it. Banked damage is added once and then cleared.
        barrel->life -= damage + barrel->pendingDamage;
        barrel->pendingDamage = 0.0f;
        if (barrel->life < 0.0f) transit(barrel, FSM::kDead, nullptr);
    }
};

class DamagedState : public State {
public:
    DamagedState() : State(FSM::kDamaged) {}
    // Blows are only banked here; NormalState takes the sum off with its next blow.
    void onDamage(Item* barrel, float damage) override { barrel->pendingDamage += damage; }
};

class DeadState : public State {
public:
    DeadState() : State(FSM::kDead) {}
    void init(Item* barrel, StateArg*) override {
        // Keyed, so the motion reports back through onKeyEvent. The pool drains and the barrel
        // leaves its manager there, not at the moment of the fatal blow.
        barrel->startMotion(Item::kBurstAnim, true);
        barrel->setAlive(false);
        barrel->mWorkDelay.finish();
        barrel->leaveWorkSound(144);
        ZSM::playSystemSe(Item::kBrokenSystemSound);
        barrel->playSound(Item::kBurstSound, 0);
        ++barrel->burstEffects;
        efx::Arg at(barrel->position);
        efx::TBarrelDead().create(&at);
    }
    void onKeyEvent(Item* barrel, const SysShape::KeyEvent&) override {
        // A motion may carry more than one key; this keeps a later one from draining and removing
        // a second time.
        if (barrel->removed) return;
        barrel->drain();
        barrel->mAnimSpeed = 0.0f;
        barrel->removeFromMgr();
    }
};

} // namespace

BarrelParmSet::BarrelParmSet()
    : Parameters("Barrel::Parms"), life{this, makeID32("p000"), "ライフ", 100.0f, 1.0f, 60000.0f} {}

// --- state machine -----------------------------------------------------------

FSM::~FSM() {
    // The machine owns its states, which init() makes with new.
    for (int i = 0; i < mCount; ++i) delete mStates[i];
}

void FSM::init(Item*) {
    create(kStateCount);
    registerState(new NormalState);
    registerState(new DamagedState);
    registerState(new DeadState);
}

// --- item --------------------------------------------------------------------

Item::Item() : WorkItem(kTypeBarrel) { mFsm->init(this); }

// workSound insists on a ZSM::WorkItem, so the base class's plain sound object would not do.
void Item::postConstruct() { mSoundCreature = new ZSM::WorkItem(this, getSoundPosition()); }

void Item::onInit(CreatureInitArg*) {
    static const BarrelParms defaults;
    // An item set up again keeps the model it already has.
    if (!model) model = makeKindModel(mMgr, 0);
    mFsm->start(this, FSM::kNormal, nullptr);
    setAlive(true);
    auto* kindMgr = static_cast<Mgr*>(mMgr);
    // Without a manager the life comes from the default parameters, not from the text file.
    life = maxLife = (kindMgr ? kindMgr->parms : defaults).parms.life.value;
    if (model && mMgr) mAnimator.manager = mMgr->mAnimMgr;
    pendingDamage = 0.0f;
    removed = false;
    startMotion(kBurstAnim, true);
    // Must follow startMotion, which sets the playing speed; otherwise a standing barrel would run
    // through its burst motion.
    mAnimSpeed = 0.0f;
    if (model && mMgr && mMgr->mCollPartFactory) collTree->createFromFactory(model, mMgr->mCollPartFactory, nullptr);
}

// An index past the manager's motions starts nothing, yet is still recorded. Only a keyed motion
// gets the barrel as its listener for key events.
void Item::startMotion(int index, bool keyed) {
    motionIndex = index;
    motionKeyed = keyed;
    if (mAnimator.manager && index < mAnimator.manager->count()) mAnimator.startAnim(index, keyed ? this : nullptr);
    mAnimSpeed = kAnimSpeed;
}

void Item::joinWorkSound(int line) {
    if (ZSM::WorkItem* sound = workSound(this, line)) sound->joinWorkEvent();
}

void Item::leaveWorkSound(int line) {
    if (ZSM::WorkItem* sound = workSound(this, line)) sound->leaveWorkEvent();
}

// Searches with mBoundingSphere, so the barrel must have been placed before its pool can be found.
WaterBox* Item::findWater() { return mapMgr ? mapMgr->findWater(mBoundingSphere) : nullptr; }

// Only play drains: a burst during a cutscene or a menu leaves the pool.
void Item::drain() {
    WaterBox* water = findWater();
    // Without a pool there is no cutscene and no drain sound either.
    if (!water || !gameSystemInPlay()) return;
    if (moviePlayer) {
        moviePlayer->focusCreature = this;
        moviePlayer->play(MoviePlayArg(kDrainMovie, position, getFaceDir()));
    }
    if (mSoundCreature) mSoundCreature->startSound(kDrainSound, 0);
    // Outside the moviePlayer test, so the water sinks even when there is no cutscene to play.
    water->startDown(kDrainTarget);
}

void Item::removeFromMgr() {
    // Set before the manager is told, so DeadState ignores key events from here on.
    removed = true;
    if (auto* kindMgr = static_cast<Mgr*>(mMgr)) kindMgr->onKillItem(this);
}

void Item::doAI() {
    mFsm->exec(this);
    updateCollTree();
    // Done after the tree's update on each call, so a dead barrel's root sphere ends at 0 whatever
    // the update wrote.
    if (!isAlive() && collTree && collTree->root) collTree->root->radius = 0.0f;
    if (mWorkDelay.update() == WorkDelayRecord::kWorkPause) leaveWorkSound(298);
}

bool Item::interactAttack(InteractAttack& attack) {
    // Captains cannot wear a barrel down: their blows are refused before damage or work sound.
    if (attack.mCreature && attack.mCreature->isNavi()) return false;
    State* state = getCurrState();
    if (!state) return true;
    state->onDamage(this, attack.mDamage);
    const int answer = mWorkDelay.hit();
    if (answer == WorkDelayRecord::kWorkStart) joinWorkSound(361);
    if (answer == WorkDelayRecord::kWorkResume) joinWorkSound(368);
    return true;
}

// --- the Zibbis' work ----------------------------------------------------------

float Item::workRadius() {
    // A dead barrel has no reach; a live one uses its root collision sphere, or bodyRadius when it
    // has no tree.
    if (!isAlive()) return 0.0f;
    return collTree && collTree->root ? collTree->root->radius : bodyRadius;
}

bool Item::getVectorField(Sys::Sphere& sphere, Vector3f& direction) {
    const Vector3f toBarrel = position - sphere.center;
    const float distance = toBarrel.length();
    // A barrel 100 away with radius 30 gives a unit vector towards it; from 20 away the direction
    // is zero and the worker stays. The division cannot be by zero, as the distance is above a
    // radius of at least 0.
    direction = distance > workRadius() ? toBarrel * (1.0f / distance) : Vector3f(0.0f, 0.0f, 0.0f);
    return true;
}

// Negative inside the radius: 20 from the centre with radius 30 gives -10.
float Item::getWorkDistance(Sys::Sphere& sphere) { return (position - sphere.center).length() - workRadius(); }

void Item::updateWorkPosition() {
    mBoundingSphere.center = position;
    mBoundingSphere.radius = workRadius();
}

void Item::onPositionSet() {
    makeTrMatrix();
    updateWorkPosition();
}

// --- saving ------------------------------------------------------------------

void Item::saveState(Stream& stream) { stream.writeByte(isAlive() ? 1 : 0); }

// A barrel broken on an earlier day: its pool sinks at once, without the
// cutscene and whatever the play state.
void Item::loadState(Stream& stream) {
    // The byte is checked for before it is read, so a short stream changes nothing.
    if (!streamValueFollows(stream, 1)) {
        std::printf("[Barrel] saved state cut short: the barrel stays as it stands\n");
        return;
    }
    if (stream.readByte() != 0) return;
    startMotion(kBurstAnim, true);
    // Jumps to the end of the burst motion, so the barrel is posed as broken without playing it.
    if (mAnimator.manager) mAnimator.setLastFrame();
    setAlive(false);
    if (WaterBox* water = findWater()) water->startDown(kDrainTarget);
    mAnimSpeed = 0.0f;
    removeFromMgr();
}

// --- manager -------------------------------------------------------------------

Mgr::Mgr() {
    mName = "Barrel";
    mObjectPathName = "user/Tervane/objects/barrel";
    // Read when the manager is made, so each later onInit finds the file's life value.
    loadCheckedTextFileInto(kParmsFile, parms, "barrelParms");
}

void Mgr::doLoadResources() {
    // Without the archive the kind has no model, motions or collision parts; onInit tests for each
    // before using it.
    if (!openKindArchive(*this, "arc.szs")) return;
    allocModelData(1);
    loadKindModel(*this, "model.bmd", 0, kModelLoadFlags, SharedLists::kMade);
    QKRArchive* texts = openTextArchive("texts.szs");
    loadAnimMgr(texts, "animMgr.txt");
    loadCollPartFactory(texts, "coll.txt");
    closeTextArchive();
}

} // namespace ItemBarrel
} // namespace Game
