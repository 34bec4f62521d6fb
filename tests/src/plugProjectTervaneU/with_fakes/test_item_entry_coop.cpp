// With two co-op captains in story play, the other captain's view may see
// an item the first view does not: its model is hidden and entered, where
// one captain's play leaves it out.
#include <vector>

#include <gtest/gtest.h>

#include "Game/GameSystem.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/item_frame_fixture.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/hooks/modes.h"

namespace {

TEST(ItemEntryCoop, TwoCaptainsHideAndEnterAnItemOutsideTheView) {
    auto r = itemframe::withTriangleModel([](Q3DModelData* data) {
        Game::GameSystem system(nullptr);
        Game::gameSystem = &system;
        for (bool twoCaptains : {false, true}) {
            zbtest::fake::sysVTU::modes().coopTwoCaptains = twoCaptains;
            itemframe::Stepping item;
            auto* model = new itemframe::CountingModel(data, 0x20000, 2);
            item.model = model;
            item.lodFlags = 0;
            item.enterDrawLists();
            HCHECK_EQ(model->hides, twoCaptains ? 1 : 0);
            HCHECK((item.log == itemframe::Log{"entered"}) == twoCaptains);
        }
        Game::gameSystem = nullptr;
    });
    zbtest::fake::reset_all();
    EXPECT_CHILD_OK(r);
}

} // namespace
