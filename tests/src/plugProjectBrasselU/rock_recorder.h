// The rock manager as the enemies that birth rocks and stones meet it in
// their tests: each birth is recorded and takes the next stone of a small
// pool, whatever its type, until the pool is spent. The stones are the
// species' own objects (the beetle sets their owner and homing), counting
// their new lives instead of starting one; all read the one parameter set
// the recorder owns, as a manager's objects read the manager's.
#pragma once

#include "Game/Fauna/Rock.h"

namespace zbtest {

struct RecordedStone : Game::Rock::Obj {
    void onInit(Game::CreatureInitArg*) override { ++inits; }
    int inits = 0;
};

class RockRecorder : public Game::EnemyMgrBase {
public:
    explicit RockRecorder(int count) : EnemyMgrBase(count, 1) { name = "RockRecorder"; }
    ~RockRecorder() override { delete[] stones; }
    void createObj(int count) override { stones = new RecordedStone[count]; }
    Game::EnemyBase* getEnemy(int index) override { return &stones[index]; }
    int getEnemyTypeID() override { return Game::Rock::kRockType; }
    Game::EnemyBase* birth(Game::EnemyBirthArg& arg) override {
        ++asked;
        last = arg;
        if (!stones) createObj(maxObjects);
        if (given >= maxObjects) return nullptr;
        RecordedStone* stone = &stones[given++];
        stone->position = arg.position;
        stone->faceDir = arg.faceDir;
        stone->lifetime = arg.lifetime;
        stone->parms = &parmSet;
        stone->statusFlags |= Game::EnemyBase::Alive;
        return stone;
    }

    RecordedStone* stones = nullptr;
    Game::Rock::Parms parmSet;
    int given = 0;
    int asked = 0;
    Game::EnemyBirthArg last;
};

} // namespace zbtest
