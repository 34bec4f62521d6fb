// Judging the compositor's answers: which refusals are explained, and when a
// compositor that keeps refusing ends the session.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pc_port/vr/vr_submit.h"

namespace {

using pcvr::CompositorCall;

struct Judged {
    std::string log;
    bool ended = false;
    std::string reason;
};

// Feeds `count` answers of one code, `step` seconds apart from `start`, and
// returns what was logged and whether the last one ended the session.
Judged judge(pcvr::SessionEnd& r, CompositorCall call, std::int32_t code, int count, double start, double step) {
    Judged j;
    char reason[pcvr::kEndReasonSize] = {};
    testing::internal::CaptureStdout();
    for (int i = 0; i < count; ++i) j.ended = pcvr::judge_compositor_answer(r, call, code, start + i * step, reason);
    j.log = testing::internal::GetCapturedStdout();
    j.reason = reason;
    return j;
}

int lines(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

TEST(VrSubmit, TwentyRefusalsOverTwoSecondsEndTheSession) {
    pcvr::SessionEnd r;
    // 20 refusals, the last 2.1 s after the first.
    const Judged j = judge(r, CompositorCall::Submit, 108, 20, 10.0, 2.1 / 19);
    EXPECT_TRUE(j.ended);
    EXPECT_EQ(j.reason,
              "SteamVR kept refusing the game's images for 2 seconds (Submit error 108: an eye image was handed over "
              "twice)");
    EXPECT_EQ(lines(j.log), 3) << j.log;
    EXPECT_NE(j.log.find("[VR] Submit failed: 108 (an eye image was handed over twice)\n"), std::string::npos);
}

TEST(VrSubmit, TwentyRefusalsWithinOneAndAHalfSecondsDoNot) {
    pcvr::SessionEnd r;
    const Judged fast = judge(r, CompositorCall::WaitGetPoses, 1, 20, 0.0, 1.5 / 19);
    EXPECT_FALSE(fast.ended);
    EXPECT_EQ(r.refusals[0], 20);
    // The twenty-first, once two seconds have passed since the first, does.
    char reason[pcvr::kEndReasonSize] = {};
    EXPECT_TRUE(pcvr::judge_compositor_answer(r, CompositorCall::WaitGetPoses, 1, 2.0, reason));
    EXPECT_STREQ(reason,
                 "SteamVR kept refusing the game's frames for 2 seconds (WaitGetPoses error 1: the compositor did not "
                 "answer)");
}

TEST(VrSubmit, NoFocusCountsAsSuccessAndStartsTheCountAgain) {
    pcvr::SessionEnd r;
    judge(r, CompositorCall::Submit, 105, 10, 0.0, 0.1);
    const Judged ok = judge(r, CompositorCall::Submit, 101, 1, 1.0, 0.0);
    EXPECT_EQ(ok.log, "");
    EXPECT_EQ(r.refusals[1], 0);
    EXPECT_EQ(r.firstRefusal[1], -1.0);
    // Counting restarts: the next refusal is the first again and is logged.
    const Judged again = judge(r, CompositorCall::Submit, 105, 1, 2.0, 0.0);
    EXPECT_EQ(lines(again.log), 1);
    EXPECT_EQ(r.firstRefusal[1], 2.0);
}

TEST(VrSubmit, TheTwoKindsCountApart) {
    pcvr::SessionEnd r;
    judge(r, CompositorCall::WaitGetPoses, 1, 5, 0.0, 0.1);
    judge(r, CompositorCall::Submit, 0, 1, 0.5, 0.0);
    EXPECT_EQ(r.refusals[0], 5);
    EXPECT_EQ(r.refusals[1], 0);
}

TEST(VrSubmit, CodesHaveTheirTextsAndUnknownOnesSaySo) {
    struct Case {
        std::int32_t code;
        const char* text;
    } cases[] = {
        {1, "the compositor did not answer"},
        {100, "this SteamVR is not compatible with the game"},
        {104, "the game draws on a different graphics card than the one the headset is plugged into"},
        {110, "already set"},
        {999, "unknown error"},
        {-5, "unknown error"},
    };
    for (const Case& c : cases) EXPECT_STREQ(pcvr::compositor_error_text(c.code), c.text) << c.code;

    pcvr::SessionEnd r;
    const Judged j = judge(r, CompositorCall::Submit, 999, 1, 0.0, 0.0);
    EXPECT_EQ(j.log, "[VR] Submit failed: 999 (unknown error)\n");
}

TEST(VrSubmit, ALongTextIsCutAtTheReasonsRoom) {
    const std::string longText(2000, 'x');
    char buffer[pcvr::kEndReasonSize + 8];
    std::memset(buffer, '#', sizeof(buffer));
    pcvr::format_refusal_reason(buffer, pcvr::kEndReasonSize, CompositorCall::Submit, 3.0, 108, longText.c_str());
    EXPECT_EQ(std::strlen(buffer), pcvr::kEndReasonSize - 1);
    for (std::size_t i = pcvr::kEndReasonSize; i < sizeof(buffer); ++i) EXPECT_EQ(buffer[i], '#') << i;
    EXPECT_EQ(std::string(buffer, 33), "SteamVR kept refusing the game's ");

    // A room of nothing is left untouched.
    char none = '#';
    pcvr::format_refusal_reason(&none, 0, CompositorCall::Submit, 3.0, 108, "x");
    EXPECT_EQ(none, '#');
}

} // namespace
