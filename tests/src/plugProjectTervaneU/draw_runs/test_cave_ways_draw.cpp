// A cave entrance, an open hole and a geyser on a flat floor, each born as
// its manager makes it (the entrance from its generator entry, the hole in
// its open state, the geyser worked open), drawn from straight above as
// boxes where the items stand (the entrance red, the hole blue, the geyser
// white, the ground green), kept as a PNG and read back at their places.
#include <gtest/gtest.h>

#include <string>

#include "FrameTiming.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/ItemBigFountain.h"
#include "Game/ItemCave.h"
#include "Game/ItemHole.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "ZSM/ObjMgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/draw_runs/draw_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/top_view.h"

namespace {

const zbtest::topview::View kView{Vector3f(0, 0, 0), 200.0f};

constexpr zbtest::topview::Colour kGround{40, 160, 40, 255};
constexpr zbtest::topview::Colour kCaveColour{220, 30, 30, 255};
constexpr zbtest::topview::Colour kHoleColour{30, 60, 230, 255};
constexpr zbtest::topview::Colour kGeyserColour{235, 235, 235, 255};

const Vector3f kCaveAt(-110, 0, 0);
const Vector3f kHoleAt(0, 0, -60);
const Vector3f kGeyserAt(110, 0, 40);

TEST(CaveWaysDraw, AnEntranceAnOpenHoleAndAnOpenGeyserStandWhereTheyWereBorn) {
    zbtest::TempDir tmp;
    const std::string png = (tmp / "cave_ways.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(drawrun::readyToDraw(1 << 24));
        ZSM::objMgr = new ZSM::ObjMgr;
        frame_timing::setForTest(1.0f, true);
        Game::gameSystem = new Game::GameSystem(nullptr);
        Game::gameSystem->mMode = Game::GAME_MODE_VERSUS;

        Game::ItemCave::Mgr caves;
        Game::ItemCave::GenCaveParm entry;
        Vector3f caveAt = kCaveAt, facing(0, 0, 0);
        auto* cave = static_cast<Game::ItemCave::Item*>(caves.birthFromGenerator(caveAt, facing, &entry));
        Game::ItemHole::Mgr holes;
        Vector3f holeAt = kHoleAt;
        auto* hole = static_cast<Game::ItemHole::Item*>(holes.birthFromGenerator(holeAt, facing, nullptr));
        Game::ItemBigFountain::Mgr geysers;
        Vector3f geyserAt = kGeyserAt;
        auto* geyser = static_cast<Game::ItemBigFountain::Item*>(geysers.birthFromGenerator(geyserAt, facing, nullptr));
        Game::InteractAttack attack(nullptr, 1000.0f, nullptr);
        geyser->interactAttack(attack);
        HCHECK(hole->isOpen());
        HCHECK(geyser->isOpen());
        HCHECK(cave->isAlive());

        Q3DModelData* ground = drawrun::loadBox(kGround);
        Q3DModelData* caveBox = drawrun::loadBox(kCaveColour);
        Q3DModelData* holeBox = drawrun::loadBox(kHoleColour);
        Q3DModelData* geyserBox = drawrun::loadBox(kGeyserColour);
        HCHECK(ground && caveBox && holeBox && geyserBox);
        if (!ground || !caveBox || !holeBox || !geyserBox) return;
        using namespace zbtest::topview;
        Q3DModel boxes[4];
        int failed = standBox(boxes[0], ground, kView.centre - Vector3f(0, 1, 0), 4 * kView.halfView, 1);
        failed |= standBox(boxes[1], caveBox, cave->position, 50.0f, 10.0f);
        failed |= standBox(boxes[2], holeBox, hole->position - Vector3f(0, hole->depth, 0), 50.0f, 10.0f);
        failed |= standBox(boxes[3], geyserBox, geyser->position - Vector3f(0, geyser->depth, 0), 65.0f, 10.0f);
        HCHECK_EQ(failed, 0);
        zbtest::Picture seen;
        HCHECK(drawAndKeep(kView, boxes, 4, png, seen));
        HCHECK(is(kView.colourAt(seen, kCaveAt), kCaveColour));
        HCHECK(is(kView.colourAt(seen, kHoleAt), kHoleColour));
        HCHECK(is(kView.colourAt(seen, kGeyserAt), kGeyserColour));
        HCHECK(is(kView.colourAt(seen, Vector3f(0, 0, 120)), kGround));
        frame_timing::resetForTest();
    }));
}

} // namespace
