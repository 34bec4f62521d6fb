// Hearing the voice on the fake world: shouts as the counter changes and
// their rest, who startles, singing along (held off by the whistle), the
// whisper's cone, and the setting turned off in the middle of a song.
#include <gtest/gtest.h>

#include <string>

#include "pc_port/quirks/anims/anims.h"
#include "tests/pc_port/quirks/quirk_frames_logged.h"
#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

namespace {

bool hearHas(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One report from the microphone, then a quarter second of frames.
std::string reportAndFrames(double at, int shouts, bool singing = false, bool whispering = false) {
    // shouts is a running counter, not the number of new shouts: a change from one report to the
    // next is what counts. The report is made once, before the frames, and not repeated during
    // them.
    bw_quirks_hear_voice(1, shouts, singing ? 1 : 0, whispering ? 1 : 0);
    return quirkFramesLogged(at, 0.25);
}

} // namespace

TEST(QuirkHearing, TheFirstFreshShoutCounterIsNoShoutTheNextChangeIsAndShoutsRestFourSeconds) {
    freshQuirksWithThreeAhead({{"ZIBBET_VR_QUIRKS_SEED", "8"}, {"ZIBBET_VR_QUIRKS_SKIP", "antics"}});
    quirkFramesLogged(1.0, 1.0);
    std::string out = reportAndFrames(2.0, 5);
    EXPECT_FALSE(hearHas(out, "hear: you shout")) << out;
    out = reportAndFrames(2.25, 6);
    EXPECT_TRUE(hearHas(out, "hear: you shout - 3 Zibbet startle")) << out;
    EXPECT_EQ(bw_quirks_state().records[1].kind, kQuirkStartledByShout);
    // Another shout 3 s later is not answered.
    quirkFramesLogged(2.5, 2.75);
    out = reportAndFrames(5.25, 7);
    EXPECT_FALSE(hearHas(out, "hear: you shout")) << out;
    // A stale report is no report: the counter starts over.
    quirkFramesLogged(5.5, 1.0);
    // The counter went from 7 to 9, and the shout answered at 2.25 is 4.25 s back, so the
    // four-second rest is over. The silence here comes from the counter starting over: 9 is only a
    // new starting value.
    out = reportAndFrames(6.5, 9);
    EXPECT_FALSE(hearHas(out, "hear: you shout")) << out;
}

TEST(QuirkHearing, OneTooCloseOrJustStrokedDoesNotStartle) {
    struct Case {
        const char* what;
        float metres;
        double strokedAgo; // negative: never
        const char* line;
    };
    // The first case is the one that startles; each of the others changes one thing from it, the
    // distance or the stroke.
    const Case cases[] = {
        {"2 m away", 2.0f, -1.0, "hear: you shout - 1 Zibbet startle"},
        {"0.8 m away", 0.8f, -1.0, "hear: you shout - 0 Zibbet startle"},
        {"stroked 1 s ago", 2.0f, 1.0, "hear: you shout - 0 Zibbet startle"},
    };
    for (const Case& c : cases) {
        freshQuirks(
            {{"ZIBBET_VR_QUIRKS_SEED", "8"}, {"ZIBBET_VR_QUIRKS_SKIP", "antics"}, {"ZIBBET_VR_TEST_QUIRK", "shout@2"}});
        addQuirkZibbi(4, c.metres, 0.0f);
        quirkFramesLogged(1.0, 1.0);
        // Written after the first second of frames, when the clock is just short of 2.0, so the
        // stroke is about 1 s old when the test shout comes at 2.
        if (c.strokedAgo >= 0.0) bw_quirks_state().records[4].lastTouchTime = bw_quirks_state().clock - c.strokedAgo;
        const std::string out = quirkFramesLogged(2.0, 0.2);
        // Shows that the shout was made in each case, so a count of 0 is about who startles and
        // not about a shout that never came.
        EXPECT_TRUE(hearHas(out, "test quirk shout: as if Zibbet Hear You heard a shout")) << c.what << "\n" << out;
        EXPECT_TRUE(hearHas(out, c.line)) << c.what << "\n" << out;
    }
}

TEST(QuirkHearing, SingingWhileWhistlingSwaysNobodyUntilTheWhistleStops) {
    freshQuirksWithThreeAhead(
        {{"ZIBBET_VR_QUIRKS_SEED", "8"}, {"ZIBBET_VR_QUIRKS_SKIP", "antics"}, {"ZIBBET_VR_TEST_QUIRK", "sing8@2"}});
    quirkFramesLogged(1.0, 0.5);
    // The whistle starts at 1.5, before the song at 2, so the first 1.5 s of singing pass under it
    // with nobody swaying.
    fakeQuirkWorld().status.whistling = 1;
    std::string out = quirkFramesLogged(1.5, 2.0);
    EXPECT_TRUE(hearHas(out, "test quirk sing: 8 s of singing")) << out;
    EXPECT_FALSE(hearHas(out, "hear: you sing")) << out;
    fakeQuirkWorld().status.whistling = 0;
    // The song runs from 2 to 10, so it is still going when the whistle stops at 3.5, and the sway
    // must begin within a second without a new song.
    out = quirkFramesLogged(3.5, 1.0);
    EXPECT_TRUE(hearHas(out, "hear: you sing - 3 Zibbet sway along")) << out;
    EXPECT_EQ(bw_quirks_state().records[1].kind, kQuirkSingAlong);
    // These frames reach 11.5, past the song's end at 10, and the closing line must come once.
    out = quirkFramesLogged(4.5, 7.0);
    EXPECT_EQ(quirkCountOf(out, "hear: the song is over ("), 1) << out;
}

TEST(QuirkHearing, HearYouTurnedOffMidSongEndsItWithoutTheSongOverLine) {
    freshQuirksWithThreeAhead(
        {{"ZIBBET_VR_QUIRKS_SEED", "8"}, {"ZIBBET_VR_QUIRKS_SKIP", "antics"}, {"ZIBBET_VR_TEST_QUIRK", "sing6@2"}});
    // The song starts at 2 and these frames stop at 3, so the sway is under way when the setting
    // changes.
    std::string out = quirkFramesLogged(1.0, 2.0);
    EXPECT_TRUE(hearHas(out, "hear: you sing - ")) << out;
    fakeQuirkWorld().settings.hearYou = false;
    // Runs to 11, well past the song's own end at 8, so a late closing line would be caught too.
    // The state must also have dropped the song, as songOn shows.
    out = quirkFramesLogged(3.0, 8.0);
    EXPECT_FALSE(hearHas(out, "the song is over")) << out;
    EXPECT_EQ(bw_quirks_state().hearingVoice.songOn, 0);
}

TEST(QuirkHearing, AWhisperReachesOnlyThoseWithinSixtyDegreesOfTheFacing) {
    struct Case {
        float degrees;
        const char* line;
    };
    // The distance stays at 1.5 m, so the angle alone decides: 30 degrees is inside the cone, 75
    // is outside it though still ahead, and 180 is behind.
    for (const Case& c :
         {Case{30.0f, "hear: you whisper - 1 Zibbet lean in"}, Case{75.0f, "hear: you whisper - 0 Zibbet lean in"},
          Case{180.0f, "hear: you whisper - 0 Zibbet lean in"}}) {
        freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "8"},
                     {"ZIBBET_VR_QUIRKS_SKIP", "antics"},
                     {"ZIBBET_VR_TEST_QUIRK", "whisper3@2"}});
        addQuirkZibbi(4, 1.5f, c.degrees);
        // The whisper lasts from 2 to 5 and the frames run to 6, so its start and end are both in
        // the log. Both lines are expected even when nobody leans in.
        const std::string out = quirkFramesLogged(1.0, 5.0);
        EXPECT_TRUE(hearHas(out, "test quirk whisper: 3 s of whispering")) << c.degrees;
        EXPECT_TRUE(hearHas(out, c.line)) << c.degrees << "\n" << out;
        EXPECT_TRUE(hearHas(out, "hear: the whisper is over")) << c.degrees << "\n" << out;
    }
}
