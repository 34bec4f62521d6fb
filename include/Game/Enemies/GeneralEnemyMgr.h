// Defined in src/plugProjectCorvaleU/enemy.
// The general enemy manager: the one owner of a section's species managers.
// While the stage's generators load they reserve enemies by type; then one
// enemy heap is carved out of the section heap and one species manager is
// made per managing type with a count, sized to what was reserved. During
// play it forwards the game loop's passes, births enemies by type id, kills
// them all and switches the cutscene filter.
#pragma once

#include <cstdint>
#include <memory>

#include "CNode.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyStone.h"
#include "ObjectMgr.h"

class Graphics;
class Q3DModelData;
class QKRArchive;
class QKRHeap;
class QKRSolidHeap;
class Viewport;

namespace Sys {
struct Sphere;
}

namespace Game {

class EnemyBase;

// The map's enemy generator object (Game/Enemies/GenObjectEnemy.h): a reservation
// reads the pellets its enemies leave.
class GenObjectEnemy;

// A manager's place in the general manager's list: the managing type and its
// species manager, whose passes it forwards.
class EnemyMgrNode : public CNode, public GenericObjectMgr {
public:
    EnemyMgrNode(int typeID_, const char* name_, EnemyMgrBase* mgr_);
    ~EnemyMgrNode() override {}

    void doAnimation() override;
    void doEntry() override;
    void doSetView(int viewportNo) override;
    void doViewCalc() override;
    void doSimulation(float frameTime) override;
    void doDirectDraw(Graphics& gfx) override;

    int32_t typeID;
    EnemyMgrBase* mgr;
};

// One reservation entry per table row.
struct EnemyNumInfo {
    int32_t typeID;
    // Counted in 32 bits: randomized stages stack reservations of one type
    // past 255, which an 8-bit count would wrap to no manager at all.
    uint32_t count;
};

class GeneralEnemyMgr : public GenericObjectMgr, public CNode {
public:
    // The fixed heap sizes were chosen for 4-byte pointers and running out is
    // fatal; every size is this many times the console's on the 64-bit host.
    static constexpr uint32_t kHeapScale = 3;
    static constexpr uint32_t kHeapSizeDefault = 0x802000;
    static constexpr uint32_t kHeapSizeVersus = 0x5dc000; // game modes 2 and 3
    static constexpr uint32_t kHeapSizeMode1 = 0x1c2000;
    static constexpr int kMovieMode = 0x1;
    static constexpr int kActiveMove = 0x1; // animation and simulation
    static constexpr int kActiveDraw = 0x2; // entry, views and drawing

    // Makes one species manager of the type with that pool size; the game's
    // species managers are built in this one place.
    using MgrFactory = EnemyMgrBase* (*)(int typeID, int count, uint8_t viewCount);

    GeneralEnemyMgr();
    // The stone manager's pool is the enemy heap's: forgotten, not freed.
    ~GeneralEnemyMgr() override {
        stoneMgr.reset();
        if (EnemyStone::stoneMgr == &stoneMgr) EnemyStone::stoneMgr = nullptr;
    }

    void doAnimation() override;
    void doEntry() override;
    void doSetView(int viewportNo) override;
    void doViewCalc() override;
    void doSimulation(float frameTime) override;
    void doDirectDraw(Graphics& gfx) override;
    void doViewportDraw(Viewport* viewport) override;

    // heapSize -1 chooses the size by game mode.
    void createEnemyMgrs(uint8_t viewCount, int32_t heapSize_);
    void createEnemyMgr(uint8_t viewCount, int typeID, int count);
    void setupTypeResources();

    void addEnemyNum(int typeID, uint32_t count, GenObjectEnemy* generator);
    uint32_t getEnemyNum(int typeID, bool group);
    void resetEnemyNum();

    EnemyBase* birth(int typeID, EnemyBirthArg& arg);
    EnemyBase* birthByName(const char* name, EnemyBirthArg& arg);
    EnemyMgrBase* getEnemyMgr(int typeID);
    Q3DModelData* getModelData(int typeID);
    void killAll();
    void resetEnemyMgrs();
    void setAllEnemiesActive(bool active);
    // At sunset: the day-end types are killed and the rest stop counting in
    // the statistics; then day-end types already met are placed in the area.
    void prepareDayEndEnemies();
    void birthDayEndEnemies(const Sys::Sphere& area);

    static const char* getEnemyName(int typeID, int mask);
    static int getEnemyMember(int typeID, int mask);
    static int getEnemyID(const char* name, int mask);

    // Null puts the game's own species managers back.
    static void setMgrFactory(MgrFactory factory);
    // A species enters the creator of its type's manager; the types no
    // species entered are asked of the factory, and a factory answering null
    // makes no manager (one log line). Null takes the type's creator out.
    static void registerMgrCreator(int typeID, MgrFactory creator);
    // The creator that makes the type's manager: the species' own, else the factory.
    static MgrFactory mgrCreator(int typeID);
    static constexpr int kMaxCreatorTypes = 128;

    uint8_t movieFlags = 0;
    EnemyMgrNode mgrNodes;
    // One entry per table row; the manager's own.
    std::unique_ptr<EnemyNumInfo[]> enemyNum;
    QKRSolidHeap* enemyHeap = nullptr;
    int32_t heapSize = 0;
    int32_t activeFlags = kActiveMove | kActiveDraw;
    // The stone shells' models and pool, in the enemy heap with the rest.
    EnemyStone::Mgr stoneMgr;

private:
    EnemyNumInfo* numEntry(int typeID);
    void reserveSpawns(int typeID, GenObjectEnemy* generator);
    uint32_t chooseHeapSize(int32_t requested);
    void mountParmArchive(QKRHeap* sectionHeap);
    void unmountParmArchive();
};

// The section's manager; null outside one.
extern GeneralEnemyMgr* generalEnemyMgr;
// The enemy parameter archive while the managers are being made; null
// otherwise. The species read their text files from it.
extern QKRArchive* enemyParmArchive;

// Puts the file-level state of the enemy managers back: no manager, no
// parameter archive, the game's species factory.
void generalEnemyMgrResetForTest();

} // namespace Game
