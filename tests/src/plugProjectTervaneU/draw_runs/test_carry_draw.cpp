// Five blue Zibbis grip a pellet at the start of a three-waypoint route that
// bends once, and carry it for 300 scripted frames of 1/30 s (their carrying
// action, the path move and the path finder; the pellet goes where its carry
// target asks). Drawn from straight above as boxes (pellet yellow, Zibbis
// blue) on a flat green ground, kept as a PNG and read back: the pellet
// stands within the arrival distance of its goal, the Zibbis round it, and
// the ground shows again where it started.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/ActTransport.h"
#include "Game/ZibbiAI/Brain.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/draw_runs/draw_run.h"
#include "tests/src/plugProjectTervaneU/flat_world.h"
#include "tests/src/plugProjectTervaneU/pellet_fixture.h"
#include "tests/support/ppm.h"
#include "tests/support/temp_dir.h"
#include "tests/support/top_view.h"

namespace {

constexpr int kCarriers = 5;
constexpr int kFrames = 300;
constexpr float kFrameTime = 1.0f / 30.0f;
// World x and z within 160 of the centre fill the picture.
const zbtest::topview::View kView{Vector3f(100, 0, 100), 160.0f};
const Vector3f kStart(-20, 0, 0);
const Vector3f kGoal(200, 0, 220);

constexpr zbtest::topview::Colour kGround{40, 160, 40, 255};
constexpr zbtest::topview::Colour kPellet{230, 200, 30, 255};
constexpr zbtest::topview::Colour kZibbi{30, 60, 230, 255};

// The route: along +x, then up +z towards the goal at its last waypoint.
std::vector<zbtest::RouteRecord> bentRoute() {
    return {{0, {1}, 0, 0, 0, 40}, {1, {0, 2}, 200, 0, 0, 40}, {2, {1}, 200, 0, 200, 40}};
}

ZibbiAI::ActTransport& transport(Game::Zibbi& z) {
    return *static_cast<ZibbiAI::ActTransport*>(z.mBrain->mActions[ZibbiAI::ACT_Transport]);
}

// The Zibbi stands where it grips at once and starts carrying: the first at
// the pellet's rim, the others on the free slots nearest the -z side.
void startCarrying(Game::Zibbi& z, carrytest::FakePellet& pellet, bool first) {
    zbtest::giveMotions(z, Game::FakeZibbi::animMgr);
    z.init(nullptr);
    if (first) {
        z.position = pellet.getPosition() - Vector3f(pellet.getPRadius() + 2.0f, 0, 0);
    } else {
        pellet.calcStickSlotGlobal(pellet.getNearFreeStickSlot(pellet.getPosition() - Vector3f(0, 0, 100)), z.position);
    }
    ZibbiAI::ActTransportArg arg;
    arg.pellet = &pellet;
    z.mBrain->start(ZibbiAI::ACT_Transport, &arg);
    transport(z).exec(); // at the slot: gripping
}

// Every carrier grips on the first frame; each runs its carrying action until
// it ends, following the pellet while it holds on.
void runFrames(std::vector<std::unique_ptr<Game::Zibbi>>& zibbis, carrytest::FakePellet& pellet, int& ended) {
    SysShape::KeyEvent grip;
    grip.type = ZibbiAI::ActTransport::kGripKey;
    for (auto& z : zibbis) transport(*z).onKeyEvent(grip);
    std::vector<bool> running(zibbis.size(), true);
    for (int frame = 0; frame < kFrames; ++frame) {
        Game::pathfinder->update();
        for (size_t i = 0; i < zibbis.size(); ++i) {
            if (!running[i]) continue;
            if (transport(*zibbis[i]).exec() != ZibbiAI::ACTEXEC_Continue) {
                running[i] = false;
                ++ended;
            }
        }
        pellet.step(kFrameTime);
        for (auto& z : zibbis)
            if (z->isStickTo()) z->updateStick();
    }
}

TEST(CarryDraw, FiveZibbisBringThePelletAlongTheRouteToItsGoal) {
    zbtest::TempDir tmp;
    const std::string png = (tmp / "carry.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(drawrun::readyToDraw(1 << 24));
        zbtest::FlatZibbiWorld world(kFrameTime);
        carrytest::RouteWorld route(bentRoute());
        HCHECK(route.loaded);
        pc_srand(1); // the carriers' lift countdowns

        carrytest::Goal goal;
        goal.goalPos = kGoal;
        carrytest::FakePellet pellet;
        pellet.mConfigMax = kCarriers;
        pellet.headFor(goal, 2);
        pellet.place(kStart);
        std::vector<std::unique_ptr<Game::Zibbi>> zibbis;
        for (int i = 0; i < kCarriers; ++i) {
            zibbis.push_back(std::make_unique<Game::Zibbi>());
            startCarrying(*zibbis.back(), pellet, i == 0);
        }
        HCHECK_EQ(pellet.getCarriers(), kCarriers);
        int ended = 0;
        runFrames(zibbis, pellet, ended);
        HCHECK_EQ(ended, kCarriers);
        HCHECK_EQ(pellet.suckedBy, &goal);

        Q3DModelData* ground = drawrun::loadBox(kGround);
        Q3DModelData* pelletBox = drawrun::loadBox(kPellet);
        Q3DModelData* zibbiBox = drawrun::loadBox(kZibbi);
        HCHECK(ground && pelletBox && zibbiBox);
        if (!ground || !pelletBox || !zibbiBox) return;
        Q3DModel boxes[kCarriers + 2];
        using namespace zbtest::topview;
        HCHECK_EQ(standBox(boxes[0], ground, kView.centre - Vector3f(0, 1, 0), 4 * kView.halfView, 1.0f), 0);
        HCHECK_EQ(standBox(boxes[1], pelletBox, pellet.getPosition(), 12.0f, 12.0f), 0);
        for (int i = 0; i < kCarriers; ++i)
            HCHECK_EQ(standBox(boxes[i + 2], zibbiBox, zibbis[size_t(i)]->getPosition(), 6.0f, 8.0f), 0);

        zbtest::Picture seen;
        HCHECK(drawAndKeep(kView, boxes, int(std::size(boxes)), png, seen));
        // The pellet within the arrival distance of the goal, its carriers
        // round it, and nothing left at the start.
        HCHECK(is(kView.colourAt(seen, pellet.getPosition()), kPellet));
        HCHECK(shownNear(kView, seen, kGoal, 10.0f, kPellet));
        for (auto& z : zibbis) HCHECK(shownNear(kView, seen, z->getPosition(), 2.0f, kZibbi));
        HCHECK(shownNear(kView, seen, kGoal, 20.0f, kZibbi));
        HCHECK(is(kView.colourAt(seen, kStart), kGround));
        HCHECK(is(kView.colourAt(seen, Vector3f(200, 0, 0)), kGround));
    }));
}

} // namespace
