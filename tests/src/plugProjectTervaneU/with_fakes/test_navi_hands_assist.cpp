// The swing throw's aim assist against lockable enemies of radius 4 on a
// flat ground, and the developer probe's fan of swings.
#include <cmath>
#include <cstring>

#include "navi_hands_fixture.h"

namespace {

using Game::Navi;
using handstest::HandsTest;

constexpr float kDegrees = 57.29578f;

struct Assist : HandsTest {
    // A swing from the origin along +z.
    float assist(float dist, float weightScale = 1.0f, bool log = false, float arcApex = 0.0f) {
        landing = Vector3f(0, 0, dist);
        return Navi::assistThrow(Vector3f(), landing, 18.0f, 0.3f, 0.3f, weightScale, turn, true, arcApex, false, part,
                                 log);
    }
    int expectPreviewCallsFindWhatThePlainCountedWalkFinds();
    Vector3f landing;
    float turn = -1.0f;
    float part[4] = {-1, -1, -1, -1};
};

// Straight along the swing and within its tolerance: the weight is the
// scale, no turn, and the landing moves by at most the pull.
TEST_F(Assist, AStraightTargetMovesTheLandingByAtMostThePull) {
    enemy(Vector3f(0, 0, 140));
    EXPECT_FLOAT_EQ(assist(100.0f, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(turn, 0.0f);
    EXPECT_NEAR(landing.z, 100.0f + 30.0f * 0.5f, 1e-3f); // 40 asked, 30 allowed
    EXPECT_NEAR(landing.x, 0.0f, 1e-4f);
}

struct AngleCase {
    float shareOfAllowed;
    float weight;
};

// Up to half the allowed angle the weight is full, falling to nothing at
// the allowed angle; the turn is the angle times the weight, towards it.
TEST_F(Assist, TheWeightFallsOffFromHalfTheAllowedAngle) {
    const float allowed = 18.0f + std::atan2(2.0f, 100.0f) * kDegrees;
    const AngleCase cases[] = {{0.49f, 1.0f}, {0.75f, 0.5f}, {1.01f, 0.0f}};
    for (const AngleCase& c : cases) {
        fakeEnemies.clear();
        enemies.clear(0);
        const float angle = allowed * c.shareOfAllowed;
        // On the swing's right (negative x) at 100 along it.
        enemy(Vector3f(-100.0f * std::tan(angle / kDegrees), 0, 100));
        EXPECT_NEAR(assist(100.0f), c.weight, 2e-3f) << c.shareOfAllowed;
        EXPECT_NEAR(turn, angle * c.weight, 2e-2f) << c.shareOfAllowed;
        if (c.weight == 0.0f) {
            EXPECT_EQ(landing, Vector3f(0, 0, 100));
        }
    }
}

TEST_F(Assist, FourteenAlongTheSwingIsNeverATarget) {
    enemy(Vector3f(0, 0, 14));
    EXPECT_EQ(assist(20.0f), 0.0f);
    EXPECT_EQ(landing, Vector3f(0, 0, 20));
    EXPECT_EQ(turn, 0.0f);
}

// The target's ground may lie at most 120 from the landing's height.
TEST_F(Assist, AGroundFarAboveOrBelowTheLandingIsIgnored) {
    for (float height : {130.0f, -121.0f, 110.0f}) {
        fakeEnemies.clear();
        enemies.clear(0);
        map.ground = [height](const Vector3f& p) { return p.z > 50.0f ? height : 0.0f; };
        enemy(Vector3f(0, height, 110));
        EXPECT_EQ(assist(100.0f) > 0.0f, height == 110.0f) << height;
    }
}

// A near one before the landing pulls it all the way back, past the pull.
TEST_F(Assist, ANearOnePullsTheLandingBackBeyondThePull) {
    enemy(Vector3f(0, 0, 25));
    EXPECT_FLOAT_EQ(assist(100.0f), 1.0f);
    EXPECT_NEAR(landing.z, 25.0f, 1e-3f);
}

// A flying target on the throw's own path: the landing stays and the line
// says why.
TEST_F(Assist, AnArcThatAlreadyMeetsItsTargetIsLeftAlone) {
    // The arc of apex 50 over 100 units is 50 up half way; the part is 4 above.
    enemy(Vector3f(0, 54, 50));
    enemy(Vector3f(0, 0, 95)); // would be a good match, but the search ended
    const std::string out = captured([&] { EXPECT_EQ(assist(100.0f, 1.0f, true, 50.0f), 0.0f); });
    EXPECT_EQ(landing, Vector3f(0, 0, 100));
    EXPECT_EQ(out,
              "[Brimwater] aim assist: none - the throw's own arc meets YellowPom (it, up in the air, 54 units up) as "
              "swung\n");
}

// An assisted landing on a flying target's part lands on the part itself.
TEST_F(Assist, LandingOnAFlyingPartAimsAtIt) {
    enemy(Vector3f(0, 40, 100));
    const std::string out = captured([&] { EXPECT_GT(assist(100.0f, 1.0f, true), 0.0f); });
    EXPECT_EQ(part[0], 0.0f);
    EXPECT_EQ(part[1], 40.0f);
    EXPECT_EQ(part[2], 100.0f);
    EXPECT_EQ(part[3], 14.0f);
    EXPECT_NE(out.find(" - up to it, up in the air, 40 units over the ground\n"), std::string::npos) << out;
}

// Every timed call but the reported one passes the far objects by before
// asking whether they are lockable, and its closer look takes what the
// filter asked; the reported call walks every lockable plainly. Both come
// to the same landing, turn, part and weight, to the bit, for each swing;
// how many of the swings were assisted.
int Assist::expectPreviewCallsFindWhatThePlainCountedWalkFinds() {
    const Vector3f swings[] = {{60, 0, 80}, {-90, 0, 40}, {0, 0, -150}, {25, 0, 5}, {200, 0, -10}};
    int assisted = 0;
    for (const Vector3f& swing : swings) {
        struct Answer {
            float weight, turn, part[4];
            Vector3f landing;
        } answers[2];
        for (int plain = 0; plain < 2; ++plain) {
            quickThrowArcAssistStats.resetForTest();
            if (plain) quickThrowArcAssistStats.calls = ScopeTimerStats::kReportCall - 1;
            Answer& a = answers[plain];
            a.landing = swing;
            for (float& p : a.part) p = -1.0f;
            captured([&] {
                a.weight = Navi::assistThrow(Vector3f(0, 15, 0), a.landing, 18.0f, 0.3f, 0.3f, 1.0f, a.turn, true,
                                             80.0f, false, a.part, false);
            });
        }
        EXPECT_EQ(std::memcmp(&answers[0], &answers[1], sizeof answers[0]), 0) << swing.x << " " << swing.z;
        assisted += answers[0].weight > 0.0f ? 1 : 0;
    }
    return assisted;
}

// Among a field of enemies ahead, behind and to both sides, some dead, some
// up in the air.
TEST_F(Assist, EveryPreviewCallFindsWhatThePlainCountedWalkFinds) {
    for (int i = 0; i < 300; ++i) {
        const float angle = float(i) * 2.39996f, reach = 1.2f * float(i);
        auto& e = enemy(Vector3f(std::sin(angle) * reach, float(i % 3) * 20.0f, std::cos(angle) * reach), 5,
                        3.0f + float(i % 4));
        if (i % 9 == 0) {
            e.setAlive(false);
            e.statusFlags &= ~Game::EnemyBase::Alive;
        }
    }
    EXPECT_GE(expectPreviewCallsFindWhatThePlainCountedWalkFinds(), 3); // the field gives most swings a target
}

// The same among enemies of which most cannot be locked (a Pellet Blossom,
// or a kind that cannot be attacked), standing on and round every swing's
// landing: the timed calls ask whether an enemy is lockable only once it
// may change the search, and must still pass those by.
TEST_F(Assist, PreviewCallsPassTheUnlockableByAsThePlainWalkDoes) {
    const Vector3f swings[] = {{60, 0, 80}, {-90, 0, 40}, {0, 0, -150}, {25, 0, 5}, {200, 0, -10}};
    for (int i = 0; i < 200; ++i) {
        const Vector3f& swing = swings[i % 5];
        const float angle = float(i) * 2.39996f, reach = 0.4f * float(i / 5);
        const bool lockable = i % 4 == 3;
        auto& e =
            enemy(Vector3f(swing.x + std::sin(angle) * reach, float(i % 3) * 20.0f, swing.z + std::cos(angle) * reach),
                  lockable || i % 4 == 1 ? 5 : 0, 3.0f + float(i % 4));
        if (i % 4 == 1) e.attackable = false;
    }
    EXPECT_GE(expectPreviewCallsFindWhatThePlainCountedWalkFinds(), 3);
}

// Only the preview's calls are timed.
TEST_F(Assist, LoggingLeavesTheStatisticsAlone) {
    enemy(Vector3f(0, 0, 100));
    captured([&] { assist(100.0f, 1.0f, true); });
    EXPECT_EQ(quickThrowArcAssistStats.calls, 0);
    assist(100.0f, 1.0f, false);
    assist(5.0f, 1.0f, false); // too short a swing: not even timed
    EXPECT_EQ(quickThrowArcAssistStats.calls, 1);
}

TEST_F(Assist, TheProbeSwingsAFanAtTheNearestTarget) {
    EXPECT_EQ(captured([] { Navi::probeAssist(18, 0.3f, 0.3f); }), "[Brimwater] assist probe: nothing 3-12 m away\n");
    enemy(Vector3f(0, 0, 100));
    const std::string out = captured([] { Navi::probeAssist(18, 0.3f, 0.3f); });
    EXPECT_EQ(out.rfind("[Brimwater] assist probe: YellowPom 100 units away (radius 4.0), turn 18.0 deg, along 0.30, "
                        "pull 0.30\n",
                        0),
              0u)
        << out;
    EXPECT_NE(out.find("[Brimwater] assist probe: swung  +0 deg at 100% of its distance -> lands 100.0 units out, "
                       " +0.0 deg off,   0.0 units from it (weight 1.00)\n"),
              std::string::npos)
        << out;
    int swings = 0;
    for (size_t at = out.find("swung"); at != std::string::npos; at = out.find("swung", at + 1)) ++swings;
    EXPECT_EQ(swings, 45);
}

} // namespace
