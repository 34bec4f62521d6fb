// A captain who walks for two seconds and then stands, stick held, with ten
// Zibbis following him in formation (their brains, the formation action and
// the walking body over a flat ground grid), after 120 scripted frames: drawn
// from straight above as boxes (captain red, Zibbis blue) on a flat green
// ground, kept as a PNG and read back. A Zibbi stands at every slot of the
// plate (within the 7 units at which it counts as arrived), and the ground
// shows between the captain and the plate's front and beyond its far end.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>

#include "Game/Navi/Navi.h"
#include "Game/Zibbi/Zibbi.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/draw_runs/draw_run.h"
#include "tests/src/plugProjectTervaneU/flat_world.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/creature_effects_present.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/ppm.h"
#include "tests/support/temp_dir.h"
#include "tests/support/top_view.h"

namespace {

constexpr int kSquad = 10;
constexpr int kFrames = 120;
constexpr float kFrameTime = 1.0f / 30.0f;
// World x and z within 40 of the centre fill the picture.
const zbtest::topview::View kView{Vector3f(92, 0, 0), 40.0f};

constexpr zbtest::topview::Colour kGround{40, 160, 40, 255};
constexpr zbtest::topview::Colour kCaptain{220, 30, 30, 255};
constexpr zbtest::topview::Colour kZibbi{30, 60, 230, 255};

// Walks along +x for the first half, then stands with the stick held (not
// resting, so the squad keeps to its slots).
void runFrames(Game::Navi& captain, Game::Zibbi* squad) {
    captain.faceDir = kHalfPi; // facing +x: the plate trails towards -x
    for (int frame = 0; frame < kFrames; ++frame) {
        bool walking = frame < kFrames / 2;
        captain.setStick(walking ? Vector3f(1, 0, 0) : Vector3f(0.5f, 0, 0), kFrameTime);
        captain.targetVelocity = walking ? Vector3f(60, 0, 0) : Vector3f();
        captain.doAnimation();
        captain.simulate(kFrameTime);
        captain.updateTrail();
        captain.updatePlate();
        for (int i = 0; i < kSquad; ++i) {
            squad[i].frameUpdate(); // its logic: the walk state runs the brain
            squad[i].doAnimation();
            squad[i].simulate(kFrameTime);
        }
    }
}

// Some pixel within the arrival distance of the point shows a Zibbi.
bool zibbiNear(const zbtest::Picture& p, const Vector3f& point) {
    return zbtest::topview::shownNear(kView, p, point, 7.0f, kZibbi);
}

TEST(FormationDraw, TenZibbisStandOnThePlateRowsBehindTheStandingCaptain) {
    zbtest::TempDir tmp;
    const std::string png = (tmp / "formation.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(drawrun::readyToDraw(1 << 24));
        drawrun::SquadWorld world(kFrameTime);

        Game::Navi captain;
        captain.parms = &world.captainParms;
        zbtest::giveMotions(captain, Game::FakeZibbi::animMgr);
        captain.init(nullptr);
        Q3DModelData* ground = drawrun::loadBox(kGround);
        Q3DModelData* captainBox = drawrun::loadBox(kCaptain);
        Q3DModelData* zibbiBox = drawrun::loadBox(kZibbi);
        Q3DModelData* zibbiBody = gcutest::loadModelData(zbtest::zibbiBoxModel(kZibbi));
        HCHECK(ground && captainBox && zibbiBox && zibbiBody);
        if (!ground || !captainBox || !zibbiBox || !zibbiBody) return;

        Game::Zibbi squad[kSquad];
        for (int i = 0; i < kSquad; ++i)
            drawrun::joinSquad(captain, squad[i], Vector3f(-10.0f * float(i), 0, 20), zibbiBody);
        for (int i = 0; i < kSquad; ++i) HCHECK_EQ(squad[i].getFormationSlotID(), i);
        runFrames(captain, squad);

        Q3DModel boxes[kSquad + 2];
        using namespace zbtest::topview;
        HCHECK_EQ(standBox(boxes[0], ground, kView.centre - Vector3f(0, 1, 0), 4 * kView.halfView, 1.0f), 0);
        HCHECK_EQ(standBox(boxes[1], captainBox, captain.getPosition(), 10.0f, 12.0f), 0);
        for (int i = 0; i < kSquad; ++i)
            HCHECK_EQ(standBox(boxes[i + 2], zibbiBox, squad[i].getPosition(), 6.0f, 8.0f), 0);

        zbtest::Picture seen;
        HCHECK(drawAndKeep(kView, boxes, int(std::size(boxes)), png, seen));
        HCHECK(is(kView.colourAt(seen, captain.getPosition()), kCaptain));
        for (int i = 0; i < kSquad; ++i) {
            Vector3f slot = captain.mPlate->getSlotPosition(i);
            if (!zibbiNear(seen, slot)) std::printf("slot %d at (%g, %g) shows no Zibbi\n", i, slot.x, slot.z);
            HCHECK(zibbiNear(seen, slot));
        }
        // Between the captain and the front row, and beyond the last row.
        const Vector3f front = captain.mPlate->getSlotPosition(0);
        HCHECK(is(kView.colourAt(seen, (captain.getPosition() + front) * 0.5f), kGround));
        const Vector3f back = captain.mPlate->mCentre + (captain.mPlate->mCentre - captain.getPosition()) * 0.5f;
        HCHECK(is(kView.colourAt(seen, back + Vector3f(-20, 0, 0)), kGround));
    }));
}

} // namespace
