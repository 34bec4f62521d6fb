// The game's button glyphs named by the VR controls that play them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "pc_port/host/hooks/vr_controls.h"
#include "pc_port/vr_controls/controller_names.h"
#include "tests/pc_port/vr_controls/controls_fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/vr_runtime_fake.h"

namespace zbtest::vrcontrols {
namespace {

using GlyphTest = ControlsTest;

// Turns a refusal into "(none)", so tables can compare one string for both outcomes. The buffer
// starts with a marker, which would show up if the call said yes without writing.
std::string glyph(char c) {
    char buffer[40] = "untouched";
    if (!bw_play_glyph_text(c, buffer, sizeof buffer)) return "(none)";
    return buffer;
}

struct Expect {
    char glyph;
    const char* text;
};

void expectAll(const std::vector<Expect>& table) {
    for (const Expect& e : table) EXPECT_EQ(glyph(e.glyph), e.text) << e.glyph;
}

TEST_F(GlyphTest, TwoHandedPlayOnTouchRightHanded) {
    touch();
    zbtest::vrfake::runtime().mode = 2;
    // Touch names differ between the hands, so "B" and "Y" stand alone, while grips and sticks
    // exist on both sides and carry their hand.
    expectAll({{'a', "Trigger"},
               {'b', "L Grip"},
               {'c', "R Stick"},
               {'x', "R Stick down"},
               {'y', "B"},
               {'p', "Y"},
               {'s', "L Stick"},
               {'t', "Watch"},
               {'l', " "},
               {'r', " "},
               {'z', " "}});
    // The same letter changes from Trigger to A with the context action, so the text has to be
    // worked out from the present state and cannot be stored for a layout.
    recorder().contextAction = 2;
    EXPECT_EQ(glyph('a'), "A");
}

TEST_F(GlyphTest, OneHandedPlayAndLeftHandedIndex) {
    touch();
    zbtest::vrfake::runtime().mode = 2;
    settings().oneHanded = 2;
    // With one hand in play the texts drop L and R. The letters y and p share the one B button,
    // and "B twice" tells them apart.
    expectAll({{'a', "Trigger"},
               {'b', "Grip"},
               {'c', "Stick"},
               {'x', "Stick down"},
               {'y', "B twice"},
               {'p', "B"},
               {'t', "Wheel"}});
    settings().oneHanded = 0;
    settings().leftHanded = true;
    controllers("valve_controller_knu_1_0_left", "valve_controller_knu_1_0_right");
    // Both Index controllers have a B, so here the hand is needed, "L B", where Touch managed with
    // the bare name. The sticks have changed sides with leftHanded.
    expectAll({{'y', "L B"}, {'s', "R Stick"}, {'x', "L Stick down"}});
}

TEST_F(GlyphTest, ScreensRules) {
    controllers("vr_controller_vive_1_5", "vr_controller_vive_1_5");
    zbtest::vrfake::runtime().mode = 4; // a held stage reads as the screens
    expectAll({{'b', "L Trigger"}, {'c', "R Pad edge"}, {'z', "L Pad in"}, {'s', "L Pad"}, {'a', "Trigger"}});
    settings().grabButtons = 1;
    EXPECT_EQ(glyph('a'), "Grip");
    touch();
    settings().oneHanded = 1;
    // grabButtons is still 1 from above, so these are the texts for the grip as grab button; r is
    // a chord of the two.
    expectAll({{'l', "Grip"}, {'r', "Grip+Trigger"}});
}

TEST_F(GlyphTest, TheTableSwitchOverridesTheViewSetting) {
    touch();
    zbtest::vrfake::runtime().mode = 2;
    {
        // The inner block restores the variable before the second part sets its own value, and
        // each change is followed by a reset so that the switch is read anew.
        ScopedEnv env("BRIMWATER_TEST_TABLE", "1");
        bw_play_glyph_reset_for_tests();
        expectAll({{'b', "L Trigger"}, {'c', "R Grip"}});
    }
    ScopedEnv env("BRIMWATER_TEST_TABLE", "0");
    bw_play_glyph_reset_for_tests();
    // viewMode alone would ask for the other table. The texts match those of plain two-handed
    // play, so the "0" wins over the setting.
    settings().viewMode = 1;
    expectAll({{'b', "L Grip"}, {'c', "R Stick"}});
}

TEST_F(GlyphTest, OtherCharactersAndSmallBuffersAreRefusedOrCut) {
    touch();
    zbtest::vrfake::runtime().mode = 2;
    for (const char c : {'A', 'q', '\0'}) {
        char buffer[8] = "keep";
        // A refused letter must leave the buffer as it was, and so must a size of 0 below, where
        // there is no room even for a terminator.
        EXPECT_FALSE(bw_play_glyph_text(c, buffer, sizeof buffer)) << c;
        EXPECT_STREQ(buffer, "keep");
    }
    char four[4] = "";
    // "R Stick" cut to four bytes is "R S" and the terminator. A cut text still counts as success.
    EXPECT_TRUE(bw_play_glyph_text('c', four, sizeof four));
    EXPECT_STREQ(four, "R S");
    char none[2] = "k";
    EXPECT_FALSE(bw_play_glyph_text('c', none, 0));
    EXPECT_STREQ(none, "k");
    EXPECT_FALSE(bw_play_glyph_text('c', nullptr, 8));
    zbtest::vrfake::runtime().backend = pcvr::Backend::Flat;
    EXPECT_EQ(glyph('c'), "(none)");
}

// Every size from a lone terminator to room to spare, for a long text and
// the one-blank text, written as a bounded "%s" print writes it, and nothing
// past the terminator touched.
TEST_F(GlyphTest, EveryBufferSizeIsCutAsABoundedPrintCutsIt) {
    touch();
    zbtest::vrfake::runtime().mode = 2;
    for (const char c : {'c', 'l'}) {
        const std::string full = glyph(c);
        // Runs two past the text's length: one more byte is the exact fit with the terminator, and
        // the next leaves a byte to spare. For "R Stick" that is 1 to 9.
        for (size_t size = 1; size <= full.size() + 2; ++size) {
            char got[48], want[48];
            std::memset(got, '#', sizeof got);
            std::memset(want, '#', sizeof want);
            ASSERT_TRUE(bw_play_glyph_text(c, got, size)) << c << size;
            std::snprintf(want, size, "%s", full.c_str());
            // The whole 48 bytes are compared, not just the strings, so a single write beyond the
            // terminator would replace a '#' and be seen.
            EXPECT_EQ(0, std::memcmp(got, want, sizeof got)) << c << " size " << size << ": " << got;
        }
    }
}

TEST_F(GlyphTest, TheFirstUseOfALetterIsLoggedOnce) {
    touch();
    zbtest::vrfake::runtime().mode = 2;
    glyph('t');
    glyph('t');
    const std::string log = output();
    const std::string line = "[VR] message button 't': \"Watch\" (Touch)\n";
    ASSERT_NE(log.find(line), std::string::npos);
    // The first and the last find agree only when the line occurs once.
    EXPECT_EQ(log.find(line), log.rfind(line));
}

TEST_F(GlyphTest, TheLabelsLineHoldsEveryLetterHoweverLongTheNames) {
    ScopedEnv env("BRIMWATER_TEST_LABELS", "1");
    bw_play_glyph_reset_for_tests();
    controllers("vr_controller_vive_1_5", "vr_controller_vive_1_5");
    zbtest::vrfake::runtime().mode = 1;
    settings().oneHanded = 1;
    // Asking for one letter is enough to print the line for the whole set.
    glyph('a');
    const std::string log = output();
    const size_t at = log.find("[VR] test: message buttons (Vive wand, the screens, One-Handed):");
    ASSERT_NE(at, std::string::npos);
    const std::string line = log.substr(at, log.find('\n', at) - at);
    // The letters are looked up in the form of a blank, the letter and ="; z stands last in the
    // line, so its full text shows that nothing was cut.
    for (const char* p = "abcxypstlrz"; *p; ++p) {
        EXPECT_NE(line.find(std::string(" ") + *p + "=\""), std::string::npos) << *p;
    }
    EXPECT_NE(line.find("z=\"Grip+Pad edge\""), std::string::npos) << "the last item is not cut";
    glyph('b');
    EXPECT_EQ(output().find("test: message buttons"), std::string::npos) << "the same situation prints nothing";
}

} // namespace
} // namespace zbtest::vrcontrols
