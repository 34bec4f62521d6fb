// The tabletop view, its controls and drawing records, the cave look-down and
// the nap view, against the scripted runtime and a small game of their own.
#include <SDL_opengl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "pc_port/vr_render/world_pass.h"
#include "pc_port/vr_view/tabletop_render_testing.h"
#include "tests/pc_port/vr_view/table_fixture.h"

namespace zbtest::vrview {
namespace {

TEST_F(TableTest, SizesTiltAndTopHeight) {
    struct Case {
        float size, units;
    };
    for (const Case c : {Case{0.4f, 598.0f}, Case{5.0f, 299.0f / 3.0f}, Case{1.5f, 299.0f / 1.5f}}) {
        settings().tabletopScale = c.size;
        EXPECT_NEAR(bw_table_units_per_metre(), c.units, 1e-3f) << c.size;
    }
    settings().tabletopScale = 1.5f;
    onTable();
    struct Tilt {
        float setting, degrees;
        bool active;
    };
    for (const Tilt t :
         {Tilt{25.0f, 20.0f, true}, Tilt{-3.0f, 0.0f, false}, Tilt{0.01f, 0.01f, false}, Tilt{10.0f, 10.0f, true}}) {
        settings().tabletopTilt = t.setting;
        frame();
        EXPECT_EQ(bw_table_render_state().tiltActive, t.active) << t.setting;
        // The far side of the table goes up by the tilt.
        const TableRenderRecord& r = bw_table_render_state();
        // The tilt turns the point without changing its distance from the centre, so the rise over
        // the 0.5 m is the sine of the angle. With no active tilt the point must come back at the
        // height of the top.
        const pcvr::Vec3 up = bw_table_tilt_point({r.centre.x, r.top, r.centre.z - 0.5f}, false);
        EXPECT_NEAR(std::asin((up.y - r.top) / 0.5f) * 180.0f / kViewPi, t.active ? t.degrees : 0.0f, 0.05f);
    }
    // Both heights meet a limit: eyes at 2.0 m get the highest top, 1.25, and eyes at 0.9 m the
    // lowest, 0.55. The table stands 0.65 m ahead in either case.
    for (const float eyes : {2.0f, 0.9f}) {
        head(0.0f, eyes, 0.0f);
        bw_table_recenter();
        frame();
        EXPECT_NEAR(bw_table_render_state().top, eyes > 1.0f ? 1.25f : 0.55f, 1e-5f);
        EXPECT_NEAR(bw_table_render_state().centre.z, -0.65f, 1e-5f);
    }
}

TEST_F(TableTest, SwitchingInPlayWaitsAndCutsInAMenuItIsImmediate) {
    frame(2);
    // Starts at 1 because the frame above already counts. 13 frames at 90 Hz are 0.144 s, still
    // short of 0.15, and 14 are 0.156. The bound of 100 ends the loop if the switch never comes.
    int framesToSwitch = 1;
    while (!bw_view_tabletop_on() && framesToSwitch < 100) {
        frame(2);
        ++framesToSwitch;
    }
    // 0.15 s of 90 Hz frames: the change lands at the 14th.
    EXPECT_EQ(framesToSwitch, 14);
    EXPECT_EQ(comfort().fadesStarted, 1);
    EXPECT_FLOAT_EQ(comfort().lastFadeSeconds, 0.15f);
    EXPECT_TRUE(tookHands_);
    EXPECT_NE(output().find("[VR table] view -> the tabletop"), std::string::npos);
    // Asking takes the request away, so the second call finds none and the card can't come up
    // twice.
    EXPECT_TRUE(bw_view_take_table_card_request(true));
    EXPECT_FALSE(bw_view_take_table_card_request(true));

    settings().viewMode = 0;
    // A menu frame changes the view at once and without a fade, so the count of fades stays at the
    // one made in play.
    frame(1);
    EXPECT_FALSE(bw_view_tabletop_on());
    EXPECT_EQ(comfort().fadesStarted, 1) << "no cut in a menu";
    settings().viewMode = 1;
    frame(1);
    frame(2);
    EXPECT_TRUE(bw_view_tabletop_on());
}

TEST_F(TableTest, OneHandedKeepsFirstPersonWithOneLine) {
    // Set before the first frame. Menu and play frames alike must then keep first person, while
    // the reason is printed once and not every frame.
    settings().oneHanded = 1;
    frame(1);
    frame(1);
    frame(2);
    EXPECT_FALSE(bw_view_tabletop_on());
    const std::string log = output();
    const std::string line = "One-Handed is on";
    ASSERT_NE(log.find(line), std::string::npos);
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos);
}

TEST_F(TableTest, TheMappingShowsTheCaptainAtTheTableCentre) {
    tw().captain.position[0] = 500.0f;
    tw().captain.position[2] = -300.0f;
    onTable();
    ASSERT_TRUE(frame());
    const pcvr::WorldMapping& m = mapping();
    const TableRenderRecord& r = bw_table_render_state();
    float x = 0.0f, z = 0.0f;
    // A room point becomes a world point by turning it by the yaw, scaling by the units a metre,
    // then adding the origin. Applied to the table's centre it must give the captain's place, and
    // applied to the height of the top it must give his height, here 0.
    bw_view_rotate(m.yaw, r.centre.x, r.centre.z, &x, &z);
    EXPECT_NEAR(m.origin.x + x * m.unitsPerMetre, 500.0f, 0.01f);
    EXPECT_NEAR(m.origin.z + z * m.unitsPerMetre, -300.0f, 0.01f);
    EXPECT_NEAR(m.origin.y + r.top * m.unitsPerMetre, 0.0f, 0.01f);
    EXPECT_TRUE(r.valid);
}

TEST_F(TableTest, FollowingTheCaptain) {
    settings().tabletopScale = 1.0f; // 299 units a metre, r = 149.5
    onTable();
    // 200 units off: the focus comes to the dead zone's edge, 49.3 units from him.
    tw().captain.position[0] = 200.0f;
    // Three seconds let the easing settle, so what is left is the dead zone: 0.33 * 149.5 = 49.3
    // units, inside which the focus doesn't follow him.
    frames(3.0);
    pcvr::WorldMapping m{};
    bw_table_world_mapping(&m);
    // A reference to the live record, so the reads of r after later frames see those frames'
    // values.
    const TableRenderRecord& r = bw_table_render_state();
    // The frame's render record draws under the mapping the world is given.
    EXPECT_EQ(r.mapping.mapped, m.mapped);
    EXPECT_FLOAT_EQ(r.mapping.unitsPerMetre, m.unitsPerMetre);
    EXPECT_FLOAT_EQ(r.mapping.yaw, m.yaw);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(r.mapping.origin[i], m.origin[i]) << i;
    float x = 0.0f, z = 0.0f;
    bw_view_rotate(m.yaw, r.centre.x, r.centre.z, &x, &z);
    const float focusX = m.origin.x + x * m.unitsPerMetre;
    EXPECT_NEAR(200.0f - focusX, 0.33f * 149.5f, 0.1f);
    // Beyond 1.5 r the focus jumps to the dead zone's edge in one frame.
    tw().captain.position[0] = focusX + 230.0f;
    frame();
    bw_table_world_mapping(&m);
    bw_view_rotate(m.yaw, r.centre.x, r.centre.z, &x, &z);
    EXPECT_NEAR(tw().captain.position[0] - (m.origin.x + x * m.unitsPerMetre), 0.33f * 149.5f, 0.01f);
    // Heights: 151 jumps, 149 eases.
    const float topY = m.origin.y + r.top * m.unitsPerMetre;
    tw().captain.position[1] = topY + 151.0f;
    frame();
    bw_table_world_mapping(&m);
    EXPECT_NEAR(m.origin.y + r.top * m.unitsPerMetre, topY + 151.0f, 0.01f);
    // Measured from where the jump left the top, not from the first height, so that the step is
    // really 149.
    tw().captain.position[1] = topY + 151.0f + 149.0f;
    frame();
    bw_table_world_mapping(&m);
    // One 90 Hz frame of an exponential approach with a time constant of 0.35 s covers about 3.1
    // percent of the way, here some 4.7 units.
    const float eased = 149.0f * (1.0f - std::exp(-(1.0f / 90.0f) / 0.35f));
    EXPECT_NEAR(m.origin.y + r.top * m.unitsPerMetre, topY + 151.0f + eased, 0.01f);
}

TEST_F(TableTest, ANewMapPutsTheFocusBackOnTheCaptain) {
    onTable();
    tw().hasCaptain = true;
    frame();
    // The stage is dragged away, then a new map loads.
    hand(0).gripButton.down = 1;
    hand(0).grip.pose = pose(0.0f, 1.2f, -0.65f);
    frame();
    hand(0).grip.pose = pose(0.2f, 1.2f, -0.65f);
    frame();
    hand(0).gripButton.down = 0;
    frame();
    pcvr::WorldMapping before{};
    bw_table_world_mapping(&before);
    // A change of this count is what tells the view that another map was loaded; the captain's
    // position stays the same here.
    ++tw().captain.mapLoads;
    frame();
    pcvr::WorldMapping after{};
    bw_table_world_mapping(&after);
    const TableRenderRecord& r = bw_table_render_state();
    float x = 0.0f, z = 0.0f;
    bw_view_rotate(after.yaw, r.centre.x, r.centre.z, &x, &z);
    EXPECT_NEAR(after.origin.x + x * after.unitsPerMetre, 0.0f, 0.01f);
    // Without this the test would pass even if the drag had done nothing, since the focus would
    // have been on the captain throughout.
    EXPECT_GT(std::fabs(before.origin.x - after.origin.x), 1.0f) << "the drag had moved the stage";
}

TEST_F(TableTest, ANonFiniteFloorUnderADraggedStageKeepsTheTableHeightFinite) {
    onTable();
    // The stage is then dragged over ground that has no finite height. Were such a height let into
    // the easing, the origin would stay non-finite from then on.
    tw().groundFinite = false;
    hand(0).gripButton.down = 1;
    hand(0).grip.pose = pose(0.0f, 1.2f, -0.65f);
    frame();
    hand(0).grip.pose = pose(0.1f, 1.2f, -0.65f);
    frame();
    frame();
    EXPECT_TRUE(std::isfinite(bw_table_render_state().mapping.origin.y));
    // The answer for a floor that can't be used is a very low but finite number, which callers can
    // compare and calculate with.
    EXPECT_FLOAT_EQ(bw_table_ground_height(0.0f, 0.0f, 0.0f), -1e9f);
}

TEST_F(TableTest, PinchSetsTheSizeAndSavesItOnce) {
    settings().tabletopScale = 1.5f;
    onTable();
    // Sets aside what the change of view has logged, so the search below reads the pinch's own
    // lines.
    output();
    for (int i = 0; i < 2; ++i) {
        hand(i).gripButton.down = 1;
        hand(i).grip.pose = pose(i == 0 ? -0.2f : 0.2f, 1.2f, -0.3f);
    }
    frame();
    // The hands go from 0.4 m to 0.8 m apart, and the size grows by the same ratio: 1.5 * 2 = 3.0,
    // which is also the largest size allowed.
    for (int i = 0; i < 2; ++i) hand(i).grip.pose = pose(i == 0 ? -0.4f : 0.4f, 1.2f, -0.3f);
    frame();
    EXPECT_NEAR(bw_table_units_per_metre(), 299.0f / 3.0f, 1e-3f);
    // The size follows the hands while they pinch, but is saved when they let go, hence the single
    // save.
    for (int i = 0; i < 2; ++i) hand(i).gripButton.down = 0;
    frame();
    EXPECT_NE(output().find("[VR table] pinch let go: Tabletop Size 1.50x -> 3.00x, saved (100 units a metre)"),
              std::string::npos);
    EXPECT_EQ(tw().saves, 1);
    EXPECT_FLOAT_EQ(settings().tabletopScale, 3.0f);
}

TEST_F(TableTest, TheThrowingTriggerPressesAndLetsGoWithHysteresis) {
    onTable();
    struct Step {
        float value;
        bool held;
    };
    // The order of the steps is the test: 0.5 is too little to press, yet 0.45 still holds after
    // 0.61 has pressed, and 0.39 lets go. One threshold would make a trigger resting near it
    // flicker.
    for (const Step s : {Step{0.5f, false}, Step{0.61f, true}, Step{0.45f, true}, Step{0.39f, false}}) {
        hand(1).trigger = s.value;
        frame();
        uint16_t pad = 0;
        bw_table_fill_pad(&pad);
        EXPECT_EQ((pad & 0x100) != 0, s.held) << s.value;
    }
}

TEST_F(TableTest, TheStickHeldDownDismissesOnceAndWithTheDozebagHoldsX) {
    onTable();
    output();
    hand(1).stick[1] = -1.0f;
    // The pad is filled once a frame, so this counts the frames in which X is down. In a whole
    // second of holding the stick it must be a short press of three and not a repeat.
    int xFills = 0;
    for (int i = 0; i < 90; ++i) {
        frame();
        uint16_t pad = 0;
        bw_table_fill_pad(&pad);
        xFills += (pad & 0x400) != 0;
    }
    EXPECT_EQ(xFills, 3) << "one dismiss, three pad fills";
    std::string log = output();
    EXPECT_NE(log.find("dismiss: the throwing stick held down"), std::string::npos);
    EXPECT_EQ(log.find("nap:"), std::string::npos);

    // The stick has to come back before the next hold counts as a new one.
    hand(1).stick[1] = 0.0f;
    frame();
    tw().dozebag = true;
    hand(1).stick[1] = -1.0f;
    double firstHeld = -1.0;
    for (int i = 1; i <= 150; ++i) {
        frame();
        uint16_t pad = 0;
        bw_table_fill_pad(&pad);
        // The first 60 frames are passed over so that the short dismiss isn't taken for the start
        // of the long hold.
        if (i > 60 && (pad & 0x400) && firstHeld < 0.0) firstHeld = i / 90.0;
    }
    // 1.3 s is the 117th frame; the tolerance of 0.012 s allows one 90 Hz frame either way.
    EXPECT_NEAR(firstHeld, 1.3, 0.012);
    // The hold lasts as long as the stick is down: one frame with it back must clear the bit.
    hand(1).stick[1] = 0.0f;
    frame();
    uint16_t pad = 0;
    bw_table_fill_pad(&pad);
    EXPECT_EQ(pad & 0x400, 0);
}

TEST_F(TableTest, TheCaptainsCursorIsPulledInTo110Units) {
    onTable();
    // The walking hand points down on the stage at its far side.
    hand(0).aim.pose = pose(0.0f, 1.2f, -0.65f, 0.0f, -1.5f);
    frame();
    float x = 0.0f, z = 0.0f;
    // This first answer is used to learn where the hand points; the captain is then placed in
    // relation to it.
    ASSERT_TRUE(bw_table_captain_cursor(0.0f, 0.0f, 0.0f, &x, &z));
    const float d = std::hypot(x, z);
    // Take a captain 150 units from where the cursor fell.
    const float cx = x - 150.0f * x / std::max(d, 1e-3f), cz = z - 150.0f * z / std::max(d, 1e-3f);
    float ox = 0.0f, oz = 0.0f;
    ASSERT_TRUE(bw_table_captain_cursor(cx, 0.0f, cz, &ox, &oz));
    // The cursor is 150 units from him, so it is brought to 110 from the captain and not refused.
    EXPECT_NEAR(std::hypot(ox - cx, oz - cz), 110.0f, 0.05f);
}

TEST_F(TableTest, TheWorldPassKeepsTheCylinder) {
    settings().tabletopScale = 1.0f;
    onTable();
    // The fields get values other than the expected ones first, so the checks show that the call
    // really sets them.
    VrWorldPass pass;
    pass.nearPlane = 5.0f;
    pass.effectFadeEnd = 3.0f;
    pass.detailStrength = 1.0f;
    bw_table_clip_world_pass(&pass);
    // The cylinder's radius is 149.5 units at size 1, and 149.5 squared is 22350.25.
    EXPECT_FLOAT_EQ(pass.clipRadiusSquared, 22350.25f);
    EXPECT_NEAR(pass.clipCentreX, 0.0f, 0.01f);
    EXPECT_FLOAT_EQ(pass.clipTop, 0.0f) << "above ground nothing is cut from above";
    EXPECT_FLOAT_EQ(pass.nearPlane, 0.6f);
    EXPECT_FLOAT_EQ(pass.effectFadeEnd, 0.0f);
    EXPECT_FLOAT_EQ(pass.detailStrength, 0.0f);
    // The fog is pushed out by at least 1.2 m of the room, 358.8 units at this size, so that it
    // starts beyond the table.
    EXPECT_GE(pass.fogOffset, 1.2f * 299.0f);
    EXPECT_FLOAT_EQ(pass.viewToWorld[15], 1.0f);
    // A frame without the tabletop camera leaves the pass alone.
    zbtest::vrfake::advance(1.0 / 90.0);
    VrWorldPass untouched;
    bw_table_clip_world_pass(&untouched);
    EXPECT_FLOAT_EQ(untouched.clipRadiusSquared, 0.0f);
}

// The effect fades shrink by the miniature's scale above 1, and only while
// the tabletop is shown.
TEST_F(TableTest, TheEffectFadesShrinkWithTheMiniature) {
    struct Case {
        float size;
        bool table;
        float factor;
    } cases[] = {
        {2.0f, true, 0.5f}, {3.0f, true, 1.0f / 3.0f}, {1.0f, true, 1.0f}, {0.5f, true, 1.0f}, {2.0f, false, 1.0f}};
    for (const Case& c : cases) {
        settings().tabletopScale = c.size;
        settings().viewMode = c.table ? 1 : 0;
        // The menu frame makes the change of view immediate, so each row starts in its view
        // without waiting out the delay.
        frame(1);
        frame(2);
        ASSERT_EQ(bw_view_tabletop_on(), c.table);
        float fades[4] = {1.0f, 6.0f, 2.0f, 12.0f};
        bw_view_shrink_fades(&fades[0], &fades[1], &fades[2], &fades[3]);
        const float before[4] = {1.0f, 6.0f, 2.0f, 12.0f};
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(fades[i], before[i] * c.factor) << c.size << " " << i;
    }
}

TEST_F(TableTest, ThePlinthIs1152VerticesWithTheColourBytesInOrder) {
    onTable();
    std::vector<TableVertex> list;
    bw_table_build_plinth(bw_table_render_state(), list);
    ASSERT_EQ(list.size(), 1152u);
    // The size is fixed because a list of vertices goes to GL as raw memory; a field added or
    // padded would shift everything after it.
    EXPECT_EQ(sizeof list[0], 28u);
    const uint8_t side[4] = {0xFF, 0x30, 0x3C, 0x4E};
    // Compared as bytes, so their order in memory is tested as well. The first six vertices are a
    // quad of the side, and the rim's first quad follows at index 6.
    EXPECT_EQ(std::memcmp(list[0].colour, side, 4), 0);
    const uint8_t rim[4] = {0xFF, 0x50, 0x64, 0x7A};
    EXPECT_EQ(std::memcmp(list[6].colour, rim, 4), 0);
    // The side runs from the room's floor to the rim.
    const pcvr::WorldMapping& m = bw_table_render_state().mapping;
    // The mapping's origin is the room's floor, so its y is where the side begins; vertex 1 lies
    // the height of the top above it, in world units.
    EXPECT_NEAR(list[0].position[1], m.origin.y, 0.01f);
    EXPECT_NEAR(list[1].position[1], m.origin.y + bw_table_render_state().top * m.unitsPerMetre, 0.01f);
}

TEST_F(TableTest, CaveLookNeedsTheSightInTheMouth) {
    settings().viewMode = 0;
    tw().caveKind = 3;
    tw().captain.position[1] = 10.0f; // on the mound
    // First person at eye height; the entrance at the captain's feet.
    const auto lookAt = [&](float degrees, float distance) {
        // Eye over the captain; place the mouth so the sight meets it `distance` out.
        float eye[3];
        headWorld(eye);
        const float mouthY = tw().cave[1] + 16.0f;
        const float down = std::tan(degrees * kViewPi / 180.0f);
        // The sight drops by tan(degrees) for each unit forward, so it reaches the mouth's height
        // after height / tan. At 21 degrees, where the tangent is 0.384, that is 2.6 times the
        // eye's height over the mouth.
        const float along = (eye[1] - mouthY) / down;
        float fx = 0.0f, fz = 0.0f;
        // Minus Z is straight ahead in the room; turned by the yaw it is the same direction in the
        // world.
        bw_view_rotate(mapping().yaw, 0.0f, -1.0f, &fx, &fz);
        tw().cave[0] = eye[0] + fx * (along - distance);
        tw().cave[2] = eye[2] + fz * (along - distance);
        head(0.0f, 1.6f, 0.0f, 0.0f, -degrees * kViewPi / 180.0f);
    };
    // Away first, so the look is armed.
    frame();
    EXPECT_FALSE(bw_view_cave_look(0, false));
    // 19 degrees is too shallow to start a look, although 10 units from the middle is within the
    // mouth; 30 frames, far beyond the dwell, must not press.
    lookAt(19.0f, 10.0f);
    bool pressed = false;
    for (int i = 0; i < 30; ++i) {
        frame();
        pressed |= bw_view_cave_look(3, false);
    }
    EXPECT_FALSE(pressed);
    lookAt(21.0f, 0.0f);
    int pressFrame = -1;
    // Stops at the first press, so pressFrame is the frame it came in: 9 / 90 = 0.1 s.
    for (int i = 1; i <= 30 && pressFrame < 0; ++i) {
        frame();
        if (bw_view_cave_look(3, false)) pressFrame = i;
    }
    EXPECT_EQ(pressFrame, 9) << "0.1 s of 90 Hz frames";
}

TEST_F(TableTest, CaveLookIsOffWithACardTheTabletopOrTheSetting) {
    settings().viewMode = 0;
    tw().caveKind = 2;
    struct Case {
        const char* name;
        bool card, setting;
    };
    // In each row one thing alone stands in the way: the card row leaves the setting on, and the
    // setting row has no card.
    for (const Case c : {Case{"card", true, true}, Case{"setting", false, false}}) {
        // The look keeps its state and what it has logged between frames, so the second row needs
        // a fresh start to print its own reason.
        bw_table_reset_for_tests();
        bw_comfort_state().buttonLine.owner = c.card ? ButtonCard::FirstStart : ButtonCard::None;
        settings().caveLook = c.setting;
        frame();
        bw_view_cave_look(0, false);
        bool pressed = false;
        for (int i = 0; i < 30; ++i) {
            frame();
            pressed |= bw_view_cave_look(2, false);
        }
        EXPECT_FALSE(pressed) << c.name;
        EXPECT_NE(output().find(c.card ? "not now (a test script, a card or the tabletop)"
                                       : "Look Down to Enter is off: A opens it"),
                  std::string::npos)
            << c.name;
    }
}

TEST_F(TableTest, CaveLookIsOffOnTheTabletop) {
    tw().caveKind = 2;
    // With the tabletop up the same hole gives no press, and the log line must name the reason
    // once the captain stands on it.
    onTable();
    bw_view_cave_look(0, false);
    bool pressed = false;
    for (int i = 0; i < 30; ++i) {
        frame();
        pressed |= bw_view_cave_look(2, false);
    }
    EXPECT_FALSE(pressed);
    EXPECT_NE(output().find("[VR] cave look: at a hole down - not now (a test script, a card or the tabletop)"),
              std::string::npos);
}

TEST_F(TableTest, AHoleAsksOnceAndAgainOnlyAfterAStepOff) {
    settings().viewMode = 0;
    tw().caveKind = 2;
    frame();
    bw_view_cave_look(0, false);
    // The answer is true in the one frame that presses, so adding the answers counts the questions
    // asked.
    int presses = 0;
    for (int i = 0; i < 60; ++i) {
        frame();
        presses += bw_view_cave_look(2, false);
    }
    EXPECT_EQ(presses, 1);
    // The question came between: a gap in the frames, still standing on it.
    zbtest::vrfake::advance(0.5);
    for (int i = 0; i < 60; ++i) {
        frame();
        presses += bw_view_cave_look(2, false);
    }
    EXPECT_EQ(presses, 1);
    // Off for over a second, then back.
    for (int i = 0; i < 100; ++i) {
        frame();
        bw_view_cave_look(0, false);
    }
    for (int i = 0; i < 20; ++i) {
        frame();
        presses += bw_view_cave_look(2, false);
    }
    EXPECT_EQ(presses, 2);
}

TEST_F(TableTest, NapGettingUpQuicklyNeverLiftsTheView) {
    settings().viewMode = 0;
    frame();
    tw().nap = 1;
    // Nine frames are 0.1 s, too short for the view to have gone up. Getting up then has nothing
    // to undo, so the lift must stay 0 the whole way through.
    for (int i = 0; i < 9; ++i) frame();
    EXPECT_FLOAT_EQ(bw_view_nap_lift(), 0.0f) << "lying, the view not up yet";
    tw().nap = 0;
    frame();
    frame();
    EXPECT_FALSE(bw_view_nap_shown());
    EXPECT_FLOAT_EQ(bw_view_nap_lift(), 0.0f);
    EXPECT_NE(output().find("up again before the view rose"), std::string::npos);
}

TEST_F(TableTest, NapRisesUnderACeilingAndFollowsAWarpAtOnce) {
    settings().viewMode = 0;
    // A roof 2 m over the ground is too low for the full height, so the eyes are held at 1.6 m,
    // and held reports that the ceiling decided it.
    world().roofY = 2.0f * bw_view_units_per_metre() + 0.0f;
    frame();
    tw().nap = 1;
    for (int i = 0; i < 20; ++i) frame();
    ASSERT_TRUE(bw_view_nap_shown());
    bool held = false;
    EXPECT_FLOAT_EQ(bw_view_nap_eye_height(bw_view_units_per_metre(), &held), 1.6f);
    EXPECT_TRUE(held);
    // The view is raised by the eyes' height under the ceiling.
    EXPECT_FLOAT_EQ(bw_view_nap_lift(), 1.6f);
    EXPECT_GT(bw_view_nap_scale(), 0.0f);
    // A warp of 10 m: the view is over him in the next frame.
    const float u = bw_view_units_per_metre();
    // The table's game and the drawn world each keep a captain of their own, and both have to be
    // moved for the warp to be consistent.
    tw().captain.position[0] += 10.0f * u;
    world().captain.position[0] += 10.0f * u;
    // One frame must be enough: easing over 10 m would leave the eye far more than a unit behind.
    frame();
    float eye[3];
    headWorld(eye);
    EXPECT_NEAR(eye[0], tw().captain.position[0], 1.0f);
    // He gets up: back in first person after the blink.
    tw().nap = 2;
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_FALSE(bw_view_nap_shown());
    EXPECT_FLOAT_EQ(bw_view_nap_lift(), 0.0f);
    EXPECT_NE(output().find("back on the captain, first person"), std::string::npos);
}

TEST_F(TableTest, TheSwitchFadeCutsToBlackAndClears) {
    bw_view_captain_switch();
    EXPECT_FLOAT_EQ(bw_view_switch_fade(), 1.0f);
    zbtest::vrfake::advance(0.04);
    // The black holds for the first 0.05 s, so 0.04 s in it is still complete.
    EXPECT_FLOAT_EQ(bw_view_switch_fade(), 1.0f);
    zbtest::vrfake::advance(0.11);
    // At 0.15 s the fade has run for 0.1 s at 4 a second, which leaves 0.6. It is over at 0.3 s,
    // where the last check finds 0.
    EXPECT_NEAR(bw_view_switch_fade(), 1.0f - 4.0f * 0.1f, 1e-4f);
    zbtest::vrfake::advance(0.15);
    EXPECT_FLOAT_EQ(bw_view_switch_fade(), 0.0f);
}

} // namespace
} // namespace zbtest::vrview

namespace zbtest::vrview {
namespace {

// Any address other than null passes for an entry point. It points at data and can't be called, so
// this works only as long as one missing name stops all drawing.
void* refuseBlendEquation(const char* name) {
    static int dummy = 0;
    return std::strcmp(name, "glBlendEquation") == 0 ? nullptr : &dummy;
}

TEST_F(TableTest, AMissingGlEntryPointDrawsNoPlinthButTheWorldStaysClipped) {
    bw_table_set_gl_lookup(refuseBlendEquation);
    onTable();
    output();
    const float eye[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bw_table_draw_room_and_plinth(0, eye);
    // The second eye asks again after the failure; it must neither retry nor print the line a
    // second time.
    bw_table_draw_room_and_plinth(1, eye);
    // The normal lookup is put back before the first ASSERT, which leaves the test when it fails
    // and would keep the refusing one in place for later tests.
    bw_table_set_gl_lookup(nullptr);
    const std::string log = output();
    const std::string line = "[VR table] a GL entry point is missing: no plinth or room\n";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << "one line";
    EXPECT_FALSE(bw_table_gl_ready());
    VrWorldPass pass;
    bw_table_clip_world_pass(&pass);
    EXPECT_GT(pass.clipRadiusSquared, 0.0f);
}

TEST_F(TableTest, ALaserUnderAMillimetreIsNotDrawnAndTheRingOnlyWhenFlagged) {
    onTable();
    // A copy, so that the laser and the ring can be set by hand without touching the live record.
    TableRenderRecord r = bw_table_render_state();
    const pcvr::Vec3 eye{0.0f, 1.6f, 0.0f};
    std::vector<TableVertex> list;
    r.laserShown = true;
    r.ringShown = false;
    r.laserStart = {0.5f, 0.5f, 0.5f};
    r.laserEnd = r.laserStart;
    r.laserEnd.x += 0.0009f;
    // 0.9 mm from start to end is below the millimetre a laser needs to have a usable direction.
    bw_table_build_overlay(r, eye, list);
    EXPECT_TRUE(list.empty());
    r.laserEnd.x += 0.5f;
    bw_table_build_overlay(r, eye, list);
    EXPECT_EQ(list.size(), 6u);
    r.ringShown = true;
    bw_table_build_overlay(r, eye, list);
    // The laser's quad is 6 vertices and the ring 24 quads, 150 in all. The list is rebuilt by
    // each call: added to the one before, it would hold 156.
    EXPECT_EQ(list.size(), 6u + 24u * 6u);
}

} // namespace
} // namespace zbtest::vrview

namespace zbtest::vrview {
namespace {

// Cases that begin on an entrance's mound in first person with the look already armed. Each look()
// is one frame followed by one question, in that order, so the number of calls is also the time
// that passes.
class CaveLookTest : public TableTest {
protected:
    // The head pitched down by `degrees` with the sight meeting the mouth
    // `distance` units from the entrance's middle (the entrance moved).
    void lookAt(float degrees, float distance) {
        // The head is levelled first so that the eye's place doesn't depend on the pitch an
        // earlier call left.
        head(0.0f, 1.6f, 0.0f);
        float eye[3];
        headWorld(eye);
        const float along = (eye[1] - (tw().cave[1] + 16.0f)) / std::tan(degrees * kViewPi / 180.0f);
        float fx = 0.0f, fz = 0.0f;
        bw_view_rotate(mapping().yaw, 0.0f, -1.0f, &fx, &fz);
        // The entrance is put short of the point where the sight comes down, so the sight falls
        // `distance` units beyond its middle.
        tw().cave[0] = eye[0] + fx * (along - distance);
        tw().cave[2] = eye[2] + fz * (along - distance);
        head(0.0f, 1.6f, 0.0f, 0.0f, -degrees * kViewPi / 180.0f);
    }
    // Sight changes keep the entrance where it is: only the head turns.
    void pitchTo(float degrees) { head(0.0f, 1.6f, 0.0f, 0.0f, -degrees * kViewPi / 180.0f); }
    bool look(int kind = 3) {
        frame();
        return bw_view_cave_look(kind, false);
    }
    void SetUp() override {
        TableTest::SetUp();
        settings().viewMode = 0;
        tw().caveKind = 3;
        tw().captain.position[1] = 10.0f;
        // The question with no target arms the look; without this frame no test below could press.
        look(0);
    }
};

// Starting a look takes a steeper angle than keeping it: it begins at 21 degrees, holds at 15 and
// ends at 14. The gap keeps a small nod from restarting the dwell.
TEST_F(CaveLookTest, ALookSurvives15DegreesAnd24UnitsAndEndsAt14) {
    lookAt(21.0f, 0.0f);
    // One frame at each angle keeps the whole test under the 0.1 s dwell, so the look is still
    // open when it ends.
    look();
    EXPECT_NE(output().find("looking down into a cave's entrance"), std::string::npos);
    // The sight rises to 15 degrees and drifts to 24 units: the look holds
    // (the dwell keeps running until 0.1 s).
    lookAt(15.0f, 23.5f);
    look();
    EXPECT_EQ(output().find("looked away"), std::string::npos);
    lookAt(14.0f, 0.0f);
    look();
    EXPECT_NE(output().find("[VR] cave look: looked away after"), std::string::npos);
}

TEST_F(CaveLookTest, AfterNoTheQuestionWaitsForAStepDownOrAWalkAway) {
    lookAt(30.0f, 0.0f);
    int presses = 0;
    // 20 frames are 0.22 s, twice the dwell, and still give one press.
    for (int i = 0; i < 20; ++i) presses += look();
    ASSERT_EQ(presses, 1);
    // The question interrupts the play frame; the captain stands still on the mound.
    zbtest::vrfake::advance(2.0);
    // He stands there for over 2 s more with his head still down. Neither the pause nor the time
    // may arm the look again.
    for (int i = 0; i < 200; ++i) presses += look();
    EXPECT_EQ(presses, 1);
    // He steps down: his feet under 5 units over the foot.
    tw().captain.position[1] = 4.0f;
    look();
    EXPECT_NE(output().find("off a cave's entrance's mound - looking down into it opens it again"), std::string::npos);
    // Back on the mound with the head never raised, so the second press comes from the step down
    // alone.
    tw().captain.position[1] = 10.0f;
    for (int i = 0; i < 20; ++i) presses += look();
    EXPECT_EQ(presses, 2);
    // After No again, walking 47 units off arms it too.
    zbtest::vrfake::advance(2.0);
    look();
    // 48 units is just past the 47 that count as walked away, while his feet stay at the mound's
    // height; distance alone must arm it.
    tw().captain.position[0] = tw().cave[0] + 48.0f;
    tw().captain.position[2] = tw().cave[2];
    look();
    EXPECT_NE(output().find("off a cave's entrance's mound"), std::string::npos);
}

TEST_F(CaveLookTest, ABusyHandBlocksTheTriggerButNotTheArming) {
    lookAt(30.0f, 0.0f);
    bool pressed = false;
    for (int i = 0; i < 30; ++i) {
        frame();
        pressed |= bw_view_cave_look(3, true);
    }
    EXPECT_FALSE(pressed);
    // The head hasn't moved and he hasn't stepped off, so a press now shows that the busy frames
    // didn't use up the look.
    for (int i = 0; i < 20 && !pressed; ++i) pressed = look();
    EXPECT_TRUE(pressed);
}

TEST_F(TableTest, TheNapVignetteFollowsTheCarrySpeed) {
    settings().viewMode = 0;
    frame();
    tw().nap = 1;
    for (int i = 0; i < 20; ++i) frame();
    ASSERT_TRUE(bw_view_nap_shown());
    EXPECT_FLOAT_EQ(comfort().cameraVignette, 0.0f);
    // Carried at 30 units a second for two seconds: the spring catches up.
    for (int i = 0; i < 180; ++i) {
        tw().captain.position[0] += 30.0f / 90.0f;
        frame();
    }
    EXPECT_FLOAT_EQ(comfort().cameraVignette, 0.8f);
    EXPECT_NE(output().find("carried"), std::string::npos);
}

} // namespace
} // namespace zbtest::vrview

namespace zbtest::vrview {
namespace {

TEST_F(TableTest, ACardBehindTheRimRisesFiveDegreesOverItAndOneAsideStays) {
    onTable();
    // The eyes at 1.6 m, the rim's near edge 0.15 m ahead at 1.15 m: a card
    // 1 m ahead at eye height minus 0.3 m hides behind the table.
    const float card[3] = {0.0f, 1.3f, -1.0f};
    float out[3];
    bw_view_lift_card_over_table(out, card, 0.1f);
    // The card is turned about the eyes and not pushed up, so its distance stays: 1 m ahead and
    // 0.3 m down gives 1.044 m.
    const float distance = std::sqrt(1.0f + 0.09f);
    EXPECT_NEAR(std::sqrt((out[1] - 1.6f) * (out[1] - 1.6f) + out[0] * out[0] + out[2] * out[2]), distance, 1e-4f);
    const float elevation = std::atan2(out[1] - 1.6f, -out[2]);
    // Half the card's height as an angle, about 5.5 degrees; subtracting it from the middle's
    // elevation gives the lower edge.
    const float half = std::atan2(0.1f, distance);
    // Its lower edge clears the highest rim point in its direction by 5 degrees.
    const float farRim = std::atan2(1.15f - 1.6f, 0.65f + 0.53f - 0.03f);
    EXPECT_GT(elevation - half, farRim);
    EXPECT_GT(out[1], card[1]);
    // A card more than 40 degrees to the side of the nearest rim points (the
    // rim reaches 55 degrees either side) is not moved.
    const float away = 100.0f * kViewPi / 180.0f;
    const float side[3] = {-std::sin(away), 1.3f, -std::cos(away)};
    bw_view_lift_card_over_table(out, side, 0.1f);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(out[i], side[i]);
}

TEST_F(TableTest, SnapTurningNeedsTheStickBackAndADiagonalTurnsNothing) {
    settings().turnMode = 0;
    settings().snapAngleDeg = 45.0f;
    onTable();
    const float before = bw_table_render_state().mapping.yaw;
    hand(1).stick[0] = 1.0f;
    frame();
    // The stick is still over in this second frame, and the turn must stay at a single 45 degrees.
    frame();
    const float once = bw_table_render_state().mapping.yaw;
    // The wrap is needed because the two yaws may lie on either side of half a turn; the sign of
    // the turn is left open.
    EXPECT_NEAR(std::fabs(bw_view_wrap(once - before)), 45.0f * kViewPi / 180.0f, 1e-4f);
    // Bringing the stick back arms the next turn, so it is the diagonal and not the held stick
    // that prevents one below.
    hand(1).stick[0] = 0.2f;
    frame();
    hand(1).stick[0] = 0.8f;
    hand(1).stick[1] = 0.8f; // |y| >= |x|
    frame();
    EXPECT_NEAR(bw_table_render_state().mapping.yaw, once, 1e-5f);
}

} // namespace
} // namespace zbtest::vrview

namespace zbtest::vrview {
namespace {

// The world point at a room point under the tabletop's mapping.
void worldAt(const float room[3], float out[3]) {
    pcvr::WorldMapping m{};
    bw_table_world_mapping(&m);
    float x = 0.0f, z = 0.0f;
    // The yaw turns the horizontal plane alone, so the height is just scaled and added to the
    // origin.
    bw_view_rotate(m.yaw, room[0], room[2], &x, &z);
    out[0] = m.origin.x + x * m.unitsPerMetre;
    out[1] = m.origin.y + room[1] * m.unitsPerMetre;
    out[2] = m.origin.z + z * m.unitsPerMetre;
}

TEST_F(TableTest, TheStageUnderTheHandStaysUnderItWhileDraggedOrSpun) {
    onTable();
    const TableRenderRecord& r = bw_table_render_state();
    struct Case {
        const char* name;
        float from[2], to[2]; // room x, z of the grip
    };
    // The table's centre is at z -0.65. The drag starts 0.05 m from it, inside the stage; the spin
    // starts 0.45 m to its side, on the rim, and ends 0.45 m in front of it, a quarter turn at the
    // same radius, so the same stage point can be under the hand again.
    for (const Case c : {Case{"drag", {0.0f, -0.6f}, {0.12f, -0.7f}}, Case{"spin", {0.45f, -0.65f}, {0.0f, -0.2f}}}) {
        hand(0).gripButton.down = 1;
        hand(0).grip.pose = pose(c.from[0], 1.2f, c.from[1]);
        frame();
        // The point followed is the one on the table top below the hand, not the one at the hand's
        // own height of 1.2 m.
        const float start[3] = {c.from[0], r.top, c.from[1]};
        float before[3];
        worldAt(start, before);
        // In small steps, as a hand moves.
        for (int i = 1; i <= 20; ++i) {
            const float t = i / 20.0f;
            hand(0).grip.pose =
                pose(c.from[0] + (c.to[0] - c.from[0]) * t, 1.2f, c.from[1] + (c.to[1] - c.from[1]) * t);
            frame();
        }
        const float end[3] = {c.to[0], r.top, c.to[1]};
        float after[3];
        worldAt(end, after);
        EXPECT_NEAR(after[0], before[0], 0.5f) << c.name;
        EXPECT_NEAR(after[2], before[2], 0.5f) << c.name;
        // What a grab does is decided where it closes, so the hand must let go before the next
        // case grabs elsewhere.
        hand(0).gripButton.down = 0;
        frame();
        EXPECT_NE(output().find(std::string("[VR table] grab (") + (c.name[0] == 's' ? "the rim: spin" : "drag")),
                  std::string::npos)
            << c.name;
    }
}

} // namespace
} // namespace zbtest::vrview

namespace zbtest::vrview {
namespace {

// A GL whose shaders compile and whose programs never link; the other entry
// points exist but must not be called.
struct NoLinkGl {
    // The names for shader and program are not 0, because GL returns 0 when creating one has
    // failed and the test would end before the link.
    static GLuint createShader(GLenum) { return 7; }
    static void shaderSource(GLuint, GLsizei, const GLchar* const*, const GLint*) {}
    static void compileShader(GLuint) {}
    static void getShaderiv(GLuint, GLenum, GLint* v) { *v = 1; }
    static void getShaderInfoLog(GLuint, GLsizei, GLsizei*, GLchar* log) { log[0] = 0; }
    static void deleteShader(GLuint) {}
    static GLuint createProgram() { return 9; }
    static void attachShader(GLuint, GLuint) {}
    static void bindAttribLocation(GLuint, GLuint, const GLchar*) {}
    static void linkProgram(GLuint) {}
    static void getProgramiv(GLuint, GLenum, GLint* v) { *v = 0; }
    static void getProgramInfoLog(GLuint, GLsizei size, GLsizei*, GLchar* log) {
        // The text must appear in the log line, which shows that the reason is read from the
        // program. The write is bounded by the size the caller gives.
        std::snprintf(log, static_cast<size_t>(size), "no linker here");
    }
    static void* lookup(const char* name) {
        static int never = 0;
        const std::pair<const char*, void*> known[] = {
            {"glCreateShader", reinterpret_cast<void*>(createShader)},
            {"glShaderSource", reinterpret_cast<void*>(shaderSource)},
            {"glCompileShader", reinterpret_cast<void*>(compileShader)},
            {"glGetShaderiv", reinterpret_cast<void*>(getShaderiv)},
            {"glGetShaderInfoLog", reinterpret_cast<void*>(getShaderInfoLog)},
            {"glDeleteShader", reinterpret_cast<void*>(deleteShader)},
            {"glCreateProgram", reinterpret_cast<void*>(createProgram)},
            {"glAttachShader", reinterpret_cast<void*>(attachShader)},
            {"glBindAttribLocation", reinterpret_cast<void*>(bindAttribLocation)},
            {"glLinkProgram", reinterpret_cast<void*>(linkProgram)},
            {"glGetProgramiv", reinterpret_cast<void*>(getProgramiv)},
            {"glGetProgramInfoLog", reinterpret_cast<void*>(getProgramInfoLog)},
        };
        for (const auto& [n, f] : known)
            if (std::strcmp(n, name) == 0) return f;
        // Its address stands for the entry points that are present but not to be used; it is data,
        // so calling it would crash the test.
        return &never;
    }
};

TEST_F(TableTest, AFailedLinkDrawsNothingWithProgramZero) {
    bw_table_set_gl_lookup(NoLinkGl::lookup);
    onTable();
    output();
    const float eye[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Drawn once per eye, as in a frame, so the second call meets the failure the first has left
    // behind. A program of 0 must not be used for either.
    bw_table_draw_room_and_plinth(0, eye);
    bw_table_draw_room_and_plinth(1, eye);
    bw_table_set_gl_lookup(nullptr);
    const std::string log = output();
    EXPECT_NE(log.find("[VR table] the room program failed to link: no linker here\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[VR table] the plinth's and the room's programs could not be made\n"), std::string::npos);
    EXPECT_FALSE(bw_table_gl_ready());
}

} // namespace
} // namespace zbtest::vrview

namespace zbtest::vrview {
namespace {

TEST_F(TableTest, TheRayHitIsTheNearestContactAheadOnTheSegment) {
    TableGame g = tableGame();
    // Along x from 0 to 100: contacts behind, beyond and in between.
    g.segmentContacts = [](const float*, const float*, float hits[][3], int max) {
        // Out of order on purpose: 70 comes before 30, so taking the first contact that lies on
        // the segment would be wrong. -10 is behind the start and 120 beyond the end at 100.
        const float xs[] = {-10.0f, 70.0f, 30.0f, 120.0f};
        int n = 0;
        for (float x : xs)
            if (n < max) {
                hits[n][0] = x;
                hits[n][1] = hits[n][2] = 0.0f;
                ++n;
            }
        return n;
    };
    bw_table_set_game(&g);
    const pcvr::Vec3 from{0.0f, 0.0f, 0.0f}, to{100.0f, 0.0f, 0.0f};
    pcvr::Vec3 hit;
    ASSERT_TRUE(bw_table_ray_hit(from, to, &hit));
    EXPECT_FLOAT_EQ(hit.x, 30.0f);
    // A segment shorter than a unit meets nothing.
    const pcvr::Vec3 near{0.5f, 0.0f, 0.0f};
    EXPECT_FALSE(bw_table_ray_hit(from, near, &hit));
}

} // namespace
} // namespace zbtest::vrview
