// The layout colour table over a small pane tree, and the interface sound
// shortcuts as the sound layer hears them.
#include <functional>

#include <gtest/gtest.h>

#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "dr/ScreenColor.h"
#include "dr/ScreenSound.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/fakes/include/hooks/sound.h"

namespace {

// Alpha counts as well, so a blend that gets only the visible channels right still fails.
bool sameColour(const GXColor& a, const GXColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// root > (first picture, group > second picture, third picture); the root
// owns the panes below it.
struct ColourTestTree {
    // The member initialisers have made all four panes before this body runs. The order of the
    // appends matters, because the table test expects its entries in the order this tree is
    // walked.
    ColourTestTree() {
        root.appendChild(&first);
        root.appendChild(&group);
        group.appendChild(&second);
        root.appendChild(&third);
        first.setBlackWhite({0, 0, 0, 0}, {255, 255, 255, 255});
        second.setBlackWhite({10, 20, 30, 40}, {200, 100, 50, 255});
        third.setBlackWhite({0, 0, 0, 0}, {0, 0, 0, 255});
    }
    Q2DPane root;
    Q2DPicture& first = *new Q2DPicture();
    Q2DPane& group = *new Q2DPane();
    Q2DPicture& second = *new Q2DPicture();
    Q2DPicture& third = *new Q2DPicture();
};

// The second picture sits inside the group and still comes before the third, which shows that a
// pane's children are visited before its next sibling. The group is a plain pane and takes no
// entry, so three pictures in a table of four leave the last entry null.
TEST(ScreenColorTable, PicturesAreRecordedDepthFirstAndTintedTogether) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        ColourTestTree tree;
        dr::Screen::ColorTable* table = dr::Screen::makeColorTable(&tree.root, 4);
        HCHECK(table != nullptr);
        if (!table) return;
        HCHECK(table->entries[0].picture == &tree.first);
        HCHECK(table->entries[1].picture == &tree.second);
        HCHECK(table->entries[2].picture == &tree.third);
        HCHECK(table->entries[3].picture == nullptr);
        const GXColor red = {255, 0, 0, 255};
        const GXColor dark = {0, 0, 0, 255};
        // Halfway, a white channel going from 255 to 0 is 127.5 and is cut to 127. The alpha of
        // the second picture's black goes from 40 to 255, giving 147.5, cut to 147.
        dr::Screen::applyColorTable(table, red, dark, 0.5f);
        HCHECK(sameColour(tree.first.getWhite(), {255, 127, 127, 255}));
        HCHECK(sameColour(tree.second.getBlack(), {5, 10, 15, 147}));
        dr::Screen::applyColorTable(table, red, dark, 3.0f); // held to 1
        HCHECK(sameColour(tree.third.getWhite(), red));
        // The pictures hold the full tint by now, so getting the old colours back proves that each
        // blend starts from the recorded colours and not from the current ones.
        dr::Screen::applyColorTable(table, red, dark, -1.0f); // the recorded colours back
        HCHECK(sameColour(tree.second.getWhite(), {200, 100, 50, 255}));
        HCHECK(sameColour(tree.second.getBlack(), {10, 20, 30, 40}));
        HCHECK(sameColour(tree.first.getWhite(), {255, 255, 255, 255}));
        delete table;
    }));
}

// A size of 0 answers null without a stop, though the tree does hold pictures. With a size of 2
// the first and second pictures fill the table and the third one stops the program.
TEST(ScreenColorTable, NoRoomMakesNoTableAndTooLittleStops) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        ColourTestTree tree;
        HCHECK(dr::Screen::makeColorTable(&tree.root, 0) == nullptr);
    }));
    EXPECT_TRUE(panicsWith(
        [] {
            heaptest::makeRoot(1u << 20);
            ColourTestTree tree;
            dr::Screen::makeColorTable(&tree.root, 2);
        },
        "picture pane overflow!!\n"));
}

TEST(ScreenColorTable, ABlendIsHeldBetweenItsColours) {
    struct Case {
        float t;
        GXColor out;
    };
    const GXColor from = {100, 0, 200, 255};
    const GXColor to = {200, 100, 0, 55};
    // At 0.5 each channel is the mean of the two: red (100 + 200) / 2 = 150, alpha (255 + 55) / 2
    // = 155. Unheld, a factor of 4 would take red to 500, far beyond a byte.
    const Case cases[] = {{-0.5f, from}, {0.0f, from}, {0.5f, {150, 50, 100, 155}}, {1.0f, to}, {4.0f, to}};
    for (const Case& c : cases) {
        GXColor out;
        dr::Screen::blendColor(from, to, c.t, out);
        EXPECT_TRUE(sameColour(out, c.out)) << c.t;
    }
}

// The log writes ids in hexadecimal while the shortcuts are named in decimal: 6147 is 0x1803, and
// 4128 is 0x1020.
TEST(ScreenSounds, EachShortcutPlaysItsSystemSound) {
    struct Case {
        std::function<void()> play;
        const char* heard;
    };
    const Case cases[] = {
        {[] { dr::Screen::playSE(77); }, "se 0x4d"},           {[] { dr::Screen::se6147(); }, "se 0x1803"},
        {[] { dr::Screen::se6150or4128(true); }, "se 0x1020"}, {[] { dr::Screen::se6150or4128(false); }, "se 0x1806"},
        {[] { dr::Screen::se16390(); }, "se 0x4006"},          {[] { dr::Screen::se6291(); }, "se 0x1893"},
        {[] { dr::Screen::se4104(); }, "se 0x1008"},
    };
    for (const Case& c : cases) {
        // Counting before and after keeps sounds already in the log from mattering, and also
        // catches a shortcut that plays twice.
        const int before = zbtest::fake::sysVTU::sound().log.count(c.heard);
        c.play();
        EXPECT_EQ(zbtest::fake::sysVTU::sound().log.count(c.heard), before + 1) << c.heard;
    }
}

} // namespace
