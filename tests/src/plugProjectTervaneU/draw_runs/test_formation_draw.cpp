// A captain who walks for two seconds and then stands, stick held, with ten
// Zibbis following him in formation (their brains, the formation action and
// the walking body over a flat ground grid), after 120 scripted frames: drawn
// from straight above as boxes (captain red, Zibbis blue) on a flat green
// ground, kept as a PNG and read back. A Zibbi stands at every slot of the
// plate (within the 7 units at which it counts as arrived), and the ground
// shows between the captain and the plate's front and beyond its far end.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "Game/Navi.h"
#include "Game/PlayData.h"
#include "Game/Zibbi.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/ZibbiMgr.h"
#include "SysShape/Model.h"
#include "QSystem/Q3D/Q3DDrawBuffer.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "FrameTiming.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/draw_runs/draw_run.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/gx_translator.h"
#include "tests/support/map_grid_fixture.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/ppm.h"
#include "tests/support/stand_in_system.h"
#include "tests/support/temp_dir.h"

namespace {

using drawrun::is;
using drawrun::loadPng;
using drawrun::savePng;

constexpr int kSquad = 10;
constexpr int kFrames = 120;
constexpr float kFrameTime = 1.0f / 30.0f;
// The view: world x and z within kHalfView of the centre fill the picture.
constexpr float kHalfView = 40.0f;
const Vector3f kViewCentre(92, 0, 0);

constexpr std::array<uint8_t, 4> kGround{40, 160, 40, 255};
constexpr std::array<uint8_t, 4> kCaptain{220, 30, 30, 255};
constexpr std::array<uint8_t, 4> kZibbi{30, 60, 230, 255};

Q3DModelData* load(const zbtest::ModelFileContents& contents) {
    auto* file = new std::vector<uint8_t>(zbtest::buildModelFile(contents).bytes);
    return Q3DModelLoader::load(file->data(), uint32_t(file->size()), 0);
}
Q3DModelData* loadBox(std::array<uint8_t, 4> colour) { return load(zbtest::boxModel(colour)); }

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

// A box instance `size` wide and deep and `height` tall standing at the point.
void place(Q3DModel& box, const Vector3f& at, float size, float height) {
    pc_mtx_identity(box.baseMatrix);
    box.baseMatrix[0][0] = size;
    box.baseMatrix[1][1] = height;
    box.baseMatrix[2][2] = size;
    box.baseMatrix[0][3] = at.x;
    box.baseMatrix[1][3] = at.y;
    box.baseMatrix[2][3] = at.z;
}

// The squad's world: the Zibbis' parameters and motions, a flat ground and
// a frame of 1/30 s.
struct World {
    World() {
        sys = zbtest::standInSystem(kFrameTime);
        frame_timing::resetForTest();
        for (int i = 0; i < 57; i++) anims.add(40);
        Game::FakeZibbi::animMgr = &anims.mgr;
        Game::mapMgr = &ground.map;
        Game::playData().setDemoFlag(35); // the first squad's cutscene has been seen
    }
    ~World() {
        Game::mapMgr = nullptr;
        Game::FakeZibbi::animMgr = nullptr;
        sys = nullptr;
    }
    zbtest::Anims anims;
    zbtest::mapgrid::Map ground{zbtest::mapgrid::floorGrid()};
    Game::ZibbiMgr mgr;
    Game::FakeZibbiParms captainParms;
};

void walk(Game::FakeZibbi& body) { body.mainAnimator.manager = body.lowerAnimator.manager = Game::FakeZibbi::animMgr; }

// The Zibbi wears a box with a Zibbi's joints, as the manager gives it its
// model; the picture draws a box of its own where it stands.
void joinSquad(Game::Navi& captain, Game::Zibbi& z, const Vector3f& at, Q3DModelData* body) {
    walk(z);
    z.parms = Game::zibbiMgr->mParms;
    z.model = new SysShape::Model(body, 0, 1);
    z.init(nullptr);
    z.position = z.previousPosition = at;
    z.mCaptain = &captain;
    ZibbiAI::ActFormationInitArg arg(&captain, 0);
    z.mBrain->start(ZibbiAI::ACT_Formation, &arg);
}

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

// The picture's colour over a world point.
std::array<int, 3> colourAt(const zbtest::Picture& p, const Vector3f& world) {
    float x = (world.x - kViewCentre.x) / kHalfView;
    float z = (world.z - kViewCentre.z) / kHalfView;
    int px = std::clamp(int((x + 1.0f) * 0.5f * float(p.width)), 0, p.width - 1);
    int py = std::clamp(int((1.0f - (z + 1.0f) * 0.5f) * float(p.height)), 0, p.height - 1);
    return p.at(px, py);
}

// Some pixel within the arrival distance of the point shows a Zibbi.
bool zibbiNear(const zbtest::Picture& p, const Vector3f& point) {
    for (float dx = -7; dx <= 7; dx += 1)
        for (float dz = -7; dz <= 7; dz += 1)
            if (dx * dx + dz * dz <= 49 && is(colourAt(p, point + Vector3f(dx, 0, dz)), kZibbi)) return true;
    return false;
}

TEST(FormationDraw, TenZibbisStandOnThePlateRowsBehindTheStandingCaptain) {
    zbtest::TempDir tmp;
    const std::string png = (tmp / "formation.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(zbtest::gx_translator_ready());
        QKRExpHeap* heap = heaptest::makeRoot(1 << 24);
        heap->becomeCurrentHeap();
        World world;

        Game::Navi captain;
        captain.parms = &world.captainParms;
        walk(captain);
        captain.init(nullptr);
        Q3DModelData* ground = loadBox(kGround);
        Q3DModelData* captainBox = loadBox(kCaptain);
        Q3DModelData* zibbiBox = loadBox(kZibbi);
        Q3DModelData* zibbiBody = load(zbtest::zibbiBoxModel(kZibbi));
        HCHECK(ground && captainBox && zibbiBox && zibbiBody);
        if (!ground || !captainBox || !zibbiBox || !zibbiBody) return;

        Game::Zibbi squad[kSquad];
        for (int i = 0; i < kSquad; ++i) joinSquad(captain, squad[i], Vector3f(-10.0f * float(i), 0, 20), zibbiBody);
        for (int i = 0; i < kSquad; ++i) HCHECK_EQ(squad[i].getFormationSlotID(), i);
        runFrames(captain, squad);

        Q3DModel boxes[kSquad + 2];
        HCHECK_EQ(boxes[0].attachModelData(ground, 0, 1), 0);
        HCHECK_EQ(boxes[1].attachModelData(captainBox, 0, 1), 0);
        for (int i = 0; i < kSquad; ++i) HCHECK_EQ(boxes[i + 2].attachModelData(zibbiBox, 0, 1), 0);
        place(boxes[0], kViewCentre - Vector3f(0, 1, 0), 4 * kHalfView, 1.0f);
        place(boxes[1], captain.getPosition(), 10.0f, 12.0f);
        for (int i = 0; i < kSquad; ++i) place(boxes[i + 2], squad[i].getPosition(), 6.0f, 8.0f);

        Q3DDrawBuffer opaque, translucent;
        opaque.allocBuffer(64);
        translucent.allocBuffer(64);
        q3dSys.drawBuffers[0] = &opaque;
        q3dSys.drawBuffers[1] = &translucent;
        lookDown();
        Q3DSys::initDrawState();
        drawrun::clearWholePicture();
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
        HCHECK(is(colourAt(seen, captain.getPosition()), kCaptain));
        for (int i = 0; i < kSquad; ++i) {
            Vector3f slot = captain.mPlate->getSlotPosition(i);
            if (!zibbiNear(seen, slot)) std::printf("slot %d at (%g, %g) shows no Zibbi\n", i, slot.x, slot.z);
            HCHECK(zibbiNear(seen, slot));
        }
        // Between the captain and the front row, and beyond the last row.
        const Vector3f front = captain.mPlate->getSlotPosition(0);
        HCHECK(is(colourAt(seen, (captain.getPosition() + front) * 0.5f), kGround));
        const Vector3f back = captain.mPlate->mCentre + (captain.mPlate->mCentre - captain.getPosition()) * 0.5f;
        HCHECK(is(colourAt(seen, back + Vector3f(-20, 0, 0)), kGround));
    }));
}

} // namespace
