// The menu toolkit: key repeat on an injected clock, the stick's threshold
// and directions, edge-detected keys from the host seams' keyboard state, the
// layout table and its fit, text fitting, the plain look's rounded fills and
// the headset's button names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_port/bramlow_stubs/os/play_clock.h"
#include "pc_port/host/pc_host_seams.h"
#include "pc_port/settings/menu/menu_toolkit.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/file/settings_store.h"
#include "tests/pc_port/settings/glass/glass_fixture.h"

namespace {

using zbtest::GlassTest;

class MenuToolkit : public GlassTest {
protected:
    // The toolkit's repeat timers, virtual buttons and saved keys outlive a test, so each is put
    // back here. The keyboard is saved last: with the seams already installed, the snapshot is of
    // the injected keys, all up, and not of the real keyboard.
    void SetUp() override {
        GlassTest::SetUp();
        f1menu_reset_key_repeat();
        f1menu_virtual_buttons() = 0;
        // One byte for each scancode, so that a test can index it with any SDL_SCANCODE value.
        keys().assign(SDL_NUM_SCANCODES, 0);
        clock() = 1000;
        // Starts from the default seams, so only the keyboard and the tick are replaced.
        pc_host_seams seams = pc_host_default_seams();
        seams.keyboard_state = [](int* count) -> const uint8_t* {
            *count = int(keys().size());
            return keys().data();
        };
        seams.ticks_ms = [] { return clock(); };
        pc_host_set_seams(&seams);
        f1menu_save_keyboard();
    }
    void TearDown() override {
        pc_host_set_seams(nullptr);
        f1menu_virtual_buttons() = 0;
        GlassTest::TearDown();
    }
    // Static, like clock(), because the seam lambdas capture nothing and have no fixture object to
    // reach.
    static std::vector<uint8_t>& keys() {
        static std::vector<uint8_t> k;
        return k;
    }
    static uint32_t& clock() {
        static uint32_t ms = 0;
        return ms;
    }
};

TEST_F(MenuToolkit, AHeldKeyRepeatsAfter450ThenEvery175) {
    std::vector<uint64_t> presses;
    for (uint64_t t = 0; t <= 1000; t += 25)
        if (f1menu_key_repeat(true, 7, t)) presses.push_back(t);
    // The first repeat comes 450 ms after the press, the later ones 175 ms apart: 450, 625, 800,
    // 975. The next would be at 1150, past the loop's end.
    EXPECT_EQ(presses, (std::vector<uint64_t>{0, 450, 625, 800, 975}));
    // The slot has to be told of the release: this call ends the hold, and without it the press at
    // 1002 would wait for the repeat due at 1150.
    EXPECT_FALSE(f1menu_key_repeat(false, 7, 1001));
    EXPECT_TRUE(f1menu_key_repeat(true, 7, 1002)) << "a release, then a new press";
    EXPECT_FALSE(f1menu_key_repeat(true, 12, 0)) << "no slot 12";
    f1menu_reset_key_repeat();
    // Only 1 ms after the last press and with no release between, so without the reset this would
    // be a held key.
    EXPECT_TRUE(f1menu_key_repeat(true, 7, 1003)) << "a reset forgets the hold";
}

TEST_F(MenuToolkit, TheDeadZoneRaisesTheStickThreshold) {
    EXPECT_EQ(f1menu_stick_threshold(100), 25600);
    // The threshold is the dead zone times 256, but at least 16384: 100 gives 25600, while 8 would
    // give 2048 and is raised.
    EXPECT_EQ(f1menu_stick_threshold(8), 16384);
    struct Row {
        int32_t x, y, threshold;
        MenuDirection expected;
    };
    // The stick must pass the threshold, not just reach it: 16384 gives nothing, 16385 a
    // direction. Negative y is up. On a diagonal the larger axis wins and a tie goes to the
    // vertical one, so (-20000, 20000) is down and (-20000, 19999) left.
    const Row rows[] = {
        {0, -25600, 25600, MenuDirection::None},   {0, -25601, 25600, MenuDirection::Up},
        {0, 16385, 16384, MenuDirection::Down},    {-20000, 20000, 16384, MenuDirection::Down},
        {20000, -20000, 16384, MenuDirection::Up}, {-20000, 19999, 16384, MenuDirection::Left},
        {32767, 100, 16384, MenuDirection::Right}, {16384, 0, 16384, MenuDirection::None},
    };
    for (const Row& r : rows)
        EXPECT_EQ(f1menu_stick_direction(r.x, r.y, r.threshold), r.expected) << r.x << ", " << r.y;
}

TEST_F(MenuToolkit, VirtualButtonsStandInWithoutAController) {
    f1menu_virtual_buttons() = kMenuVirtualDown | kMenuVirtualAccept;
    EXPECT_TRUE(f1menu_pad_down(nullptr));
    EXPECT_FALSE(f1menu_pad_up(nullptr));
    EXPECT_TRUE(f1menu_pad_accept(nullptr));
    EXPECT_FALSE(f1menu_pad_back(nullptr));
    // 449 ms after the first press is one short of the repeat; the next millisecond brings it.
    clock() += 449;
    EXPECT_FALSE(f1menu_pad_down(nullptr));
    clock() += 1;
    EXPECT_TRUE(f1menu_pad_down(nullptr)) << "the clock is the host seams' ticks";
    EXPECT_FALSE(f1menu_pad_action(nullptr, 0, 8));
}

// An unpaced run's held direction repeats after 450 ms of the frames' game
// time (not before 447, by 452), however long the host's tick says the frames
// took.
TEST_F(MenuToolkit, InAnUnpacedRunTheRepeatGoesByThePlayClock) {
    pc_os_set_play_clock_for_tests(true);
    f1menu_virtual_buttons() = kMenuVirtualDown;
    EXPECT_TRUE(f1menu_pad_down(nullptr));
    clock() += 5000; // a starved frame on the host's tick
    pc_os_advance_play_clock(0.447f);
    // Kept in locals, like the readings below, so that the play clock is switched off again before
    // anything is checked. The host's tick is already 5000 ms on, so a repeat here would mean that
    // the wrong clock was read.
    const bool early = f1menu_pad_down(nullptr);
    pc_os_advance_play_clock(0.005f);
    const bool due = f1menu_pad_down(nullptr);
    const uint64_t menuClock = f1menu_timer_ms(), playClock = pc_os_play_millis64();
    pc_os_set_play_clock_for_tests(false);
    EXPECT_FALSE(early);
    EXPECT_TRUE(due);
    EXPECT_EQ(menuClock, playClock) << "the play clock, not the host's tick";
}

TEST_F(MenuToolkit, AKeyHeldSinceTheLastStepIsNotPressed) {
    keys()[SDL_SCANCODE_RETURN] = 1;
    // A key counts as pressed when it is down now and was up in the last saved keyboard. Asking
    // changes nothing, so a step has to save once, after all its questions.
    EXPECT_TRUE(f1menu_key_pressed(SDL_SCANCODE_RETURN));
    EXPECT_TRUE(f1menu_key_pressed(SDL_SCANCODE_RETURN)) << "no repeat state: still new until saved";
    f1menu_save_keyboard();
    EXPECT_FALSE(f1menu_key_pressed(SDL_SCANCODE_RETURN));
    EXPECT_FALSE(f1menu_key_pressed(SDL_SCANCODE_ESCAPE));
    // SDL_PushEvent only adds to the event queue; the injected array still has Escape up.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&e);
    EXPECT_FALSE(f1menu_key_pressed(SDL_SCANCODE_ESCAPE)) << "a pushed event is no keyboard state";
}

TEST_F(MenuToolkit, LayoutsOfTheMonitorAndTheHeadset) {
    const MenuLayout m = f1menu_layout_for(MenuMode::Monitor);
    EXPECT_EQ(m.visibleRows, 14);
    EXPECT_EQ(m.labelWidth, 299);
    EXPECT_EQ(m.listTop, 80);
    EXPECT_EQ(m.listHeight, 338);
    // The value column starts 28 right of the label's end, at 363, and is 225 wide.
    EXPECT_EQ(m.valueX, 36 + 299 + 28);
    EXPECT_EQ(m.valueWidth, 568 - 299 - 44);
    const MenuLayout h = f1menu_layout_for(MenuMode::Headset);
    EXPECT_EQ(h.canvasWidth, 711);
    EXPECT_EQ(h.visibleRows, 13);
    EXPECT_EQ(h.labelX, 24);
    EXPECT_EQ(h.labelWidth, 372);
    int32_t w = 0, hgt = 0;
    // The 640 x 480 canvas is too small for the layout and is enlarged in its own shape: 689 / 640
    // is about 1.077, and 480 times that is 517.
    f1menu_fit_layout(&w, &hgt);
    EXPECT_EQ(w, 689);
    EXPECT_EQ(hgt, 517);
    glass_canvas().width = 1280;
    glass_canvas().height = 720;
    f1menu_fit_layout(&w, &hgt);
    EXPECT_EQ(w, 1280) << "a large canvas is used as it is";
}

TEST_F(MenuToolkit, TheCanvasFollowsTheMenu) {
    glass_canvas().width = 711;
    f1menu_update_canvas_size();
    EXPECT_EQ(glass_canvas().width, 640) << "on the monitor";
    EXPECT_EQ(glass_canvas().height, 480);
    EXPECT_EQ(f1menu_layout().mode, MenuMode::Monitor);
}

TEST_F(MenuToolkit, TextIsFittedThenCutOnACharacterBoundary) {
    // Starts as true, so the false below shows that the call writes the flag in both cases.
    bool cut = true;
    std::string fits12(22, 'a'); // 22 x 12 x 0.78 = 206; at 13, 223
    EXPECT_EQ(f1menu_fit_text(&fits12, 210, &cut), 12);
    EXPECT_FALSE(cut);
    EXPECT_EQ(fits12, std::string(22, 'a'));
    // A hex escape takes in every hex digit after it, so each accented letter here is followed by
    // a space or a letter past 'f'.
    std::string wide = "Caf\xc3\xa9 au lait \xc3\xa9t\xc3\xa9 \xc3\xa9t\xc3\xa9 long label";
    // Size 10 is still too wide for 120, so the text is cut there. The dots count towards the
    // width, which leaves less than 120 for the words.
    EXPECT_EQ(f1menu_fit_text(&wide, 120, &cut), 10);
    EXPECT_TRUE(cut);
    ASSERT_GE(wide.size(), 3u);
    EXPECT_EQ(wide.substr(wide.size() - 3), "...");
    EXPECT_LE(f1menu_text_width(wide.c_str(), 10), 120);
    const std::string body = wide.substr(0, wide.size() - 3);
    // In UTF-8 a continuation byte starts with the bits 10 and the lead of a two-byte letter with
    // 110; é is c3 a9. A cut counted in bytes could fall between the two.
    EXPECT_NE(static_cast<unsigned char>(body.back()) & 0xC0, 0x80u) << "no half character: " << body;
    EXPECT_NE(static_cast<unsigned char>(body.back()) & 0xE0, 0xC0u) << "no lead byte alone: " << body;
    EXPECT_NE(body.back(), ' ');
}

TEST_F(MenuToolkit, RoundedRowsAreInsetAtTheCorners) {
    // One quad is queued for each pixel row. The inset is measured at the row's middle: row 0 lies
    // 3.5 from the corner's centre, 3.5 squared is 12.25, and the root of 3.75 rounds to 2, so the
    // row starts at 10 + 4 - 2 = 12.
    f1menu_fill_round_rect(&glass_canvas(), {10, 20, 40, 10, 4}, 0xff000000u, 0xff0000ffu);
    ASSERT_EQ(glass_triangle_count(), 10 * 6);
    const GlassVertex* v = glass_triangle_vertices();
    EXPECT_FLOAT_EQ(v[0].x, 10.0f + 4.0f - 2.0f) << "row 0: 4 - round(sqrt(16 - 12.25))";
    EXPECT_FLOAT_EQ(v[6 * 5].x, 10.0f) << "middle rows are full";
    EXPECT_EQ(v[6 * 9].colour[0], 255) << "the last row in the bottom colour";
    EXPECT_EQ(v[0].colour[3], 255) << "opaque";
    glass_flush();
    // Bands start at 0, 2, 4 and 6. The fourth, from vertex 18, ends at 7 and not at 8, so the
    // fill never runs below its rectangle.
    f1menu_fill_round_rect_banded(&glass_canvas(), {0, 0, 20, 7, 3}, 0x80000000u, 0xff000000u);
    EXPECT_EQ(glass_triangle_count(), 4 * 6) << "bands of two, the last cut";
    EXPECT_FLOAT_EQ(glass_triangle_vertices()[18 + 2].y, 7.0f);
}

TEST_F(MenuToolkit, ThePlainPanelIsFiveBandedFills) {
    f1menu_draw_panel(0, 0, 100, 60, 12);
    // Each number is one fill's count of two-row bands: 30 bands cover the full height of 60, and
    // the later fills are lower. 114 bands make 684 vertices.
    EXPECT_EQ(glass_triangle_count(), (30 + 30 + 26 + 20 + 8) * 6);
    // Drops the plain panel's triangles, so that the 0 below counts the skinned one alone.
    resetGlass();
    useSampleDisc();
    ASSERT_TRUE(glass_font_ready());
    f1menu_draw_panel(0, 0, 100, 60, 12);
    EXPECT_EQ(glass_triangle_count(), 0) << "skinned: the panel art";
    EXPECT_EQ(glass_atlas_count(), 2 * 54 + 54);
}

TEST_F(MenuToolkit, HeadsetButtonNamesByFamilyAndHand) {
    struct Row {
        int family;
        bool left;
        int one;
        const char *accept, *cancel, *back, *stick;
    };
    // In the two-handed rows, the left hand swaps accept and cancel within families 3 and 4. A
    // last number other than 0 means one controller, where accept and cancel are trigger and grip,
    // the stick's name turns singular, and 1 or 2 can change the back button, as in family 4: View
    // or B.
    const Row rows[] = {
        {3, false, 0, "R trigger", "L trigger", "R menu", "Pads"},
        {3, true, 0, "L trigger", "R trigger", "L menu", "Pads"},
        {4, false, 0, "A", "LB", "B", "Sticks"},
        {4, true, 0, "LB", "A", "View", "Sticks"},
        {2, true, 0, "Left A", "Right A", "Left B", "Sticks"},
        {0, true, 0, "X", "A", "Y", "Sticks"},
        {1, false, 0, "A", "X", "B", "Sticks"},
        {3, false, 1, "Trigger", "Grip", "Menu", "Pad"},
        {4, false, 1, "Trigger", "Grip", "View", "Stick"},
        {4, false, 2, "Trigger", "Grip", "B", "Stick"},
        {0, false, 1, "Trigger", "Grip", "Y", "Stick"},
        {2, false, 1, "Trigger", "Grip", "B", "Stick"},
    };
    for (const Row& r : rows) {
        const MenuButtonNames n = f1menu_vr_button_names_for(r.family, r.left, r.one);
        // A failure prints the row as three digits: 301 is family 3, right hand, one-handed value
        // 1.
        EXPECT_STREQ(n.accept, r.accept) << r.family << r.left << r.one;
        EXPECT_STREQ(n.cancel, r.cancel) << r.family << r.left << r.one;
        EXPECT_STREQ(n.back, r.back) << r.family << r.left << r.one;
        EXPECT_STREQ(n.stick, r.stick) << r.family << r.left << r.one;
        EXPECT_EQ(n.oneHanded, r.one != 0);
    }
}

} // namespace
