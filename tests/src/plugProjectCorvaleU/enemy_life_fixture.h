// An enemy whose species records what reaches it, on the scripted map of
// the movement tests, with the drop record, the world's effects and the
// play data's statistics fresh for each test.
#pragma once

#include "Game/Enemies/EnemyDrops.h"
#include "Game/Enemies/EnemyLifeCycle.h"
#include "Game/PlayData/PlayData.h"
#include "efx/TEnemy.h"
#include "tests/src/plugProjectCorvaleU/enemy_move_fixture.h"

namespace lifetest {

struct LifeEnemy : elifetest::MovingEnemy {
    void doUpdate() override { ++updates; }
    bool pressCallBack(Game::Creature*, float damage, CollPart*) override {
        ++presses;
        lastPress = damage;
        return takesPress;
    }
    bool hipdropCallBack(Game::Creature* source, float damage, CollPart* part) override {
        ++hipdrops;
        return EnemyBase::hipdropCallBack(source, damage, part);
    }
    bool farmCallBack(Game::Creature*, float power) override {
        farmPower = power;
        return true;
    }
    bool damageCallBack(Game::Creature* source, float damage, CollPart* part) override {
        lastDamage = damage;
        return EnemyBase::damageCallBack(source, damage, part);
    }
    // Born at (0, 0, 0) with the given birth type, seen and on the floor.
    void bearAs(uint8_t birthType_) {
        onBirth(Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
        birthType = birthType_;
        init(nullptr);
        statusFlags &= ~uint32_t(ViewCulling);
    }
    int lifeState() const { return getLifeStateID(); }

    int updates = 0;
    int presses = 0;
    int hipdrops = 0;
    bool takesPress = false;
    float lastPress = -1.0f;
    float lastDamage = -1.0f;
    float farmPower = 0.0f;
};

// A captain of the given index (or any other creature kind).
struct Sender : Game::Creature {
    explicit Sender(int kind, int index_ = 0) : index(index_) { typeID = kind; }
    int getCreatureID() override { return index; }
    Vector3f getPosition() override { return position; }
    int index;
    Vector3f position;
};

struct LifeWorld : elifetest::World {
    explicit LifeWorld(float frameTime = 1.0f / 60.0f) : World(frameTime) {
        Game::resetEnemyDropRecordForTest();
        Game::playData().mTekiStatMgr.alloc(128);
    }
    ~LifeWorld() {
        Game::resetEnemyDropRecordForTest();
        Game::PlayData::destroyGlobalForTest();
    }
};

} // namespace lifetest
