// Controller families, face buttons, control roles, labels and the controls
// layout record.
#include <gtest/gtest.h>

#include "pc_port/vr_controls/controller_names.h"
#include "tests/pc_port/vr_controls/controls_fixture.h"

namespace zbtest::vrcontrols {
namespace {

using NamesTest = ControlsTest;

TEST_F(NamesTest, FamiliesComeFromTheFirstMatchingTest) {
    struct Case {
        const char* model;
        ControllerFamily family;
    };
    // The row "quest2_knu" holds two patterns and has to answer Index, so the test for "knu" must
    // win over the one for "quest2". Reordering the checks would break such mixed names while the
    // plain ones still pass.
    const Case cases[] = {
        {"", ControllerFamily::ViveWand},
        {"vive_index", ControllerFamily::ViveWand}, // "vive" is tested first
        {"quest2_knu", ControllerFamily::Index},
        {"Quest2_controller", ControllerFamily::TouchPlus}, // case-sensitive
        {"oculus_quest2_controller_right", ControllerFamily::Touch},
        {"oculus_cv1_controller_left", ControllerFamily::Touch},
        {"frame_controller_left", ControllerFamily::SteamFrame},
        {"valve_controller_knu_1_0_left", ControllerFamily::Index},
    };
    for (const Case& c : cases) EXPECT_EQ(bw_play_controller_family_of(c.model), c.family) << c.model;
    // A value with no name of its own must still give a printable text, so 7 is forced in by a
    // cast and has to come back as "?".
    EXPECT_STREQ(bw_play_controller_family_name(static_cast<ControllerFamily>(7)), "?");
    EXPECT_STREQ(bw_play_controller_family_name(ControllerFamily::TouchPlus), "Touch Plus");
}

TEST_F(NamesTest, AHandWithoutAControllerIsAWand) {
    // The first name is for the left hand, 0. Leaving it empty while the right hand has a
    // controller shows that the two hands are judged separately: hand 0 loses its thumbstick and
    // hand 1 keeps it.
    controllers("", "oculus_quest2_controller_right");
    EXPECT_TRUE(bw_play_primary_button(0).name.empty());
    EXPECT_EQ(bw_play_secondary_button(0).name, "Menu");
    EXPECT_EQ(bw_play_secondary_button(0).hand, 'L');
    EXPECT_FALSE(bw_play_has_thumbstick(0));
    EXPECT_TRUE(bw_play_has_thumbstick(1));
}

TEST_F(NamesTest, ShortAndSpokenTexts) {
    controllers("frame_controller_left", "valve_controller_knu_1_0_right");
    // The short text joins hand and name in two ways: a bumper becomes "LB" in one word, while the
    // right A keeps a blank, "R A". The spoken form writes the hand out, except for "View", which
    // is spoken without one.
    EXPECT_EQ(bw_play_control_short_text(bw_play_primary_button(0)), "LB");
    EXPECT_EQ(bw_play_control_spoken_text(bw_play_primary_button(0)), "the left bumper");
    EXPECT_EQ(bw_play_control_spoken_text(bw_play_secondary_button(0)), "View");
    EXPECT_EQ(bw_play_control_short_text(bw_play_primary_button(1)), "R A");
    EXPECT_EQ(bw_play_control_spoken_text(bw_play_primary_button(1)), "the right A");
    // Both settings are on together: 2 picks the right hand, 1, and leftHanded alone would pull
    // the other way.
    settings().oneHanded = 2;
    settings().leftHanded = true;
    EXPECT_EQ(bw_play_main_hand(), 1) << "One-Handed wins over left-handed";
}

TEST_F(NamesTest, TouchRolesRightAndLeftHanded) {
    touch();
    ControlName second;
    EXPECT_EQ(bw_play_control_name(0, nullptr).name, "Y");
    EXPECT_EQ(bw_play_control_name(1, nullptr).name, "B");
    EXPECT_EQ(bw_play_control_name(2, nullptr).name, "A");
    EXPECT_EQ(bw_play_control_name(3, &second).name, "A");
    EXPECT_EQ(second.name, "X");
    EXPECT_EQ(bw_play_button_label(3), "A or X");
    EXPECT_EQ(bw_play_menu_pair_text(), "B and Y");
    // The call for role 3 above left "X" in second, so the check for an empty name shows that a
    // role out of range clears the second name too, and does not leave an old one behind.
    for (const int role : {4, -1}) {
        EXPECT_TRUE(bw_play_control_name(role, &second).name.empty()) << role;
        EXPECT_TRUE(second.name.empty());
        EXPECT_TRUE(bw_play_button_label(role).empty()) << role;
    }
    // The hands swap as a whole: role 2 goes from A to X, roles 0 and 1 trade Y and B, and role 3
    // still offers both buttons but now names X first.
    settings().leftHanded = true;
    EXPECT_EQ(bw_play_control_name(2, nullptr).name, "X");
    EXPECT_EQ(bw_play_control_name(1, nullptr).name, "Y");
    EXPECT_EQ(bw_play_control_name(0, nullptr).name, "B");
    EXPECT_EQ(bw_play_control_name(3, &second).name, "X");
    EXPECT_EQ(second.name, "A");
}

TEST_F(NamesTest, TwoIndexControllersShowOnePlainA) {
    controllers("valve_controller_knu_1_0_left", "valve_controller_knu_1_0_right");
    ControlName second;
    // Both hands answer role 3 with a button of the same name, so the two results differ by hand
    // alone. The label then drops the hand and the "or", giving "A" where Touch gives "A or X".
    const ControlName cards = bw_play_control_name(3, &second);
    EXPECT_EQ(cards.hand, 'R');
    EXPECT_EQ(second.hand, 'L');
    EXPECT_EQ(bw_play_button_label(3), "A");
    const ButtonControlNames names = bw_play_describe_controls();
    EXPECT_EQ(names.cardsControl.name, "A");
    // The hand is a letter, 'R' or 'L', when it matters. The layout record merges the two equal
    // buttons into one entry, marks it with 0 for no hand, and leaves the second entry empty.
    EXPECT_EQ(names.cardsControl.hand, 0);
    EXPECT_TRUE(names.cardsOther.name.empty());
    EXPECT_EQ(names.menuPair, "both B buttons");
    EXPECT_EQ(names.artKind[0], 1);
}

TEST_F(NamesTest, WandsFallBackToTriggerGripAndTheMenuButton) {
    controllers("vr_controller_vive_1_5", "vr_controller_vive_1_5");
    EXPECT_EQ(bw_play_control_name(2, nullptr).name, "Trigger");
    // A wand has no primary button to give to role 2, so that role follows grabButtons: Trigger
    // before this line, Grip after it.
    settings().grabButtons = 1;
    EXPECT_EQ(bw_play_control_name(2, nullptr).name, "Grip");
    EXPECT_EQ(bw_play_control_name(3, nullptr).name, "Menu");
    EXPECT_EQ(bw_play_button_label(3), "the right menu button");
    EXPECT_EQ(bw_play_menu_pair_text(), "both menu buttons");
    // With a wand on the right, just the left hand has a primary button. Role 3 names its X first,
    // even though the right hand is the main one, and there is no second name.
    controllers("oculus_quest2_controller_left", "vr_controller_vive_1_5");
    ControlName second;
    EXPECT_EQ(bw_play_control_name(3, &second).name, "X");
    EXPECT_TRUE(second.name.empty());
}

TEST_F(NamesTest, OneHandedRolesOnTouch) {
    touch();
    settings().oneHanded = 2;
    // One hand has a single B for roles 0 and 1, so both name it and the menu pair text is empty,
    // there being no pair. A is taken by role 3, which leaves role 2 the trigger.
    EXPECT_EQ(bw_play_control_name(0, nullptr).name, "B");
    EXPECT_EQ(bw_play_control_name(1, nullptr).name, "B");
    EXPECT_EQ(bw_play_control_name(2, nullptr).name, "Trigger");
    EXPECT_EQ(bw_play_control_name(3, nullptr).name, "A");
    EXPECT_TRUE(bw_play_menu_pair_text().empty());
}

TEST_F(NamesTest, TheLayoutHashFollowsTheLayout) {
    touch();
    const uint32_t a = bw_play_controls_layout_hash(bw_play_describe_controls());
    // The record is described a second time, so the hash has to come from its contents and not
    // from which copy it was given.
    EXPECT_EQ(a, bw_play_controls_layout_hash(bw_play_describe_controls()));
    settings().leftHanded = true;
    EXPECT_NE(a, bw_play_controls_layout_hash(bw_play_describe_controls()));
}

} // namespace
} // namespace zbtest::vrcontrols
