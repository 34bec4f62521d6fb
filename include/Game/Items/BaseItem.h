// Defined in src/plugProjectTervaneU/items.
// The base of every item: the placed objects of a course or floor that are
// neither creatures with a will nor carried pellets (onions and the ship,
// barrels, bridges, gates, rocks, geysers, holes, sprouts, honey drops,
// plants, weeds, swarms, treasures). An item is made by its kind manager,
// which runs its per-frame sequence; the item moves against the map and the
// platforms, enters its model, plays its sounds and answers interactions by
// the operation of its kind.
//
// Three families carry a state machine: FSMItem (the kind's machine made in
// its constructor), WorkItem (an FSMItem the Zibbis work on, with its work
// rhythm) and CFSMItem (the machine made by the kind's createFSM once the
// item is entered). Each hands its events on to its current state.
#pragma once

#include <cstdint>

#include "CollInfo.h"
#include "Game/Creature.h"
#include "Game/Items/ItemFSM.h"
#include "Game/WorkDelayRecord.h"
#include "Sys/Sphere.h"
#include "SysShape/Animator.h"

namespace ZSM {
class CreatureObj;
}

namespace Game {

class BaseItemMgr;
class InteractAbsorb;
class InteractAttack;
class InteractBreakBridge;
class InteractEat;
class InteractFarmHaero;
class InteractFarmKarero;
class InteractFlockAttack;
class InteractFue;
class InteractGotKey;

class BaseItem : public Creature, public SysShape::MotionListener {
public:
    // Every animation start plays at this many frames a second.
    static constexpr float kAnimSpeed = 30.0f;
    // The cell layers an item may land on; a higher one stops the game.
    static constexpr uint32_t kMaxCellLayer = 10;
    static constexpr float kNoWorkDistance = 128000.0f;
    // The visibility bits of a cutscene actor: drawn in every view.
    static constexpr uint8_t kLODEveryView = 0x34;

    // The item's object type id (none for a bare item); the collision tree
    // is made here.
    explicit BaseItem(int type = kTypeUndefined);
    ~BaseItem() override;
    BaseItem(const BaseItem&) = delete;
    BaseItem& operator=(const BaseItem&) = delete;

    // --- creature operations -----------------------------------------------
    Vector3f getPosition() override { return position; }
    void getBoundingSphere(Sys::Sphere& out) override { out = mBoundingSphere; }
    // The creature sound object of sound kind 2.
    void postConstruct() override;
    void doAnimation() override;
    void enterDrawLists() override;
    void onSetPosition(const Vector3f& newPosition) override {
        position = newPosition;
        onPositionSet();
    }
    void updateTrMatrix() override { makeTrMatrix(); }
    ZSM::SoundObj* getSoundObject() override;
    ZSM::CreatureObj* getSoundCreatureObj() override { return mSoundCreature; }
    Vector3f* getSoundPosition() override { return &position; }
    // Ignored without an animation manager.
    void movieStartAnimation(uint32_t anim) override;
    void movieSkipToEnd() override { mAnimator.setLastFrame(); }
    void movieSetTranslation(const Vector3f& at, float) override { position = at; }
    // An item never turns: every point of it stands still.
    void getVelocityAt(const Vector3f&, Vector3f& out) override { out = Vector3f(0.0f, 0.0f, 0.0f); }
    // The interaction's common check, then its item handler.
    bool stimulate(Interaction& interaction) override;
    const char* getCreatureName() override { return "item"; }
    // Nothing by default; FSM items hand it to their state.
    void onKeyEvent(const SysShape::KeyEvent&) override {}

    // --- item operations ---------------------------------------------------
    // Kinds that need other items once every manager exists override it.
    virtual void setupDependencies() {}
    // Starts the sound on the item's sound object; without one the game
    // stops ("(%s) no mSoundCreature\n").
    virtual void playSound(uint32_t id, uint32_t);
    virtual void makeTrMatrix() { baseMatrix.makeT(position); }
    virtual void doAI() {}
    // Traces the item's sphere (its work radius) through the map and the
    // platforms and reports a floor it lands on through bounceCallback.
    virtual void moveWithCollision(float step);
    virtual void onEntryModel() {}
    // The creature's level of detail with this kind's thresholds.
    virtual void updateLOD();
    virtual void setLODParm(CreatureLODParm&) {}
    virtual float getWorkRadius() { return mBoundingSphere.radius; }
    virtual bool interactAttack(InteractAttack&) { return false; }
    virtual bool interactBreakBridge(InteractBreakBridge&) { return false; }
    virtual bool interactEat(InteractEat&) { return false; }
    virtual bool interactFlockAttack(InteractFlockAttack&) { return false; }
    virtual bool interactAbsorb(InteractAbsorb&) { return false; }
    virtual bool interactFue(InteractFue&) { return false; }
    virtual bool interactFarmKarero(InteractFarmKarero&) { return false; }
    virtual bool interactFarmHaero(InteractFarmHaero&) { return false; }
    virtual bool interactGotKey(InteractGotKey&) { return false; }
    // Whether a Zibbi at `sphere` working on the item keeps following its
    // field, writing the direction it walks; the base gives none (the
    // direction stays) and answers true.
    virtual bool getVectorField(Sys::Sphere& sphere, Vector3f& direction) {
        (void)sphere;
        (void)direction;
        return true;
    }
    // The distance from the sphere to the work place; far away by default.
    virtual float getWorkDistance(Sys::Sphere& sphere) {
        (void)sphere;
        return kNoWorkDistance;
    }
    virtual void onAnimate() {}
    virtual void updateWorkPosition() {}
    // The item's own steps of a frame: AI, work position, sound, cell, LOD.
    virtual void doUpdateState();
    virtual void entryModel();
    virtual void onPositionSet() {}
    // A cutscene's own animation; the animator must fit the model.
    virtual void movieStartDemoAnimation(SysShape::AnimInfo* info);

    // The collision tree from the joints, and its root part as the bounding
    // sphere.
    void updateCollTree();

    // --- fields ------------------------------------------------------------
    ZSM::CreatureObj* mSoundCreature = nullptr;
    BaseItemMgr* mMgr = nullptr;
    uint32_t mPoolIndex = 0;
    Sys::Triangle* mLastBounceTriangle = nullptr;
    Vector3f position;
    SysShape::Animator mAnimator;
    Sys::Sphere mBoundingSphere{Vector3f(0.0f, 0.0f, 0.0f), 1.0f};
    float mAnimSpeed = 0.0f;
    // The tree `collTree` names unless a kind gives it another.
    CollTree mOwnCollTree;

private:
    void animateModel();
    void updateCellLayer();
};

// An item whose machine is made by its kind's createFSM when the item is
// entered into its manager.
class CItemFSM;

// One machine type serves several kinds, each with its own enum of state
// ids; the machine's id holds any kind's, converted by `cItemStateID`.
enum class CItemStateID : int { None = -1 };
template <typename KindID>
constexpr CItemStateID cItemStateID(KindID id) {
    return stateIdAt<CItemStateID>(stateIndexOf(id));
}

class CFSMItem : public BaseItem {
public:
    explicit CFSMItem(int type) : BaseItem(type) {}
    ~CFSMItem() override;

    // The kind's machine, then its init on the item, then the sound object.
    void postConstruct() override;
    void bounceCallback(Sys::Triangle* triangle) override;
    void collisionCallback(CollEvent& event) override;
    void platCallback(PlatEvent& event) override;
    void doAI() override;
    virtual CItemFSM* createFSM() = 0;
    void onKeyEvent(const SysShape::KeyEvent& event) override;

    void setCurrState(FSMState<CFSMItem, CItemStateID>* state) { mCurrentState = state; }
    FSMState<CFSMItem, CItemStateID>* getCurrState() { return mCurrentState; }
    // The kind's id as a number, -1 without a state; each kind reads it as
    // its own enum.
    int getStateID() { return mCurrentState ? stateIndexOf(mCurrentState->mId) : -1; }

    CItemFSM* mFsm = nullptr;
    FSMState<CFSMItem, CItemStateID>* mCurrentState = nullptr;
};

class CItemFSM : public StateMachine<CFSMItem, CItemStateID> {};

// A kind's states are made and change state with the kind's own ids.
class CItemState : public ItemState<CFSMItem, CItemStateID> {
public:
    template <typename KindID>
    explicit CItemState(KindID id) : ItemState<CFSMItem, CItemStateID>(cItemStateID(id)) {}

    using ItemState<CFSMItem, CItemStateID>::transit;
    template <typename KindID>
    void transit(CFSMItem* item, KindID id, StateArg* arg) {
        ItemState<CFSMItem, CItemStateID>::transit(item, cItemStateID(id), arg);
    }
};

// An item of kind T with machine FSM (made here; its init is the kind's)
// and states derived from State.
template <typename T, typename FSM, typename State>
class FSMItem : public BaseItem {
public:
    explicit FSMItem(int type) : BaseItem(type), mFsm(new FSM) {}
    ~FSMItem() override { delete mFsm; }

    void bounceCallback(Sys::Triangle* triangle) override {
        if (State* state = getCurrState()) state->onBounce(self(), triangle);
    }
    void collisionCallback(CollEvent& event) override {
        if (State* state = getCurrState()) state->onCollision(self(), event);
    }
    void platCallback(PlatEvent& event) override {
        if (State* state = getCurrState()) state->onPlatCollision(self(), event);
    }
    void doAI() override { mFsm->exec(self()); }
    void onKeyEvent(const SysShape::KeyEvent& event) override {
        if (State* state = getCurrState()) state->onKeyEvent(self(), event);
    }

    State* getCurrState() { return static_cast<State*>(mCurrentState); }
    // -1 without a state.
    typename State::StateID getStateID() {
        return mCurrentState ? mCurrentState->mId : stateIdAt<typename State::StateID>(-1);
    }

    FSM* mFsm;
    FSMState<T, typename State::StateID>* mCurrentState = nullptr;

private:
    T* self() { return static_cast<T*>(this); }
};

// An FSM item the Zibbis work on: its work rhythm times the work sounds.
// Every work kind answers its own sound object, field and work distance.
template <typename T, typename FSM, typename State>
class WorkItem : public FSMItem<T, FSM, State> {
public:
    explicit WorkItem(int type) : FSMItem<T, FSM, State>(type) {}

    void postConstruct() override = 0;
    bool getVectorField(Sys::Sphere& sphere, Vector3f& direction) override = 0;
    float getWorkDistance(Sys::Sphere& sphere) override = 0;

    WorkDelayRecord mWorkDelay;
};

} // namespace Game
