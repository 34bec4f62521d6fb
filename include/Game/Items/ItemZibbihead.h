// Defined in src/plugProjectTervaneU/items.
// Buried Zibbi sprouts. A sprout is a seed launched from an onion or left by
// a Zibbi that went into the ground: it falls, buries itself, sprouts a
// leaf, grows to a bud and a flower, wilts and is reborn as a seed, until a
// captain plucks it (by hand, by the VR hand, by the whistle) or its exit
// timer pops it out as a walking Zibbi of its colour and head stage. The
// sprouts live in a pool of 500 made once; their leaves are drawn by the
// manager with the Zibbi manager's shared head models. The generator cache
// keeps the buried ones between days, one small record each.
#pragma once

#include <cstdint>

#include "Game/Items/BaseItem.h"
#include "Game/Items/itemMgr.h"
#include "Vector3.h"
#include "efx/TZbkEffect.h"

class Stream;
class Viewport;

namespace Game {

class Zibbi;

namespace ItemZibbihead {

struct InitArg : public CreatureInitArg {
    // A sprout put into the ground where it stands (a Zibbi's burial, the
    // test rows): it sprouts at once. `Mgr::birth(InitArg&)` places it at
    // `position`; the facing is kept for the callers that pass one.
    InitArg(int colour_, const Vector3f& position_, float facing_ = -1.0f)
        : colour(colour_), fastStart(true), position(position_), facing(facing_) {}
    // A launched seed (fastStart false) or a sprout born in the ground.
    InitArg(int colour_, const Vector3f& velocity_, bool fastStart_, int16_t headStage_, float exitTimer_)
        : colour(colour_), velocity(velocity_), fastStart(fastStart_), headStage(headStage_), exitTimer(exitTimer_) {}
    const char* getName() override { return "ItemZibbiHead::InitArg"; }

    int colour;                          // -1: colour 0, not counted at birth
    Vector3f velocity{0.0f, 0.0f, 0.0f}; // the launch velocity
    bool fastStart = false;              // starts sprouting instead of falling
    int16_t headStage = 0;               // 0 leaf, 1 bud, 2 flower
    float exitTimer = -1.0f;             // seconds; 0 or below: none
    Vector3f position{0.0f, 0.0f, 0.0f};
    float facing = -1.0f;
};

class Item;

// The states; their ids are their indices.
enum StateID : int { kFall = 0, kBury, kWait, kTane, kHatuga, kGrow, kSiore, kStateCount };

class State : public ItemState<Item, StateID> {
public:
    explicit State(StateID id) : ItemState<Item, StateID>(id) {}
};

class FSM : public ItemFSM<Item, StateID> {
public:
    FSM() = default;
    ~FSM() override;
    void init(Item* item) override;

    State* mStates[kStateCount] = {};
};

class FallState final : public State {
public:
    FallState() : State(kFall) {}
    void init(Item* item, StateArg* arg) override;
    void exec(Item* item) override;
    void cleanup(Item* item) override;
    void onBounce(Item* item, Sys::Triangle* triangle) override;
    void onPlatCollision(Item* item, PlatEvent& event) override;

    float mHorizontalDrag = 0.0f;
    float mVerticalDrag = 0.0f;
};

// Bury and Tane: a timer that starts counting at the animation's first key
// event and moves on to Hatuga when it runs out.
class CountedState : public State {
public:
    CountedState(StateID id, int anim) : State(id), mAnim(anim) {}
    void init(Item* item, StateArg* arg) override;
    void exec(Item* item) override;
    void onKeyEvent(Item*, const SysShape::KeyEvent&) override { mCounting = true; }

    bool mCounting = false;
    float mTimer = 0.0f;

protected:
    virtual float baseTime() = 0;

private:
    int mAnim;
};

class BuryState final : public CountedState {
public:
    BuryState() : CountedState(kBury, 3) {}

protected:
    float baseTime() override;
};

class TaneState final : public CountedState {
public:
    TaneState() : CountedState(kTane, 5) {}

protected:
    float baseTime() override;
};

class WaitState final : public State {
public:
    WaitState() : State(kWait) {}
    void init(Item* item, StateArg* arg) override;
    void exec(Item* item) override;
    void cleanup(Item* item) override;

    float mTimer = 0.0f;
};

class HatugaState final : public State {
public:
    HatugaState() : State(kHatuga) {}
    void init(Item* item, StateArg* arg) override;
    void onKeyEvent(Item* item, const SysShape::KeyEvent& event) override;
};

class GrowState final : public State {
public:
    // The key event of the growth animation that raises the head stage.
    static constexpr int kGrowEvent = 2;
    GrowState() : State(kGrow) {}
    void init(Item* item, StateArg* arg) override;
    void cleanup(Item* item) override;
    void onKeyEvent(Item* item, const SysShape::KeyEvent& event) override;
};

class SioreState final : public State {
public:
    SioreState() : State(kSiore) {}
    void init(Item* item, StateArg* arg) override;
    void exec(Item* item) override;
    void onKeyEvent(Item* item, const SysShape::KeyEvent& event) override;

    float mTimer = 0.0f;
    bool mCounting = false;
};

class Item : public FSMItem<Item, FSM, State> {
public:
    // Search radius and distance of the holes, entrances and geysers a
    // landing seed may not bury beside.
    static constexpr float kNoBuryRadius = 100.0f;
    static constexpr float kWaterSphere = 10.0f;
    // The cache record: one byte (head stage x 16 + colour), three floats.
    static constexpr int kRecordSize = 13;
    static constexpr int kColours = 5;
    static constexpr int kStages = 3;

    Item();
    ~Item() override;

    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void simulate(float step) override;
    void getLODSphere(Sys::Sphere& out) override;
    const char* getCreatureName() override { return "Zibbihead"; }
    void makeTrMatrix() override;
    void doAI() override;
    void onEntryModel() override;
    bool interactFue(InteractFue& whistle) override;
    void updateWorkPosition() override;
    void onPositionSet() override {}
    // The sound object, when the section has a sound manager; a pool made
    // without one (a test's) plays nothing.
    void postConstruct() override;
    void playSound(uint32_t id, uint32_t arg) override;

    // A captain (or the VR hand) may pluck it: it waits in the ground.
    bool isPluckable() { return getStateID() == kWait; }
    // Falling seeds are not kept in the generator cache.
    bool canCache() { return !mCurrentState || getStateID() != kFall; }
    void writeCache(Stream& stream);
    // Reads one record into a sprout just born. A colour above 4 or a head
    // stage above 2 is refused with a log line: the record is read past and
    // the sprout killed quietly. False then.
    bool readCache(Stream& stream);

    // The landing of a falling seed (Fall's bounce).
    void land(Sys::Triangle* triangle);
    // Its contexts leave the shared emitters and its glow fades.
    void stopEffects();
    // The Zibbi it turns into (birth mode 1); none when the Zibbi manager
    // has none to give. The sprout is killed.
    Zibbi* popOut(Creature* captain);
    // Starts an animation of the manager's list; nothing without one.
    void startAnim(int id, SysShape::MotionListener* listener);
    // Kills it quietly when its counter should not go down.
    void killQuiet();

    // The head the Zibbi manager's shared models give it: the head stage,
    // plus 2 for a bud or flower of colours 3 and 4.
    int headVariant() const { return headStage + ((colour == 3 || colour == 4) && headStage != 0 ? 2 : 0); }

    efx::TZibbiheadEffect* mEffect;
    float mExitTimer = -1.0f;
    int colour = 0;
    int16_t headStage = 0;
    // Where its leaf is, refreshed from the leaf joint as it is drawn.
    Vector3f mLeafPosition{0.0f, 0.0f, 0.0f};
    // The battle's side it belongs to: its colour, so that each captain
    // plucks the colour he leads (blue 0, red 1); a sprout of any other
    // colour belongs to neither side.
    int side = 0;
    // The world position of its leaf's joint, refreshed with the leaf
    // position as the leaves are drawn; none when its model has no leaf
    // joint.
    const Vector3f* leafJoint = nullptr;
    Vector3f mLeafJointPosition{0.0f, 0.0f, 0.0f};
    // Its one collision sphere: the sprout is inert to other creatures (its
    // collision is off), so only its size on the map matters.
    static constexpr float kCollisionRadius = 10.0f;
    CollPart mCollisionSphere;
};

class Mgr : public FixedSizeItemMgr<Item> {
public:
    static constexpr int kCapacity = 500;
    static constexpr const char* kObjectFolder = "user/Tervane/objects/zibbihead";

    // The model's load flags: shared display lists.
    static constexpr uint32_t kModelLoadFlags = 0x20000 | 0x40000;
    // Display lists whose TEV registers may be patched.
    static constexpr uint32_t kPatchableDisplayLists = 0x1000000;

    Mgr();
    ~Mgr() override;

    uint32_t getItemID() override { return makeID32("zbhd"); }
    BaseItem* birthFromGenerator(Vector3f& position, Vector3f& rotation, GenItemParm* parm) override;
    void doLoadResources() override;
    void onCreateModel(SysShape::Model* model) override;
    void doViewportDraw(Viewport* viewport) override { doSimpleDraw(viewport); }
    // Every sprout's leaf position from its leaf joint (its base without
    // one), then the heads seen in the first view, one pass per head model.
    void doSimpleDraw(Viewport* viewport);
    void refreshLeaves();

    // A free slot by the Zibbi birth mode: none at the field limit in mode
    // 0; mode 2 stops the game. The sprout is not initialised.
    Item* birth() override;
    // birth, init with the argument and placed at its position.
    Item* birth(InitArg& arg);
    // The sprout at a pool index while it is used, else none.
    Item* getUsed(int index);
    // Every used sprout killed quietly.
    void clear();
    // The pool of 500, made by doLoadResources; a manager whose resources
    // were never loaded (a test's) makes it, without models, at its first
    // birth.
    void ensurePool();
};

// None until a section makes one; no sprouts are saved then.
extern Mgr* mgr;

} // namespace ItemZibbihead
} // namespace Game
