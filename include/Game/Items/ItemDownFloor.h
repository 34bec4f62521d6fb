// Defined in src/plugProjectTervaneU/items.
// Down floors, paper bags and seesaws: platforms that sink when enough
// weight stands on them. A plain floor (or a paper bag, kind 2) goes down
// for good once the weight reaches the number needed and opens the waypoint
// it sat on; two floors with one identifier balance as a seesaw, the heavier
// side going down and lifting the other.
#pragma once

#include <cstdint>

#include "Game/Items/ItemFSM.h"
#include "Game/Items/itemMgr.h"
#include "ID32.h"

class CarryInfoList;

class Platform;

namespace Game {

struct PelletCarryInfo;
struct WayPoint;
class PlatInstance;

namespace ItemDownFloor {

class Item;

constexpr int kKindCount = 3;
constexpr int kPaperBag = 2;

class GenDownFloorParm : public GenItemParm {
public:
    GenDownFloorParm() { id.setID(makeID32("none")); }
    int16_t weightNeeded = 10;
    int16_t kind = 0;
    uint8_t seesaw = 0;
    ID32 id;
};

// The machine's state ids.
enum StateID { kWait = 0, kWobble = 1, kDown = 2, kUp = 3, kDead = 4, kStateCount };

class State : public ItemState<Item, StateID> {
public:
    explicit State(StateID id) : ItemState<Item, StateID>(id) {}
    virtual void onWeightIncrease(Item*) {}
};

class FSM : public ItemFSM<Item, StateID> {
public:
    using enum StateID;
    ~FSM() override;
    void init(Item*) override;
};

class Item : public FSMItem<Item, FSM, State> {
public:
    static constexpr uint32_t kWobbleSound = 0x3846;
    static constexpr uint32_t kBagWobbleSound = 0x3859;
    static constexpr uint32_t kDownSound = 0x3803;
    static constexpr uint32_t kBagDownSound = 0x385a;
    static constexpr uint32_t kCrushedSystemSound = 0x181c;
    static constexpr int kCrushedFlag = 48;
    // The first crushed floor shows the second captain joining, once, and
    // ends the story's hint timer of that kind.
    static constexpr int kJoinFlag = 39;
    static constexpr uint32_t kJoinTimerKind = 7;
    static constexpr float kPopUpHeight = 50.0f;
    static constexpr uint8_t kPopUpColour = 6;
    // Seesaw roles: a plain floor, and the two sides of a pair.
    enum Role : uint8_t { kPlain = 0, kSideOne = 1, kSideTwo = 2 };
    // The puffs it makes, by what it does.
    enum Puff { kPuffWobble = 0, kPuffDown = 1, kPuffUp = 2, kPuffCount };
    // Animations by index.
    enum Anim { kAnimUp = 0, kAnimWobble = 1, kAnimDown = 2, kAnimComeUp = 3 };

    Item();

    void postConstruct() override;
    void onInit(CreatureInitArg* arg) override;
    float getFaceDir() override { return faceDir; }
    void doSave(Stream& stream) override { saveState(stream); }
    void doLoad(Stream& stream) override { loadState(stream); }
    const char* getCreatureName() override { return "Downfloor"; }
    void setupDependencies() override;
    void makeTrMatrix() override {}
    void doAI() override;
    void updateWorkPosition() override { mBoundingSphere.center = position; }
    void onPositionSet() override;
    void platCallback(PlatEvent& event) override;
    // With the bag trace on, a key line, then the state's handler.
    void onKeyEvent(const SysShape::KeyEvent& event) override;
    // The trace switch read again and its line count cleared.
    static void rereadTraceForTest();

    void saveState(Stream& stream);
    void loadState(Stream& stream);

    // One creature on the platform this frame with its weight (Zibbis and
    // captains as they weigh themselves; others 0).
    void countWeight(Creature* creature, int creatureWeight);
    static int weightOf(Creature* creature);
    bool isSeesaw() const { return role != kPlain; }

    // --- what the states do ------------------------------------------------
    void startMotion(int index, bool keyed);
    void crush();
    // Its kind's puff of `which` on its model matrix: the water one where
    // water lies just below it.
    void puff(Puff which);
    bool standsInWater();

    // What its weight pop-up shows: the weight on it and the weight needed,
    // 50 above it.
    void getCarryInfoParam(PelletCarryInfo& param);

    int weightNeeded = 10;
    int frameWeight = 0;
    int weight = 0;
    int lastFrameWeight = 0;
    Creature* lastCounted = nullptr;
    uint8_t isDown = 0; // pressed
    float faceDir = 0.0f;
    int16_t kind = 0;
    WorkDelayRecord mWorkDelay;
    WayPoint* wayPoint = nullptr;
    // The weight pop-up, while one is shown.
    CarryInfoList* carryInfo = nullptr;
    Item* partner = nullptr;
    ID32 id;
    uint8_t role = kPlain;
    bool platformOn = true;
    // Its kind's platform on the model's "move" joint, while placed and up.
    PlatInstance* platform = nullptr;
    int motionIndex = -1;

    // What the last trace line showed.
    int tracedState = -2;
    int tracedAnim = -2;
    float tracedFrame = 0.0f;
    uint8_t tracedPressed = 0;

private:
    void leaveWorkSound();
    void traceFrame();
    void playJoinCutscene();
    void dropCarryInfo();
};

class Mgr : public TNodeItemMgr {
public:
    // Loads the three kinds' models, the animation list and the platforms
    // at once; without the archive (a section built for a test) floors have
    // no model and no platform.
    Mgr();
    uint32_t getItemID() override { return makeID32("dwfl"); }
    uint32_t generatorLocalVersion() override { return makeID32("0002"); }
    GenItemParm* generatorNewItemParm() override { return new GenDownFloorParm; }
    void generatorWrite(Stream& stream, GenItemParm* parm) override;
    // A kind outside 0..2 is taken as 0, with a log line.
    void generatorRead(Stream& stream, GenItemParm* parm, uint32_t version) override;
    BaseItem* birthFromGenerator(Vector3f& position, Vector3f& rotation, GenItemParm* parm) override;
    BaseItem* createItem() override { return new Item; }

    // Each kind's platform, by kind.
    Platform* platforms[kKindCount] = {};
};
extern Mgr* mgr;

} // namespace ItemDownFloor
} // namespace Game
