// The controls card: its pages as data (which pages, on which hand, their
// lines' texts and pictures, their heights) from options built by hand per
// family, hand and option (the painted pages are probed with the lesson
// cards' pictures, test_lesson_cards.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pc_port/vr_cards/card_text.h"
#include "pc_port/vr_cards/controls_card.h"
#include "tests/pc_port/vr_cards/lesson_test_support.h"

using cardtest::Font;
using lessontest::countIn;
using lessontest::namesFor;
using Kind = ControlLineKind;

namespace {

// Only the names are filled in, from the controller family of each hand. The other options keep
// their defaults, which give two pages and a right-handed player. Tests change fields on the
// returned copy.
ControlsCardOptions controlsOptionsFor(int leftFamily, int rightFamily) {
    ControlsCardOptions o;
    o.controls = namesFor(leftFamily, rightFamily);
    return o;
}

// Matches the whole text, line breaks included, and returns the first hit over the sections in
// page order, or null. The pointer refers into page, so it can be used only while that page lives
// and its lines stay unchanged.
const ControlLine* controlsFindLine(const ControlsPage& page, const std::string& text) {
    for (const ControlsSection& s : page.sections)
        for (const ControlLine& l : s.lines)
            if (l.text == text) return &l;
    return nullptr;
}

bool controlsPageHas(const ControlsPage& page, const std::string& text) {
    return controlsFindLine(page, text) != nullptr;
}

// The space after each two-byte separator also ends its hex escape: without it, the C of COLOURS
// would be read as a further hex digit. WhichPages keeps c_str() pointers to both titles, which
// stay valid because the strings live at namespace scope.
const std::string kThrowPageTitle = "THROW \xC2\xB7 TURN \xC2\xB7 COLOURS";
const std::string kWalkPageTitle = "WALK \xC2\xB7 WHISTLE \xC2\xB7 PAUSE";

// One font is enough here, as the cases compare texts, kinds and sizes and probe no pixels. A body
// returns at once when child_ is false, so its checks run only where inChild() holds, after the
// font is set.
class ControlsModel : public ::testing::Test {
protected:
    void SetUp() override {
        child_ = cardtest::inChild();
        if (child_) cardtest::useFont(Font::Bitmap);
    }
    bool child_ = false;
};

TEST_F(ControlsModel, TouchRightHandedTriggersGrab) {
    if (!child_) return;
    const ControlsCardPages p = bw_comfort_controls_card_pages(controlsOptionsFor(0, 0));
    ASSERT_TRUE(p.present[0] && p.present[1]);
    const ControlsPage &left = p.pages[0], &right = p.pages[1];
    EXPECT_EQ(left.title, kWalkPageTitle);
    EXPECT_EQ(left.handLabel, "Left hand");
    EXPECT_EQ(right.title, kThrowPageTitle);
    EXPECT_EQ(right.handLabel, "Right hand");
    EXPECT_EQ(right.upperButton.name, "B");
    EXPECT_EQ(right.lowerButton.name, "A");
    // Both pages have the same two sections in the same order. The count is asserted first because
    // the sections are then looked up by number.
    for (const ControlsPage* page : {&left, &right}) {
        ASSERT_EQ(page->sections.size(), 2u);
        EXPECT_STREQ(page->sections[0].title, "BUTTONS");
        EXPECT_STREQ(page->sections[1].title, "ALSO");
    }
    const auto& b = right.sections[0].lines;
    // The exact count guards the fixed indices below. The order counts as well: a line that moves
    // up or down makes these checks compare the wrong text.
    ASSERT_EQ(b.size(), 9u);
    EXPECT_EQ(b[0].text, "Grab, swing, let go");
    EXPECT_EQ(b[0].kind, Kind::Trigger);
    EXPECT_EQ(b[1].text, "Held: swarm where you point");
    EXPECT_EQ(b[1].kind, Kind::Grip);
    EXPECT_EQ(b[2].text, "Flick sideways: turn");
    // The directions act as a bit set: the sideways turn has 3, which is two bits, and the walk
    // line on the other page has 15, all four.
    EXPECT_EQ(b[2].directions, 3);
    EXPECT_EQ(b[4].text, "Hold up: look from above");
    EXPECT_EQ(b[4].held, 1);
    EXPECT_EQ(b[5].pressed, 1);
    EXPECT_EQ(b[7].kind, Kind::LowerButton);
    EXPECT_EQ(b[7].text, "Open: Onion, ship, cave");
    EXPECT_EQ(b.back().text, "Tap: switch captains");
    ASSERT_EQ(right.sections[1].lines.size(), 1u);
    EXPECT_EQ(right.sections[1].lines[0].kind, Kind::MenuGrips);
    const auto& w = left.sections[0].lines;
    EXPECT_EQ(w[0].text, "Walk\nPress it in: run");
    EXPECT_EQ(w[0].directions, 15);
    EXPECT_EQ(w[1].kind, Kind::Trigger);
    EXPECT_EQ(w[2].kind, Kind::Grip);
    EXPECT_EQ(w.back().kind, Kind::Watch);
    const auto& also = left.sections[1].lines;
    ASSERT_EQ(also.size(), 3u);
    EXPECT_EQ(also[0].text, "Menu and B held together: recenter");
    EXPECT_EQ(also[1].kind, Kind::Fist);
    EXPECT_EQ(also[2].kind, Kind::PatHand);
}

TEST_F(ControlsModel, OptionsChangeTheWords) {
    if (!child_) return;
    // A case is one change to the default options: set applies it, hand is the index of the page
    // to look on, and text must be a whole line of that page.
    struct Case {
        const char* name;
        void (*set)(ControlsCardOptions&);
        int hand;
        const char* text;
    };
    // The lambdas capture nothing, so they convert to plain function pointers. The last two cases
    // show that the pair's name goes before the fixed words as it stands: an empty one leaves the
    // leading space, and a first letter outside ASCII keeps its bytes.
    const Case cases[] = {
        {"pluck", [](ControlsCardOptions& o) { o.pluckByPointing = 1; }, 1,
         "Grab, swing, let go\nPointed at a sprout: pluck it"},
        {"smooth", [](ControlsCardOptions& o) { o.smoothTurn = 1; }, 1, "Push sideways: turn"},
        {"teleport", [](ControlsCardOptions& o) { o.teleport = 1; }, 0, "Push up: aim\nLet go: jump there"},
        {"empty pair", [](ControlsCardOptions& o) { o.controls.menuPair.clear(); }, 0, " held together: recenter"},
        {"upper-case pair", [](ControlsCardOptions& o) { o.controls.menuPair = "\xC3\xA9 and B"; }, 0,
         "\xC3\xA9 and B held together: recenter"},
    };
    for (const Case& c : cases) {
        // Fresh options for each case, so that no earlier change carries over into the next.
        ControlsCardOptions o = controlsOptionsFor(0, 0);
        c.set(o);
        const ControlsCardPages p = bw_comfort_controls_card_pages(o);
        EXPECT_TRUE(controlsPageHas(p.pages[c.hand], c.text)) << c.name;
    }
    // The walk page's grab line never takes the pluck detail.
    ControlsCardOptions o = controlsOptionsFor(0, 0);
    o.pluckByPointing = 1;
    EXPECT_EQ(bw_comfort_controls_card_pages(o).pages[0].sections[0].lines[1].text, "Grab, swing, let go");
}

// The option leaves the words alone and trades the pictures: the grab line takes the grip, and the
// swarm or whistle line takes the trigger. Looking the lines up by text checks both halves at
// once.
TEST_F(ControlsModel, GripGrabSwapsPicturesOnBothPages) {
    if (!child_) return;
    ControlsCardOptions o = controlsOptionsFor(0, 0);
    o.grabWithGrip = 1;
    const ControlsCardPages p = bw_comfort_controls_card_pages(o);
    EXPECT_EQ(controlsFindLine(p.pages[1], "Grab, swing, let go")->kind, Kind::Grip);
    EXPECT_EQ(controlsFindLine(p.pages[1], "Held: swarm where you point")->kind, Kind::Trigger);
    EXPECT_EQ(controlsFindLine(p.pages[0], "Grab, swing, let go")->kind, Kind::Grip);
    EXPECT_EQ(controlsFindLine(p.pages[0], "Held: whistle where you point\nAt your mouth: whistle round you")->kind,
              Kind::Trigger);
}

TEST_F(ControlsModel, WhichPages) {
    if (!child_) return;
    // Null stands for a page that must be absent, so one pointer per hand gives both the expected
    // presence and the expected title.
    struct Case {
        uint8_t leftHanded, tabletop;
        int32_t oneHanded;
        const char* left;  // title, or null for no page
        const char* right; // title, or null
    };
    const char* oneHand = "ONE HAND PLAYS IT ALL";
    const char* tableThrow = "TABLETOP \xC2\xB7 THROW \xC2\xB7 SWARM \xC2\xB7 TURN IT";
    const char* tableWalk = "TABLETOP \xC2\xB7 WALK \xC2\xB7 WHISTLE \xC2\xB7 MOVE IT";
    // The rows show which option wins. A oneHanded of 1 gives a single page on the left and 2 a
    // single one on the right, with leftHanded set or not; 5 is out of range and gives two pages.
    // With tabletop set, both pages are there despite oneHanded, and leftHanded decides which hand
    // throws.
    const Case cases[] = {
        {0, 0, 0, kWalkPageTitle.c_str(), kThrowPageTitle.c_str()},
        {1, 0, 0, kThrowPageTitle.c_str(), kWalkPageTitle.c_str()},
        {0, 0, 1, oneHand, nullptr},
        {0, 0, 2, nullptr, oneHand},
        {1, 0, 2, nullptr, oneHand},
        {0, 0, 5, kWalkPageTitle.c_str(), kThrowPageTitle.c_str()},
        {0, 1, 1, tableWalk, tableThrow},
        {1, 1, 2, tableThrow, tableWalk},
    };
    for (const Case& c : cases) {
        ControlsCardOptions o = controlsOptionsFor(0, 0);
        o.leftHanded = c.leftHanded;
        o.tabletop = c.tabletop;
        o.oneHanded = c.oneHanded;
        const ControlsCardPages p = bw_comfort_controls_card_pages(o);
        const char* want[2] = {c.left, c.right};
        for (int h = 0; h < 2; ++h) {
            EXPECT_EQ(p.present[h], want[h] != nullptr) << int(c.leftHanded) << c.tabletop << c.oneHanded;
            if (want[h]) {
                EXPECT_EQ(p.pages[h].title, want[h]);
                EXPECT_EQ(p.pages[h].hand, h);
            }
        }
    }
    // The absent hand still has an image in the result, but one of zero size without pixels.
    ControlsCardOptions one = controlsOptionsFor(0, 0);
    one.oneHanded = 1;
    const ControlsCardImages im = bw_comfort_build_controls_card(one);
    EXPECT_EQ(im.left.width, 720);
    EXPECT_EQ(im.right.width, 0);
    EXPECT_EQ(im.right.height, 0);
    EXPECT_TRUE(im.right.rgba.empty());
}

TEST_F(ControlsModel, ViveWandTakesItsPadWordings) {
    if (!child_) return;
    const ControlsCardOptions o = controlsOptionsFor(2, 2);
    const ControlsCardPages p = bw_comfort_controls_card_pages(o);
    // On the wand the trigger also opens things, so the lower button's line that Touch has for it
    // must be gone. The null check is an ASSERT because the pointer is dereferenced next.
    const ControlLine* opens = controlsFindLine(p.pages[1], "Grab at an Onion, the ship, a cave\nIt opens");
    ASSERT_NE(opens, nullptr);
    EXPECT_EQ(opens->kind, Kind::Trigger);
    EXPECT_FALSE(controlsPageHas(p.pages[1], "Open: Onion, ship, cave"));
    for (const char* t : {"Thumb left / right: turn", "Thumb up / down: colour", "Thumb held up: look from above",
                          "Click it: colour wheel", "Thumb held down 0.6 s: dismiss\nA buzz builds first"})
        EXPECT_TRUE(controlsPageHas(p.pages[1], t)) << t;
    EXPECT_TRUE(controlsPageHas(p.pages[0], "Thumb on the pad: walk\nClick it: run"));
    EXPECT_TRUE(controlsPageHas(p.pages[0], "Both Menu buttons held together: recenter"));

    ControlsCardOptions one = o;
    one.oneHanded = 2;
    const ControlsPage& single = bw_comfort_controls_card_pages(one).pages[1];
    EXPECT_FALSE(controlsPageHas(single, "Tap: next colour"));
    EXPECT_FALSE(controlsPageHas(single, "Held 0.5 s: dismiss"));
    EXPECT_TRUE(controlsPageHas(single, "Thumb up / down: walk"));
    EXPECT_TRUE(controlsPageHas(single, "Clicked, walking: run"));

    // Copied from o and not from the one-handed options, so only tabletop differs from the plain
    // wand setup.
    ControlsCardOptions table = o;
    table.tabletop = 1;
    const ControlsCardPages t = bw_comfort_controls_card_pages(table);
    EXPECT_FALSE(controlsPageHas(t.pages[0], "Tap: dismiss"));
    EXPECT_TRUE(controlsPageHas(t.pages[0], "Thumb on the pad: walk him\nClick it: run"));
    EXPECT_FALSE(controlsPageHas(t.pages[1], "Open: Onion, ship, cave"));
    // Touch keeps them.
    ControlsCardOptions touchTable = controlsOptionsFor(0, 0);
    touchTable.tabletop = 1;
    EXPECT_TRUE(controlsPageHas(bw_comfort_controls_card_pages(touchTable).pages[0], "Tap: dismiss"));
}

TEST_F(ControlsModel, SteamFrameAddsItsLinesOnTheNamedHands) {
    if (!child_) return;
    const std::string pause = "Tap: pause\nY, X and Menu do it too";
    const std::string yKey = "Y, X or Menu: pause\nHeld 1 s: the settings";
    const std::string dpadWalk = "D-pad: the right stick's moves\nTurn, colours, dismiss";
    const std::string dpadThrow = "D-pad: this stick's moves\nTurn, colours, dismiss";
    // The added lines follow different things. The D-pad line stays with the left controller and
    // changes its words with the page shown there, while the pause line stays with the walk page
    // and changes hands when leftHanded is set.
    ControlsCardOptions o = controlsOptionsFor(3, 3);
    ControlsCardPages p = bw_comfort_controls_card_pages(o);
    // Right-handed: walk page on the left, throw page on the right.
    EXPECT_TRUE(controlsPageHas(p.pages[0], pause));
    EXPECT_EQ(controlsFindLine(p.pages[0], dpadWalk)->kind, Kind::DPad);
    EXPECT_EQ(controlsFindLine(p.pages[1], yKey)->kind, Kind::KeyY);
    EXPECT_FALSE(controlsPageHas(p.pages[1], dpadThrow));
    // Now the throw page is on the left. Its D-pad line speaks of this stick, since the turning
    // stick is on the same controller, and the Y key line does not follow the throw page over.
    o.leftHanded = 1;
    p = bw_comfort_controls_card_pages(o);
    EXPECT_TRUE(controlsPageHas(p.pages[1], pause));
    EXPECT_FALSE(controlsPageHas(p.pages[1], dpadWalk));
    EXPECT_TRUE(controlsPageHas(p.pages[0], dpadThrow));
    EXPECT_FALSE(controlsPageHas(p.pages[0], yKey));
    // A family outside 0..3 reads as Touch.
    const ControlsCardPages touch = bw_comfort_controls_card_pages(controlsOptionsFor(0, 0));
    const ControlsCardPages odd = bw_comfort_controls_card_pages(controlsOptionsFor(7, 7));
    for (int h = 0; h < 2; ++h)
        for (size_t s = 0; s < 2; ++s) {
            // Equal counts come first, as the loop below uses one index for both lists.
            ASSERT_EQ(odd.pages[h].sections[s].lines.size(), touch.pages[h].sections[s].lines.size());
            for (size_t i = 0; i < touch.pages[h].sections[s].lines.size(); ++i)
                EXPECT_EQ(odd.pages[h].sections[s].lines[i].text, touch.pages[h].sections[s].lines[i].text);
        }
}

TEST_F(ControlsModel, PagesTakeTheTallerHeight) {
    if (!child_) return;
    // A page without sections is the fixed part alone: 414 above the sections and 24 below, 438 in
    // all.
    ControlsPage empty;
    EXPECT_EQ(bw_comfort_controls_page_height(empty), 438);
    const ControlsCardPages p = bw_comfort_controls_card_pages(controlsOptionsFor(0, 0));
    for (const ControlsPage& page : p.pages) {
        // Adds the height up separately: 414, then 52 for each section and the laid-out height of
        // each line, then 24, rounded up once at the end. A single section without lines would
        // give 414 + 52 + 24 = 490. Rounding each line instead could make the sum larger.
        float h = 414.0f;
        for (const ControlsSection& s : page.sections) {
            h += 52.0f;
            for (const ControlLine& l : s.lines) h += bw_comfort_layout_note(l.text).height;
        }
        EXPECT_EQ(bw_comfort_controls_page_height(page), int(std::ceil(h + 24.0f)));
    }
    const int tall = std::max(bw_comfort_controls_page_height(p.pages[0]), bw_comfort_controls_page_height(p.pages[1]));
    // The pages must differ in height by themselves, or the equal image heights below would not
    // show that the shorter one is extended.
    EXPECT_NE(bw_comfort_controls_page_height(p.pages[0]), bw_comfort_controls_page_height(p.pages[1]));
    const ControlsCardImages im = bw_comfort_build_controls_card(controlsOptionsFor(0, 0));
    EXPECT_EQ(im.left.height, tall);
    EXPECT_EQ(im.right.height, tall);
    EXPECT_EQ(im.left.hasButton, 0);
    EXPECT_EQ(im.left.hasHoldBar, 0);
}

} // namespace
