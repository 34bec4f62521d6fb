// Defined in src/plugProjectTervaneU/items.
// Geysers: the way back from a cave floor to the surface. On the story's
// floors every geyser is open from the set-up. In the challenge modes one
// lies closed and hidden under the floor until the key is delivered; a
// cutscene raises it and the Zibbis then break it open (its life spent).
// While closed it shakes at every blow; once open it spouts.
#pragma once

#include <vector>

#include "Game/CreatureProperty.h"
#include "Game/Items/ItemFSM.h"
#include "Game/Items/WarpItems.h"
#include "Game/Items/itemMgr.h"
#include "Parameters.h"
#include "efx/TObject.h"

namespace Game {
namespace ItemBigFountain {

class Item;

// The state a geyser is born in.
struct InitArg : CreatureInitArg {
    explicit InitArg(int state) : stateID(state) {}
    const char* getName() override { return "ItemBigFountain::InitArg"; }
    int stateID;
};

// The machine's state ids.
enum class StateID : int { kWait = 0, kOut = 1, kAppear = 2, kClose = 3, kStateCount };

class State : public ItemState<Item, StateID> {
public:
    explicit State(StateID id) : ItemState<Item, StateID>(id) {}
    virtual bool isOpen() { return false; }
};

class FSM : public ItemFSM<Item, StateID> {
public:
    using enum StateID;
    ~FSM() override;
    void init(Item*) override;
};

struct FountainParmSet : Parameters {
    FountainParmSet();
    Parm<float> life; // p000
};
using FountainParms = OwnSetParms<FountainParmSet>;

class Item : public WorkItem<Item, FSM, State> {
public:
    // The captain's reach and the story's test rows read the state here:
    // it follows the machine's current state id.
    static constexpr StateID kBuried = StateID::kWait;
    static constexpr StateID kOut = StateID::kOut;
    static constexpr float kWorkRadius = 65.0f;
    static constexpr float kWorkReach = 50.0f;
    static constexpr float kClosedDepth = 45.0f;
    static constexpr float kRiseRate = 0.8333333f; // the rise lasts 1.2 s
    static constexpr int kRadarType = 10;
    static constexpr uint32_t kWaitSound = 0x3048;
    static constexpr uint32_t kOutSound = 0x303C;
    static constexpr uint32_t kOpenSystemSound = 0x181C;
    static constexpr int kAppearCommand = 100;
    static constexpr int kShakeAnim = 0;
    static constexpr int kOpenAnim = 1;

    Item();
    // Its spout's emitters end with it.
    ~Item() override { spout.forceKill(); }

    bool isOpen() const { return state == kOut; }

    void postConstruct() override;
    void onInit(CreatureInitArg* arg) override;
    float getFaceDir() override { return faceDir; }
    bool isSoundCulled() override { return false; }
    const char* getCreatureName() override { return "BigFountain"; }
    void setupDependencies() override;
    void makeTrMatrix() override;
    void doAI() override;
    bool interactAttack(InteractAttack& attack) override;
    bool interactGotKey(InteractGotKey&) override;
    bool getVectorField(Sys::Sphere& sphere, Vector3f& direction) override { return interactable(sphere, direction); }
    // The walk-to-work query: the direction to the geyser (none at its
    // own position); always true.
    bool interactable(Sys::Sphere& sphere, Vector3f& direction);
    float getWorkDistance(Sys::Sphere& sphere) override;
    void updateWorkPosition() override;
    void doUpdateState() override;
    void onPositionSet() override;
    void onMovieCommand(int command);
    // The spout, started where the geyser stands; faded when the escape
    // cutscene starts.
    void startSpout();
    void placeSpout();
    void fadeEffects();
    // The work sphere and the text of its visibility and life.
    void drawDirect(Graphics& gfx) override;

    // --- what the states do ------------------------------------------------
    void startMotion(int index, bool keyed);
    void joinWorkSound(int line);
    void leaveWorkSound(int line);
    void transitTo(StateID id) { mFsm->transit(this, id, nullptr); }

    StateID state = kBuried;
    float faceDir = 0.0f;
    float depth = 0.0f;
    float life = 1000.0f;
    float riseTimer = 0.0f;
    efx::TGeyserAct spout;
    // Whether the spout runs (started and not faded), and how often it was
    // started.
    bool spouting = false;
    int spoutStarts = 0;
    int motionIndex = -1;
    bool motionKeyed = false;
    int shakeStarts = 0;
    // The geyser's walkable shape ('foun'), following its root joint.
    PlatInstance* platformInstance = nullptr;

private:
    void buildModel();
};

class Mgr : public TNodeItemMgr {
public:
    Mgr();
    uint32_t getItemID() override { return makeID32("warp"); }
    // Born without argument at the entry's position; the rotation is not
    // used, so the face direction stays 0.
    BaseItem* birthFromGenerator(Vector3f& position, Vector3f&, GenItemParm*) override { return birthAt(position); }
    BaseItem* createItem() override;
    // The items' list goes with them: a killed one is no longer asked.
    void killAll() override {
        TNodeItemMgr::killAll();
        items.clear();
    }

    // The model with its display lists shared by the geysers and its
    // motions; its walkable shape. Without the folder's archive (a section
    // built for a test) geysers have no model, motions or platform.
    void doLoadResources() override;

    FountainParms parms;
    // The area's geysers in birth order.
    std::vector<Item*> items;
    Platform* platform = nullptr;
};
extern Mgr* mgr;

} // namespace ItemBigFountain
} // namespace Game
