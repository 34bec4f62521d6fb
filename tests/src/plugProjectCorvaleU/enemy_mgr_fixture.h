// A test species for the species manager base: enemies that write down each
// pass the manager runs on them (one letter per call) and a manager over a
// pool of them. The enemies skip the enemy base's birth and death work, which
// needs a section, and keep only the manager's side of both.
#pragma once

#include <string>

#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"

namespace enemymgrtest {

class TestObj : public Game::EnemyBase {
public:
    ~TestObj() override {}
    void setInitialSetting(void* setting_) override { setting = setting_; }
    void doUpdate() override {}
    int getEnemyTypeID() override { return type; }
    void postConstruct() override { ++constructed; }
    void onBirth(const Vector3f& at, float facing) override {
        statusFlags |= Alive;
        bornAt = at;
        bornFacing = facing;
    }
    void onKill(Game::CreatureKillArg*) override { manager->kill(this); }
    void update() override { calls += 'u'; }
    void doAnimation() override { calls += 'a'; }
    void enterDrawLists() override { calls += 'e'; }
    void setupViewport(int) override { calls += 'v'; }
    void calcViewMatrices() override { calls += 'c'; }
    void simulate(float) override { calls += 's'; }
    void drawDirect(Graphics&) override { calls += 'd'; }
    void updateWater() override { calls += 'w'; }
    void initMouthSlots() override { calls += 'm'; }

    int type = -1;
    int constructed = 0;
    void* setting = nullptr;
    Vector3f bornAt{0, 0, 0};
    float bornFacing = 0.0f;
    std::string calls;
};

// `Base` is Game::EnemyMgrBase or one of its family bases.
template <class Base = Game::EnemyMgrBase>
class TestMgr : public Base {
public:
    TestMgr(int count, int type_ = -1) : Base(count, 1), type(type_) {}
    ~TestMgr() override {}
    void createObj(int count) override {
        pool = new TestObj[count];
        for (int i = 0; i < count; ++i) {
            pool[i].type = type;
            pool[i].manager = this;
            pool[i].poolIndex = uint8_t(i);
        }
    }
    Game::EnemyBase* getEnemy(int index) override { return &pool[index]; }
    int getEnemyTypeID() override { return type; }
    void doAlloc() override { this->init(new Game::EnemyParmsBase); }

    TestObj& at(int index) { return pool[index]; }
    void clearCalls() {
        for (int i = 0; i < this->maxObjects; ++i) pool[i].calls.clear();
    }

    int type;
    TestObj* pool = nullptr;
};

// A species that names its type but loads no files: its entries get no
// model, as a species overriding the loading steps may choose.
class NoFilesMgr : public TestMgr<> {
public:
    using TestMgr::TestMgr;
    void loadResource() override {}
    void initObjects() override {}
};

} // namespace enemymgrtest
