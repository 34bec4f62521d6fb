// Defined in src/plugProjectTervaneU/items.
// Blight rocks: lumps the Zibbis break down level by level. While one stands
// it withers the fertile ground of the nearest farm around it; each level
// broken shrinks that blight, and a partly broken rock left alone grows back
// one level after its level's regrowth time.
#pragma once

#include "Game/CreatureProperty.h"
#include "Game/Items/ItemFSM.h"
#include "Game/Items/itemMgr.h"
#include "Parameters.h"
#include "efx/TObject.h"

namespace Game {
namespace Farm {
class Obstacle;
}

namespace ItemRock {

class Item;

constexpr int kLevelCount = 3;

// The machine's state ids.
enum StateID { kNormal = 0, kDown = 1, kUp = 2, kStateCount };

class State : public ItemState<Item, StateID> {
public:
    explicit State(StateID id) : ItemState<Item, StateID>(id) {}
};

class FSM : public ItemFSM<Item, StateID> {
public:
    using enum StateID;
    ~FSM() override;
    void init(Item*) override;
};

struct RockParmSet : Parameters {
    RockParmSet();
    // The lives of the levels' thresholds, the regrowth times in minutes and
    // the work radii, level by level.
    Parm<float> lives[kLevelCount + 1];
    Parm<float> regrowMinutes[kLevelCount + 1];
    Parm<float> workRadii[kLevelCount];
};
using RockParms = OwnSetParms<RockParmSet>;

class Item : public WorkItem<Item, FSM, State> {
public:
    static constexpr float kFarmReach = 180.0f;
    static constexpr uint32_t kBreakSound = 0x3839;
    static constexpr uint32_t kBreakAfterSound = 0x383b;
    static constexpr uint32_t kGrowSound = 0x383a;
    // Animations by index: idle at level 2, 1, then two of level 0; hits;
    // breaking from level 0, 1, 2; growing back from level 3, 2, 1.
    static constexpr int kIdleLevel0 = 2;
    static constexpr int kIdleLevel0Other = 3;
    static constexpr int kHitLevel0 = 6;
    static constexpr int kBreakFromLevel0 = 7;
    static constexpr int kBrokenAnim = 9;
    static constexpr int kGrowFromLevel3 = 10;
    static constexpr int kDamageEffectPause = 6;
    static constexpr int kDamageEffectSpread = 5;

    Item();

    void postConstruct() override;
    void onInit(CreatureInitArg* arg) override;
    // The manager drops the rock from its list.
    void onKill(CreatureKillArg* arg) override;
    void doSave(Stream& stream) override { saveState(stream); }
    void doLoad(Stream& stream) override { loadState(stream); }
    const char* getCreatureName() override { return "Rock(Manju)"; }
    void doAI() override;
    bool interactAttack(InteractAttack& attack) override;
    bool getVectorField(Sys::Sphere& sphere, Vector3f& direction) override;
    float getWorkDistance(Sys::Sphere& sphere) override;
    void updateWorkPosition() override;
    void onPositionSet() override;

    void saveState(Stream& stream);
    // A level outside 0..3 is brought into it with a log line.
    void loadState(Stream& stream);

    // --- what the states do ------------------------------------------------
    bool isBroken() const { return level >= levelCount; }
    float workRadius() const { return isBroken() ? 0.0f : workRadii[level]; }
    // 1 intact, 0 broken: the share of the farm reach that withers.
    float farmPower() const { return 1.0f - float(level) / float(levelCount); }
    void setFarmPower();
    // The animation `index` is started (ignored without a model); `keyed`
    // makes the rock its listener.
    void startMotion(int index, bool keyed);
    // The idle animation of the level; a broken rock shows its last break.
    void startIdle();
    // The glow of the level (none when broken) runs; fading stops all three.
    void startLevelEffect();
    void fadeEffects();
    efx::TForever2& levelGlow(int levelIndex);
    // The dust of the level breaking away, lower the lower the level.
    void startDust();

    Farm::Obstacle* obstacle = nullptr;
    uint8_t damageEffectPause = 0;
    float life = 0.0f;
    float startLife = 0.0f;
    float lives[kLevelCount + 1] = {};
    float regrowSeconds[kLevelCount + 1] = {};
    float workRadii[kLevelCount] = {};
    float regrowTimer = 0.0f;
    float pendingDamage = 0.0f;
    int level = 0;
    int levelCount = kLevelCount;

    // The level whose glow runs (-1 none): 3 at level 0, 2 at 1, 1 at 2.
    int levelEffect = -1;
    efx::TKouhai3 glowLevel0;
    efx::TKouhai2 glowLevel1;
    efx::TKouhai1 glowLevel2;
    // The animation asked for, also without a model.
    int motionIndex = -1;
    bool motionKeyed = false;

private:
    void setUpLevels(const RockParms& given);
};

class Mgr : public TNodeItemMgr {
public:
    Mgr();
    uint32_t getItemID() override { return makeID32("rock"); }
    // Born without argument at the entry's position; the rotation is not used.
    BaseItem* birthFromGenerator(Vector3f& position, Vector3f&, GenItemParm*) override { return birthAt(position); }
    BaseItem* createItem() override { return new Item; }
    // The rock's model from "arc.szs" and its animation list from
    // "texts.szs"; without the archive (a section built for a test) rocks
    // have no model.
    void doLoadResources() override;

    RockParms parms;
};
extern Mgr* mgr;

} // namespace ItemRock
} // namespace Game
