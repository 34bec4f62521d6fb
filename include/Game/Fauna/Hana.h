// Defined in src/plugProjectCorvaleU/derede.
// The Hana: a Derede that lies hidden in the ground while it sleeps. Hidden
// it cannot be hit, touched or targeted and has no physics; a Zibbi or a
// captain coming within its private distance wakes it, it bursts out
// knocking back everything near and hunts as every Derede does, and hides
// again whenever it goes back to sleep. Its animations keep their speed;
// its shake-offs push with no facing (-1000); a missed bite slams the
// ground behind it.
#pragma once

#include <cstdint>

#include "Game/Fauna/Derede.h"
#include "Game/Enemies/EnemyMgrBase.h"

namespace Game::Hana {

inline constexpr int kType = 84;
// The direction the Hana's flicks pass: no facing, the flick decides.
inline constexpr float kNoFacing = -1000.0f;
inline constexpr float kBackSlamDistance = 60.0f;

class Obj : public DeredeBase::Obj {
public:
    static constexpr int kMouthCount = 3;
    static constexpr float kMouthRadius = 30.0f;

    int getEnemyTypeID() override { return kType; }
    void onInit(CreatureInitArg* arg) override;
    bool isHidingUnderground() override { return hidden; }
    void getShadowParam(ShadowParam& out) override;
    void onEnterDrawLists() override {}
    void initMouthSlots() override;
    void initWalkSmokeEffect() override {}
    WalkSmokeEffect::Mgr* getWalkSmokeEffectMgr() override { return nullptr; }
    float getDownSmokeScale() override { return 1.2f; }
    bool shouldWakeUp() override;
    void setAnimationSpeed(float) override {}
    void flickStickingZibbi() override {}
    void flickAround() override;
    void createDownEffect() override;
    int swallowTargets() override;
    void onSleepEnd() override;
    void onSleepStart() override;
    void setupEffects() override {}
    void startSleepEffect() override {}
    void finishSleepEffect() override {}
    void onExtraKeyEvent() override;

    // What clings to it flies off, with no facing.
    void throwOffClinging();
    // The slam of a missed bite, 60 behind it.
    void slamBehind();
    void playMissEffect();
    // Out of the ground: everything within the private distance knocked back.
    void burstOut();

    bool hidden = true;
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t viewCount);
    ~Mgr() override {}
    void createObj(int count) override { objects = new Obj[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    void doAlloc() override { init(new DeredeBase::Parms); }
    int getEnemyTypeID() override { return kType; }
    void loadModelData() override;
    Q3DModelData* loadBmd(void* resource) override;

    Obj* objects = nullptr;
};

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

} // namespace Game::Hana
