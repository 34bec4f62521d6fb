// The sneeze into a flower and the day's lucky creature petted, on the
// fake world with the real animation layer.
#include <gtest/gtest.h>

#include <string>

#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

namespace {

// Gets the world ready for a sneeze or a petting: one driver frame half a second early, then 30
// censuses with the clock set by hand, then one animation frame. The tests then call the sneeze or
// the lucky petting directly, without the driver, and read its log, counters, sounds, effects and
// buzzes. The clock stays where it was left, at t + 0.319, and the tests move it on themselves to
// step through rest times. Creatures must be added before this runs, and the lucky one chosen
// after it.
void sneezeSettle(double t) {
    quirkFrame(t - 0.5);
    QuirkState& st = bw_quirks_state();
    for (int i = 0; i < 30; ++i) {
        st.clock = t + i * 0.011;
        bw_quirks_census();
    }
    animsFrame(st.clock, 0.011f);
}

// A plain function pointer takes only lambdas that capture nothing, so the callers write creature
// numbers and plant positions inside the lambda.
std::string captured(void (*call)()) {
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
}

bool sneezeHas(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void chooseLucky(int creature) {
    QuirkState& st = bw_quirks_state();
    // The last value is the token that tells the chosen creature from another one that later has
    // the same index. For creature 3 it is 0x1003, which is what the fake world's creature 3
    // carries unless a test overwrites it.
    st.lucky = {1, 0, creature, 2, 0x1000u + uint32_t(creature)};
}

} // namespace

TEST(QuirkSneeze, AnEmptyFieldStillBuzzesSoundsAndLogsACountOfNothing) {
    freshQuirks();
    sneezeSettle(1.0);
    // Plant 0 with no position is a sneeze away from any plant, and the log line then names none.
    // The sound still comes from the height of the head, 20, and both hands buzz.
    const std::string out = captured([] { bw_quirks_sneeze(0, nullptr, "you sneeze"); });
    EXPECT_TRUE(sneezeHas(out, "egg sneeze: you sneeze - achoo! 0 Zibbet turn to look")) << out;
    const FakeQuirkWorld& w = fakeQuirkWorld();
    ASSERT_EQ(w.soundsAt.size(), 1u);
    EXPECT_EQ(w.soundsAt[0].what, 10301);
    EXPECT_FLOAT_EQ(w.soundsAt[0].y, 20.0f);
    ASSERT_EQ(w.buzzes.size(), 2u);
    EXPECT_EQ(w.buzzes[0].hand, 0);
    EXPECT_EQ(w.buzzes[1].hand, 1);
    EXPECT_FLOAT_EQ(w.buzzes[1].hertz, 70.0f);
    EXPECT_EQ(bw_quirks_state().counters.sneezes, 1);
    EXPECT_DOUBLE_EQ(bw_quirks_state().lastSneezeTime, bw_quirks_state().clock);
}

TEST(QuirkSneeze, ASeedingDandelionBlowsFluffAndTheNearOnesLookOneSneezesAlong) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "5"}});
    // Eight creatures stand from 1.0 to 3.8 m away, each 20 degrees further round; the log counts
    // six of them turning to look.
    for (int i = 0; i < 8; ++i) addQuirkZibbi(i, 1.0f + 0.4f * float(i), 20.0f * float(i));
    // Too far to hear it.
    addQuirkZibbi(9, 6.0f, 0.0f);
    sneezeSettle(1.0);
    const std::string out = captured([] {
        const float plant[3] = {1.0f, 2.0f, 3.0f};
        bw_quirks_sneeze(2, plant, "you sneeze");
    });
    EXPECT_TRUE(sneezeHas(out, "egg sneeze: you sneeze in a Seeding Dandelion - achoo! 6 Zibbet turn to look")) << out;
    const FakeQuirkWorld& w = fakeQuirkWorld();
    ASSERT_EQ(w.effectsAt.size(), 1u);
    EXPECT_EQ(w.effectsAt[0].what, 2);
    EXPECT_FLOAT_EQ(w.effectsAt[0].z, 3.0f);
    int along = 0;
    // Empty slots have a negative creature and are passed over. The captain's own sneeze goes to
    // the world as a sound at a place, so the one found here belongs to a creature.
    for (const QuirkVoiceRequest& v : bw_quirks_state().voices) along += v.creature >= 0 && v.sound == 10301;
    EXPECT_EQ(along, 1);
    EXPECT_LE(bw_quirks_state().records[9].lookUntil, bw_quirks_state().clock);
}

TEST(QuirkLucky, PettedTwiceWithinSixSecondsItIsOverjoyedOnce) {
    freshQuirks();
    addQuirkZibbi(3, 1.0f, 0.0f, 1, 2);
    sneezeSettle(1.0);
    chooseLucky(3);
    QuirkState& st = bw_quirks_state();
    const double t = st.clock;
    std::string out = captured([] { bw_quirks_lucky_petted(3); });
    // The second pat, 5 s after the first, is counted as a pat but brings no new glow, sound or
    // effect, and the twirl still ends 3 s after the first.
    st.clock = t + 5.0;
    out += captured([] { bw_quirks_lucky_petted(3); });
    EXPECT_TRUE(sneezeHas(out, "egg lucky: you pet it - the lucky yellow Zibbet 3 is overjoyed")) << out;
    EXPECT_EQ(st.counters.luckyGlows, 1);
    EXPECT_EQ(st.counters.luckyPats, 2);
    EXPECT_NEAR(st.luckyTwirlUntil, t + 3.0, 1e-9);
    const FakeQuirkWorld& w = fakeQuirkWorld();
    ASSERT_EQ(w.sounds.size(), 1u);
    EXPECT_EQ(w.sounds[0].second, 10289u);
    ASSERT_EQ(w.effectsAt.size(), 2u);
    EXPECT_EQ(w.effectsAt[0].what, 1);
    EXPECT_EQ(w.effectsAt[1].what, 0);
    EXPECT_NEAR(w.effectsAt[1].y - w.effectsAt[0].y, 0.6f * 15.625f, 1e-3f);
    // 6.1 s after the glow but only 1.1 s after the second pat: it glows again, so the rest runs
    // from the last glow and is not renewed by pats in between.
    st.clock = t + 6.1;
    captured([] { bw_quirks_lucky_petted(3); });
    EXPECT_EQ(st.counters.luckyGlows, 2);
}

TEST(QuirkLucky, AnotherCreatureInItsIndexIsGoneAndEggsOffOrSkippedDoNothing) {
    freshQuirks();
    addQuirkZibbi(3, 1.0f, 0.0f).token = 0x77u;
    sneezeSettle(1.0);
    chooseLucky(3);
    std::string out = captured([] { bw_quirks_lucky_petted(3); });
    EXPECT_TRUE(sneezeHas(out, "egg lucky: the lucky Zibbet is gone (none other until the next day or cave floor)"))
        << out;
    EXPECT_EQ(bw_quirks_state().lucky.gone, 1);
    // The loss is logged once. With gone set, further petting of that index is silent.
    EXPECT_TRUE(captured([] { bw_quirks_lucky_petted(3); }).empty());

    // The token matches again here, so the silence comes from the skip switch and not from a
    // missing creature.
    freshQuirks({{"ZIBBET_VR_QUIRKS_SKIP", "eggs"}});
    addQuirkZibbi(3, 1.0f, 0.0f);
    sneezeSettle(1.0);
    chooseLucky(3);
    EXPECT_TRUE(captured([] { bw_quirks_lucky_petted(3); }).empty());
    EXPECT_EQ(bw_quirks_state().counters.luckyGlows, 0);
}
