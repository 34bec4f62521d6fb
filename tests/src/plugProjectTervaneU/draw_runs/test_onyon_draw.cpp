// The three onions, the ship and a lying pellet on a flat course, placed by
// the onion manager from generator entries; a number pellet delivered to the
// blue onion is drawn up into it over its scripted goal state (the onion
// then spits its seeds as sprouts at its foot). Drawn from straight above as
// boxes in the onions' colours, the ship grey and the pellets orange on a
// green ground, kept as a PNG and read back at each object's projected place.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Pellets/PelletState.h"
#include "Game/PlayData/PlayData.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "ZSM/ObjMgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/draw_runs/draw_run.h"
#include "tests/src/plugProjectTervaneU/flat_world.h"
#include "tests/src/plugProjectTervaneU/pellet_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/top_view.h"

namespace {

constexpr float kFrameTime = 1.0f / 30.0f;
const zbtest::topview::View kView{Vector3f(0, 0, 0), 200.0f};

constexpr zbtest::topview::Colour kGround{40, 160, 40, 255};
constexpr zbtest::topview::Colour kOnionColours[3] = {{30, 60, 230, 255}, {220, 30, 30, 255}, {230, 220, 30, 255}};
constexpr zbtest::topview::Colour kShip{150, 150, 150, 255};
constexpr zbtest::topview::Colour kPellet{240, 130, 20, 255};

const Vector3f kOnionAt[3] = {{-120, 0, -100}, {0, 0, -120}, {120, 0, -100}};
const Vector3f kShipAt(0, 0, 110);
const Vector3f kLyingPellet(-110, 0, 90);
const Vector3f kDeliveredFrom(-120, 0, -20);

struct NumberPellet final : Game::Pellet {
    NumberPellet() { flags = kFlagsAtBirth; }
    int getPelletColor() override { return mColour; }
};

TEST(OnyonDraw, TheOnionsAndTheShipStandWhereTheirEntriesPutThem) {
    zbtest::TempDir tmp;
    const std::string png = (tmp / "onyons.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(drawrun::readyToDraw(1 << 24));
        zbtest::FlatZibbiWorld world(kFrameTime);
        ZSM::objMgr = new ZSM::ObjMgr;
        Game::GameSystem system(nullptr);
        system.mFlags = Game::GAMESYS_ACTIVE_PLAY;
        Game::gameSystem = &system;
        Game::MoviePlayer player;
        Game::ItemZibbihead::Mgr sprouts;
        Game::ItemZibbihead::mgr = &sprouts;
        Game::playData().setDemoFlag(49); // the first number pellet's cutscene was seen

        Game::ItemOnyon::Mgr onyons;
        HCHECK(drawrun::birthOnyons(onyons, kOnionAt));
        Game::ItemOnyon::GenOnyonParm shipEntry;
        shipEntry.type = 4;
        Vector3f shipAt = kShipAt, shipRotation(0, 3.1415927f, 0);
        HCHECK(onyons.birthFromGenerator(shipAt, shipRotation, &shipEntry) == onyons.ship);

        // A number pellet of the blue onion's colour flies up into it.
        Game::DynParticleMgr particles{Game::DynParticleMgr::kDefaultCount};
        Game::dynParticleMgr = &particles;
        carrytest::ConfigKeeper keeper;
        keeper.parms.zibbiCountMax = 3;
        keeper.parms.height = 10.0f;
        NumberPellet delivered;
        keeper.birth(delivered, "pellet1", kDeliveredFrom);
        delivered.mColour = 0;
        Game::Onyon* blue = onyons.getOnyon(0);
        Game::InteractSuck suck(blue);
        delivered.stimulate(suck);
        for (int frame = 0; frame < 200 && delivered.getStateID() != Game::PelletState::Normal; ++frame)
            delivered.mFsm->exec(&delivered);
        HCHECK(!delivered.isAlive());
        HCHECK_EQ(blue->seedsToSpit, 3);
        for (int key = 0; key < 3 && blue->seedsToSpit > 0; ++key) {
            blue->startAnim(Game::Onyon::AnimSpit, true);
            blue->onKeyEvent(1);
        }
        HCHECK_EQ(blue->seedsToSpit, 0);
        HCHECK_EQ(sprouts.usedCount(), 3);

        Q3DModelData* ground = drawrun::loadBox(kGround);
        Q3DModelData* onionBoxes[3] = {drawrun::loadBox(kOnionColours[0]), drawrun::loadBox(kOnionColours[1]),
                                       drawrun::loadBox(kOnionColours[2])};
        Q3DModelData* shipBox = drawrun::loadBox(kShip);
        Q3DModelData* pelletBox = drawrun::loadBox(kPellet);
        HCHECK(ground && onionBoxes[0] && onionBoxes[1] && onionBoxes[2] && shipBox && pelletBox);
        if (!ground || !shipBox || !pelletBox) return;
        using namespace zbtest::topview;
        Q3DModel boxes[6];
        HCHECK_EQ(standBox(boxes[0], ground, kView.centre - Vector3f(0, 1, 0), 4 * kView.halfView, 1.0f), 0);
        for (int colour = 0; colour < 3; ++colour)
            HCHECK_EQ(
                standBox(boxes[colour + 1], onionBoxes[colour], onyons.getOnyon(colour)->getPosition(), 30.0f, 60.0f),
                0);
        HCHECK_EQ(standBox(boxes[4], shipBox, onyons.ship->getPosition(), 40.0f, 30.0f), 0);
        HCHECK_EQ(standBox(boxes[5], pelletBox, kLyingPellet, 10.0f, 10.0f), 0);

        zbtest::Picture seen;
        HCHECK(drawAndKeep(kView, boxes, int(std::size(boxes)), png, seen));
        for (int colour = 0; colour < 3; ++colour) {
            HCHECK(is(kView.colourAt(seen, kOnionAt[colour]), kOnionColours[colour]));
            HCHECK(shownNear(kView, seen, kOnionAt[colour], 4.0f, kOnionColours[colour]));
        }
        HCHECK(is(kView.colourAt(seen, kShipAt), kShip));
        HCHECK(is(kView.colourAt(seen, kLyingPellet), kPellet));
        // The delivered pellet is gone from where it stood; between the
        // objects the ground shows.
        HCHECK(is(kView.colourAt(seen, kDeliveredFrom), kGround));
        HCHECK(is(kView.colourAt(seen, Vector3f(60, 0, 0)), kGround));
        Game::ItemZibbihead::mgr = nullptr;
        Game::dynParticleMgr = nullptr;
        Game::gameSystem = nullptr;
    }));
}

} // namespace
