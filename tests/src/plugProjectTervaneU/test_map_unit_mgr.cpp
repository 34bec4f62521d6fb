// The floor's unit manager: an object list of the units in the order they
// were first used, found by name and by position; the manager owns them.
#include <gtest/gtest.h>

#include "Game/Map/RoomMapMgr.h"

namespace {

TEST(MapUnitMgr, UnitsByNameAndByListPosition) {
    Game::MapUnitMgr mgr;
    char hall[] = "hall", way[] = "way";
    auto* a = new Game::MapUnit();
    a->mUnitName = hall;
    auto* b = new Game::MapUnit();
    b->mUnitName = way;
    mgr.add(a);
    mgr.add(b);
    EXPECT_EQ(mgr.getCount(), 2);
    EXPECT_EQ(mgr.getAt(0), a);
    EXPECT_EQ(mgr.getAt(1), b);
    EXPECT_EQ(mgr.findUnit("way"), b);
    EXPECT_EQ(mgr.findUnit("wa"), nullptr);
    // The units are drawn by their rooms: the manager's phases pass.
    mgr.doAnimation();
    mgr.doEntry();
    mgr.doSetView(0);
    mgr.doViewCalc();
}

} // namespace
