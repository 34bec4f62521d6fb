// Peekaboo and claps on the fake world: scripted hands over the eyes and a
// closing gap between the hands, through driver frames.
#include <gtest/gtest.h>

#include <string>

#include "tests/pc_port/quirks/quirk_frames_logged.h"
#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

namespace {

// Both hands at (+-x, y, z) in the room; the head 1.6 m up, looking +z.
void handsAt(float x, float y, float z) {
    // Works in room metres, not world units. The gap between the hands is twice x: 0.2 holds them
    // 0.4 m apart and 0.05 brings them to 0.1 m. Triggers are left alone, so a case may set one
    // beforehand.
    QuirkVrFrame& f = fakeQuirkWorld().frame;
    f.headRoom[1] = 1.6f;
    f.roomForward[2] = 1.0f;
    f.roomRight[0] = 1.0f;
    for (int i = 0; i < 2; ++i) {
        QuirkVrHand& h = f.hands[i];
        h.tracked = true;
        h.roomPosition[0] = i == 0 ? -x : x;
        h.roomPosition[1] = y;
        h.roomPosition[2] = z;
    }
}

// Begins with the hands low and 0.6 m apart, so neither a cover nor a clap is under way. The
// warm-up ends at 1.3, where the cases carry on.
void peekWorld() {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "6"}});
    addQuirkZibbi(1, 1.5f, 0.0f);
    handsAt(0.3f, 1.0f, 0.3f);
    quirkFramesLogged(1.0, 0.3);
}

// Covers the eyes for `cover` seconds from `t`, holds the hands half-way
// down for `between`, then opens them; what was logged.
std::string peekaboo(double t, double cover, double between) {
    handsAt(0.05f, 1.6f, 0.1f);
    std::string out = quirkFramesLogged(t, cover);
    // Without a pause the hands go straight from covering to open. With one, they first stay at a
    // place between the two, and that slow lowering must spoil the peekaboo.
    if (between > 0.0) {
        handsAt(0.2f, 1.5f, 0.2f);
        out += quirkFramesLogged(t + cover, between);
    }
    handsAt(0.3f, 1.2f, 0.2f);
    return out + quirkFramesLogged(t + cover + between, 0.2);
}

} // namespace

TEST(QuirkPeekClaps, PeekabooNeedsACoverOfAMomentAndOpenEyes) {
    struct Case {
        const char* what;
        double cover, between;
        int delighted;
    };
    const Case cases[] = {
        {"covered 0.8 s", 0.8, 0.0, 0},
        {"covered 1 s, opened", 1.0, 0.0, 1},
        {"covered 1 s, lowered slowly", 1.0, 0.8, 0},
    };
    for (const Case& c : cases) {
        peekWorld();
        const std::string out = peekaboo(1.3, c.cover, c.between);
        EXPECT_EQ(quirkCountOf(out, "peekaboo! 1 of your squad in front are delighted"), c.delighted) << c.what << "\n"
                                                                                                      << out;
    }
    peekWorld();
    std::string out = peekaboo(1.3, 1.0, 0.0);
    // Starts 8 s after the first peekaboo, with the same cover that worked before. The count
    // staying at 1 shows that the squad is not delighted again so soon.
    out += peekaboo(9.3, 1.0, 0.0);
    EXPECT_EQ(quirkCountOf(out, "peekaboo! "), 1) << out;
}

TEST(QuirkPeekClaps, ClapsAreSingleOrDoubleAndNeedFreeHandsInFront) {
    struct Case {
        const char* what;
        double apart;
        float trigger, y, z;
        int glances, clapClaps;
    };
    const Case cases[] = {
        {"1.4 s apart", 1.4, 0.0f, 1.3f, 0.4f, 2, 0},
        {"0.5 s apart", 0.5, 0.0f, 1.3f, 0.4f, 0, 1},
        {"a trigger held", 0.5, 0.5f, 1.3f, 0.4f, 0, 0},
        {"behind the head", 0.5, 0.0f, 1.6f, -0.1f, 0, 0},
    };
    for (const Case& c : cases) {
        peekWorld();
        fakeQuirkWorld().frame.hands[1].trigger = c.trigger;
        std::string out;
        // Each round parts the hands for 0.1 s and then closes them, so the claps fall at 1.4 and
        // 1.4 + apart: 1.4 and 2.8 s in the first case, 1.4 and 1.9 s in the second.
        for (int k = 0; k < 2; ++k) {
            handsAt(0.2f, c.y, c.z);
            out += quirkFramesLogged(1.3 + k * c.apart, 0.1);
            handsAt(0.05f, c.y, c.z);
            out += quirkFramesLogged(1.4 + k * c.apart, c.apart - 0.1);
        }
        // A single clap is answered only once no second one has followed, otherwise the 0.5 s case
        // would log a glance for its first clap. These extra frames let that wait run out for the
        // last clap.
        out += quirkFramesLogged(1.3 + 2 * c.apart, 1.5);
        EXPECT_EQ(quirkCountOf(out, "a clap: 1 of your squad glance at you"), c.glances) << c.what << "\n" << out;
        EXPECT_EQ(quirkCountOf(out, "clap clap: 1 of your squad answer (1 clap back, 0 jig)"), c.clapClaps) << c.what;
    }
}

TEST(QuirkPeekClaps, TheClapClapLinePrintsWithNobodyNear) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "6"}});
    quirkFramesLogged(1.0, 0.05);
    testing::internal::CaptureStdout();
    // Called directly instead of through hand movement: with no creature in the world it returns
    // 0, but the line must still be logged.
    EXPECT_EQ(bw_quirks_clap_clap(), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(quirkCountOf(out, "clap clap: 0 of your squad answer (0 clap back, 0 jig)"), 1) << out;
}
