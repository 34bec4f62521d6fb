// Defined in src/plugProjectTervaneU/items.
// Honey drops: the small drops that fall out of defeated enemies and other
// sources and lie on the ground until something takes them. Kind 0 is the
// honey a Zibbi drinks to grow its flower, kinds 1 and 2 the spray drops a
// captain picks up. A drop falls, bounces once, rests, wobbles when a fast
// creature brushes it and shrinks away once absorbed. The drops live in a
// pool of 24 made once; the takers' absorb states are theirs, this is the
// drop's side.
#pragma once

#include <cstdint>

#include "Game/Items/itemMgr.h"

namespace Game {
namespace ItemHoney {

class Item;

// Why a drop is born: its kind and whether it plays a cutscene's wobble.
class InitArg : public CreatureInitArg {
public:
    InitArg(uint8_t kind_, bool demo_) : kind(kind_), demo(demo_) {}
    const char* getName() override { return "ItemHoney::InitArg"; }
    uint8_t kind;
    bool demo;
};

// The hooks a drop's state adds: a creature brushing it, an absorb asked of
// it, whether it can be taken now.
class State : public CItemState {
public:
    using CItemState::CItemState;
    virtual void onTouched(Item*, CollEvent&) {}
    virtual bool onAbsorb(Item*) { return false; }
    virtual bool isAbsorbable() { return false; }
};

class FSM : public CItemFSM {
public:
    void init(CFSMItem* item) override;
    ~FSM() override;

private:
    State* mStates[6] = {};
};

class Item : public CFSMItem {
public:
    // The drop's states; kNoState until its machine starts.
    enum StateID { kNoState = -1, kFall, kBounce, kWait, kShrink, kTouch, kDemo };
    // The kinds: honey, red spray, dark purple spray.
    static constexpr int kKinds = 3;
    static constexpr float kBoundingRadius = 15.0f;
    static constexpr float kWorkRadius = 7.5f;

    Item();

    void onInit(CreatureInitArg* arg) override;
    // Frees the pool slot, whichever way the drop dies.
    void onKill(CreatureKillArg* arg) override;
    void simulate(float step) override;
    void drawDirect(Graphics&) override {}
    void onStartCapture() override;
    void onUpdateCapture(Matrix34f& matrix) override;
    void onEndCapture() override;
    void collisionCallback(CollEvent& event) override;
    void onEndMovie(bool) override;
    const char* getCreatureName() override { return "Honey"; }
    void makeTrMatrix() override;
    void doAI() override;
    void onEntryModel() override;
    float getWorkRadius() override { return kWorkRadius; }
    bool interactAbsorb(InteractAbsorb& absorb) override;
    void updateWorkPosition() override;
    void onPositionSet() override {}
    CItemFSM* createFSM() override { return new FSM; }

    // The current state's answer; false without a state.
    bool isAbsorbable();
    // Resting: waiting or wobbling.
    bool isResting() const { return state == kWait || state == kTouch; }
    bool isShrinking() const { return state == kShrink; }
    // A Zibbi may start drinking it while it can be absorbed.
    bool canTake() const { return state == kWait || state == kTouch || state == kShrink; }
    State* currentState() { return static_cast<State*>(mCurrentState); }
    void startAnim(int id, bool listen);

    // The current state's id, kept by each state's init so the takers can ask
    // it without the machine.
    int state = kNoState;
    // Set by the Zibbi that drinks it, so no second one starts.
    uint8_t taken = 0;
    uint8_t kind = 0;
    // Per state: whether a captain has already made the Touch sound.
    bool touched = false;
};

// The pool of drops.
class Mgr : public FixedSizeItemMgr<Item> {
public:
    static constexpr int kPoolSize = 24;

    Mgr();
    void doLoadResources() override;
    uint32_t getItemID() override { return makeID32("mitu"); }
    // A plain birth without argument (a random kind) at the position;
    // nothing when the pool is full.
    BaseItem* birthFromGenerator(Vector3f& position, Vector3f& rotation, GenItemParm* parm) override;
    void onCreateModel(SysShape::Model* model) override;
    // The pool without models: what the tests and a section without the
    // drop's files have.
    void makePool() { allocPool(kPoolSize); }
};
extern Mgr* mgr;

// A drop born from the pool with the argument (none: a random kind), placed
// and thrown: what the flocks' cleared members pop out. None without the
// pool or when it is full.
Item* throwDrop(InitArg* arg, const Vector3f& at, const Vector3f& velocity);

} // namespace ItemHoney
} // namespace Game
