// The co-op notes: posting and re-posting, the fade, the monitor card's
// place, the painted card and the headset card's place in the room.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pc_port/coop/coop_notes.h"
#include "pc_port/vr/pcvr.h"
#include "tests/support/gl_fixture.h"

namespace {

struct NotesInVr : testing::Test {
    void SetUp() override {
        bw_vr_state_reset_for_tests();
        bw_vr_set_backend(pcvr::Backend::Emulated);
        bw_coop_notes_reset_for_test();
        bw_vr_frame()->time = 100.0;
    }
    void TearDown() override { bw_vr_state_reset_for_tests(); }
    static void at(double t) { bw_vr_frame()->time = t; }
};

TEST_F(NotesInVr, AnEightSecondNoteFadesInAndOutOverAQuarterSecond) {
    bw_coop_show_note(CoopNoteWhere::headset, "down", "Wemmet is down", "Your friend watches you.", 8.0f);
    const CoopNote& note = bw_coop_note(CoopNoteWhere::headset);
    const struct {
        double at;
        float alpha;
    } rows[] = {{-0.1, 0.0f}, {0.0, 0.0f},   {0.125, 0.5f}, {0.25, 1.0f}, {4.0, 1.0f},
                {7.75, 1.0f}, {7.875, 0.5f}, {8.0, 0.0f},   {9.0, 0.0f}};
    for (const auto& r : rows) EXPECT_NEAR(bw_coop_note_alpha(note, 100.0 + r.at), r.alpha, 1e-5) << r.at;
    EXPECT_EQ(bw_coop_note_alpha(CoopNote{}, 0.0), 0.0f);
}

TEST_F(NotesInVr, TheSameNoteAgainOnlyLastsLongerAndANewOneLogsWithItsLinesJoined) {
    testing::internal::CaptureStdout();
    bw_coop_show_note(CoopNoteWhere::headset, "rate", "Monitor: your view", "Every other frame", 8.0f);
    const int serial = bw_coop_note(CoopNoteWhere::headset).serial;
    at(104.0);
    bw_coop_show_note(CoopNoteWhere::headset, "rate", "Monitor: your view", "Every other frame", 8.0f);
    const CoopNote& note = bw_coop_note(CoopNoteWhere::headset);
    EXPECT_EQ(note.serial, serial);
    EXPECT_DOUBLE_EQ(note.shownSince, 100.0);
    EXPECT_DOUBLE_EQ(note.shownUntil, 112.0);
    EXPECT_EQ(bw_coop_note_alpha(note, 104.1), 1.0f); // no second fade-in
    bw_coop_show_note(CoopNoteWhere::headset, "rate", "Monitor: your view", "Off\nThe headset runs late", 5.0f);
    EXPECT_EQ(note.serial, serial + 1);
    EXPECT_DOUBLE_EQ(note.shownSince, 104.0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "[VR coop] note on the headset: \"Monitor: your view\" - Every other frame (8.0 s)\n"
              "[VR coop] note on the headset: \"Monitor: your view\" - Off/The headset runs late (5.0 s)\n");
}

TEST(CoopNotes, NothingIsPostedWithoutAHeadset) {
    bw_vr_state_reset_for_tests();
    bw_coop_notes_reset_for_test();
    bw_coop_show_note(CoopNoteWhere::monitor, "pad", "Player 2", "This gamepad plays the second captain.", 4.0f);
    EXPECT_EQ(bw_coop_note(CoopNoteWhere::monitor).serial, 0);
    EXPECT_LT(bw_coop_note(CoopNoteWhere::monitor).shownUntil, 0.0);
}

TEST(CoopNotes, TheMonitorsCardTakesAShareOfTheWindowUpToItsWidest) {
    const struct {
        int w, h;
        float left, top, width, height;
    } rows[] = {{1920, 1080, 556.8f, 32.4f, 806.4f, 226.8f}, {2560, 1440, 870.0f, 43.2f, 820.0f, 230.625f}};
    for (const auto& r : rows) {
        const CoopNoteRect c = bw_coop_monitor_card(r.w, r.h);
        EXPECT_NEAR(c.left, r.left, 1e-3) << r.w;
        EXPECT_NEAR(c.top, r.top, 1e-3) << r.w;
        EXPECT_NEAR(c.width, r.width, 1e-3) << r.w;
        EXPECT_NEAR(c.height, r.height, 1e-3) << r.w;
    }
}

// A pixel of the card, rows counted from the top.
struct Card {
    std::vector<std::uint8_t> rgba = std::vector<std::uint8_t>(std::size_t(kCoopNoteWidth) * kCoopNoteHeight * 4);
    const std::uint8_t* at(int x, int y) const {
        return rgba.data() + (std::size_t(kCoopNoteHeight - 1 - y) * kCoopNoteWidth + std::size_t(x)) * 4;
    }
    // Whether any pixel of the rows has more red than the panel's own.
    bool inkIn(int top, int bottom) const {
        for (int y = top; y <= bottom; ++y)
            for (int x = 40; x < kCoopNoteWidth - 40; ++x)
                if (at(x, y)[0] > 60) return true;
        return false;
    }
};

TEST(CoopNotes, TheCardIsADarkPanelWithAGoldStripeATitleAndThreeLines) {
    Card card;
    bw_coop_paint_note_card("Player 2", "one\ntwo\nthree\nfour", card.rgba.data());
    // Outside the rounded corner nothing; the panel dark and nearly opaque.
    EXPECT_EQ(card.at(2, 2)[3], 0);
    const std::uint8_t* panel = card.at(300, 90);
    EXPECT_LT(panel[0], 40);
    EXPECT_GT(panel[3], 240);
    // The stripe: gold over the panel, five rows near the top.
    const std::uint8_t* stripe = card.at(700, 11);
    EXPECT_GT(stripe[0], 200);
    EXPECT_GT(stripe[1], 150);
    EXPECT_LT(stripe[2], 110);
    EXPECT_LT(card.at(700, 16)[0], 40);
    // The title, the body's three lines, and no fourth.
    EXPECT_TRUE(card.inkIn(30, 73));
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(card.inkIn(104 + 58 * k, 104 + 58 * k + 33)) << k;
    Card three;
    bw_coop_paint_note_card("Player 2", "one\ntwo\nthree", three.rgba.data());
    EXPECT_EQ(card.rgba, three.rgba);
}

// FNV-1a over a picture's bytes.
std::uint64_t pictureHash(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

TEST(CoopNotes, CardsComeOutByteForByteAsTheRoundingByLibraryCallPaintedThem) {
    // Each card's bytes as the conversion through the C library's rounding of
    // every value made them: the panel's fading edge, the stripe, both text
    // styles with their shadows, a line cut off at the card's right edge.
    struct Case {
        const char* title;
        const char* body;
        std::uint64_t hash;
    } cases[] = {
        {"Player 2's gamepad is gone",
         "Their captain waits until\na gamepad is connected.\nCo-op starts at the next day or floor.",
         2425197490237462539ull},
        {"~{|}@#", "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!?", 17000416068412504083ull},
    };
    for (const Case& c : cases) {
        Card card;
        bw_coop_paint_note_card(c.title, c.body, card.rgba.data());
        EXPECT_EQ(pictureHash(card.rgba), c.hash) << c.title;
    }
}

TEST(CoopNotes, TheHeadsetCardStandsAheadOfTheHeadOnTheFloorsForward) {
    const struct {
        pcvr::Mat34 head;
        float x, z;
    } rows[] = {
        // Looking along -z.
        {{{{1, 0, 0, 0.5f}, {0, 1, 0, 1.6f}, {0, 0, 1, 0.0f}}}, 0.5f, -1.4f},
        // Looking straight down: no forward on the floor, so towards -z.
        {{{{1, 0, 0, 0}, {0, 0, 1, 1.6f}, {0, -1, 0, 0}}}, 0.0f, -1.4f},
        // Turned to look along +x.
        {{{{0, 0, -1, 0}, {0, 1, 0, 1.6f}, {1, 0, 0, 0}}}, 1.4f, 0.0f},
    };
    for (const auto& r : rows) {
        const pcvr::Mat34 pose = bw_coop_headset_card_pose(r.head);
        EXPECT_NEAR(pose.m[0][3], r.x, 1e-5);
        EXPECT_NEAR(pose.m[1][3], 1.6f - 0.32f, 1e-5);
        EXPECT_NEAR(pose.m[2][3], r.z, 1e-5);
        // Facing the player: the card's Z axis points back at the head.
        EXPECT_NEAR(pose.m[0][2] * (r.head.m[0][3] - pose.m[0][3]) + pose.m[2][2] * (r.head.m[2][3] - pose.m[2][3]),
                    1.4f, 1e-5);
    }
}

} // namespace

namespace {

using ClearColorFn = void (*)(float, float, float, float);
using ClearFn = void (*)(unsigned);
using FinishFn = void (*)();

double g_monitorNow = 0.0;
double monitorAt() { return g_monitorNow; }

// The monitor's note through the real GL: the card at the window's top
// centre with its gold stripe, drawn over what the window showed.
TEST_F(NotesInVr, TheMonitorsNoteIsDrawnAtTheWindowsTopWithItsStripe) {
    ASSERT_TRUE(zbtest::gl_context());
    const int w = zbtest::gl_width(), h = zbtest::gl_height();
    auto clearColor = reinterpret_cast<ClearColorFn>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<ClearFn>(SDL_GL_GetProcAddress("glClear"));
    auto finish = reinterpret_cast<FinishFn>(SDL_GL_GetProcAddress("glFinish"));
    ASSERT_TRUE(clearColor && clear && finish);
    clearColor(0.0f, 0.0f, 1.0f, 1.0f);
    clear(0x4000); // the colour buffer
    bw_coop_set_monitor_clock_for_test(monitorAt);
    g_monitorNow = 50.0;
    bw_coop_show_note(CoopNoteWhere::monitor, "pad", "Player 2", "This gamepad plays the second captain.", 4.0f);
    g_monitorNow = 51.0; // past the fade-in
    bw_coop_draw_monitor_note(w, h);
    bw_coop_set_monitor_clock_for_test(nullptr);
    finish();
    // The fixture's window is small: the card is a few rows high, its rim
    // and stripe warmer than its middle.
    const CoopNoteRect card = bw_coop_monitor_card(w, h);
    const int x = w / 2;
    const int topRow = h - 1 - int(std::ceil(card.top)), middleRow = h - 1 - int(card.top + card.height / 2);
    const auto top = zbtest::gl_read_pixel(x, topRow), middle = zbtest::gl_read_pixel(x, middleRow);
    EXPECT_LT(middle[2], 100) << "the window's blue covered by the panel";
    EXPECT_GT(int(top[0]), int(middle[0]) + 20) << "the gold stripe near the top";
    for (const auto& out :
         {zbtest::gl_read_pixel(x, middleRow - int(card.height)), zbtest::gl_read_pixel(2, middleRow)}) {
        EXPECT_EQ(out[2], 255);
        EXPECT_EQ(out[0], 0);
    }
}

} // namespace
