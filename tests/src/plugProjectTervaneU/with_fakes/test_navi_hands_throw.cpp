// The swing throw from a hand: the planned arc, its preview, raised aims,
// the assist's shortened throw, the flight records and the arcs that could
// not be flown.
#include <cmath>

#include "navi_hands_fixture.h"

namespace {

using Game::Zibbi;
using handstest::HandsTest;

struct HandThrow : HandsTest {
    // A squad Zibbi taken into the left hand where it stands (on the ground).
    Zibbi* held(const Vector3f& at, int kind = Zibbi::Blue) {
        Zibbi* z = member(at, kind);
        EXPECT_EQ(touch(0, at + Vector3f(0, 8, 0)), kind);
        return z;
    }
    int throwAhead(float reach, bool planOnly, float apexFactor = 1.0f, BwAssistParms assist = {}) {
        return bw_hands_throw(0, 0.0f, 1.0f, reach, nullptr, assist, apexFactor, planOnly, &plan);
    }
    BwThrowPlan plan;
};

TEST_F(HandThrow, ThePreviewNeitherMovesPrintsNorRecords) {
    Zibbi* z = held({0, 0, 30});
    const Vector3f before = z->position;
    const std::string out = captured([&] { EXPECT_EQ(throwAhead(100.0f, true), 1); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(z->position, before);
    EXPECT_EQ(z->getStateID(), Zibbi::kStateHanged);
    EXPECT_EQ(plan.aim, Vector3f(0, 0, 130));
    EXPECT_GT(plan.flightTime, 0.0f);
    EXPECT_EQ(captured([] { bw_hands_frame(1.0f / 30.0f); }), "");
    EXPECT_EQ(bw_hands_held_colour(0), Zibbi::Blue);
}

// The launch's upward speed is spent exactly at the end of a colour-3
// flight; the others come down again to the height they left.
TEST_F(HandThrow, AColourThreeFlightEndsAtTheTopOfItsArc) {
    for (int kind : {int(Zibbi::Purple), int(Zibbi::Blue)}) {
        bw_hands_reset_for_test();
        Zibbi* z = held({float(kind) * 20.0f, 0, 30}, kind);
        captured([&] { EXPECT_EQ(throwAhead(100.0f, false), 1); });
        EXPECT_EQ(z->getStateID(), Zibbi::kStateFlying);
        const float g = 980.0f;
        const float vy = z->velocity.y - g * (1.0f / 30.0f) / 2.0f;
        EXPECT_NEAR(plan.flightTime, (kind == Zibbi::Purple ? 1.0f : 2.0f) * vy / g, 1e-4f) << kind;
        EXPECT_NEAR(z->velocity.z * plan.flightTime, 100.0f, 1e-2f);
    }
}

// More than 12 units over its ground a target is a raised part: aimed at
// itself with the arc's top at least 20 over it; 11 over is ground.
TEST_F(HandThrow, ARaisedTargetIsAimedAtDirectly) {
    held({0, 0, 30});
    const Vector3f raised(0, 13, 90);
    std::string out = captured([&] {
        EXPECT_EQ(bw_hands_throw(0, 0, 1, 0, &raised, {18, 0.3f, 0.3f, 1}, 0.1f, false, &plan), 1);
    });
    EXPECT_EQ(plan.aim, raised);
    EXPECT_GE(plan.start.y + plan.apexOverStart, raised.y + 20.0f - 1e-4f);
    EXPECT_NE(out.find(" - to its part up in the air\n"), std::string::npos) << out;
    bw_hands_reset_for_test();
    held({40, 0, 30});
    const Vector3f low(40, 11, 90);
    out = captured([&] { EXPECT_EQ(bw_hands_throw(0, 0, 1, 0, &low, {}, 1.0f, false, &plan), 1); });
    EXPECT_EQ(plan.aim, Vector3f(40, 0, 90));
    EXPECT_EQ(out.find("up in the air"), std::string::npos) << out;
}

// A near one 25 units out pulls a 100-unit swing all the way back; the arc
// is scaled by √(25/100) = 0.5, raised to 0.6.
TEST_F(HandThrow, AShortenedThrowKeepsSixTenthsOfItsApex) {
    held({0, 0, 30});
    const BwAssistParms assist{18.0f, 0.3f, 0.3f, 1.0f};
    ASSERT_EQ(throwAhead(100.0f, true, 1.0f, assist), 1);
    const float full = plan.apexOverStart;
    enemy(Vector3f(0, 0, 55));
    ASSERT_EQ(throwAhead(100.0f, true, 1.0f, assist), 1);
    EXPECT_NEAR(plan.aim.z, 55.0f, 1e-3f);
    EXPECT_FLOAT_EQ(plan.assistWeight, 1.0f);
    EXPECT_FLOAT_EQ(plan.assistTurn, 0.0f);
    EXPECT_NEAR(plan.apexOverStart, 0.6f * full, 1e-3f);
}

// Eight flights are followed at once; a ninth takes the first record, and
// that flight ends without a line.
TEST_F(HandThrow, ANinthThrowInFlightReusesTheFirstRecord) {
    std::vector<Zibbi*> thrown;
    for (int i = 0; i < 9; ++i) {
        thrown.push_back(held({float(i) * 30.0f - 120.0f, 0, 30}));
        captured([&] { EXPECT_EQ(throwAhead(60.0f, false), 1); });
    }
    for (Zibbi* z : thrown) zibbis->kill(z);
    const std::string out = captured([] { bw_hands_frame(1.0f / 30.0f); });
    EXPECT_EQ(out.find("throw #1:"), std::string::npos) << out;
    for (int n = 2; n <= 9; ++n)
        EXPECT_NE(out.find("[Brimwater] throw #" + std::to_string(n) + ": gone before it landed\n"), std::string::npos)
            << out;
}

TEST_F(HandThrow, ALandingEndsItsRecordWithALine) {
    Zibbi* z = held({0, 0, 30});
    const std::string thrown = captured([&] { EXPECT_EQ(throwAhead(60.0f, false), 1); });
    EXPECT_NE(thrown.find("[Brimwater] throw #1: hand 0, kind 0 from (0.0 0.0 30.0) to (0.0 0.0 90.0), 60 units"),
              std::string::npos)
        << thrown;
    EXPECT_NE(thrown.find("[Brimwater] a thrown Zibbet's body: a ball of radius "), std::string::npos);
    EXPECT_EQ(bw_hands_held_colour(0), -1);
    // Still flying; the empty hands stop the held voice.
    EXPECT_EQ(captured([] { bw_hands_frame(1.0f / 30.0f); }),
              "[Brimwater] the held voice stops (no Zibbet in either hand): 0 playing, 0 left\n");
    z->mFsm->transit(z, Zibbi::kStateWalk, nullptr);
    const std::string out = captured([] { bw_hands_frame(1.0f / 30.0f); });
    EXPECT_NE(out.find("[Brimwater] throw #1 landed after 0.07 s (planned "), std::string::npos) << out;
    EXPECT_NE(out.find("(aimed 60), 60.0 from the aim point; state 0 action"), std::string::npos) << out;
    EXPECT_EQ(captured([] { bw_hands_frame(1.0f / 30.0f); }), "");
}

// An apex factor of 0 or below on level ground leaves no height to rise or
// fall: the arc keeps a small top, so every speed is finite. A plan that
// still has no flight time is refused with the plan zeroed.
TEST_F(HandThrow, AFlatOrNegativeApexStillFliesAFiniteArc) {
    for (float factor : {0.0f, -2.0f}) {
        bw_hands_reset_for_test();
        Zibbi* z = held({factor * 30.0f, 0, 30});
        ASSERT_EQ(throwAhead(50.0f, true, factor), 1);
        EXPECT_GT(plan.flightTime, 0.0f);
        EXPECT_TRUE(std::isfinite(plan.flightTime));
        captured([&] { EXPECT_EQ(throwAhead(50.0f, false, factor), 1); });
        EXPECT_TRUE(std::isfinite(z->velocity.x) && std::isfinite(z->velocity.y) && std::isfinite(z->velocity.z));
    }
    bw_hands_reset_for_test();
    held({100, 0, 30});
    plan.flightTime = 5.0f;
    EXPECT_EQ(bw_hands_throw(0, NAN, NAN, 50.0f, nullptr, {}, 1.0f, true, &plan), 0);
    EXPECT_EQ(plan.flightTime, 0.0f);
    EXPECT_EQ(plan.aim, Vector3f());
}

TEST_F(HandThrow, AnEmptyHandThrowsNothing) {
    plan.flightTime = 3.0f;
    EXPECT_EQ(throwAhead(50.0f, false), 0);
    EXPECT_EQ(plan.flightTime, 0.0f);
}

} // namespace

namespace {

using Game::Zibbi;

// A throw that ends holding on to a creature's part says which.
TEST_F(HandThrow, AThrowThatHoldsOnToAPartSaysWhich) {
    Zibbi* z = held({0, 0, 30});
    enemytest::FakeEnemy& e = enemy(Vector3f(0, 0, 90));
    CollPart* part = e.addPart("legs", Vector3f(0, 10, 90), 5.0f, true);
    captured([&] { ASSERT_EQ(throwAhead(60.0f, false), 1); });
    z->stickTarget = &e;
    z->stickPart = part;
    const std::string out = captured([] { bw_hands_frame(0.25f); });
    z->stickTarget = nullptr;
    z->stickPart = nullptr;
    char line[200];
    std::snprintf(line, sizeof line,
                  "[Brimwater] throw #1 hit YellowPom after 0.25 s (planned %.2f): holds on to its part 'legs', 0 "
                  "units over the ground, 0 units from the start\n",
                  plan.flightTime);
    EXPECT_NE(out.find(line), std::string::npos) << out;
}

} // namespace
