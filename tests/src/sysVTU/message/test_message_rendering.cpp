// Layout of the game's messages with a font that records its glyphs: pages,
// alignment, colour tags, inline button names, and the fatal data limits.
#include <string>

#include <gtest/gtest.h>

#include "Game/PlayData/CommonSaveData.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "System.h"
#include "tests/src/sysVTU/message/message_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/pc_port/host/hooks/vr_controls.h"
#include "tests/support/stand_in_system.h"

using zbtest::BmgWriter;
using zbtest::messageTag;
using Glyph = zbtest::FakeFont::Glyph;

namespace {

// Every test starts and ends with the fakes reset, so hook settings such as the VR switches don't
// carry over. The one fake font lives as long as the fixture and collects glyphs until somebody
// clears its list.
class Rendering : public ::testing::Test {
protected:
    void SetUp() override {
        zbtest::fake::reset_all();
        // This is called on the class and not on an object, because the ruby buffer outlives a
        // single processor; text left there by one test could otherwise show up in the next.
        Z2QME::TRenderingProcessor::resetRubyBufferForTest();
    }
    void TearDown() override { zbtest::fake::reset_all(); }

    // Draws message (1, index) whole in a 200 x 100 box.
    std::vector<Glyph> draw(msgtest::Tables& t, uint32_t layoutFlags, uint16_t index = 0) {
        // A new processor for each call means that colours, scale and page state from an earlier
        // draw cannot leak in. The glyphs are returned as a copy, so a test may draw twice and
        // still compare the first result.
        Z2QME::TRenderingProcessor p(&t.reference);
        p.setFont(&font);
        p.setTextBox(200.0f, 100.0f);
        p.flags = layoutFlags;
        font.glyphs.clear();
        p.drawMessage(1, index);
        return font.glyphs;
    }
    zbtest::FakeFont font;
    // One glyph of the fake font at scale 1: 10 units of a 16-unit cell 10 wide.
    static constexpr float kAdvance = 10.0f * 10.0f / 16.0f;
};

using R = Z2QME::TRenderingProcessor;

TEST_F(Rendering, CentredPagesLieOneBoxBelowEachOther) {
    // The newline straight after the page tag adds no line of its own: page 1 holds just "c" and
    // "d". Neither tags nor newlines reach the font, which leaves four glyphs.
    msgtest::Tables t({BmgWriter().group(1).message("ab" + messageTag(2, 0) + "\nc\nd").build()});
    const std::vector<Glyph> g = draw(t, R::kLinesLeft | R::kPagesCentred);
    ASSERT_EQ(g.size(), 4u);
    // Page 0 holds one line, page 1 two: each centred on its own line count.
    const float lineSpacing = 42.0f;
    // Page 0 starts (100 - 42) / 2 = 29 down its box, page 1 (100 - 84) / 2 = 8 down the next one,
    // so "c" lies 100 + 8 - 29 = 79 below "a".
    EXPECT_FLOAT_EQ(g[2].y - g[0].y, 100.0f - lineSpacing / 2.0f);
    EXPECT_FLOAT_EQ(g[3].y - g[2].y, lineSpacing);
    EXPECT_EQ(g[2].code, 'c');
}

TEST_F(Rendering, RightAlignedLinesEndAtTheBoxEdge) {
    msgtest::Tables t({BmgWriter().group(1).message("ab\nabcd\nx").build()});
    const std::vector<Glyph> g = draw(t, R::kLinesRight | R::kPagesTop);
    ASSERT_EQ(g.size(), 7u);
    // These are the last glyphs of the three lines: "ab" takes 0 and 1, "abcd" 2 to 5, and "x" 6.
    for (size_t last : {1u, 5u, 6u}) {
        SCOPED_TRACE(last);
        EXPECT_FLOAT_EQ(g[last].x + kAdvance, 200.0f);
    }
    const std::vector<Glyph> centred = draw(t, R::kLinesCentred | R::kPagesTop);
    // Two characters of 6.25 take 12.5 units, which puts the first at (200 - 12.5) / 2 = 93.75.
    EXPECT_FLOAT_EQ(centred[0].x, (200.0f - 2 * kAdvance) / 2.0f);
}

TEST_F(Rendering, ColourTagTakesTwoEntriesAndZeroGoesBack) {
    // Entry 0 is transparent black, yet the test expects opaque white after a tag of 0. That shows
    // that zero selects the default colour and is not looked up in the table.
    const std::vector<zbtest::BmcColour> table = {
        {0, 0, 0, 0}, {1, 1, 1, 255}, {2, 2, 2, 255}, {30, 31, 32, 255}, {40, 41, 42, 255}};
    // Tag 0xFF/0 carries one index n and takes entry n for the top and n + 1 for the bottom, so 3
    // gives entries 3 and 4. Tag 1/0 names both itself: {4, 1} is entry 4 on top and entry 1
    // below. Index 9 lies outside the five entries.
    msgtest::Tables t({BmgWriter()
                           .group(1)
                           .message(messageTag(0xFF, 0, {3}) + "x" + messageTag(0xFF, 0, {0}) + "y" +
                                    messageTag(1, 0, {4, 1}) + "z" + messageTag(0xFF, 0, {9}) + "w")
                           .build()},
                      zbtest::bmcFile(table));
    const std::vector<Glyph> g = draw(t, R::kLinesLeft | R::kPagesTop);
    ASSERT_EQ(g.size(), 4u);
    auto rgb = [](GXColor c) { return std::vector<int>{c.r, c.g, c.b, c.a}; };
    EXPECT_EQ(rgb(g[0].top), (std::vector<int>{30, 31, 32, 255}));
    EXPECT_EQ(rgb(g[0].bottom), (std::vector<int>{40, 41, 42, 255}));
    EXPECT_EQ(rgb(g[1].top), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(rgb(g[1].bottom), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(rgb(g[2].top), (std::vector<int>{40, 41, 42, 255}));
    EXPECT_EQ(rgb(g[2].bottom), (std::vector<int>{1, 1, 1, 255}));
    // Indices beyond the table give the default colour.
    EXPECT_EQ(rgb(g[3].top), (std::vector<int>{255, 255, 255, 255}));
}

TEST_F(Rendering, LongControlNamesShrinkInVrButNotBelowSixTenths) {
    auto& vr = zbtest::fake::host::vr_controls();
    vr.vr_glyph = true;
    // At full size these 18 characters, spaces included, would take 18 * 6.25 = 112.5 units. That
    // is long enough to drive the VR scale down to its lower bound.
    vr.vr_glyph_text = "Right Trigger Grip";
    msgtest::Tables t({BmgWriter().group(1).message(messageTag(0, 0, {0}) + "k").build()});
    struct Case {
        bool vrOn;
        float width;
    } const cases[] = {{false, 10.0f}, {true, 6.0f}};
    // The same tables serve both passes, so the control name and the VR switch have to be read
    // while drawing and not when the message is loaded.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vrOn);
        vr.vr_on = c.vrOn;
        const std::vector<Glyph> g = draw(t, R::kLinesLeft | R::kPagesTop);
        // Each character of the name is a glyph, the spaces too, and the one extra glyph is the
        // "k" after the tag.
        ASSERT_EQ(g.size(), vr.vr_glyph_text.size() + 1);
        EXPECT_FLOAT_EQ(g[0].width, c.width);
        EXPECT_GE(g[0].width, 0.6f * 10.0f);
        EXPECT_EQ(g[0].top.r, 90);
        EXPECT_EQ(g[0].top.g, 215);
        EXPECT_EQ(g[0].top.b, 90);
        // The name advances by its glyphs alone; the next character follows it.
        EXPECT_FLOAT_EQ(g.back().x, g[g.size() - 2].x + kAdvance * c.width / 10.0f);
        // The green of the name ends with it: "k" is back at the default 255, where the name had
        // 215.
        EXPECT_EQ(g.back().top.g, 255);
    }
}

TEST_F(Rendering, MeasuringRecordsLinesAndHeight) {
    msgtest::Tables t({BmgWriter().group(1).message("abc\nde").build()});
    Z2QME::TRenderingProcessor p(&t.reference);
    p.setFont(&font);
    // No text box is set, since line count and widths depend on the font alone: "abc" measures
    // 18.75 and "de" 12.5.
    p.measureMessage(1, 0);
    EXPECT_EQ(p.getMeasuredLineCount(), 2);
    EXPECT_FLOAT_EQ(p.getLineWidth(0), 3 * kAdvance);
    EXPECT_FLOAT_EQ(p.getLineWidth(1), 2 * kAdvance);
    EXPECT_TRUE(font.glyphs.empty());
}

// A pane's tag names a group and an index; when no table provides the
// group, the two numbers are the message's ID pair: "4901_00" finds the
// message of ID (4901, 0) in a table of another group. A pair no table
// holds draws nothing, and a group a table provides is drawn as before.
TEST_F(Rendering, ATagOfAGroupNoTableProvidesIsTakenAsTheIDPair) {
    // The number given with each message packs its ID pair, the first part shifted up by eight
    // bits and the second in the low byte. "cde" can therefore be reached both as index 1 of group
    // 4844 and by the ID (4901, 0).
    msgtest::Tables t(
        {BmgWriter().group(4844).message("ab", 0, 4844u << 8).message("cde", 0, 4901u << 8).ids(0, 1).build()});
    struct Case {
        std::uint16_t group, index;
        std::size_t glyphs;
    } const cases[] = {{4901, 0, 3}, {4844, 1, 3}, {4844, 0, 2}, {4902, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        Z2QME::TRenderingProcessor p(&t.reference);
        p.setFont(&font);
        p.setTextBox(200.0f, 100.0f);
        font.glyphs.clear();
        p.drawMessage(c.group, c.index);
        EXPECT_EQ(font.glyphs.size(), c.glyphs);
    }
}

TEST_F(Rendering, DataLimitsStopTheProgram) {
    std::string lines, pages;
    for (int i = 0; i < 64; ++i) lines += "l\n";
    for (int i = 0; i < 11; ++i) pages += "p" + messageTag(2, 0) + "\n";
    const std::string ruby = messageTag(0xFF, 2, std::vector<uint8_t>(33, 'r'));
    struct Case {
        const char* name;
        std::string text;
    } const cases[] = {{"64th line", lines}, {"11th page", pages}, {"ruby over 32 bytes", "a" + ruby + "b"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed assertion ends the process, so each case runs in a forked child and the test
        // runner survives. The child builds its own tables, font and processor.
        const zbtest::ChildResult r = zbtest::run_forked([&] {
            msgtest::Tables t({BmgWriter().group(1).message(c.text).build()});
            zbtest::FakeFont f;
            Z2QME::TRenderingProcessor p(&t.reference);
            p.setFont(&f);
            p.drawMessage(1, 0);
            return 0;
        });
        EXPECT_FALSE(r.exited_with(0));
        // Both output streams are searched, and a child that merely ended badly is not enough: the
        // assertion's own text has to appear.
        EXPECT_NE((r.out + r.err).find("Z2Assert"), std::string::npos) << r.out << r.err;
    }
    // 63 lines are allowed.
    std::string most;
    // 62 broken lines and the unbroken "end" make 63. This runs in the test's own process because
    // no assertion is expected.
    for (int i = 0; i < 62; ++i) most += "l\n";
    msgtest::Tables t({BmgWriter().group(1).message(most + "end").build()});
    Z2QME::TRenderingProcessor p(&t.reference);
    p.setFont(&font);
    p.drawMessage(1, 0);
    EXPECT_EQ(p.getMeasuredLineCount(), 63);
}

TEST_F(Rendering, ControlMeasuresOnEverySetAndDrawsWhatIsRevealed) {
    // 0x105 packs the ID pair (1, 5), which is what the tag "0001_05" asks for.
    msgtest::Tables t({BmgWriter().group(1).message("hi\nthere", 0, 0x105).ids(0, 1).build()});
    msgtest::Control<Z2QME::TSeqProcNoSeq> control(&t);
    control.setFont(&font);
    ASSERT_TRUE(control.setMessageTag("0001_05"));
    // The count is there before the first update, so setting the message already measures it.
    EXPECT_EQ(control.rendering()->getMeasuredLineCount(), 2);
    control.update();
    // Clearing here makes the count below that of draw() alone: 2 glyphs for "hi" and 5 for
    // "there".
    font.glyphs.clear();
    control.draw(nullptr);
    EXPECT_EQ(font.glyphs.size(), 7u);
    EXPECT_FALSE(control.setMessageTag("0009_09"));
}

} // namespace

namespace {

TEST_F(Rendering, ATagNamesItsMessageByIdPair) {
    // The IDs unpack to (1, 0) for "no" and (3, 5) for "yes". No table has group 3, so the tag can
    // only match through the ID.
    msgtest::Tables t({BmgWriter().group(7).message("no", 0, 0x100).message("yes", 0, 0x305).ids(0, 1).build()});
    Z2QME::TRenderingProcessor p(&t.reference);
    p.setFont(&font);
    Z2QME::processMessageTag(&p, "0003_05");
    std::string drawn;
    for (const Glyph& g : font.glyphs) drawn += char(g.code);
    EXPECT_EQ(drawn, "yes");
}

} // namespace

namespace {

TEST_F(Rendering, ATextBoxPaneBecomesTheTextArea) {
    msgtest::Tables t({BmgWriter().group(1).message("a").build()});
    Z2QME::TRenderingProcessor p(&t.reference);
    p.setFont(&font);
    // The corners give a box of 310 - 10 = 300 by 140 - 20 = 120. The two closing arguments are
    // the alignments, and they come out below as right-aligned lines on bottom-aligned pages.
    Q2DTextBox box(0x5465787400000000ull, Q2DBox{10.0f, 20.0f, 310.0f, 140.0f}, nullptr, "", 0xFFFF, 1, 1);
    box.setCharColor({10, 20, 30, 255});
    box.setGradColor({40, 50, 60, 255});
    box.setCharSpacing(2.0f);
    box.setLineSpacing(30.0f);
    box.setFontSize(20.0f, 32.0f);
    box.setAlpha(51);
    p.setTextBoxInfo(&box);
    EXPECT_FLOAT_EQ(p.boxWidth, 300.0f);
    EXPECT_FLOAT_EQ(p.boxHeight, 120.0f);
    // The scale is the pane's font size over the font's own: a width of 20 over 10 gives 2. The
    // alpha becomes a fraction, 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(p.defaultScaleX, 2.0f);
    EXPECT_FLOAT_EQ(p.defaultScaleY, 1.0f);
    EXPECT_FLOAT_EQ(p.textAlpha, 0.2f);
    EXPECT_FLOAT_EQ(p.lineSpacing, 30.0f);
    EXPECT_EQ(p.flags & (R::kLineFlags | R::kPageFlags), R::kLinesRight | R::kPagesBottom);
    EXPECT_EQ(p.defaultTop.r, 10);
    EXPECT_EQ(p.defaultBottom.b, 60);
    // Drawn: the glyph's top colour carries the pane's alpha.
    font.glyphs.clear();
    p.drawMessage(1, 0);
    ASSERT_EQ(font.glyphs.size(), 1u);
    // The character colour is opaque, so its alpha is 255 * 0.2 = 51.
    EXPECT_EQ(font.glyphs[0].top.a, 51);
}

TEST_F(Rendering, PanesThatAreNoTextBoxAreSkippedWithEightLinesAtMost) {
    msgtest::Tables t({BmgWriter().group(1).message("a").build()});
    Z2QME::TRenderingProcessor p(&t.reference);
    Q2DPane pane(0x70616E6531000000ull, Q2DBox{0, 0, 50, 50}); // "pane1"
    testing::internal::CaptureStdout();
    // Nine calls are one more than the limit, so the last must be skipped without a message.
    for (int i = 0; i < 9; ++i) p.setTextBoxInfo(&pane);
    const std::string out = testing::internal::GetCapturedStdout();
    size_t lines = 0;
    // Stepping one past each match lets the search move on; without it the same line would be
    // found forever.
    for (size_t at = 0;
         (at = out.find("setTextBoxInfo: pane 'pane1' type=16 is not a text box; skipped\n", at)) != std::string::npos;
         ++at)
        ++lines;
    EXPECT_EQ(lines, 8u) << out;
    // The pane is 50 wide, so a width of 100 shows that a skipped pane leaves the text area as it
    // was.
    EXPECT_FLOAT_EQ(p.boxWidth, 100.0f);
}

} // namespace

namespace {

TEST_F(Rendering, RubyIsCentredOverItsBaseCharactersUnlessSwitchedOff) {
    // The first byte of the ruby tag is the number of base characters it spans, here "ab"; the
    // rest is the ruby text. "c" follows outside the span.
    msgtest::Tables t({BmgWriter().group(1).message(messageTag(0xFF, 2, {2, 'x', 'y', 'z'}) + "ab" + "c").build()});
    sys = zbtest::standInSystem(1.0f / 60.0f);
    Game::CommonSaveData save;
    // The ruby switch is read from the save data through the global system, so both must be in
    // place before drawing.
    sys->commonSaveData = &save;
    struct Case {
        std::uint8_t rubySwitch;
        size_t glyphs;
    } const cases[] = {{1, 6}, {0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.rubySwitch));
        save.rubyText = c.rubySwitch;
        font.leading = 40; // a font whose line height is not its ascent plus descent
        const std::vector<Glyph> g = draw(t, R::kLinesLeft | R::kPagesTop);
        ASSERT_EQ(g.size(), c.glyphs);
        // With the switch off only "a", "b" and "c" are drawn, and there is no ruby to place.
        if (c.glyphs != 6) continue;
        // a, b, then the ruby over them, then c.
        EXPECT_EQ(g[2].code, 'x');
        EXPECT_EQ(g[4].code, 'z');
        EXPECT_EQ(g[5].code, 'c');
        const float rubyAdvance = kAdvance / 2.0f, span = 2.0f * kAdvance;
        // Three ruby letters leave four equal gaps, one at each end and two between. With an
        // advance of 3.125 over a span of 12.5, each gap is (12.5 - 9.375) / 4 = 0.78125.
        const float gap = (span - 3.0f * rubyAdvance) / 4.0f;
        EXPECT_FLOAT_EQ(g[2].x, gap);
        EXPECT_FLOAT_EQ(g[3].x, gap + rubyAdvance + gap);
        EXPECT_FLOAT_EQ(g[2].width, 5.0f);
        EXPECT_FLOAT_EQ(g[2].height, float(font.leading) / 2.0f); // half the ruby font's line height
        EXPECT_FLOAT_EQ(g[2].y, g[0].y - 24.0f);                  // the base line less the ascent
    }
    // The save data is a local of this test, so the global must not keep a path to it.
    sys = nullptr;
}

} // namespace

namespace {

// Each choice starts on its own row (the fourth, fifth, ...) three
// characters in, also after a choice that broke its line; after the select
// the text goes on one row below the origin.
TEST_F(Rendering, SelectChoicesStartOnRowsOfTheirOwn) {
    // The zero bytes end the choices and are added as single characters, because a literal
    // converted to a string stops at its first zero.
    const std::string text = "A" + messageTag(0xF6, 2, {0, 2, 0, 6}) + "B" + '\0' + "y\nz" + '\0' + "n";
    msgtest::Tables t({BmgWriter().group(1).message(text).build()});
    const std::vector<Glyph> g = draw(t, R::kLinesLeft | R::kPagesTop);
    ASSERT_EQ(g.size(), 5u);
    const float row = float(font.ascent + font.descent);
    const float indent = 3.0f * float(font.width);
    struct Expected {
        int code;
        float x, y;
    } const expected[] = {{'y', indent, 3.0f * row}, {'n', indent, 4.0f * row}, {'B', 0.0f, row}};
    // The glyphs come in the order A, y, z, n, B: "B" precedes the choices in the text but is
    // drawn after them. "n" lies just one row below "y", so the break inside the first choice does
    // not push the second down.
    const Glyph* placed[] = {&g[1], &g[3], &g[4]};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(char(expected[i].code));
        EXPECT_EQ(placed[i]->code, expected[i].code);
        EXPECT_FLOAT_EQ(placed[i]->x, expected[i].x);
        EXPECT_FLOAT_EQ(placed[i]->y, expected[i].y);
    }
}

} // namespace
