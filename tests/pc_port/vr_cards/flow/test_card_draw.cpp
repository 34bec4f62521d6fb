// The drawing pieces on the recording GL table: the button line's log, the
// hold bar's fill, the controls card with one page, and the tutorial and tip
// cards sharing one job.
#include <algorithm>

#include "pc_port/vr_cards/lesson_seam.h"
#include "tests/pc_port/vr_cards/flow/card_flow_fixture.h"

namespace zbtest::cardflow {
namespace {

using DrawTest = CardFlowTest;

// A texture entry as an upload leaves it, with a button and a hold bar.
CardTexture drawTexture(int32_t w, int32_t h) {
    CardTexture t;
    t.texture = 99;
    t.width = w;
    t.height = h;
    t.hasButton = t.hasHoldBar = 1;
    // Both rectangles are left, top, right, bottom in card pixels; the button is 200 pixels wide
    // and the bar 680.
    t.button = {100.0f, 500.0f, 300.0f, 540.0f};
    t.holdBar = {40.0f, 600.0f, 720.0f, 610.0f};
    return t;
}

// The x extent of the last quad drawn.
std::pair<float, float> lastSpanX() {
    const std::vector<float>& v = cardgl::record().lastVertices;
    float lo = 1e9f, hi = -1e9f;
    // A vertex is five floats with x first. With no vertices uploaded the result is the reversed
    // pair 1e9, -1e9, which no expected span matches.
    for (size_t i = 0; i + 4 < v.size(); i += 5) {
        lo = std::min(lo, v[i]);
        hi = std::max(hi, v[i]);
    }
    return {lo, hi};
}

size_t count(const std::string& log, const std::string& line) {
    size_t n = 0;
    for (size_t p = log.find(line); p != std::string::npos; p = log.find(line, p + 1)) ++n;
    return n;
}

TEST_F(DrawTest, TheButtonLineIsLoggedOnceAndAgainAfterAnAbsence) {
    const CardTexture t = drawTexture(760, 652);
    const pcvr::Mat34 pose = bw_comfort_face_head({0.0f, 1.4f, -1.0f});
    // The line is published for the card that owns it, so the case names the owner itself instead
    // of running the flow that would choose it.
    state().buttonLine.owner = ButtonCard::FirstStart;
    for (int i = 0; i < 3; ++i) {
        zbtest::vrfake::advance(0.01);
        bw_comfort_publish_button_line(0, ButtonCard::FirstStart, pose, 0.25f, t);
        bw_comfort_publish_button_line(1, ButtonCard::Controls, pose, 0.25f, t); // the right eye: nothing
    }
    const std::string line = "[VR] card button: the first-start question's button line at (";
    EXPECT_EQ(count(output(), line), 1u);
    // The gap is made by letting frames pass without publishing. output() returns everything
    // logged since the case began, so the second count is 2, not 1.
    for (int i = 0; i < 3; ++i) zbtest::vrfake::advance(0.01); // three frames without it
    bw_comfort_publish_button_line(0, ButtonCard::FirstStart, pose, 0.25f, t);
    EXPECT_EQ(count(output(), line), 2u);
    const float* r = state().buttonLine.rect;
    // The card is 0.5 wide, twice the half width of 0.25, and the button covers 200 of its 760
    // pixels: about 0.132.
    EXPECT_NEAR(r[2] - r[0], 200.0f / 760.0f * 0.5f, 1e-5f);
}

TEST_F(DrawTest, AHoldBarFillsToItsFractionAndNoMore) {
    const CardTexture t = drawTexture(760, 652);
    const pcvr::Mat34 pose = bw_comfort_face_head({0.0f, 1.6f, -1.0f});
    bw_comfort_draw_hold_bar(0, pose, 0.25f, t, 0.0f, 1.0f);
    EXPECT_TRUE(cardgl::record().drawnTextures.empty()) << "fraction 0 draws nothing";
    // Pixels become distances from the card's centre: 40 gives about -0.224 and 720 gives 0.224.
    // Half full, the bar therefore ends at 0; a fraction of 2 must end at the right edge, as 1
    // would. The pose sits at x = 0, so these values compare directly with the uploaded vertices.
    const float left = (40.0f / 760.0f - 0.5f) * 0.5f, right = (720.0f / 760.0f - 0.5f) * 0.5f;
    for (const float fraction : {0.5f, 2.0f}) {
        bw_comfort_draw_hold_bar(0, pose, 0.25f, t, fraction, 1.0f);
        const auto [lo, hi] = lastSpanX();
        EXPECT_NEAR(lo, left, 1e-5f);
        EXPECT_NEAR(hi, left + (right - left) * std::min(fraction, 1.0f), 1e-5f) << fraction;
    }
}

TEST_F(DrawTest, TheControlsCardWithOnePageCentresItAndPutsTheStripUnder) {
    CardJob job;
    job.textures = {drawTexture(480, 600), CardTexture{}, drawTexture(400, 146)};
    // A width of 0 marks the second page as absent; the strip still comes third in the list.
    job.textures[1].width = 0;
    const pcvr::Vec3 anchor{0.0f, 1.38f, -1.1f};
    state().buttonLine.owner = ButtonCard::Controls;
    bw_comfort_draw_controls_layout(0, job, anchor, 1.0f, false);
    ASSERT_EQ(cardgl::record().drawnTextures.size(), 2u) << "the page and the strip";
    const auto [lo, hi] = lastSpanX(); // the strip, last
    EXPECT_NEAR(0.5f * (lo + hi), anchor.x, 1e-5f);
    EXPECT_EQ(state().buttonLine.lastOwner, ButtonCard::Controls);
    EXPECT_LT(pcvr::position(state().buttonLine.pose).y, anchor.y - 0.19f) << "under the page's half height";
}

CardImage stepCard(const LessonCardInputs& in) {
    CardImage c;
    // The image's size tells which builder made it and from what: step 2 gives a width of 6 here,
    // while tipCard turns picture 3 into 23.
    c.width = c.height = 4 + in.step;
    c.rgba.assign(static_cast<size_t>(c.width) * c.height * 4, 9);
    return c;
}

CardImage tipCard(const TipCardInputs& in) {
    CardImage c;
    c.width = c.height = 20 + in.picture;
    c.rgba.assign(static_cast<size_t>(c.width) * c.height * 4, 9);
    return c;
}

TEST_F(DrawTest, ATutorialStepAndATipShareOneJobAndRebuildIt) {
    LessonBuilders b{};
    b.tutorial = stepCard;
    b.tip = tipCard;
    bw_comfort_set_lesson_builders(&b);
    settings().welcomeDone = true;
    settings().micUse = 1;
    settings().controlsCard = false;
    TipCard tip;
    tip.picture = 3;
    tip.title = "Caves";
    bw_comfort_set_tip(tip);
    const CardJob& job = bw_comfort_job(CardSlot::Tutorial);
    struct Case {
        int32_t step, width;
    };
    // Step 100 must show the tip, 23 wide, and not a step card, which would be 104. Going back to
    // step 2 shows that the shared job is built again for content it has held before, hence at
    // least three ready lines.
    for (const Case c : {Case{2, 6}, Case{100, 23}, Case{2, 6}}) {
        for (int i = 0; i < 60; ++i) {
            zbtest::vrfake::advance(1.0 / 90.0);
            bw_comfort_set_play_state(false, true);
            bw_comfort_show_tutorial(c.step, 0);
            bw_comfort_draw_eye(0, true, pcvr::kIdentity34, 0.04f, 0.0f);
            // The build runs on its own thread. Waiting for it in each frame lets a later frame
            // pick up the finished image, however slow the machine is.
            waitForBuilds();
        }
        ASSERT_EQ(job.textures.size(), 1u);
        EXPECT_EQ(job.textures[0].width, c.width) << c.step;
    }
    EXPECT_GE(count(output(), "[VR] cards: the tutorial card ready"), 3u);
    // Takes the builders out again before b goes out of scope.
    bw_comfort_set_lesson_builders(nullptr);
}

TEST_F(DrawTest, AShaderThatDoesNotCompileLeavesEveryCardUndrawn) {
    // The fixture has already set up GL with working shaders, so a new install is needed for the
    // set-up to run again. It also replaces the Record, so shadersFail has to be set after it.
    cardgl::install();
    cardgl::record().shadersFail = true;
    zbtest::vrfake::advance(1.0 / 90.0);
    bw_comfort_start_fade(1.0f);
    bw_comfort_draw_eye(0, true, pcvr::kIdentity34, 0.04f, 0.0f);
    bw_comfort_draw_late(0, false);
    // Asking again after the failed draw must still report failure, and neither the fade nor a
    // card may have reached a draw call.
    EXPECT_FALSE(bw_comfort_init_gl());
    EXPECT_TRUE(cardgl::record().drawnTextures.empty()) << "no overlay, no card";
    EXPECT_NE(output().find("[VR] comfort shader failed: "), std::string::npos);
}

} // namespace
} // namespace zbtest::cardflow
