// Defined in src/plugProjectTervaneU/items.
// Cave entrances on a surface course: the hole with its warp zone, the fog
// that thickens round it as a captain comes close, and the identifier that
// names the cave (the play data counts its treasures under it). A living
// barrel standing on an entrance is its lid (its link): the captain may not
// take it until the barrel is gone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Items/ItemFSM.h"
#include "Game/Items/WarpItems.h"
#include "Game/Items/itemMgr.h"
#include "ID32.h"
#include "Parameters.h"

namespace Game {

class GameLightEventNode;

namespace ItemCave {

class Item;

struct FogParm : Parameters {
    FogParm();
    // Every value, minimum and maximum of `other`.
    void copyFrom(const FogParm& other);

    Parm<float> startZ;    // fg00
    Parm<float> endZ;      // fg01
    Parm<float> startTime; // fg02
    Parm<float> endTime;   // fg03
    Parm<uint8_t> red;     // fg04
    Parm<uint8_t> green;   // fg05
    Parm<uint8_t> blue;    // fg06
    Parm<float> distance;  // fg07
    Parm<float> enterDist; // fg08
    Parm<float> exitDist;  // fg09
};

// Both states carry id 0 (see the machine below).
enum StateID : int { kOpen = 0, kStateCount };

class State : public ItemState<Item, StateID> {
public:
    explicit State(StateID id) : ItemState<Item, StateID>(id) {}
};

// Both states carry id 0: the open state, registered second, is the one id
// 0 names, and every entrance starts and stays in it.
class FSM : public ItemFSM<Item, StateID> {
public:
    using enum StateID;
    ~FSM() override;
    void init(Item*) override;
};

// A generator entry's cave: the names are fields of 32 bytes, the last of
// them the terminator.
struct GenCaveParm : GenItemParm {
    static constexpr int kNameBytes = 32;
    GenCaveParm();
    char fileName[kNameBytes] = {};
    char secondName[kNameBytes] = {};
    ID32 caveId;
    FogParm fog;
};

class Item : public FSMItem<Item, FSM, State> {
public:
    static constexpr float kWorkRadius = 50.0f;
    static constexpr float kDoneWorkRadius = 65.0f;
    static constexpr float kSoundCullSquared = 490000.0f; // 700 away
    static constexpr int kRadarNeverEntered = 19;
    static constexpr int kRadarTreasuresLeft = 11;
    static constexpr int kRadarAllCollected = 20;
    static constexpr uint32_t kFogSound = 0x307B;
    // The fog request's flags and targets (the light manager's business).
    static constexpr uint8_t kFogFlags = 12;
    static constexpr uint8_t kFogTargets = 17;

    Item();

    float getFaceDir() override { return faceDir; }
    bool isSoundCulled() override;
    const char* getCreatureName() override { return "Cave"; }
    void onInit(CreatureInitArg* arg) override;
    void setupDependencies() override;
    void makeTrMatrix() override;
    void doAI() override;
    void onEntryModel() override;
    void setLODParm(CreatureLODParm& parm) override;
    void onPositionSet() override;

    // With the section's course information: the cave's treasures collected
    // and in all, from the play data; false without it.
    bool treasureCounts(int& collected, int& total);
    bool treasuresRemain();
    bool fogOn() const { return fogHandle != nullptr; }

    void drawDirect(Graphics& gfx) override;

    char caveId[4] = {};
    uint32_t caveCode = 0;
    // The cave definition file the story section loads for this cave.
    std::string fileName;
    std::string secondName;
    Creature* link = nullptr; // the lid
    WarpZone warpZone;
    GameLightEventNode* fogHandle = nullptr;
    float faceDir = 0.0f;
    FogParm fog;
    int radarType = -1;
    // The "flag" joint is hidden while treasures remain.
    bool flagHidden = false;
    PlacedCapAndSide platforms;

private:
    void updateFog();
};

class Mgr : public TNodeItemMgr {
public:
    Mgr();
    uint32_t getItemID() override { return makeID32("cave"); }
    BaseItem* createItem() override;
    // The items' list goes with them: a killed one is no longer asked.
    void killAll() override {
        TNodeItemMgr::killAll();
        items.clear();
    }
    BaseItem* birthFromGenerator(Vector3f& position, Vector3f& rotation, GenItemParm* parm) override;
    void generatorWrite(Stream& stream, GenItemParm* parm) override;
    // The names always; the identifier from entry version '0001' on, the
    // fog from '0002' on. An entry cut short keeps what it gave (one line).
    void generatorRead(Stream& stream, GenItemParm* parm, uint32_t version) override;
    uint32_t generatorLocalVersion() override { return makeID32("0002"); }
    GenItemParm* generatorNewItemParm() override { return new GenCaveParm; }
    // The hole's model from "arc.szs" and its cap and side platforms from
    // "texts.szs"; without the folder's archive (a section built for a
    // test) the entrances have no model and no platforms.
    void doLoadResources() override;
    void setup(BaseItem* item) override;

    // The area's entrances in birth order; null where there are none.
    std::vector<Item*> items;
    CapAndSide platforms;
};
extern Mgr* mgr;

// A name into a field of GenCaveParm::kNameBytes: a longer one is cut to
// fit with its terminator, with one log line.
void copyBoundedName(char (&field)[GenCaveParm::kNameBytes], const char* name);

} // namespace ItemCave
} // namespace Game
