// A section's pool of two captains, both born, with the manager as the
// running one; the test gives the pool's arrays back (the section heap's in
// the game).
#pragma once

#include <gtest/gtest.h>

#include "Controller.h"
#include "Game/Navi/NaviMgr.h"

namespace zbtest {

class NaviPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        mgr.alloc(2);
        Game::naviMgr = &mgr;
        first = mgr.birth();
        second = mgr.birth();
        first->init(nullptr);
        second->init(nullptr);
    }
    void TearDown() override {
        Game::naviMgr = nullptr;
        delete[] mgr.objects;
        delete[] mgr.freeFlags;
    }
    Game::NaviMgr mgr;
    Game::Navi* first = nullptr;
    Game::Navi* second = nullptr;
    Controller pad{0};
};

} // namespace zbtest
