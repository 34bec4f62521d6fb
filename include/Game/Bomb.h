// The bomb a creature carries and lights, as far as its carriers need it
// until the bomb's own species is built: who carries it, whether it still
// waits to be lit, and lighting it. A lit bomb goes off on its next frame.
#pragma once

#include "Game/EnemyBase.h"
#include "Game/EnemyMgrBase.h"
#include "Game/EnemyParmsBase.h"

namespace Game::Bomb {

inline constexpr int kBombType = 36;

class Obj : public EnemyBase {
public:
    void onInit(CreatureInitArg* arg) override;
    void setInitialSetting(void*) override {}
    void doUpdate() override;
    int getEnemyTypeID() override { return kBombType; }
    // A hit on the bomb lights it.
    bool damageCallBack(Creature* source, float damage, CollPart* part) override;

    // Not lit yet.
    bool isIdle() const { return !lit; }
    // Lights the fuse at once: the bomb goes off on its next frame.
    void igniteNow() { lit = true; }
    // Goes off now: gone from play.
    void explode();

    // The creature carrying it; null when it lies free.
    Creature* carrier = nullptr;
    bool lit = false;
    int explosions = 0;
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "BombMgr"; }
    ~Mgr() override {}
    void createObj(int count) override { objects = new Obj[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    int getEnemyTypeID() override { return kBombType; }
    void doAlloc() override { init(new EnemyParmsBase); }

    Obj* objects = nullptr;
};

void registerCreators();

} // namespace Game::Bomb
