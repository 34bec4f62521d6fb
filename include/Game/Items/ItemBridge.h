// Defined in src/plugProjectTervaneU/items.
// Bridges the Zibbis build stage by stage from one end. Each stage has a
// life their blows wear away; at 0 the plank is built, the building front
// moves on and, after a short pause, the next stage is workable. Built to
// the end, the bridge is one walkable platform and the waypoints at both
// ends open.
#pragma once

#include <string>
#include <vector>

#include "Game/CreatureProperty.h"
#include "Game/Items/ItemFSM.h"
#include "Game/Map/PlatMgr.h"
#include "Game/Items/itemMgr.h"
#include "Parameters.h"

namespace Game {

struct WayPoint;
class PlatAttacher;

namespace ItemBridge {

class Item;

constexpr int kKindCount = 3;

class BridgeInitArg : public CreatureInitArg {
public:
    explicit BridgeInitArg(int16_t kind_ = 0) : kind(kind_) {}
    const char* getName() override { return "BridgeInitArg"; }
    int16_t kind;
};

class GenBridgeParm : public GenItemParm {
public:
    int16_t kind = 0;
};

// The machine's one state.
enum StateID : int { kNormal = 0, kStateCount };

class State : public ItemState<Item, StateID> {
public:
    explicit State(StateID id) : ItemState<Item, StateID>(id) {}
};

class FSM : public ItemFSM<Item, StateID> {
public:
    ~FSM() override;
    void init(Item*) override;
};

// A kind's stages from its model's joints: "room00", "room01", ... two per
// stage, and "final", the whole finished bridge.
struct StageTable {
    int stageCount = 0;
    int jointCount = 0;
    std::vector<int16_t> joints;
    int finalJoint = -1;
    float firstOffset = 42.5f;
    float risePerStage = 0.0f;
    Vector3f lodFarEnd{0.0f, 0.0f, 170.0f};

    // From the model's joint names in index order; an odd count, a gap in
    // the numbering or no "final" stops the game.
    void build(const std::vector<std::string>& jointNames);
};

struct BridgeParmSet : Parameters {
    BridgeParmSet();
    Parm<float> life; // of each stage
};
using BridgeParms = OwnSetParms<BridgeParmSet>;

class Item : public WorkItem<Item, FSM, State> {
public:
    static constexpr float kWidth = 150.0f;
    static constexpr int kStagePause = 40;
    static constexpr float kCompleteLife = 999.0f;
    static constexpr uint32_t kBuiltSound = 0x3801;
    static constexpr uint32_t kCompleteSystemSound = 0x181c;
    static constexpr int kBuiltHitCount = 140;
    static constexpr int kBuiltHitCountAfter = 60;
    static constexpr int kThrottleDecay = 5;

    Item();

    void postConstruct() override;
    void onInit(CreatureInitArg* arg) override;
    float getFaceDir() override { return faceDir; }
    void doSave(Stream& stream) override { saveState(stream); }
    void doLoad(Stream& stream) override { loadState(stream); }
    HitRecord* getHitRecord() override { return &hitRecord; }
    const char* getCreatureName() override { return "Bridge"; }
    void makeTrMatrix() override {}
    void doAI() override;
    bool interactAttack(InteractAttack& attack) override;
    // The bite goes to breakStage; the answer is always false.
    bool interactBreakBridge(InteractBreakBridge& bite) override;
    // The last built stage takes back `damage` of its life; once it has a
    // stage's full life again, it is unbuilt.
    void breakStage(float damage);
    // Which joints the model shows: those of the enabled platforms; the
    // whole bridge only once complete, and then only the finished planks.
    void onEntryModel() override;
    bool getVectorField(Sys::Sphere& sphere, Vector3f& direction) override;
    float getWorkDistance(Sys::Sphere& sphere) override;
    void updateWorkPosition() override;
    void doUpdateState() override;
    void onPositionSet() override;

    void saveState(Stream& stream);
    // A stage outside 0..stage count is brought into it with a log line.
    void loadState(Stream& stream);

    // --- geometry ------------------------------------------------------------
    Vector3f getStagePos(int stage);
    Vector3f getStartPos() { return position - zAxis * 20.0f; }
    float getBridgeWidth() { return kWidth; }
    Vector3f getBridgeZVec() { return zAxis; }
    Vector3f getBridgeXVec() { return xAxis; }
    float stageDepth(int stage);
    // Whether a worker standing at `at` is in the building zone.
    bool canWorkFrom(const Vector3f& at);
    // What the Zibbis' search for work asks; the building zone.
    virtual bool isWorkingSide(const Vector3f& at) { return canWorkFrom(at); }
    bool isComplete() const { return currentStage >= stageCount; }

    // The joint platforms' enabling for `stage` stages built, the start
    // waypoint moved to the building front.
    void setCurrentStage(int stage);
    // The decrement of the stage pause on a game tick (the frame's tick flag
    // by default).
    void tickPause();

    HitRecord hitRecord;
    float faceDir = 0.0f;
    uint8_t stagePause = 0;
    WayPoint* startWayPoint = nullptr;
    WayPoint* endWayPoint = nullptr;
    int16_t kind = 0;
    int currentStage = 0;
    int stageCount = 0;
    std::vector<float> stageLives;
    // One flag per stored joint (whether its platform is enabled), then the
    // "final" joint's.
    std::vector<bool> jointEnabled;
    bool finalEnabled = false;
    // The kind's platform attacher placed on the model's joints, switched as
    // the flags above say; none without a model or an attacher.
    PlatInstanceGroup jointPlatforms;
    Vector3f xAxis{1.0f, 0.0f, 0.0f};
    Vector3f zAxis{0.0f, 0.0f, 1.0f};

private:
    const StageTable& table();
    void attachJointPlatforms();
    void switchJointPlatforms();
    float stageLife();
    void completed();
    void prepareWayPoint(WayPoint* point, const Vector3f& at);
    void setWayPointsOpen(bool open);
    // The worker's offsets from the start point: across (x) and along (z).
    void offsets(const Vector3f& at, float& across, float& along);
};

class Mgr : public TNodeItemMgr {
public:
    Mgr();
    uint32_t getItemID() override { return makeID32("brdg"); }
    uint32_t generatorLocalVersion() override { return makeID32("0001"); }
    GenItemParm* generatorNewItemParm() override { return new GenBridgeParm; }
    void generatorWrite(Stream& stream, GenItemParm* parm) override;
    void generatorRead(Stream& stream, GenItemParm* parm, uint32_t version) override;
    BaseItem* birthFromGenerator(Vector3f& position, Vector3f& rotation, GenItemParm* parm) override;
    BaseItem* createItem() override { return new Item; }
    // Each kind's model and platform attacher from its own folder, then the
    // kinds' stage tables from the models' "room" and "final" joints. A kind
    // whose archive is missing (a section built for a test) keeps no model
    // and an empty stage table.
    void doLoadResources() override;

    BridgeParms parms;
    StageTable tables[kKindCount];
    PlatAttacher* attachers[kKindCount] = {};
};
extern Mgr* mgr;

} // namespace ItemBridge
} // namespace Game
