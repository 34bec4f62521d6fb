// The species managers the general manager makes for a managing type whose
// species entered no creator of its own. In the game every type of the
// enemy table has one; a program that does not link the species (the enemy
// framework's own tests) gets a manager of plain enemies of the type: they
// are born, run their life cycle and die like any enemy, with no behaviour
// of their own.
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyInfo.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Fauna/Pelplant.h"

namespace Game {

namespace EnemyStandIn {

class Obj : public EnemyBase {
public:
    ~Obj() override {}
    void setInitialSetting(void*) override {}
    void doUpdate() override {}
    int getEnemyTypeID() override { return enemyType; }

    int enemyType = -1;
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int typeID, int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_), mgrType(typeID) {
        name = EnemyInfoFunc::getEnemyNameById(typeID, kEnemyInfoAny);
    }
    ~Mgr() override {}

    void createObj(int count) override {
        pool = new Obj[count];
        for (int i = 0; i < count; ++i) pool[i].enemyType = mgrType;
    }
    EnemyBase* getEnemy(int index) override { return &pool[index]; }
    int getEnemyTypeID() override { return mgrType; }
    void doAlloc() override { init(new EnemyParmsBase); }

    // The manager's entries serve every type it holds (a Pom's colours, the
    // Stone beside the Rock): the first free entry answers the type asked.
    EnemyBase* birth(EnemyBirthArg& arg) override {
        const int typeID = arg.typeID == -1 ? mgrType : arg.typeID;
        if (EnemyInfoFunc::getEnemyMgrID(typeID) == mgrType) relabelFreeEntry(typeID);
        return EnemyMgrBase::birth(arg);
    }

private:
    void relabelFreeEntry(int typeID) {
        for (int i = 0; i < maxObjects; ++i) {
            if (pool[i].statusFlags & EnemyBase::Alive) continue;
            pool[i].enemyType = typeID;
            return;
        }
    }

    int mgrType;
    Obj* pool = nullptr;
};

} // namespace EnemyStandIn

// The pellet plant is the framework's own species.
EnemyMgrBase* createStandInEnemyMgr(int typeID, int count, uint8_t viewCount) {
    if (typeID == 0) return new Pelplant::Mgr(count, viewCount);
    return new EnemyStandIn::Mgr(typeID, count, viewCount);
}

} // namespace Game
