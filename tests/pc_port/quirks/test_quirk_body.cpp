// Reactions to the player's whole body through driver frames on the fake
// world: both arms up or waving, a held Zibbi lifted high, the captain hurt.
#include <gtest/gtest.h>

#include <string>

#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

namespace {

std::string bodyFrames(double from, double seconds) {
    testing::internal::CaptureStdout();
    for (double t = from; t < from + seconds - 1e-9; t += 1.0 / 90.0) quirkFrame(t);
    return testing::internal::GetCapturedStdout();
}

bool bodyHas(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void squadInFront() {
    for (int i = 0; i < 4; ++i) addQuirkZibbi(i, 1.5f + 0.5f * float(i), -30.0f + 20.0f * float(i));
}

// Both hands raised 0.3 m over the head in the room, moving sideways at
// `speed` metres a second (the head's right axis is +x).
void armsAt(float speed) {
    QuirkVrFrame& f = fakeQuirkWorld().frame;
    f.headRoom[1] = 1.6f;
    f.roomRight[0] = 1.0f;
    for (QuirkVrHand& h : f.hands) {
        h.tracked = true;
        h.roomPosition[1] = 1.9f;
        h.velocity[0] = speed;
    }
}

} // namespace

TEST(QuirkBody, ArmsUpCheerAfterAMomentOrAtOnceWhenWaving) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "4"}});
    squadInFront();
    bodyFrames(1.0, 0.5);
    armsAt(0.0f);
    EXPECT_FALSE(bodyHas(bodyFrames(1.5, 0.3), "arms up"));
    const std::string out = bodyFrames(1.8, 0.2);
    EXPECT_TRUE(bodyHas(out, "arms up: ")) << out;
    EXPECT_FALSE(bodyHas(out, "(waving)")) << out;

    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "4"}});
    squadInFront();
    bodyFrames(1.0, 0.5);
    std::string waved;
    // Three swings each way within a second: the cheer comes at once.
    for (int i = 0; i < 4; ++i) {
        armsAt(i % 2 ? -0.8f : 0.8f);
        waved += bodyFrames(1.5 + 0.05 * i, 0.05);
    }
    EXPECT_TRUE(bodyHas(waved, "arms up (waving): ")) << waved;
}

TEST(QuirkBody, AHeldZibbiUpHighCheersAndMovesTheArmsUpRestOn) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "4"}});
    squadInFront();
    bodyFrames(1.0, 0.5);
    Game::BwPlayerStatus& s = fakeQuirkWorld().status;
    s.holding = 1;
    s.heldIndex = 9;
    s.heldHead[1] = 20.0f + 0.3f * 15.625f;
    s.heldHead[2] = 4.0f;
    QuirkVrHand& h = fakeQuirkWorld().frame.hands[1];
    h.tracked = true;
    h.palmWorld[1] = s.heldHead[1] - 1.0f;
    h.palmWorld[2] = 4.0f;
    EXPECT_FALSE(bodyHas(bodyFrames(1.5, 0.35), "held up high"));
    const std::string out = bodyFrames(1.85, 0.1);
    EXPECT_TRUE(bodyHas(out, "a Zibbet held up high: ")) << out;
    // Arms up 2 s later: within 5 s of that cheer, refused.
    h.palmWorld[1] = 0.0f;
    armsAt(0.0f);
    EXPECT_FALSE(bodyHas(bodyFrames(3.9, 1.0), "arms up"));
}

TEST(QuirkBody, AHurtOfOneMakesTheNearestLookWorriedHalvesDoNot) {
    struct Case {
        float firstDrop, secondDrop;
        int switchTo;
        bool hurt;
    };
    for (const Case c : {Case{1.0f, 0.0f, 0, true}, Case{0.5f, 0.5f, 0, false}, Case{1.0f, 0.0f, 1, false}}) {
        freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "4"}});
        squadInFront();
        Game::BwPlayerStatus& s = fakeQuirkWorld().status;
        s.health = 10.0f;
        bodyFrames(1.0, 0.5);
        s.health -= c.firstDrop;
        fakeQuirkWorld().activeCaptain = c.switchTo;
        std::string out = bodyFrames(1.5, 1.0 / 90.0);
        s.health -= c.secondDrop;
        out += bodyFrames(1.52, 1.0 / 90.0);
        EXPECT_EQ(bodyHas(out, "you got hurt: 4 of your squad look up at you, worried"), c.hurt) << out;
        if (c.hurt) {
            EXPECT_EQ(bw_quirks_state().records[0].kind, kQuirkWorried);
        }
    }
}
