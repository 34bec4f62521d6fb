// Defined in src/plugProjectCorvaleU/enemy.
// The species manager base: one manager per enemy species owns a fixed pool
// of enemy objects built once for the section, the species' shared resources
// (model data, animation list, collision-part template, stone-shell
// placements, parameter set, generator record), births enemies from a birth
// argument and runs the game loop's passes over its living ones. Everything
// it allocates comes from the enemy heap and is freed only by emptying it.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Container.h"
#include "Game/Enemies/EnemyBase.h"
#include "Matrix34f.h"
#include "ObjectMgr.h"
#include "Vector3.h"

class CollPartFactory;
class Graphics;
class Q3DModelData;
class QKRArchive;
class Stream;

namespace SysShape {
class AnimMgr;
class Model;
} // namespace SysShape

namespace Game {

class CreatureKillArg;
class EnemyParmsBase;
class Generator;

// A species' generator record: a named node with an identifier; species
// records answer the settings a birth hands the enemy.
class EnemyGeneratorBase : public CNode {
public:
    explicit EnemyGeneratorBase(const char* name_) { name = name_; }
    // A species without settings of its own writes and reads none.
    virtual void doWrite(Stream&) {}
    virtual void doRead(Stream&) {}
    virtual uint32_t getLatestVersion() { return kVersion; }
    // The species' own debug marks beside its generator's; none by default.
    virtual void render(Graphics&, Generator*) {}
    virtual void* getInitialParam() { return nullptr; }

    static constexpr uint32_t kVersion = 0x3f3f3f3f; // '????'
    uint32_t id = kVersion;
};

// The record every enemy birth takes, built on the caller's stack.
struct EnemyBirthArg {
    Vector3f position{0.0f, 0.0f, 0.0f};
    float faceDir = 0.0f;
    uint8_t birthType = 0;
    EnemyGeneratorBase* generator = nullptr;
    uint16_t treasureCode = 0;
    EnemyPelletInfo pelletInfo{3, 1, 1, 8, 0.0f};
    int32_t typeID = -1; // -1: the manager's own type
    float lifetime = 0.0f;
    bool countsInStats = true;
    // Two settings an enemy is born with and hands on unchanged when it is
    // born again from its carcass (the MiniHoudai's rebirth).
    uint8_t extraSetting = 0;
    float extraValue = 0.0f;
};

// One stone-shell placement: a joint, its number and the shell's matrix.
struct EnemyStoneEntry {
    const char* jointName = nullptr;
    int32_t value = -1;
    Matrix34f matrix;
};

struct EnemyStoneInfo {
    uint8_t count = 0;
    EnemyStoneEntry* entries = nullptr;
};

// Reads a stone-shell table from a text stream. A count larger than the
// entries the stream holds keeps the whole entries read and logs one line
// naming the file; false then.
bool readEnemyStoneInfo(Stream& stream, EnemyStoneInfo& info, const char* fileName);

class IEnemyMgrBase : public GenericObjectMgr, public Container<EnemyBase> {
public:
    ~IEnemyMgrBase() override {}
};

class EnemyMgrBase : public IEnemyMgrBase {
public:
    EnemyMgrBase(int32_t maxObjects_, uint8_t viewCount_);
    ~EnemyMgrBase() override {}

    // The game loop's passes over the alive pool entries.
    void doAnimation() override;
    void doEntry() override;
    void doSetView(int viewportNo) override;
    void doViewCalc() override;
    void doSimulation(float frameTime) override;
    void doDirectDraw(Graphics& gfx) override;

    // Cookies are pool indices. No species walks its pool otherwise, so that
    // `visitAlive` can take the same steps without a virtual call each.
    EnemyBase* getObject(void* index) final;
    void* getNext(void* index) final;
    void* getStart() final;
    void* getEnd() final;

    // The living pool entries in the order getStart and getNext give them,
    // each as getObject answers it (the pool never changes once filled);
    // `visit` answers false to stop, and then so does this. The per-frame
    // searches walk every enemy this way.
    template <class F>
    bool visitAlive(F&& visit) {
        for (int i = 0; i < maxObjects; ++i) {
            EnemyBase* enemy = entry(i);
            if ((enemy->statusFlags & EnemyBase::Alive) != 0 && !visit(*enemy)) return false;
        }
        return true;
    }

    virtual void alloc();
    virtual EnemyBase* birth(EnemyBirthArg& arg);
    virtual Q3DModelData* getModelData() { return modelData; }
    virtual EnemyGeneratorBase* getGenerator() { return generator; }
    virtual void killAll(CreatureKillArg* arg);
    virtual void setupTypeResources();
    virtual void setParmsFlag(uint32_t bits);
    virtual void resetParmsFlag(uint32_t bits);
    virtual int getMaxObjects() { return maxObjects; }
    virtual void onMovieStart();
    virtual void onMovieEnd();
    // The pool entry itself: `visitAlive` hands on the entries it checks.
    virtual EnemyBase* getObjectAt(int index) final { return getEnemy(index); }
    virtual bool isAlwaysMovieActor() { return false; }
    virtual void createObj(int count) = 0;
    virtual EnemyBase* getEnemy(int index) = 0;
    virtual void doAlloc() {}
    virtual int getEnemyTypeID() { return -1; }
    virtual SysShape::Model* createModel();
    virtual void initParms();
    virtual void loadResource();
    virtual void initObjects();
    virtual void initStoneSetting();
    virtual void makeModelData(QKRArchive* archive);
    virtual void loadModelData();
    virtual void loadAnimData();
    virtual void loadTexData();
    virtual Q3DModelData* loadBmd(void* resource);
    virtual Q3DModelData* loadBdl(void* resource);
    virtual const char* createGenerator();

    void init(EnemyParmsBase* parms_);
    void kill(EnemyBase* enemy);
    bool isTypeValid() { return getEnemyTypeID() != -1; }
    void loadParmsFrom(const char* path);
    void loadStoneSettingFrom(const char* path);
    // A model file of a mounted archive loaded with the given loader flags
    // (a species' own in place of the framework's); null when it is none.
    Q3DModelData* loadModelFile(void* resource, uint32_t loaderFlags);

    // The passes without the cutscene filter.
    void doAnimationAlways();
    void doEntryAlways();
    void doSimulationAlways(float frameTime);
    void doDirectDrawAlways(Graphics& gfx);

    // The folder the species reads that kind of data from (EnemyFileKind).
    const char* sourceName(int fileKind);

    Q3DModelData* modelData = nullptr;
    SysShape::AnimMgr* animMgr = nullptr;
    uint8_t viewCount;
    CollPartFactory* collPartFactory = nullptr;
    int32_t maxObjects;
    int32_t numObjects = 0;
    EnemyParmsBase* parms = nullptr;
    EnemyGeneratorBase* generator = nullptr;
    EnemyStoneInfo stoneInfo;

    // A pool kept by a species of its own (the tests' lists) hands its table
    // over here whenever it changes, so the passes read it as they read one
    // `alloc` made, without a virtual call an entry.
    void useEntries(EnemyBase** table) { entries = table; }

private:
    EnemyBase** entries = nullptr;

    // The pool entry at the index: from the table `alloc` made, or asked of
    // the species when the pool was filled otherwise.
    EnemyBase* entry(int index) { return entries ? entries[index] : getEnemy(index); }
    // Whether a pass takes this entry: alive, and in a cutscene a cast member.
    bool passesFilter(EnemyBase& enemy, bool castOnly);
    void animationPass(bool filtered);
    void entryPass(bool filtered);
    void simulationPass(float frameTime, bool filtered);
    void directDrawPass(Graphics& gfx, bool filtered);
    void readStoneFile(const char* path);
    void readParmsFile(const char* path);
};

// The decorative species' managers: their enemies move during cutscenes too.
class EnemyMgrBaseAlwaysMovieActor : public EnemyMgrBase {
public:
    using EnemyMgrBase::EnemyMgrBase;
    ~EnemyMgrBaseAlwaysMovieActor() override {}

    void doAnimation() override { doAnimationAlways(); }
    void doEntry() override { doEntryAlways(); }
    void doSimulation(float frameTime) override { doSimulationAlways(frameTime); }
    void doDirectDraw(Graphics& gfx) override { doDirectDrawAlways(gfx); }
    bool isAlwaysMovieActor() override { return true; }
};

} // namespace Game
