// Five blue Zibbis grip a pellet at the start of a three-waypoint route that
// bends once, and carry it for 300 scripted frames of 1/30 s (their carrying
// action, the path move and the path finder; the pellet goes where its carry
// target asks). Drawn from straight above as boxes (pellet yellow, Zibbis
// blue) on a flat green ground, kept as a PNG and read back: the pellet
// stands within the arrival distance of its goal, the Zibbis round it, and
// the ground shows again where it started.
#include <gtest/gtest.h>

#include <SDL_opengl.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FrameTiming.h"
#include "Game/Zibbi.h"
#include "Game/ZibbiAI/ActTransport.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/ZibbiMgr.h"
#include "QSystem/Q3D/Q3DDrawBuffer.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "pc_port/bramlow_stubs/os_time.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/pellet_fixture.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/gx_translator.h"
#include "tests/support/map_grid_fixture.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/ppm.h"
#include "tests/support/stand_in_system.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kCarriers = 5;
constexpr int kFrames = 300;
constexpr float kFrameTime = 1.0f / 30.0f;
// The view: world x and z within kHalfView of the centre fill the picture.
constexpr float kHalfView = 160.0f;
const Vector3f kViewCentre(100, 0, 100);
const Vector3f kStart(-20, 0, 0);
const Vector3f kGoal(200, 0, 220);

constexpr std::array<uint8_t, 4> kGround{40, 160, 40, 255};
constexpr std::array<uint8_t, 4> kPellet{230, 200, 30, 255};
constexpr std::array<uint8_t, 4> kZibbi{30, 60, 230, 255};

// The route: along +x, then up +z towards the goal at its last waypoint.
std::vector<zbtest::RouteRecord> bentRoute() {
    return {{0, {1}, 0, 0, 0, 40}, {1, {0, 2}, 200, 0, 0, 40}, {2, {1}, 200, 0, 200, 40}};
}

Q3DModelData* loadBox(std::array<uint8_t, 4> colour) {
    auto* file = new std::vector<uint8_t>(zbtest::buildModelFile(zbtest::boxModel(colour)).bytes);
    return Q3DModelLoader::load(file->data(), uint32_t(file->size()), 0);
}

// From straight above with the translator's projection left as reset: x to
// the right, z up the picture, higher ground nearer.
void lookDown() {
    pc_mtx34& v = q3dSys.viewMatrix;
    pc_mtx_identity(v);
    v[0][0] = 1.0f / kHalfView;
    v[0][3] = -kViewCentre.x / kHalfView;
    v[1][0] = 0.0f;
    v[1][1] = 0.0f;
    v[1][2] = 1.0f / kHalfView;
    v[1][3] = -kViewCentre.z / kHalfView;
    v[2][1] = -1.0f / 1000.0f;
    v[2][2] = 0.0f;
}

void place(Q3DModel& box, const Vector3f& at, float size, float height) {
    pc_mtx_identity(box.baseMatrix);
    box.baseMatrix[0][0] = size;
    box.baseMatrix[1][1] = height;
    box.baseMatrix[2][2] = size;
    box.baseMatrix[0][3] = at.x;
    box.baseMatrix[1][3] = at.y;
    box.baseMatrix[2][3] = at.z;
}

// The carriers' world: the Zibbis' parameters and motions, a flat ground
// under the route, and a frame of 1/30 s.
struct World {
    World() {
        sys = zbtest::standInSystem(kFrameTime);
        frame_timing::resetForTest();
        for (int i = 0; i < 57; i++) anims.add(40);
        Game::FakeZibbi::animMgr = &anims.mgr;
        Game::mapMgr = &ground.map;
    }
    ~World() {
        Game::mapMgr = nullptr;
        Game::FakeZibbi::animMgr = nullptr;
        sys = nullptr;
    }
    zbtest::Anims anims;
    zbtest::mapgrid::Map ground{zbtest::mapgrid::floorGrid()};
    Game::ZibbiMgr mgr;
};

ZibbiAI::ActTransport& transport(Game::Zibbi& z) {
    return *static_cast<ZibbiAI::ActTransport*>(z.mBrain->mActions[ZibbiAI::ACT_Transport]);
}

// The Zibbi stands where it grips at once and starts carrying: the first at
// the pellet's rim, the others on the free slots nearest the -z side.
void startCarrying(Game::Zibbi& z, carrytest::FakePellet& pellet, bool first) {
    z.mainAnimator.manager = z.lowerAnimator.manager = Game::FakeZibbi::animMgr;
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

bool savePng(const std::string& file, const zbtest::Picture& p) {
    return stbi_write_png(file.c_str(), p.width, p.height, 3, p.rgb.data(), p.width * 3) != 0;
}

bool loadPng(const std::string& file, zbtest::Picture& p) {
    int channels = 0;
    stbi_uc* px = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3);
    if (!px) return false;
    p.rgb.assign(px, px + size_t(p.width) * size_t(p.height) * 3);
    stbi_image_free(px);
    return true;
}

std::array<int, 3> colourAt(const zbtest::Picture& p, const Vector3f& world) {
    float x = (world.x - kViewCentre.x) / kHalfView;
    float z = (world.z - kViewCentre.z) / kHalfView;
    int px = std::clamp(int((x + 1.0f) * 0.5f * float(p.width)), 0, p.width - 1);
    int py = std::clamp(int((1.0f - (z + 1.0f) * 0.5f) * float(p.height)), 0, p.height - 1);
    return p.at(px, py);
}

bool is(const std::array<int, 3>& got, std::array<uint8_t, 4> want) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(got[size_t(c)] - int(want[size_t(c)])) > 3) return false;
    return true;
}

// Some pixel within `radius` of the point shows the colour.
bool shownNear(const zbtest::Picture& p, const Vector3f& point, float radius, std::array<uint8_t, 4> colour) {
    for (float dx = -radius; dx <= radius; dx += 1)
        for (float dz = -radius; dz <= radius; dz += 1)
            if (dx * dx + dz * dz <= radius * radius && is(colourAt(p, point + Vector3f(dx, 0, dz)), colour))
                return true;
    return false;
}

TEST(CarryDraw, FiveZibbisBringThePelletAlongTheRouteToItsGoal) {
    zbtest::TempDir tmp;
    const std::string png = (tmp / "carry.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(zbtest::gx_translator_ready());
        QKRExpHeap* heap = heaptest::makeRoot(1 << 24);
        heap->becomeCurrentHeap();
        World world;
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

        Q3DModelData* ground = loadBox(kGround);
        Q3DModelData* pelletBox = loadBox(kPellet);
        Q3DModelData* zibbiBox = loadBox(kZibbi);
        HCHECK(ground && pelletBox && zibbiBox);
        if (!ground || !pelletBox || !zibbiBox) return;
        Q3DModel boxes[kCarriers + 2];
        HCHECK_EQ(boxes[0].attachModelData(ground, 0, 1), 0);
        HCHECK_EQ(boxes[1].attachModelData(pelletBox, 0, 1), 0);
        for (int i = 0; i < kCarriers; ++i) HCHECK_EQ(boxes[i + 2].attachModelData(zibbiBox, 0, 1), 0);
        place(boxes[0], kViewCentre - Vector3f(0, 1, 0), 4 * kHalfView, 1.0f);
        place(boxes[1], pellet.getPosition(), 12.0f, 12.0f);
        for (int i = 0; i < kCarriers; ++i) place(boxes[i + 2], zibbis[size_t(i)]->getPosition(), 6.0f, 8.0f);

        Q3DDrawBuffer opaque, translucent;
        opaque.allocBuffer(64);
        translucent.allocBuffer(64);
        q3dSys.drawBuffers[0] = &opaque;
        q3dSys.drawBuffers[1] = &translucent;
        lookDown();
        Q3DSys::initDrawState();
        GXSetViewport(0, 0, 640, 480, 0, 1);
        GXSetScissor(0, 0, 640, 480);
        pc_gl.glViewport(0, 0, zbtest::gl_width(), zbtest::gl_height());
        pc_gl.glDisable(GL_SCISSOR_TEST);
        pc_gl.glClearColor(0, 0, 0, 0);
        pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        opaque.frameInit();
        translucent.frameInit();
        for (Q3DModel& box : boxes) {
            box.calc();
            box.entry();
            box.viewCalc();
        }
        opaque.draw();
        translucent.draw();
        pc_gx_flush_batch();
        pc_gl.glFinish();
        HCHECK(savePng(png, zbtest::gl_read_picture()));

        zbtest::Picture seen;
        HCHECK(loadPng(png, seen));
        // The pellet within the arrival distance of the goal, its carriers
        // round it, and nothing left at the start.
        HCHECK(is(colourAt(seen, pellet.getPosition()), kPellet));
        HCHECK(shownNear(seen, kGoal, 10.0f, kPellet));
        for (auto& z : zibbis) HCHECK(shownNear(seen, z->getPosition(), 2.0f, kZibbi));
        HCHECK(shownNear(seen, kGoal, 20.0f, kZibbi));
        HCHECK(is(colourAt(seen, kStart), kGround));
        HCHECK(is(colourAt(seen, Vector3f(200, 0, 0)), kGround));
    }));
}

} // namespace
