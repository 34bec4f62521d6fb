// A recording pool of plain enemies of one type: its manager hands out the
// next free object of a small pool of its own and keeps every birth's
// argument, so the births can be seen; the enemies do nothing. The boss
// tests meet the Queen's young and the egg through it.
#pragma once

#include <vector>

#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"

namespace Game {

template <int kType>
class BroodStandInObj : public EnemyBase {
public:
    void onInit(CreatureInitArg*) override { ++inits; }
    void setInitialSetting(void*) override {}
    void doUpdate() override {}
    int getEnemyTypeID() override { return kType; }

    int inits = 0;
};

template <int kType>
class BroodStandInMgr : public EnemyMgrBase {
public:
    explicit BroodStandInMgr(int count) : EnemyMgrBase(count, 1) {}
    ~BroodStandInMgr() override { delete[] pool; }
    void createObj(int count) override { pool = new BroodStandInObj<kType>[count]; }
    EnemyBase* getEnemy(int index) override { return &pool[index]; }
    int getEnemyTypeID() override { return kType; }
    // The next free object of the pool, counted alive; none once all are out.
    EnemyBase* birth(EnemyBirthArg& arg) override {
        births.push_back(arg);
        if (!pool) createObj(maxObjects);
        if (numObjects >= maxObjects) return nullptr;
        BroodStandInObj<kType>* born = &pool[numObjects++];
        born->position = arg.position;
        born->faceDir = arg.faceDir;
        born->statusFlags |= EnemyBase::Alive;
        return born;
    }

    BroodStandInObj<kType>* pool = nullptr;
    std::vector<EnemyBirthArg> births;
};

} // namespace Game
