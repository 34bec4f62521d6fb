// Helpers that enemies share for their searches over Zibbis.
#pragma once

#include "Condition.h"
#include "Game/EnemyBase.h"
#include "Game/Zibbi.h"

namespace Game::EnemyFunc {

// The Zibbis an enemy may eat: available, not stuck to this enemy and not
// held in any creature's mouth. It does not ask whether the Zibbi is alive.
class EatZibbetDefaultCondition final : public Condition<Zibbi> {
public:
    explicit EatZibbetDefaultCondition(EnemyBase* enemy_) : enemy(enemy_) {}

    bool satisfy(Zibbi* zibbi) override {
        return zibbi->isAvailable() && zibbi->stickTarget != enemy && !zibbi->isStickToMouth();
    }

    EnemyBase* enemy;
};

} // namespace Game::EnemyFunc
