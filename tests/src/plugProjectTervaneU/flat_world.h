// The ground the scripted Zibbi programs walk on: the Zibbis' parameters
// (their manager) and motions, a flat ground over the whole map and a
// system whose frame lasts `frameTime`; all taken down again at its end.
// The motions are `motions` of 40 frames each, the `keyed` one with a key
// of `keyType` at `keyFrame`.
#pragma once

#include "FrameTiming.h"
#include "Game/Zibbi/FakeZibbi.h"
#include "Game/Map/MapMgr.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "System.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/map_grid_fixture.h"
#include "tests/support/stand_in_system.h"

namespace zbtest {

struct FlatZibbiWorld {
    explicit FlatZibbiWorld(float frameTime, int motions = 57, int keyed = -1, int keyFrame = 0, int keyType = 0) {
        sys = standInSystem(frameTime);
        frame_timing::resetForTest();
        for (int i = 0; i < motions; i++) {
            if (i == keyed)
                anims.add(40, {{keyFrame, keyType}});
            else
                anims.add(40);
        }
        Game::FakeZibbi::animMgr = &anims.mgr;
        Game::mapMgr = &ground.map;
    }
    ~FlatZibbiWorld() {
        Game::mapMgr = nullptr;
        Game::FakeZibbi::animMgr = nullptr;
        sys = nullptr;
    }
    FlatZibbiWorld(const FlatZibbiWorld&) = delete;
    FlatZibbiWorld& operator=(const FlatZibbiWorld&) = delete;

    Anims anims;
    mapgrid::Map ground{mapgrid::floorGrid()};
    Game::ZibbiMgr mgr;
};

} // namespace zbtest
