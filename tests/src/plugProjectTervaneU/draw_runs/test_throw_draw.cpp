// A captain walks with ten Zibbis following in formation, stands, takes
// the nearest into his hand through the throw-wait state and lets it go: the
// throw state's release key launches it on its arc. Drawn from the side as
// boxes (captain red, squad blue, the thrown Zibbi yellow) over a green
// ground strip against a black sky, kept as a PNG and read back: the squad
// stands behind him on the ground and the thrown Zibbi hangs in the air
// ahead of him, sky between it and the ground.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "Controller.h"
#include "Game/Navi/Navi.h"
#include "Game/Zibbi/Zibbi.h"
#include "ZSM/ActorSound.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/draw_runs/draw_run.h"
#include "tests/src/plugProjectTervaneU/flat_world.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/ppm.h"
#include "tests/support/temp_dir.h"
#include "tests/support/top_view.h"

namespace {

constexpr int kSquad = 10;
constexpr float kFrameTime = 1.0f / 30.0f;
// The throw motion's release key.
constexpr int kThrowMotion = 33;
constexpr int kReleaseFrame = 10;

using drawrun::Colour;
using zbtest::topview::is;
constexpr Colour kGround{40, 160, 40, 255};
constexpr Colour kCaptain{220, 30, 30, 255};
constexpr Colour kSquadColour{30, 60, 230, 255};
constexpr Colour kThrown{230, 210, 30, 255};

// The side view: world x and y within kHalfView of the centre fill the
// picture; higher z is nearer.
constexpr float kHalfView = 70.0f;

void step(Game::Navi& captain, Game::Zibbi* squad) {
    captain.doAnimation();
    captain.simulate(kFrameTime);
    captain.updateTrail();
    for (int i = 0; i < kSquad; ++i) {
        squad[i].frameUpdate();
        squad[i].doAnimation();
        squad[i].simulate(kFrameTime);
    }
}

// Two seconds along +x with the squad following, one standing.
void walkWithSquad(Game::Navi& captain, Game::Zibbi* squad) {
    captain.faceDir = kHalfPi;
    for (int frame = 0; frame < 90; ++frame) {
        const bool walking = frame < 60;
        captain.setStick(walking ? Vector3f(1, 0, 0) : Vector3f(0.5f, 0, 0), kFrameTime);
        captain.targetVelocity = walking ? Vector3f(60, 0, 0) : Vector3f();
        captain.updatePlate();
        step(captain, squad);
    }
}

Game::Zibbi* heldZibbi(Game::Navi& captain) {
    return static_cast<Game::NaviThrowWaitState*>(captain.mFsm->getState(Game::NSID_ThrowWait))->held;
}

TEST(ThrowDraw, TheSquadStandsBehindTheCaptainAndTheThrownZibbiFlies) {
    zbtest::TempDir tmp;
    const std::string png = (tmp / "throw.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(drawrun::readyToDraw(1 << 24));
        // The throw motion's release key comes at its frame.
        drawrun::SquadWorld world(kFrameTime, 70, kThrowMotion, kReleaseFrame, 2);

        Game::Navi captain;
        captain.parms = &world.captainParms;
        // The first captain, as the captain manager's birth makes him: his
        // sound object knows its index (his swarm sound follows his stick).
        if (captain.soundObj) captain.soundObj->setIndex(0);
        zbtest::giveMotions(captain, Game::FakeZibbi::animMgr);
        captain.init(nullptr);
        Controller pad(0); // no button down all the way: A is let go at once
        captain.mController = &pad;
        Q3DModelData* groundBox = drawrun::loadBox(kGround);
        Q3DModelData* captainBox = drawrun::loadBox(kCaptain);
        Q3DModelData* squadBox = drawrun::loadBox(kSquadColour);
        Q3DModelData* thrownBox = drawrun::loadBox(kThrown);
        Q3DModelData* zibbiBody = gcutest::loadModelData(zbtest::zibbiBoxModel(kSquadColour));
        HCHECK(groundBox && captainBox && squadBox && thrownBox && zibbiBody);
        if (!groundBox || !captainBox || !squadBox || !thrownBox || !zibbiBody) return;

        Game::Zibbi squad[kSquad];
        for (int i = 0; i < kSquad; ++i)
            drawrun::joinSquad(captain, squad[i], Vector3f(-10.0f * float(i), 0, 20), zibbiBody);
        walkWithSquad(captain, squad);

        // A: the nearest Zibbi is called to the hand or taken at once; A let
        // go, the throw state starts, and its release key launches it.
        captain.whistle.offset = Vector3f(100, 0, 0); // the cursor at its rim straight ahead
        captain.transit(Game::NSID_ThrowWait, nullptr);
        for (int frame = 0; frame < 120 && captain.getStateID() == Game::NSID_ThrowWait; ++frame) {
            captain.mFsm->exec(&captain);
            step(captain, squad);
        }
        HCHECK_EQ(captain.getStateID(), Game::NSID_Throw);
        Game::Zibbi* thrown = heldZibbi(captain);
        HCHECK(thrown != nullptr);
        if (!thrown) return;
        for (int frame = 0; frame < 60 && (thrown->getPosition().y < 25.0f ||
                                           thrown->getPosition().x < captain.getPosition().x + 20.0f);
             ++frame) {
            captain.mFsm->exec(&captain);
            step(captain, squad);
        }
        HCHECK_EQ(thrown->getStateID(), int(Game::Zibbi::kStateFlying));
        HCHECK(thrown->getPosition().y >= 25.0f);
        HCHECK(thrown->getPosition().x > captain.getPosition().x);

        const zbtest::topview::SideView view{captain.getPosition() + Vector3f(10, 40, 0), kHalfView, -1.0f / 1000.0f};
        Q3DModel boxes[kSquad + 2];
        using zbtest::topview::standBox;
        HCHECK_EQ(standBox(boxes[0], groundBox, Vector3f(view.centre.x, -4, 0), 4 * kHalfView, 4.0f), 0);
        HCHECK_EQ(standBox(boxes[1], captainBox, captain.getPosition(), 8.0f, 14.0f), 0);
        for (int i = 0; i < kSquad; ++i) {
            const bool isThrown = &squad[i] == thrown;
            HCHECK_EQ(standBox(boxes[i + 2], isThrown ? thrownBox : squadBox, squad[i].getPosition(), 5.0f, 6.0f), 0);
        }

        zbtest::Picture seen;
        HCHECK(zbtest::topview::drawAndKeep(view, boxes, kSquad + 2, png, seen));
        const Vector3f up(0, 3, 0);
        HCHECK(is(view.colourAt(seen, captain.getPosition() + Vector3f(0, 7, 0)), kCaptain));
        int behind = 0;
        for (Game::Zibbi& z : squad) {
            if (&z == thrown) continue;
            HCHECK(z.getPosition().x < captain.getPosition().x);
            HCHECK(z.getPosition().y < 5.0f);
            if (is(view.colourAt(seen, z.getPosition() + up), kSquadColour)) ++behind;
        }
        HCHECK_EQ(behind, kSquad - 1);
        HCHECK(is(view.colourAt(seen, thrown->getPosition() + up), kThrown));
        // Sky under the flying Zibbi, ground under that.
        const Vector3f below(thrown->getPosition().x, thrown->getPosition().y * 0.5f, 0);
        const auto sky = view.colourAt(seen, below);
        if (!is(sky, Colour{0, 0, 0, 255}))
            std::printf("under the thrown Zibbi at (%g, %g): %d %d %d; it at (%g, %g), captain (%g, %g)\n", below.x,
                        below.y, sky[0], sky[1], sky[2], thrown->getPosition().x, thrown->getPosition().y,
                        captain.getPosition().x, captain.getPosition().y);
        HCHECK(is(sky, Colour{0, 0, 0, 255}));
        HCHECK(is(view.colourAt(seen, Vector3f(below.x, -2, 0)), kGround));
    }));
}

} // namespace
