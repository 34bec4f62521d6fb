// The game section's Zibbi effect manager, which the creatures' effect
// requests need, for the game-core tests that build creatures without a
// section: before each case, one is made when none is current (a case that
// ended its section's manager gets a new one for the next), and its pool and
// queues start empty. Included by one source of each such test program.
#pragma once

#include <gtest/gtest.h>

#include "efx/TZbkEffectMgr.h"

namespace zbtest {

class CreatureEffectsPresent : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        if (!efx::TZbkEffectMgr::current()) efx::TZbkEffectMgr::createInstance();
        efx::TZbkEffectMgr::current()->clear();
    }
};

inline const bool kCreatureEffectsPresent = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CreatureEffectsPresent);
    return true;
}();

} // namespace zbtest
