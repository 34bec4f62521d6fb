// The smallest whole enemy: a species that does nothing each frame, takes no
// generator settings and answers the type id it is given. Tests derive their
// fakes from it and override what they watch.
#pragma once

#include "Game/Enemies/EnemyBase.h"

namespace zbtest {

struct TestEnemy : Game::EnemyBase {
    explicit TestEnemy(int type_ = -1) : type(type_) {}
    void setInitialSetting(void*) override {}
    void doUpdate() override {}
    int getEnemyTypeID() override { return type; }
    // Without a parameter set the body is measured as a plain creature's,
    // by its bounding sphere.
    float getBodyRadius() override { return parms ? EnemyBase::getBodyRadius() : Creature::getBodyRadius(); }
    float getCellRadius() override { return parms ? EnemyBase::getCellRadius() : Creature::getCellRadius(); }

    int type;
};

} // namespace zbtest
