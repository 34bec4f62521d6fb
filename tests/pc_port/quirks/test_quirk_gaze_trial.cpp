// The dancer gaze trial on the fake world: eight trials with no pair to
// try, the gaze it puts in place of the headset's, and where the notice
// pick goes with and without the skip word "yield".
#include <gtest/gtest.h>

#include <string>

#include "pc_port/quirks/anims/anims.h"
#include "tests/pc_port/quirks/quirk_frames_logged.h"
#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

TEST(QuirkGazeTrial, WithNobodyInFrontEachOfTheEightTrialsFindsNoPairAndNoneIsJudged) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "8"},
                 {"ZIBBET_VR_QUIRKS_SKIP", "antics"},
                 {"ZIBBET_VR_TEST_QUIRK", "dancergaze@2"}});
    addQuirkZibbi(1, 4.0f, 0.0f);
    addQuirkZibbi(2, 0.8f, 10.0f);
    const std::string out = quirkFramesLogged(1.0, 16.0);
    EXPECT_NE(out.find("test quirk dancergaze: 8 trials, a dancer beside the Zibbet your gaze is meant for\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(quirkCountOf(out, ": no dancer and neighbour to try (dancer -1, neighbour -1)"), 8) << out;
    EXPECT_EQ(quirkCountOf(out, "dancer gaze: 0 trials judged, the Zibbet beside the dancer looked back in 0\n"), 1)
        << out;
}

TEST(QuirkGazeTrial, TheNoticeGoesToTheFreeNeighbourAndWithYieldToTheDancer) {
    struct Case {
        const char* skip;
        bool toDancer;
    };
    for (const Case& c : {Case{"antics", false}, Case{"antics,yield", true}}) {
        freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "8"},
                     {"ZIBBET_VR_QUIRKS_SKIP", c.skip},
                     {"ZIBBET_VR_TEST_QUIRK", "dancergaze@2"}});
        // The head at the height of their faces: the level gaze rests on
        // Zibbet 1, its neighbour 9 degrees aside.
        fakeQuirkWorld().frame.headWorld[1] = 1.0f;
        addQuirkZibbi(1, 2.0f, 0.0f);
        addQuirkZibbi(2, 2.1f, 9.0f);
        quirkFramesLogged(1.0, 1.0);
        std::string out = quirkFramesLogged(2.0, 1.0);
        const QuirkGazeTrial& t = bw_quirks_state().gazeTrial;
        ASSERT_EQ(t.state, 1) << c.skip << "\n" << out;
        EXPECT_EQ(t.dancer, 1);
        EXPECT_EQ(t.neighbour, 2);
        // The headset looks elsewhere: the trial's aim stands.
        fakeQuirkWorld().frame.forward[0] = 1.0f;
        fakeQuirkWorld().frame.forward[2] = 0.0f;
        quirkFramesLogged(3.0, 0.5);
        EXPECT_GT(bw_quirks_state().gazeDirection[2], 0.9f);
        out = quirkFramesLogged(3.5, 1.5);
        EXPECT_NE(out.find("dancer gaze trial 1: dancer 1, the Zibbet beside it 2 ("), std::string::npos) << out;
        if (c.toDancer)
            EXPECT_GT(t.noticeDancer, t.noticeNeighbour) << c.skip << "\n" << out;
        else
            EXPECT_GT(t.noticeNeighbour, t.noticeDancer) << c.skip << "\n" << out;
        // Between trials the gaze points straight up.
        EXPECT_EQ(t.state, 2);
        EXPECT_FLOAT_EQ(bw_quirks_state().gazeDirection[1], 1.0f);
    }
}

TEST(QuirkGazeTrial, AThirdOneNearTheAimLineLeavesNoPairToTry) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "8"},
                 {"ZIBBET_VR_QUIRKS_SKIP", "antics"},
                 {"ZIBBET_VR_TEST_QUIRK", "dancergaze@2"}});
    fakeQuirkWorld().frame.headWorld[1] = 1.0f;
    addQuirkZibbi(1, 2.0f, 0.0f);
    addQuirkZibbi(2, 2.1f, 9.0f);
    // Nearer the aim (about 2.7 degrees aside) than the neighbour is.
    addQuirkZibbi(3, 2.4f, 2.5f);
    const std::string out = quirkFramesLogged(1.0, 1.5);
    EXPECT_NE(out.find("dancer gaze trial 1: no dancer and neighbour to try (dancer 1, neighbour -1)"),
              std::string::npos)
        << out;
}
