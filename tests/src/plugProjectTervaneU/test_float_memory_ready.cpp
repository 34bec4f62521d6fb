// The section's word that the stage's floating memory is ready: the current
// map finishes its loading then (a cave floor makes its radar pictures).
#include <gtest/gtest.h>

#include "Game/Sections/BaseGameSection.h"
#include "Game/Map/MapMgr.h"
#include "tests/support/null_map.h"

namespace {

struct Section final : Game::BaseGameSection {};

struct CountingMap final : zbtest::NullMap {
    void finishLoad() override { ++finished; }
    int finished = 0;
};

struct CurrentMap {
    explicit CurrentMap(Game::MapMgr* map) { Game::mapMgr = map; }
    ~CurrentMap() { Game::mapMgr = nullptr; }
};

TEST(FloatMemoryReady, TheMapFinishesItsLoadOnce) {
    CountingMap map;
    CurrentMap current(&map);
    Section section;
    section.onFloatMemoryReady();
    EXPECT_EQ(map.finished, 1);
}

} // namespace
