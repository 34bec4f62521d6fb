// Four legs of three joint matrices each round a test boss, without a model:
// the leg-system tests set the joints' world matrices themselves.
#pragma once

#include <cstring>

#include "Game/Bosses/IKLegSystem.h"
#include "sysMath.h"
#include "tests/support/boss_harness.h"
#include "tests/support/test_enemy.h"

namespace iktest {

// Legs 0 to 3 at these angles from the facing: right front, left front,
// right hind, left hind.
inline constexpr float kLegAngles[4] = {-0.7853982f, 0.7853982f, -2.3561945f, 2.3561945f};

inline void setTranslation(pc_mtx34 m, const Vector3f& v) {
    pc_mtx_identity(m);
    m[0][3] = v.x;
    m[1][3] = v.y;
    m[2][3] = v.z;
}

inline Vector3f translation(const pc_mtx34 m) { return Vector3f(m[0][3], m[1][3], m[2][3]); }

// A boss at `at` facing +z; each leg's hip 30 out and 60 up, its knee 70 out
// and 90 up, its foot on the ground 100 out.
struct Rig {
    explicit Rig(const Vector3f& at = Vector3f(0.0f, 0.0f, 0.0f)) : owner(66) {
        owner.position = at;
        owner.faceDir = 0.0f;
        for (int i = 0; i < 4; ++i) {
            const float s = tableSin(kLegAngles[i]), c = tableCos(kLegAngles[i]);
            setTranslation(joints[i][0], at + Vector3f(30.0f * s, 60.0f, 30.0f * c));
            setTranslation(joints[i][1], at + Vector3f(70.0f * s, 90.0f, 70.0f * c));
            setTranslation(joints[i][2], at + Vector3f(100.0f * s, 0.0f, 100.0f * c));
        }
        legs.init(&owner, &feet);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j) legs.legs[i].setJoint(j, &joints[i][j]);
        legs.setParms(&parms);
        legs.start();
    }
    // One frame: the update, then the solve as the model's calculation runs it.
    void frame() {
        legs.update();
        legs.solveLegs();
        ++feet.frame;
    }
    // Frames until the recorder holds that event (at most `limit`); false
    // when it never came.
    bool runUntil(const std::string& what, int n = 0, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (feet.frameOf(what, n) >= 0) return true;
            frame();
        }
        return feet.frameOf(what, n) >= 0;
    }

    zbtest::TestEnemy owner;
    zbtest::FootRecorder feet;
    Game::IKLegParms parms;
    Game::IKLegSystem legs;
    pc_mtx34 joints[4][3];
};

} // namespace iktest
