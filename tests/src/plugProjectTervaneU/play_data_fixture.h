// A small course list and pellet lists for the play-data tests, and the
// process-wide state they touch put back around each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/PlayData/GameStat.h"
#include "Game/PlayData/PlayData.h"
#include "ID32.h"

namespace playtest {

inline constexpr std::uint32_t kCaveA = makeID32("tc01");
inline constexpr std::uint32_t kCaveB = makeID32("tc02");
inline constexpr std::uint32_t kCaveC = makeID32("fc01");

// Three courses: one without caves, one with two, one with one.
inline Game::PlayDataShape smallShape() {
    Game::PlayDataShape shape;
    shape.courses = {
        {"Tutorial", {}, 3, 4, 0},
        {"Forest", {{kCaveA, 5}, {kCaveB, 7}}, 6, 10, 17},
        {"Beach", {{kCaveC, 9}}, 2, 0, 8},
    };
    shape.treasures = {"t_cup", "t_coin", "t_bell", "t_key", "t_doll"};
    shape.items = {"i_lamp", "i_boot", "i_map"};
    shape.carcasses = 4;
    return shape;
}

inline void resetWorld() {
    Game::PlayData::destroyGlobalForTest();
    Game::playDataShape() = Game::PlayDataShape{};
    Game::gameSystemClock() = Game::GameSystemClock{};
    Game::GameStat::clearAll();
    Game::BirthMgr::clear();
    Game::DeathMgr::clear();
}

class PlayDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetWorld();
        Game::playDataShape() = smallShape();
    }
    void TearDown() override { resetWorld(); }
    Game::PlayData& play() { return Game::playData(); }
};

} // namespace playtest
