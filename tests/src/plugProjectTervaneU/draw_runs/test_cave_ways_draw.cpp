// A cave entrance, an open hole and a geyser on a flat floor, each born as
// its manager makes it (the entrance from its generator entry, the hole in
// its open state, the geyser worked open), drawn from straight above as
// boxes where the items stand (the entrance red, the hole blue, the geyser
// white, the ground green), kept as a PNG and read back at their places;
// then the same ways wearing their own models, loaded from their folders,
// beside a closed hole that is not drawn.
#include <gtest/gtest.h>

#include <string>

#include "FrameTiming.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemCave.h"
#include "Game/Items/ItemHole.h"
#include "Game/Map/PlatMgr.h"
#include "LoadResource.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "SysShape/Model.h"
#include "ZSM/ObjMgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/cave_ways_fixture.h"
#include "tests/src/plugProjectTervaneU/draw_runs/draw_run.h"
#include "tests/support/assets_tree.h"
#include "tests/support/cave_way_files.h"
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

// The ways' own models, loaded by their managers from folders whose models
// are boxes (the hole's red, shared by the entrance; the geyser's white),
// each entered by its item as a frame enters it: the entrance, an open
// hole and a geyser worked open show where they stand; a closed hole keeps
// itself out of the picture.
TEST(CaveWaysDraw, TheWaysOwnModelsShowWhereTheyStandAndAClosedHoleDoesNot) {
    constexpr zbtest::topview::Colour kWayColour{220, 30, 30, 255};
    const Vector3f kClosedHoleAt(0, 0, 80);
    zbtest::TempDir tmp;
    const std::string png = (tmp / "cave_way_models.png").string();
    zbtest::AssetsTree tree;
    zbtest::CaveWayFiles holeFiles, geyserFiles;
    holeFiles.model = zbtest::buildModelFile(drawrun::box(kWayColour, 25, 10)).bytes;
    geyserFiles.model = zbtest::buildModelFile(drawrun::box(kGeyserColour, 32, 10)).bytes;
    zbtest::writeCaveWayFolders(
        [&](const std::string& path, const std::vector<uint8_t>& bytes) { tree.write(path, bytes); }, holeFiles,
        geyserFiles);
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(drawrun::readyToDraw(1 << 24));
        LoadResource::Mgr::create();
        ZSM::objMgr = new ZSM::ObjMgr;
        Game::platMgr = new Game::PlatMgr;
        frame_timing::setForTest(1.0f, true);
        Game::gameSystem = new Game::GameSystem(nullptr);

        itemtest::LoadedWays loaded;
        Game::ItemCave::GenCaveParm entry;
        Vector3f caveAt = kCaveAt, holeAt = kHoleAt, geyserAt = kGeyserAt, facing(0, 0, 0);
        Game::BaseItem* cave = loaded.caves.birthFromGenerator(caveAt, facing, &entry);
        Game::BaseItem* hole = loaded.holes.birthFromGenerator(holeAt, facing, nullptr);
        auto* closed = static_cast<Game::ItemHole::Item*>(loaded.holes.birth());
        Game::ItemHole::InitArg closedArg(Game::ItemHole::FSM::kClose);
        closed->init(&closedArg);
        closed->setPosition(kClosedHoleAt, false);
        auto* geyser =
            static_cast<Game::ItemBigFountain::Item*>(loaded.geysers.birthFromGenerator(geyserAt, facing, nullptr));
        Game::InteractAttack attack(nullptr, 1000.0f, nullptr);
        geyser->interactAttack(attack);
        HCHECK(geyser->isOpen());
        Game::BaseItem* ways[] = {cave, hole, closed, geyser};
        // Seen by the camera, then a frame of their own: the closed hole
        // takes itself out of every view.
        for (Game::BaseItem* way : ways) {
            HCHECK(way->model != nullptr);
            way->lodFlags |= Game::Creature::kLODVisible;
            way->doAI();
        }

        Q3DModelData* ground = drawrun::loadBox(kGround);
        HCHECK(ground != nullptr);
        if (!ground || !cave->model) return;
        using namespace zbtest::topview;
        Q3DModel groundBox;
        HCHECK_EQ(standBox(groundBox, ground, kView.centre - Vector3f(0, 1, 0), 4 * kView.halfView, 1), 0);
        zbtest::Picture seen;
        HCHECK(drawEntriesAndKeep(
            kView,
            [&] {
                groundBox.calc();
                groundBox.entry();
                groundBox.viewCalc();
                for (Game::BaseItem* way : ways) {
                    way->entryModel();
                    way->model->q3dModel->viewCalc();
                }
            },
            png, seen));
        HCHECK(is(kView.colourAt(seen, kCaveAt), kWayColour));
        HCHECK(is(kView.colourAt(seen, kHoleAt), kWayColour));
        HCHECK(is(kView.colourAt(seen, kGeyserAt), kGeyserColour));
        HCHECK(is(kView.colourAt(seen, kClosedHoleAt), kGround));
        HCHECK(is(kView.colourAt(seen, Vector3f(0, 0, 140)), kGround));
        frame_timing::resetForTest();
    }));
}

} // namespace
