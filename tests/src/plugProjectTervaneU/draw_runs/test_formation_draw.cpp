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
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "FrameTiming.h"
#include "box_scene.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/gx_translator.h"
#include "tests/support/map_grid_fixture.h"
#include "tests/support/stand_in_system.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kSquad = 10;
constexpr int kFrames = 120;
constexpr float kFrameTime = 1.0f / 30.0f;
// The view: world x and z within kHalfView of the centre fill the picture.
constexpr float kHalfView = 40.0f;
const Vector3f kViewCentre(92, 0, 0);

constexpr std::array<uint8_t, 4> kGround{40, 160, 40, 255};
constexpr std::array<uint8_t, 4> kCaptain{220, 30, 30, 255};
constexpr std::array<uint8_t, 4> kZibbi{30, 60, 230, 255};

Q3DModelData* loadBox(std::array<uint8_t, 4> colour) { return boxscene::load(zbtest::boxModel(colour)); }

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

using boxscene::is;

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
        boxscene::SquadWorld world(kFrameTime, 57);

        Game::Navi captain;
        captain.parms = &world.captainParms;
        boxscene::animated(captain);
        captain.init(nullptr);
        Q3DModelData* ground = loadBox(kGround);
        Q3DModelData* captainBox = loadBox(kCaptain);
        Q3DModelData* zibbiBox = loadBox(kZibbi);
        Q3DModelData* zibbiBody = boxscene::load(zbtest::zibbiBoxModel(kZibbi));
        HCHECK(ground && captainBox && zibbiBox && zibbiBody);
        if (!ground || !captainBox || !zibbiBox || !zibbiBody) return;

        Game::Zibbi squad[kSquad];
        for (int i = 0; i < kSquad; ++i)
            boxscene::joinSquad(captain, squad[i], Vector3f(-10.0f * float(i), 0, 20), zibbiBody);
        for (int i = 0; i < kSquad; ++i) HCHECK_EQ(squad[i].getFormationSlotID(), i);
        runFrames(captain, squad);

        Q3DModel boxes[kSquad + 2];
        HCHECK_EQ(boxes[0].attachModelData(ground, 0, 1), 0);
        HCHECK_EQ(boxes[1].attachModelData(captainBox, 0, 1), 0);
        for (int i = 0; i < kSquad; ++i) HCHECK_EQ(boxes[i + 2].attachModelData(zibbiBox, 0, 1), 0);
        boxscene::stand(boxes[0], kViewCentre - Vector3f(0, 1, 0), 4 * kHalfView, 1.0f);
        boxscene::stand(boxes[1], captain.getPosition(), 10.0f, 12.0f);
        for (int i = 0; i < kSquad; ++i) boxscene::stand(boxes[i + 2], squad[i].getPosition(), 6.0f, 8.0f);

        lookDown();
        boxscene::draw(boxes, kSquad + 2);
        HCHECK(boxscene::savePng(png, zbtest::gl_read_picture()));

        zbtest::Picture seen;
        HCHECK(boxscene::loadPng(png, seen));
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
