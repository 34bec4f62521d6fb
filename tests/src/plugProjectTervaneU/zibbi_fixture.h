// The Zibbi tests' fixture: one manager for the parameter set and the update
// manager a Zibbi joins, and the movers' motions (40 frames each) the states
// start; the counters start and end empty.
#pragma once

#include <gtest/gtest.h>

#include "Game/PlayData/GameStat.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "tests/support/anim_list_fixture.h"

namespace zbtest {

class ZibbiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Game::GameStat::clearAll();
        Game::Zibbi::resetProcessState();
        for (int i = 0; i < kMotions; i++) anims.add(40);
        Game::FakeZibbi::animMgr = &anims.mgr;
    }
    void TearDown() override {
        Game::FakeZibbi::animMgr = nullptr;
        Game::GameStat::clearAll();
    }

    static constexpr int kMotions = 63;
    // A Zibbi born as the manager births it, of that kind and head stage.
    static void birth(Game::Zibbi& z, int kind = Game::Zibbi::Blue, int happa = Game::Zibbi::Leaf) {
        zbtest::giveMotions(z, Game::FakeZibbi::animMgr);
        z.init(nullptr);
        if (kind != Game::Zibbi::Blue) z.changeShape(kind);
        z.changeHappa(happa);
    }

    zbtest::Anims anims;
    Game::ZibbiMgr mgr;
};

} // namespace zbtest
