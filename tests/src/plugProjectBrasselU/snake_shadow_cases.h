// The snakes' joint shadows placed four nodes at a time against the same
// nodes placed one at a time by placeSnakeTube and placeSnakeSphere, byte
// for byte, on poses that would show a slip: tubes with no length across
// the ground, a beak standing upright, the snake below, on and above the
// floor, the block, the pit and the slope of the boss map, and joints far
// out or not a number.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "Game/Map/MapMgr.h"
#include "Game/Fauna/SnakeCrow.h"
#include "SysShape/Model.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectBrasselU/snake_rig.h"

namespace snaketest {

// A pose: where joint i stands, the head's X axis and the snake's height.
struct ShadowPose {
    const char* name;
    Vector3f (*joint)(int i);
    Vector3f headAxis;
    float y;
};

inline const ShadowPose kShadowPoses[] = {
    {"a rising line", [](int i) { return Vector3f(10.0f * float(i), 40.0f + 10.0f * float(i), 30.0f * float(i)); },
     Vector3f(0.6f, 0.0f, 0.8f), 20.0f},
    {"stacked upright, no tube has a length across", [](int i) { return Vector3f(5.0f, 10.0f * float(i), 7.0f); },
     Vector3f(0.0f, 1.0f, 0.0f), 0.0f},
    {"over the block, below its floor", [](int i) { return Vector3f(250.0f, 0.0f, -50.0f + 10.0f * float(i)); },
     Vector3f(-1.0f, 0.0f, 0.0f), 10.0f},
    {"on the floor exactly", [](int i) { return Vector3f(-50.0f + 7.0f * float(i), 0.0f, 3.0f * float(i * i)); },
     Vector3f(0.0f, 0.0f, -1.0f), 2.5f},
    {"over the pit and the slope",
     [](int i) { return Vector3f(i % 2 ? -250.0f : 400.0f + 12.0f * float(i), 5.0f, -20.0f * float(i)); },
     Vector3f(0.0f, 0.0f, 1.0f), 40.0f},
    {"far out and not a number",
     [](int i) {
         if (i == 0) return Vector3f(1e30f, 0.0f, -1e30f);
         if (i == 2) return Vector3f(std::numeric_limits<float>::quiet_NaN(), 0.0f, 4.0f);
         return Vector3f(-3.0f * float(i), 1.0f, -0.0f);
     },
     Vector3f(std::numeric_limits<float>::infinity(), 0.0f, 0.0f), 1e-3f},
};

inline float plainFloorUnder(const Vector3f& p) { return Game::mapMgr->getMinY(p) + 2.5f; }

inline bool sameBytes(const Matrix34f& a, const Matrix34f& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Stands the joints in the pose, places the shadows and checks each node
// against its plain placement; the failing node's name is set in `what`.
inline bool placedAsPlainly(Game::SnakeShadowSet& shadows, float& y, const ShadowPose& pose, const char*& what) {
    const Game::SnakeTable& table = *shadows.table;
    const int n = table.jointCount;
    Vector3f at[Game::kSnakeMaxShadowJoints];
    for (int i = 0; i < n; ++i) {
        at[i] = pose.joint(i);
        pc_mtx34& m = *shadows.matrices[i];
        m[0][3] = at[i].x, m[1][3] = at[i].y, m[2][3] = at[i].z;
    }
    pc_mtx34& head = *shadows.matrices[n - 1];
    head[0][0] = pose.headAxis.x, head[1][0] = pose.headAxis.y, head[2][0] = pose.headAxis.z;
    y = pose.y;
    shadows.update();
    Matrix34f plain;
    for (int i = 0; i + 1 < n; ++i) {
        Game::placeSnakeTube(plain, at[i], at[i + 1], table.tubeRadii[i], pose.y,
                             plainFloorUnder((at[i] + at[i + 1]) * 0.5f));
        what = "a body tube";
        if (!sameBytes(plain, *shadows.tubes[i].mMatrix)) return false;
        Game::placeSnakeSphere(plain, at[i], table.sphereRadii[i], pose.y, plainFloorUnder(at[i]));
        what = "a body sphere";
        if (!sameBytes(plain, *shadows.spheres[i].mMatrix)) return false;
    }
    Game::placeSnakeSphere(plain, at[n - 1], table.headRadius, pose.y, plainFloorUnder(at[n - 1]));
    what = "the head's sphere";
    if (!sameBytes(plain, *shadows.spheres[n - 1].mMatrix)) return false;
    const Vector3f tip = at[n - 1] + pose.headAxis * table.beakLength, root = at[n - 1] + pose.headAxis;
    Game::placeSnakeTube(plain, tip, root, table.beakRadius, pose.y, plainFloorUnder((tip + root) * 0.5f));
    what = "the beak's tube";
    return sameBytes(plain, *shadows.tubes[n - 1].mMatrix);
}

// Every pose on a surfaced snake of the rig's species, on the snakes' model.
template <class SnakeRig>
void expectShadowsPlacedAsPlainly() {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        Q3DModelData* data = loadSnakeModel();
        HCHECK(data != nullptr);
        SysShape::Model model(data, 0x40000, 1);
        SnakeRig rig;
        rig.boss.model = &model;
        rig.bear();
        rig.boss.hidden = false;
        rig.boss.calcModelMatrix();
        for (const ShadowPose& pose : kShadowPoses) {
            const char* what = "";
            const bool same = placedAsPlainly(rig.boss.shadows, rig.boss.position.y, pose, what);
            if (!same) std::fprintf(stderr, "%s: %s differs\n", pose.name, what);
            HCHECK(same);
        }
        rig.boss.model = nullptr;
    }));
}

} // namespace snaketest
