// The headset page's frame on the scripted frame source: where the panel
// hangs, the laser's pulls, presses and pointer, the hands it takes, the
// buttons and the close input.
#include "tests/pc_port/settings/vr_page/vr_page_script.h"

using namespace vrpagetest;

// Adds the opening step to the scripted page. A step is one frame at 90 Hz, and its mode is 2 in
// play and 3 in a cutscene.
class VrPageFrame : public VrPageTest {
protected:
    // Setting the flag does nothing by itself; the page notices the opening, and anchors its
    // panel, in the step that follows.
    void openAndStep() {
        g_page.open = true;
        step();
    }
    // The capture has to surround the opening step, because the anchor line is printed within it.
    std::string openLogged() {
        testing::internal::CaptureStdout();
        openAndStep();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(VrPageFrame, OpeningWhileLookingLeftAnchorsThePanelThatWay) {
    // Looking along -x is a heading of 90 degrees, with -z as 0. The centre is then 1.35 m along
    // -x and at 1.7 - 0.10 = 1.6 m height.
    g_page.frame.head.pose = pose_looking({0.0f, 1.7f, 0.0f}, {-1.0f, 0.0f, 0.0f});
    const std::string log = openLogged();
    EXPECT_NE(log.find("[VR] F1 page: anchored 2.10 m wide, 1.35 m ahead, 0.10 m below the eyes (heading 90 deg)\n"),
              std::string::npos)
        << log;
    const VrPagePanel& p = vr_page_state().panel;
    EXPECT_NEAR(p.centre.x, -1.35f, 1e-4f);
    EXPECT_NEAR(p.centre.y, 1.6f, 1e-4f);
    EXPECT_NEAR(p.centre.z, 0.0f, 1e-4f);
    // The eyes are 0.10 m above the centre and 1.35 m away, a tilt of about 4 degrees. Its cosine
    // is 0.997, so the normal is still within 0.01 of +x.
    EXPECT_NEAR(p.normal.x, 1.0f, 0.01f) << "it faces the eyes, a little above it";
    EXPECT_NEAR(p.up.y, 1.0f, 0.01f);
    EXPECT_NEAR(pcvr::dot(p.up, p.normal), 0.0f, 1e-5f);
    // Turning the head leaves it where it is.
    g_page.frame.head.pose = pose_looking({0.0f, 1.7f, 0.0f}, {0.0f, 0.0f, -1.0f});
    testing::internal::CaptureStdout();
    steps(5);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("anchored"), std::string::npos);
    EXPECT_NEAR(vr_page_state().panel.centre.x, -1.35f, 1e-4f);
    // Closing forgets it; the next opening anchors anew.
    g_page.open = false;
    testing::internal::CaptureStdout();
    step();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[VR] F1 laser: off\n"), std::string::npos);
    EXPECT_FALSE(vr_page_state().panel.anchored);
    openAndStep();
    EXPECT_NEAR(vr_page_state().panel.centre.z, -1.35f, 1e-4f);
}

TEST_F(VrPageFrame, AnUntrackedHeadStandsAtTheRoomsMiddle) {
    // Without tracking the panel hangs as if the eyes were at 1.6 m over the room's origin,
    // looking along -z: 1.6 - 0.10 gives the 1.5 m below.
    g_page.frame.head.tracked = false;
    const std::string log = openLogged();
    EXPECT_NE(log.find("(heading 0 deg)"), std::string::npos) << log;
    const VrPagePanel& p = vr_page_state().panel;
    EXPECT_NEAR(p.centre.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.centre.y, 1.5f, 1e-4f);
    EXPECT_NEAR(p.centre.z, -1.35f, 1e-4f);
}

TEST_F(VrPageFrame, LookingStraightDownStillHasAHeading) {
    // Columns 0 to 3 are right, up, back and position. Forward is straight down here and has no
    // horizontal part to take a heading from; the panel is still expected along -z, the way the
    // top of the head points.
    pcvr::Mat34 down = pcvr::kIdentity34; // forward -y, up along -z
    pcvr::set_column(down, 0, {1.0f, 0.0f, 0.0f});
    pcvr::set_column(down, 1, {0.0f, 0.0f, -1.0f});
    pcvr::set_column(down, 2, {0.0f, 1.0f, 0.0f});
    pcvr::set_column(down, 3, {0.0f, 1.7f, 0.0f});
    g_page.frame.head.pose = down;
    openLogged();
    EXPECT_NEAR(vr_page_state().panel.centre.z, -1.35f, 1e-4f);
}

TEST_F(VrPageFrame, PlayBecomesHeldPlayWhileTheMenuIsOpen) {
    // Mode 2 passes through while the page is closed. Once it is open, 2 turns into 4, while a
    // cutscene's 3 stays as it is.
    EXPECT_EQ(step(2), 2);
    g_page.open = true;
    EXPECT_EQ(step(2), 4);
    EXPECT_EQ(step(3), 3);
    g_page.active = false;
    EXPECT_EQ(step(2), 4) << "the same without a headset";
}

TEST_F(VrPageFrame, APullThatStartsOffThePagePressesNothingUntilLetGo) {
    // Turns the laser's smoothing off, so that a new aim counts in full on the next step and the
    // positions can be checked exactly.
    useSwitch("BRIMWATER_TEST_LASER_RAW");
    openAndStep();
    aimAway(1);
    trigger(1, 0.8f);
    // This step sees the pull begin off the page, which captures it: moving the ray onto the page
    // with the trigger still held must not click what it lands on.
    step();
    aim(1, 0.5f, 0.5f);
    steps(3);
    EXPECT_EQ(g_page.pulses.size(), 0u);
    EXPECT_EQ(vr_page_press_state(), 0);
    // Two thresholds are at work. A pull of 0.3 would end a press but does not free a captured
    // trigger, so squeezing again to 0.8 still presses nothing; only the full release below does.
    trigger(1, 0.3f); // below the press's end, not let go
    step();
    trigger(1, 0.8f);
    step();
    EXPECT_EQ(vr_page_press_state(), 0) << "still captured";
    trigger(1, 0.0f);
    step();
    trigger(1, 0.8f);
    step();
    EXPECT_EQ(vr_page_press_state(), 1);
    // The single pulse belongs to the real press; the captured pulls and the ray's arrival on the
    // page gave none.
    ASSERT_EQ(g_page.pulses.size(), 1u);
    EXPECT_EQ(g_page.pulses[0].hand, 1);
    EXPECT_FLOAT_EQ(g_page.pulses[0].hertz, 180.0f);
    EXPECT_EQ(vr_page_state().pointingHand, 1);
}

TEST_F(VrPageFrame, ThePressLandsWhereTheHandWasTwoFramesBefore) {
    useSwitch("BRIMWATER_TEST_LASER_RAW");
    openAndStep();
    aim(1, 0.30f, 0.40f);
    // Gives the hand a few frames of history at the first position, which the press then looks
    // back to.
    steps(3);
    aim(1, 0.31f, 0.41f); // the squeeze moves the hand
    // A light pull of 0.2 already fixes the spot, before the press itself comes at 0.9. Otherwise
    // the hand's jerk to (0.31, 0.41) would move the click.
    trigger(1, 0.2f);
    testing::internal::CaptureStdout();
    step();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("[VR] F1 laser: the right hand's pull at (0.300, 0.400) of the page (where it was as the "
                       "squeeze began)\n"),
              std::string::npos)
        << log;
    trigger(1, 0.9f);
    step();
    const LaserHand& h = vr_page_state().hands[1];
    EXPECT_TRUE(h.pressed);
    EXPECT_NEAR(h.pointerU, 0.30f, 1e-3f);
    EXPECT_NEAR(h.pointerV, 0.40f, 1e-3f);
    // Held past 0.15 s near its peak, the press becomes a hold.
    steps(14);
    EXPECT_EQ(vr_page_press_state(), 2);
}

TEST_F(VrPageFrame, OffThePageForAFifthOfASecondKeepsThePointer) {
    useSwitch("BRIMWATER_TEST_LASER_RAW");
    openAndStep();
    aim(1, 0.5f, 0.5f);
    steps(2);
    ASSERT_TRUE(vr_page_state().hands[1].engaged);
    aimAway(1);
    // 18 frames off the page are inside the grace time; the 10 below make it 28 / 90 = 0.311 s,
    // just over 0.3 s, and the hand lets go of the page.
    steps(18); // 0.2 s
    EXPECT_TRUE(vr_page_state().hands[1].engaged);
    EXPECT_EQ(vr_page_state().pointingHand, 1);
    steps(10); // past 0.3 s
    EXPECT_FALSE(vr_page_state().hands[1].engaged);
    EXPECT_EQ(vr_page_state().pointingHand, -1);
    EXPECT_FALSE(f1menu_laser().onPage);
}

TEST_F(VrPageFrame, OneHandedRightLasersOnlyTheRightHand) {
    useSwitch("BRIMWATER_TEST_LASER_RAW");
    // The value 2 picks the right hand, which is index 1. Both hands aim at the same point, so the
    // setting alone tells them apart.
    bw_vr_settings()->oneHanded = 2;
    openAndStep();
    aim(0, 0.5f, 0.5f);
    aim(1, 0.5f, 0.5f);
    steps(2);
    EXPECT_FALSE(vr_page_state().hands[0].engaged);
    EXPECT_TRUE(vr_page_state().hands[1].engaged);
    // A hand without a laser returns false, and the outputs may be null.
    EXPECT_FALSE(vr_page_laser_beam(0, nullptr, nullptr, nullptr));
    pcvr::Vec3 from, to;
    bool flag = false;
    EXPECT_TRUE(vr_page_laser_beam(1, &from, &to, &flag));
    EXPECT_TRUE(flag);
}

TEST_F(VrPageFrame, BothRaysOnThePageGoToTheThrowingHand) {
    useSwitch("BRIMWATER_TEST_LASER_RAW");
    openAndStep();
    aim(0, 0.4f, 0.5f);
    aim(1, 0.6f, 0.5f);
    steps(2);
    EXPECT_EQ(vr_page_state().pointingHand, 1);
    // Starts over, so that the second half tests the setting alone and not a change of hands in
    // the middle of pointing.
    vr_page_reset();
    bw_vr_settings()->leftHanded = true;
    openAndStep();
    aim(0, 0.4f, 0.5f);
    aim(1, 0.6f, 0.5f);
    steps(2);
    EXPECT_EQ(vr_page_state().pointingHand, 0);
}

TEST_F(VrPageFrame, TheMenuButtonInTheFirstQuarterSecondDoesNotClose) {
    openAndStep();
    // Only one frame has passed since the opening, so a button still down from opening the page
    // must not close it at once.
    pcvr::setButton(g_page.frame.hands[1].menu, true);
    step();
    EXPECT_FALSE(vr_page_take_close_button());
    EXPECT_EQ(vr_page_menu_buttons(), 0) << "no buttons in the first 0.25 s either";
    // Let go first, so that the next press is a new one; 25 frames are 0.278 s, past the guard
    // time of 0.25 s.
    pcvr::setButton(g_page.frame.hands[1].menu, false);
    steps(25);
    pcvr::setButton(g_page.frame.hands[1].menu, true);
    testing::internal::CaptureStdout();
    step();
    EXPECT_TRUE(vr_page_take_close_button());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[VR] F1 page: closed by its button\n");
    EXPECT_FALSE(vr_page_take_close_button()) << "once";
    EXPECT_FLOAT_EQ(g_page.pulses.back().hertz, 120.0f);
}

TEST_F(VrPageFrame, HoldingTheWalkingHandsMenuButtonClosesOncePerHold) {
    openAndStep();
    steps(25);
    pcvr::setButton(g_page.frame.hands[0].menu, true);
    // 95 frames are 1.06 s, long enough for the hold to count. The second 95 go by with the button
    // never released, so no second close may follow.
    steps(95);
    EXPECT_TRUE(vr_page_take_close_button());
    steps(95);
    EXPECT_FALSE(vr_page_take_close_button());
}

TEST_F(VrPageFrame, ButtonsByHandAndTheSticksOnceCentred) {
    g_page.frame.hands[0].stick[0] = -0.9f; // pushed as the page opened: not taken yet
    openAndStep();
    steps(25);
    pcvr::setButton(g_page.frame.hands[1].secondary, true);
    pcvr::setButton(g_page.frame.hands[0].secondary, true);
    pcvr::setButton(g_page.frame.hands[0].gripButton, true);
    step();
    // The exact value also shows that the low four bits, the stick's directions, are clear
    // although the left stick is pushed to -0.9.
    EXPECT_EQ(vr_page_menu_buttons(), 0x100 | 0x200 | 0x40);
    // One step at the centre arms the stick; from then on a push sets its direction bit.
    g_page.frame.hands[0].stick[0] = 0.0f;
    step();
    g_page.frame.hands[0].stick[1] = 0.7f;
    step();
    EXPECT_EQ(vr_page_menu_buttons() & 0xF, 0x8);
    // Losing focus takes effect on the query itself, with no step in between, though the buttons
    // are still down in the frame.
    g_page.frame.focus = false;
    EXPECT_EQ(vr_page_menu_buttons(), 0);
}

TEST_F(VrPageFrame, TheCinemaScreenTakesThePageInACutscene) {
    g_page.cinema = true;
    g_page.cinemaWidth = 4.0f;
    // Column 3 is the screen's position: 2 m up and 5 m along -z.
    pcvr::set_column(g_page.cinemaFrame, 3, {0.0f, 2.0f, -5.0f});
    g_page.open = true;
    testing::internal::CaptureStdout();
    step(3);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("[VR] F1 page: on the cinema screen, 4.00 m wide\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[VR] F1 laser: on (either hand; the cinema screen 4.00 m wide)\n"), std::string::npos) << log;
    // While the cinema screen carries the page there is no panel of its own, so both queries
    // refuse; null outputs are accepted.
    EXPECT_FALSE(vr_page_panel_frame(nullptr, nullptr, nullptr));
    EXPECT_FALSE(vr_page_picture_size(nullptr, nullptr));
    g_page.cinemaWidth = 0.4f;
    step(3);
    EXPECT_FALSE(vr_page_state().panel.anchored) << "a screen this small takes no page";
    EXPECT_FALSE(vr_page_state().laserOn);
    // Back in play the panel is anchored afresh.
    testing::internal::CaptureStdout();
    step(2);
    log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("anchored"), std::string::npos) << log;
    std::int32_t w = 0, h = 0;
    EXPECT_TRUE(vr_page_picture_size(&w, &h));
    EXPECT_EQ(w, 2048);
    EXPECT_EQ(h, 1152);
    float scale = 0;
    int flag = -1;
    EXPECT_TRUE(vr_page_panel_frame(nullptr, &scale, &flag));
    // Half of the panel's 2.10 m width.
    EXPECT_FLOAT_EQ(scale, 1.05f);
}

TEST_F(VrPageFrame, AnImmersiveCutsceneGetsItsOwnPanel) {
    g_page.immersive = true;
    g_page.open = true;
    testing::internal::CaptureStdout();
    step(3);
    // The second cutscene frame is there to show that the line is not printed again.
    step(3);
    const std::string log = testing::internal::GetCapturedStdout();
    const std::string line = "[VR] F1 page: over a cutscene round you - its own panel, the laser and your hands\n";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line), log.rfind(line)) << "once";
    EXPECT_TRUE(vr_page_over_cutscene());
}

TEST_F(VrPageFrame, FeedbackPulsesAndSoundsByKind) {
    openAndStep();
    // No step runs between these calls, so the clock stands still and the second 0 falls within
    // the 0.06 s. Six calls thus give five pulses. Kinds 3 and 9 share a pulse but keep their own
    // sounds, and kind 0 has no sound.
    vr_page_feedback(1);
    vr_page_feedback(2);
    vr_page_feedback(3);
    vr_page_feedback(9);
    vr_page_feedback(0);
    vr_page_feedback(0); // within 0.06 s: nothing
    ASSERT_EQ(g_page.pulses.size(), 5u);
    EXPECT_FLOAT_EQ(g_page.pulses[0].hertz, 200.0f);
    EXPECT_FLOAT_EQ(g_page.pulses[1].hertz, 140.0f);
    EXPECT_FLOAT_EQ(g_page.pulses[2].hertz, 90.0f);
    EXPECT_FLOAT_EQ(g_page.pulses[3].hertz, 90.0f);
    EXPECT_FLOAT_EQ(g_page.pulses[4].hertz, 220.0f);
    EXPECT_EQ(g_page.sounds, (std::vector<int>{1, 2, 3, 9}));
}

TEST_F(VrPageFrame, TheRowTestRunsOnceAfterItsPlayTime) {
    useSwitch("BRIMWATER_TEST_ROWS", "0.5");
    steps(30, 3); // a cutscene does not count
    EXPECT_EQ(g_page.selfTests, 0);
    // 44 play frames are 0.489 s and 46 are 0.511 s, on either side of the 0.5 s asked for. Had
    // the 30 cutscene frames counted, the test would already have run here.
    steps(44);
    EXPECT_EQ(g_page.selfTests, 0);
    steps(2);
    EXPECT_EQ(g_page.selfTests, 1);
    steps(100);
    EXPECT_EQ(g_page.selfTests, 1);
}

TEST_F(VrPageFrame, TheSmoothedLaserTakesTheRawFirstAndFollowsAQuickSweep) {
    // The raw switch stays off in this test. A hand that has just connected has no earlier
    // direction to smooth from, so its first frame must take the ray as it is.
    g_page.frame.hands[1].connected = false; // the controller comes on while the page shows
    openAndStep();
    aim(1, 0.5f, 0.5f);
    g_page.frame.hands[1].connected = true;
    step();
    EXPECT_NEAR(vr_page_state().hands[1].u, 0.5f, 1e-3f) << "the first frame takes the raw direction";
    aim(1, 0.9f, 0.5f); // a quick sweep: smoothed, then followed
    step();
    const float first = vr_page_state().hands[1].u;
    EXPECT_GT(first, 0.5f);
    // Short of 0.9 shows that smoothing is at work; 40 more frames, 0.44 s, let it catch up.
    EXPECT_LT(first, 0.85f);
    steps(40);
    EXPECT_NEAR(vr_page_state().hands[1].u, 0.9f, 0.01f);
}

TEST_F(VrPageFrame, EachNewCutsceneGetsItsSkipHint) {
    g_page.cutscene = "s01_first_landing";
    testing::internal::CaptureStdout();
    steps(2, 3);
    g_page.cutscene = "s02_dayend_result_b";
    steps(2, 3);
    g_page.cutscene = "s03_rescue";
    step(3);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("[VR] skip hint: s01_first_landing - \"Tap "), std::string::npos) << log;
    EXPECT_NE(log.find("[VR] skip hint: s02_dayend_result_b - none (it can't be skipped)\n"), std::string::npos) << log;
    // One entry for each cutscene frame, two, two and one, with 0 where the scene can't be
    // skipped. The three play frames that follow add none.
    EXPECT_EQ(g_page.hints, (std::vector<int>{1, 1, 0, 0, 3}));
    steps(3, 2);
    EXPECT_EQ(g_page.hints.size(), 5u) << "only in a cutscene";
}
