// The Tambrel party on the fake world: scripted arm swings through driver
// frames start it; its phrases follow on the shared beat.
#include <gtest/gtest.h>

#include <string>

#include "pc_port/quirks/anims/anims.h"
#include "tests/pc_port/quirks/quirk_frames_logged.h"
#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

namespace {

// Both hands low and open; the head 1.6 m up, its right axis +x.
void danceRoom() {
    QuirkVrFrame& f = fakeQuirkWorld().frame;
    f.headRoom[1] = 1.6f;
    // Swing speeds are taken along this axis, so the x velocities that swingArms writes are
    // sideways swings.
    f.roomRight[0] = 1.0f;
    for (int i = 0; i < 2; ++i) {
        QuirkVrHand& h = f.hands[i];
        h.tracked = true;
        h.roomPosition[0] = i == 0 ? -0.3f : 0.3f;
        h.roomPosition[1] = 1.0f;
    }
}

// `swings` swings `every` seconds apart, the left arm at `left` m/s and the
// right at `right` m/s along the side of each swing.
std::string swingArms(double from, int swings, double every, float left, float right) {
    QuirkVrFrame& f = fakeQuirkWorld().frame;
    std::string out;
    for (int i = 0; i < swings; ++i) {
        // The side flips with every swing: 0.8 for both arms gives +0.8 and then -0.8 on both,
        // while a left speed of -0.8 sets the arms against each other. Each call begins on the +
        // side again, and the last velocities stay on the hands after it returns.
        const float side = i % 2 ? -1.0f : 1.0f;
        f.hands[0].velocity[0] = side * left;
        f.hands[1].velocity[0] = side * right;
        out += quirkFramesLogged(from + i * every, every);
    }
    return out;
}

void danceWorld(float metres = 2.0f) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "7"}});
    addQuirkZibbi(1, metres, 0.0f);
    danceRoom();
    // These frames end at 1.3, which is where the tests let the swings begin.
    quirkFramesLogged(1.0, 0.3);
}

} // namespace

TEST(QuirkTambrel, OnlyBothArmsTogetherWithoutAPauseStartAParty) {
    struct Case {
        const char* what;
        float left, right;
        double pauseAfter3;
        const char* line;
    };
    const Case cases[] = {
        {"both arms together", 0.8f, 0.8f, 0.0, "you dance the Tambrel: 1 Zibbet dance it with you"},
        {"one arm", 0.0f, 0.8f, 0.0, nullptr},
        {"opposite arms", -0.8f, 0.8f, 0.0, nullptr},
        {"a pause over 1 s", 0.8f, 0.8f, 1.2, nullptr},
    };
    for (const Case& c : cases) {
        // The world is made anew for each case, so a half-finished row of swings cannot carry over
        // into the next.
        danceWorld();
        std::string out = swingArms(1.3, 3, 0.4, c.left, c.right);
        double t = 2.5;
        if (c.pauseAfter3 > 0.0) {
            // The hands keep their last velocity, so a pause has to stop them explicitly. 1.2 s
            // without a swing breaks the row, and the three swings after it are too few to start a
            // party.
            fakeQuirkWorld().frame.hands[0].velocity[0] = fakeQuirkWorld().frame.hands[1].velocity[0] = 0.0f;
            out += quirkFramesLogged(t, c.pauseAfter3);
            t += c.pauseAfter3;
        }
        out += swingArms(t, 3, 0.4, c.left, c.right);
        EXPECT_EQ(quirkCountOf(out, "you dance the Tambrel"), c.line ? 1 : 0) << c.what << "\n" << out;
        if (c.line) {
            EXPECT_EQ(quirkCountOf(out, c.line), 1) << out;
        }
    }
}

// Twelve swings of 0.4 s last 4.8 s. A dance nobody joins is still announced, and with a wait of 3
// s between tries there is room for two announcements in that time, not more.
TEST(QuirkTambrel, NobodyNearStartsNoPartyAndTheNextWaitsThreeSeconds) {
    danceWorld(10.0f);
    const std::string out = swingArms(1.3, 12, 0.4, 0.8f, 0.8f);
    EXPECT_EQ(quirkCountOf(out, "you dance the Tambrel: 0 Zibbet dance it with you"), 2) << out;
    EXPECT_FALSE(bw_quirks_state().tambrel.partyOn);
}

TEST(QuirkTambrel, WhistlingEndsTheParty) {
    danceWorld();
    std::string out = swingArms(1.3, 6, 0.4, 0.8f, 0.8f);
    // Six swings from 1.3 end at 3.7, with the party running; without this check the end of the
    // party below would prove nothing.
    ASSERT_TRUE(bw_quirks_state().tambrel.partyOn) << out;
    EXPECT_EQ(bw_anims_current_move(1), kMoveTambrel);
    fakeQuirkWorld().status.whistling = 1;
    quirkFramesLogged(3.7, 0.1);
    EXPECT_FALSE(bw_quirks_state().tambrel.partyOn);
    // Ending the party also ends the creature's own dance, not just the party flag.
    EXPECT_EQ(bw_quirks_state().records[1].kind, kQuirkNone);
}

TEST(QuirkTambrel, ThePhrasesFollowTheDanceOrder) {
    danceWorld();
    testing::internal::CaptureStdout();
    // Started by a direct call, which returns how many dance along. That is phrase 1, so the ones
    // logged below begin at 2.
    ASSERT_EQ(bw_quirks_tambrel_party_start(), 1);
    testing::internal::GetCapturedStdout();
    const double start = bw_quirks_state().clock;
    EXPECT_NEAR(bw_quirks_state().tambrel.nextPhraseTime - start, 8.2, 1e-6);
    std::string out;
    for (int k = 0; k < 5; ++k) {
        // The player keeps dancing; only the frames at the phrases run, each
        // 16 beats after the one before.
        const double t = bw_quirks_state().tambrel.nextPhraseTime + 0.005;
        // The frames jump more than 8 s at a time, so the time of the last dancing is moved along
        // by hand; left behind, it would look as if the player had stopped.
        bw_quirks_state().tambrel.partyDanceTime = t;
        out += quirkFramesLogged(t, 1.0 / 90.0);
        // 16 beats in 8.727273 s make 110 beats a minute. The next phrase is counted from the
        // frame that ran this one, 0.005 s after it was due, and not from the due time.
        EXPECT_NEAR(bw_quirks_state().tambrel.nextPhraseTime - t, 8.727273, 1e-6);
    }
    // Jig, sway, tambrel and spin follow each other, and phrase 6 comes round to the jig again.
    const char* expected[] = {"phrase 2, 1 dance jig", "phrase 3, 1 dance sway", "phrase 4, 1 dance tambrel",
                              "phrase 5, 1 dance spin", "phrase 6, 1 dance jig"};
    for (const char* line : expected) EXPECT_EQ(quirkCountOf(out, line), 1) << line << "\n" << out;
}
