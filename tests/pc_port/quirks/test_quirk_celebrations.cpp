// Group celebrations on the fake world: who is asked, how many voices and
// the one line each prints.
#include <gtest/gtest.h>

#include <string>

#include "pc_port/quirks/anims/anims.h"
#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

namespace {

std::string partyFrames(double from, double seconds) {
    testing::internal::CaptureStdout();
    for (double t = from; t < from + seconds - 1e-9; t += 1.0 / 90.0) quirkFrame(t);
    return testing::internal::GetCapturedStdout();
}

bool partyHas(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A queue entry with a negative creature is an empty slot and does not count, whatever sound
// number is left in it.
int queuedVoices(int sound) {
    int n = 0;
    for (const QuirkVoiceRequest& v : bw_quirks_state().voices) n += v.creature >= 0 && v.sound == sound;
    return n;
}

template <typename F>
std::string partyCall(F call) {
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(QuirkCelebrations, ATreasureHomeAsksTheTwelveNearestWithinEightMetres) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "8"}});
    // The distances run from 1.0 to 8.6 m in steps of 0.4 m, so the last two, at 8.2 and 8.6 m,
    // lie beyond the eight metres.
    for (int i = 0; i < 20; ++i) addQuirkZibbi(20 + i, 1.0f + 0.4f * float(i), float(i * 17 % 360), i % 3 ? 1 : 2);
    partyFrames(1.0, 0.3);
    const std::string out = partyCall([] { bw_quirks_treasure_jig(3, "a treasure"); });
    EXPECT_TRUE(partyHas(out, "treasure: a treasure (3 brought home so far) - 12 Zibbet near you jig")) << out;
    EXPECT_EQ(queuedVoices(10289), 2);
    // Number 32 is the thirteenth nearest at 1.0 + 0.4 * 12 = 5.8 m. It is well within the eight
    // metres, so it is the limit of twelve that leaves it out.
    EXPECT_EQ(bw_quirks_state().records[20 + 12].kind, kQuirkNone);
}

TEST(QuirkCelebrations, TuneAndRainbowTakeOnlyTheSquadTheCodeTakesIdleOnesAndGloamlets) {
    struct Case {
        const char* what;
        void (*call)();
        const char* line;
    };
    const Case cases[] = {
        {"tune", [] { bw_quirks_egg_tune("test"); }, "egg tune: test; the squad dances (1 Zibbet)"},
        {"rainbow", [] { bw_quirks_rainbow_egg("test"); },
         "egg rainbow: test; 1 of your squad celebrate under a rainbow of twinkles"},
        {"code", [] { bw_quirks_egg_code("test"); }, "egg code: test; 3 Zibbet dance a congratulatory jig"},
    };
    for (const Case& c : cases) {
        freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "8"}});
        addQuirkZibbi(1, 2.0f, 0.0f, 1);
        addQuirkZibbi(2, 2.5f, 30.0f, 2);
        // The gloamlet (colour 5) joins for the code alone, told by its function pointer; with the
        // other two creatures that makes the three dancers in its line.
        if (c.call == cases[2].call) addQuirkZibbi(3, 3.0f, -30.0f, 2, 5);
        partyFrames(1.0, 0.3);
        const std::string out = partyCall(c.call);
        EXPECT_TRUE(partyHas(out, c.line)) << c.what << "\n" << out;
    }
    // This looks at the world the last case left behind, since the loop makes a fresh one per
    // case. The code case has to stay last: creature 3 is not added in the others.
    EXPECT_EQ(bw_anims_current_move(3), kMoveJig);
}

TEST(QuirkCelebrations, ATreasureSkipsOneJustTouchedAndStillPrintsWithNobody) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "8"}});
    addQuirkZibbi(1, 2.0f, 0.0f);
    partyFrames(1.0, 0.3);
    // The touch is written after the frames and measured from the state's own clock, so it is one
    // second old when the treasure asks.
    bw_quirks_state().records[1].lastTouchTime = bw_quirks_state().clock - 1.0;
    const std::string out = partyCall([] { bw_quirks_treasure_jig(1, "test"); });
    EXPECT_TRUE(partyHas(out, "treasure: test (1 brought home so far) - 0 Zibbet near you jig")) << out;
}
