// Defined in src/plugProjectTervaneU/items.
// Holes down to the next floor of a cave. The random cave generator places
// one per floor; in the challenge modes it lies closed under the floor until
// the stage's key is delivered, then rises into view through a short
// cutscene. The captain takes a hole that is alive, open and not covered by
// a barrel (its link, the lid).
#pragma once

#include <vector>

#include "Game/Items/WarpItems.h"
#include "Game/Items/itemMgr.h"

namespace Game {
namespace ItemHole {

class Item;

// The state a hole is born in.
struct InitArg : CreatureInitArg {
    explicit InitArg(int state) : stateID(state) {}
    const char* getName() override { return "ItemHole::InitArg"; }
    int stateID;
};

class State : public CItemState {
public:
    using CItemState::CItemState;
    virtual bool isOpen() { return false; }
};

class FSM : public CItemFSM {
public:
    enum StateID { kNormal = 0, kAppear = 1, kClose = 2, kStateCount };
    ~FSM() override;
    void init(CFSMItem*) override;
};

class Item : public CFSMItem {
public:
    static constexpr float kWorkRadius = 50.0f;
    static constexpr float kClosedDepth = 25.0f;
    // The rise lasts 1.2 s.
    static constexpr float kRiseRate = 0.8333333f;
    static constexpr int kRadarType = 21;
    static constexpr int kAppearCommand = 100;

    Item() : CFSMItem(kTypeHole) {}

    // The open flag follows the state: true only in the normal state.
    bool isOpen() const { return open; }
    int stateID() { return getStateID(); }

    void onInit(CreatureInitArg* arg) override;
    const char* getCreatureName() override { return "Hole"; }
    float getFaceDir() override { return faceDir; }
    bool isSoundCulled() override { return false; }
    void setupDependencies() override;
    void makeTrMatrix() override;
    void doAI() override;
    // The joint "flag" (the entrance's treasure flag, in the same model) is
    // never shown on a hole.
    void onEntryModel() override;
    void drawDirect(Graphics& gfx) override;
    void setLODParm(CreatureLODParm& parm) override;
    bool interactGotKey(InteractGotKey&) override;
    void onPositionSet() override;
    CItemFSM* createFSM() override { return new FSM; }
    // Command 100 of the appear cutscene opens the hole (at once when the
    // cutscene is skipped, else by the rise).
    void onMovieCommand(int command);

    void transitTo(FSM::StateID id) { mFsm->transit(this, cItemStateID(id), nullptr); }

    WarpZone warpZone;
    Creature* link = nullptr; // the lid
    // The rock that plugs the hole, none when free: the floor that hides its
    // exit under a rock sets it; the hole forgets it once it is broken. The
    // captain's warps pass a plugged hole by.
    Creature* rock = nullptr;
    float faceDir = 0.0f;
    float depth = 0.0f;
    float riseTimer = 0.0f;
    bool open = true;
    PlacedCapAndSide platforms;
};

// The floor's holes in birth order; null outside a cave floor.
class Mgr : public TNodeItemMgr {
public:
    Mgr() {
        mName = "Hole";
        mObjectPathName = "user/Tervane/objects/dungeon_hole";
    }
    uint32_t getItemID() override { return makeID32("hole"); }
    BaseItem* birthFromGenerator(Vector3f& position, Vector3f&, GenItemParm*) override { return birthAt(position); }
    BaseItem* createItem() override;
    // The items' list goes with them: a killed one is no longer asked.
    void killAll() override {
        TNodeItemMgr::killAll();
        items.clear();
    }
    // The entrance's model (its display lists shared by the holes) from
    // "arc.szs" and the cap and side platforms from "texts.szs"; without
    // the archive (a section built for a test) holes have no model and no
    // platforms.
    void doLoadResources() override;
    void setup(BaseItem* item) override;

    std::vector<Item*> items;
    CapAndSide platforms;
};
extern Mgr* mgr;

} // namespace ItemHole
} // namespace Game
