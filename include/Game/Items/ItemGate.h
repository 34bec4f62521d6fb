// Defined in src/plugProjectTervaneU/items.
// Gates: walls across a path that the Zibbis knock down segment by segment.
// Each of the three segments has a life the blows wear away; when the last
// one falls the gate is gone, its moving platform goes and the waypoint it
// blocked opens. Electric gates are the same item with the electric flag.
#pragma once

#include "Game/Items/ItemFSM.h"
#include "Game/Items/itemMgr.h"
#include "efx/TObject.h"
#include "Plane.h"
#include "Sys/MatAnimation.h"

class Platform;

namespace Game {

struct WayPoint;
class ItemGate;
class PlatInstance;

// What a gate kind's manager loads for its gates beside the model data and
// the animation list: the platforms of the moving part and of the fixed
// part, and the joints and identifiers they are placed with; the material
// animation on the model data (the plain gate's colours, the electric
// gate's texture scroll), none when its file is missing.
struct GateShapes {
    Platform* moving = nullptr;
    Platform* fixed = nullptr;
    const char* movingJoint = "move";
    uint32_t movingTag = 0;
    const char* fixedJoint = "fix";
    uint32_t fixedTag = 0;
    Sys::MatTevRegAnimation colourLook;
    Sys::MatTexAnimation scrollLook;
    Sys::MatBaseAnimation* look = nullptr;
};

// A generator entry's parameters of both gate kinds.
class GenGateParm : public GenItemParm {
public:
    float life = 100.0f;
    uint8_t colour = 0;
};

class ItemGateInitArg : public CreatureInitArg {
public:
    explicit ItemGateInitArg(float faceDir_ = 0.0f) : faceDir(faceDir_) {}
    const char* getName() override { return "ItemGateInitArg"; }
    float faceDir;
};

// The machine's state ids.
enum StateID { kWait = 0, kDamaged = 1, kDown = 2, kStateCount };

class GateState : public ItemState<ItemGate, StateID> {
public:
    explicit GateState(StateID id) : ItemState<ItemGate, StateID>(id) {}
};

class GateFSM : public ItemFSM<ItemGate, StateID> {
public:
    using enum StateID;
    ~GateFSM() override;
    void init(ItemGate*) override;
};

class ItemGate : public WorkItem<ItemGate, GateFSM, GateState> {
public:
    static constexpr int kSegmentCount = 3;
    static constexpr float kDefaultLife = 100.0f;
    // Animations by index: shaking of segment n is n, its fall n + 3.
    static constexpr int kFallAnimBase = 3;
    static constexpr uint32_t kFallSound = 0x3803;
    static constexpr uint32_t kHumSound = 0x3038;
    static constexpr uint32_t kGoneSystemSound = 0x181c;
    static constexpr int kFallHitCount = 200;
    static constexpr int kThrottleDecay = 4;
    // The story flag of the first gate seen to fall.
    static constexpr int kFoundGateFlag = 8;
    // The work distance of a worker that cannot work on the gate from where
    // it stands.
    static constexpr float kNoWork = 12800.0f;

    ItemGate();

    // --- item operations -------------------------------------------------
    void postConstruct() override;
    void onInit(CreatureInitArg* arg) override;
    float getFaceDir() override { return faceDir; }
    void doSave(Stream& stream) override { saveState(stream); }
    void doLoad(Stream& stream) override { loadState(stream); }
    void getLifeGaugeParam(LifeGaugeParam& out) override;
    HitRecord* getHitRecord() override { return &hitRecord; }
    const char* getCreatureName() override { return "Gate"; }
    void makeTrMatrix() override {}
    void doAI() override;
    bool interactAttack(InteractAttack& attack) override;
    bool getVectorField(Sys::Sphere& sphere, Vector3f& direction) override;
    float getWorkDistance(Sys::Sphere& sphere) override;
    void updateWorkPosition() override { mBoundingSphere.center = position; }
    void doUpdateState() override;
    void onPositionSet() override;
    // The moving part is drawn while its platform stands; a plain gate shows
    // its colour's frame of the material animation, an electric gate scrolls
    // its texture.
    void onEntryModel() override;

    // Electric gates hurt the Zibbis that work on them.
    virtual bool isElectric() { return electric; }

    void saveState(Stream& stream);
    // A segment count outside 0..3 is brought into it with a log line.
    void loadState(Stream& stream);

    // --- what the states do ------------------------------------------------
    // The animation `index` is started (ignored without a model); `keyed`
    // makes the gate its listener.
    void startMotion(int index, bool keyed);
    void startFall();
    // The fall's key event: the next segment, or the gate is gone.
    void onFallEnd();
    bool isGone() const { return segmentsDown >= kSegmentCount; }

    // The hit-effect throttle: `percent` is the level, `count` the hits of
    // the current frame.
    HitRecord hitRecord;
    // The generator's colour of a plain gate (0 or 1); 0 on electric gates.
    int generatorKind = 0;
    bool electric = false;
    bool movingPlatformOn = true;
    WayPoint* wayPoint = nullptr;
    float life = kDefaultLife;
    float maxLife = kDefaultLife;
    float damage = 0.0f;
    int segmentsDown = 0;
    int segmentCount = kSegmentCount;
    float faceDir = 0.0f;
    // Its manager's platforms; none for a gate made without a manager.
    const GateShapes* shapes = nullptr;
    // Plays the manager's material animation; none without it.
    Sys::MatLoopAnimator materialAnimator;
    PlatInstance* movingInstance = nullptr;
    PlatInstance* fixedInstance = nullptr;
    // The animation last started and whether the gate listens to it.
    int motionIndex = -1;
    bool motionKeyed = false;
    // An electric gate's crackle, from its placing until it is gone.
    efx::TEgateA crackle;
    efx::TEgateBC crackleAtFace;
    // Front, back, side and other side, signed distance positive outside.
    Plane planes[4];
    Vector3f xAxis{1.0f, 0.0f, 0.0f};
    Vector3f zAxis{0.0f, 0.0f, 1.0f};

private:
    void placePlatforms();
    void setUpBox();
    void closeWayPoint();
    void leaveWorkSound();
    void startCrackle();
};

// The plain gates. It keeps the base's killAll: a day's end leaves gates
// standing.
class ItemGateMgr : public HoldingItemMgr<NodeObjectMgr<ItemGate>> {
public:
    // Loads the gates' model, animation list, collision parts and platforms
    // at once; without the archive (a section built for a test) gates have
    // no model and no platforms.
    ItemGateMgr();

    void setupDependencies() override;
    uint32_t getItemID() override { return makeID32("gate"); }
    uint32_t generatorLocalVersion() override { return makeID32("0002"); }
    GenItemParm* generatorNewItemParm() override { return new GenGateParm; }
    void generatorWrite(Stream& stream, GenItemParm* parm) override;
    void generatorRead(Stream& stream, GenItemParm* parm, uint32_t version) override;
    BaseItem* birthFromGenerator(Vector3f& position, Vector3f& rotation, GenItemParm* parm) override;

    // A new gate, entered, not born yet.
    ItemGate* birth();
    int count() { return mNodeObjectMgr.root.getChildCount(); }
    // Gates by name: kind 0 for a name that begins with "gate", -1 otherwise.
    static int getGateKind(const char* name);

    NodeObjectMgr<ItemGate>& mNodeObjectMgr = mHolder;
    GateShapes shapes;
};

extern ItemGateMgr* itemGateMgr;

class ItemDengekiGate : public ItemGate {
public:
    ItemDengekiGate() { electric = true; }

    class Mgr : public NodeItemMgr<ItemGate> {
    public:
        Mgr();
        uint32_t getItemID() override { return makeID32("dgat"); }
        GenItemParm* generatorNewItemParm() override { return new GenGateParm; }
        void generatorWrite(Stream& stream, GenItemParm* parm) override;
        void generatorRead(Stream& stream, GenItemParm* parm, uint32_t version) override;
        BaseItem* birthFromGenerator(Vector3f& position, Vector3f& rotation, GenItemParm* parm) override;

        GateShapes shapes;
    };
    static Mgr* mgr;
};

} // namespace Game
