// The Zibbi tests' fixture: one manager for the parameter set and the update
// manager a Zibbi joins; the counters start and end empty.
#pragma once

#include <gtest/gtest.h>

#include "Game/GameStat.h"
#include "Game/Zibbi.h"
#include "Game/ZibbiMgr.h"

namespace zbtest {

class ZibbiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Game::GameStat::clearAll();
        Game::Zibbi::resetProcessState();
    }
    void TearDown() override { Game::GameStat::clearAll(); }

    // A Zibbi born as the manager births it, of that kind and head stage.
    static void birth(Game::Zibbi& z, int kind = Game::Zibbi::Blue, int happa = Game::Zibbi::Leaf) {
        z.init(nullptr);
        if (kind != Game::Zibbi::Blue) z.changeShape(kind);
        z.changeHappa(happa);
    }

    Game::ZibbiMgr mgr;
};

} // namespace zbtest
