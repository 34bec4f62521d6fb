// Defined in src/plugProjectTervaneU/items.
// Berry plants: a stem that grows from small to medium to large and, large,
// bears up to five berries (fruit pellets) at its top. Zibbis climb it (the
// stem is a chain of tubes from the root's first child up to the part tagged
// "tops") and attack it; enough damage knocks a berry down, every hit shakes
// off what clings to it. A fertile ground makes it wither, losing its berries,
// and grow back from small. While large the stem sways under its load.
#pragma once

#include <cstdint>

#include "Game/CreatureProperty.h"
#include "Game/Items/itemMgr.h"
#include "ID32.h"
#include "Matrix34f.h"
#include "Parameters.h"
#include "SysShape/Animator.h"

class Q3DAnmColor;

namespace Game {
class Pellet;

namespace ItemPlant {

class Item;

// The hooks a plant's state adds: the fertile ground's wither and grow
// requests.
class State : public CItemState {
public:
    using CItemState::CItemState;
    virtual void onFarmKarero(Item*) {}
    virtual void onFarmHaero(Item*) {}
};

class FSM : public CItemFSM {
public:
    void init(CFSMItem* item) override;
    ~FSM() override;

private:
    State* mStates[4] = {};
};

struct PlantParms : CreatureParms {
    struct Parms : Parameters {
        Parms();
        Parm<float> growSmall;  // small to medium, seconds
        Parm<float> growMedium; // medium to large, seconds
        Parm<float> dropDamage; // the damage sum that drops a berry
        Parm<float> bearTime;   // large: until the berries come, seconds
        Parm<float> regrowTime; // read, not used by the plant
        Parm<float> rotTime;    // the berries' own
    };
    void read(Stream& stream) override { parms.read(stream); }
    // Only the plant's own group is in the file; the property keeps its
    // defaults.
    bool readChecked(Stream& stream) { return parms.readChecked(stream); }

    Parms parms;
};

// The generator entry: the berries' colour choice.
class GenPlantParm : public GenItemParm {
public:
    uint16_t fruitType = 2;
};

// A slot at the stem's top that holds one berry.
struct FruitSlot {
    Pellet* pellet = nullptr;
    Matrix34f local;
};

// The plant's operations, doing nothing here; the plant makes them real.
class Item : public CFSMItem {
public:
    enum StateID { kNormal, kDamaged, kGrowUp, kKareru };
    enum Stage { kSmall, kMedium, kLarge, kWithered };
    enum FruitType : uint16_t { kRedOnly, kPurpleOnly, kMixed };
    enum ColourFade : int16_t { kFadeUp, kFadeDown, kFadeDone };

    Item() : CFSMItem(kTypePlant) {}
    // The machine, then the plant's own sound object.
    void postConstruct() override;

    virtual bool hasFruit() { return false; }
    virtual int getFruitCount() { return 0; }
    virtual Pellet* getNearestFruit(const Vector3f&) { return nullptr; }
    virtual void bearFruits() {}
    virtual void killAllFruits() {}
    virtual void dropFruits(int) {}
    virtual void setColourFrame(float) {}
    virtual void startColourFade(int mode);
    virtual void updateColourFade(float speed);
    virtual void changeMotion(int) {}
    virtual void applyDamage(float) {}

    void onStickStart(Creature* creature) override;
    void onStickEnd(Creature* creature) override;
    bool interactAttack(InteractAttack& attack) override;
    bool interactFarmKarero(InteractFarmKarero& karero) override;
    bool interactFarmHaero(InteractFarmHaero& haero) override;
    void makeTrMatrix() override;
    void onPositionSet() override;
    State* currentState() { return static_cast<State*>(mCurrentState); }
    StateID stateID() { return StateID(getStateID()); }

    uint16_t fruitType = kRedOnly;
    float colourFrame = 0.0f;
    int16_t colourFade = kFadeDone;
    int stuckCount = 0;
    float damageSum = 0.0f;
    int stage = kSmall;
    float growTimer = 0.0f;
    float extraTime = 0.0f; // 0 to 3 s, drawn anew by every motion
    float facing = 0.0f;    // radians
};

class Plant : public Item {
public:
    static constexpr uint32_t kTopsTag = makeID32("tops");
    static constexpr int kFruitSlots = 5;
    static constexpr int kStemJoints = 4;
    // The stem's sway stays within -30 to 40 degrees.
    static constexpr float kSwayMin = -0.5235988f;
    static constexpr float kSwayMax = 0.69813174f;

    Plant();
    ~Plant() override;

    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    // The machine; once the section's objects are set up and the day's
    // music has begun, the plant is among the active sounds unless withered.
    void doAI() override;
    void doAnimation() override;
    // The debug text over the plant: its load and counts, then its sway.
    void drawDirect(Graphics& gfx) override;
    const char* getCreatureName() override { return "Plant"; }
    bool interactEat(InteractEat& eat) override;
    void updateWorkPosition() override;
    void onEntryModel() override;
    CItemFSM* createFSM() override { return new FSM; }

    bool hasFruit() override { return getFruitCount() > 0; }
    int getFruitCount() override;
    Pellet* getNearestFruit(const Vector3f& point) override;
    void bearFruits() override;
    void killAllFruits() override;
    void dropFruits(int count) override;
    // The frame is also the kind's shared colour animation's, so the
    // materials this plant's model writes next show this plant's colour.
    void setColourFrame(float frame) override;
    void changeMotion(int kind) override;
    void playGrowth(bool firstStage);
    void applyDamage(float damage) override;

    // The stem's sway toward `target` (radians) for one frame of `step`
    // seconds; the joints' matrices are rewritten from their measure.
    void updateStem(float step, float target);
    // What the sway leans toward: the clingers' and the berries' load.
    float swayTarget();
    // The slot the berry is in; -1 when the plant holds none such.
    int slotOf(const Pellet* pellet) const;

    // The model at the plant's matrix.
    void calcModel();
    // The two lines of the debug text: "m <load> (<berries>/<clingers>)"
    // and "<sway angle> <sway speed>".
    static constexpr int kDebugLine = 48;
    void debugLines(char (&load)[kDebugLine], char (&sway)[kDebugLine]);

    // The stem chain: the four joints' world matrices and their measure.
    struct Stem {
        Matrix34f* joints[kStemJoints] = {};
        float tilt[kStemJoints] = {};
        float twist[kStemJoints] = {};
        float length[kStemJoints] = {};
        Vector3f root;
        float theta = 0.0f; // sway angle
        float omega = 0.0f; // sway speed
    } mStem;
    FruitSlot slots[kFruitSlots];
    // The top joint's world matrix, which the berries follow; the plant's
    // own matrix while it has no model.
    Matrix34f* fruitParent = nullptr;
    float blendSpeed = 0.0f;
    // The first animator plays the motions, the second the withered pose
    // that withering blends in.
    SysShape::BlendAnimator mBlend;
    // The kind's colour animation, taken at birth; null without one.
    Q3DAnmColor* colourAnim = nullptr;

private:
    void startAnimators();
    void bindColourAnim();
    void makeCollision();
    void releaseCollision();
    void bindStem();
    void measureStem();
};

class Mgr : public TNodeItemMgr {
public:
    Mgr();
    uint32_t getItemID() override { return makeID32("plnt"); }
    BaseItem* createItem() override { return new Plant; }
    void doLoadResources() override;
    // "model.bpk" from the mounted archives, its materials found in model
    // data 0; a missing or unreadable one leaves the plants uncoloured.
    void loadColourAnim();
    BaseItem* birthFromGenerator(Vector3f& position, Vector3f& rotation, GenItemParm* parm) override;
    void generatorWrite(Stream& stream, GenItemParm* parm) override;
    void generatorRead(Stream& stream, GenItemParm* parm, uint32_t version) override;
    uint32_t generatorLocalVersion() override { return makeID32("0001"); }
    GenItemParm* generatorNewItemParm() override { return new GenPlantParm; }

    PlantParms mParms;
    // Shared by every plant; each sets its own frame before its model is
    // entered.
    Q3DAnmColor* mColourAnim = nullptr;
};
extern Mgr* mgr;

// The parameters the plants use: the manager's, else the defaults.
const PlantParms::Parms& plantParms();

} // namespace ItemPlant
} // namespace Game
