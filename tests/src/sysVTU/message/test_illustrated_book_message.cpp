// The encyclopedia's text: its lowest scroll in whole lines, the stick's
// scroll snapped to lines and kept within the text, the smooth follow, and
// the ratio of a text that fits its box.
#include <string>

#include <gtest/gtest.h>

#include "Z2QME/illustratedBookMessage.h"
#include "tests/src/sysVTU/message/message_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/stand_in_system.h"

using zbtest::BmgWriter;

namespace {

constexpr float kBookFrame = 1.0f / 60.0f;
constexpr float kBookSpacing = 42.0f;

struct BookText : Z2QME::IllustratedBook::TControl {
    explicit BookText(msgtest::Tables* t) : tables(t) { init(); }
    Z2QME::TReference* getReference() override { return &tables->reference; }
    QMessage::TResourceContainer* getContainer() override { return &tables->container; }
    msgtest::Tables* tables;
};

class BookMessage : public ::testing::Test {
protected:
    void SetUp() override {
        zbtest::fake::reset_all();
        sys = zbtest::standInSystem(kBookFrame);
    }
    void TearDown() override {
        sys = nullptr;
        zbtest::fake::reset_all();
    }
    // The text of `lines` lines (message 0 has 3, message 1 has 20) in a
    // box `boxLines` lines high.
    void lay(BookText& text, int lines, int boxLines) {
        text.rendering()->setTextBox(400.0f, float(boxLines) * kBookSpacing);
        text.rendering()->defaultLineSpacing = kBookSpacing;
        text.setMessageCode(0, lines == 3 ? 0 : 1);
        ASSERT_EQ(text.rendering()->getMeasuredLineCount(), lines);
        text.updateWithPads(nullptr, nullptr);
    }
    static std::string linesOf(int count) {
        std::string text = "line";
        for (int i = 1; i < count; ++i) text += "\nline";
        return text;
    }
    msgtest::Tables tables{{BmgWriter().message(linesOf(3)).message(linesOf(20)).build()}};
};

// Three lines in a box of ten cannot scroll: the ratio stays 1 and every
// push is kept at the top.
TEST_F(BookMessage, AShortTextCannotScroll) {
    BookText text(&tables);
    lay(text, 3, 10);
    EXPECT_GE(text.lowestScroll, 0.0f);
    EXPECT_FLOAT_EQ(text.getScrollRatio(), 1.0f);
    text.scroll(-1.0f);
    EXPECT_FLOAT_EQ(text.scrollTarget, 0.0f);
    EXPECT_FLOAT_EQ(text.snappedScroll, 0.0f);
    EXPECT_FLOAT_EQ(text.getScrollRatio(), 1.0f);
}

// Twenty lines in a box of ten: the lowest scroll is eleven lines up; a
// push moves 3.5 units a sixtieth, snapped one line on in its direction,
// kept within the text, and a let-go settles on the snapped line.
TEST_F(BookMessage, TheStickScrollsInWholeLinesWithinTheText) {
    BookText text(&tables);
    lay(text, 20, 10);
    EXPECT_FLOAT_EQ(text.lowestScroll, -11.0f * kBookSpacing);
    const float first = text.scroll(-1.0f);
    EXPECT_FLOAT_EQ(text.scrollTarget, -3.5f);
    EXPECT_FLOAT_EQ(first, -kBookSpacing) << "one line on while pushed down";
    EXPECT_FLOAT_EQ(text.scroll(0.0f), -kBookSpacing);
    EXPECT_FLOAT_EQ(text.scrollTarget, -kBookSpacing);
    for (int i = 0; i < 1000; ++i) text.scroll(-1.0f);
    EXPECT_FLOAT_EQ(text.scrollTarget, text.lowestScroll);
    EXPECT_FLOAT_EQ(text.snappedScroll, text.lowestScroll) << "snapped within the text";
    EXPECT_FLOAT_EQ(text.getScrollRatio(), 1.0f);
    // Pushed up from the end: the line it is on, truncated toward the top.
    EXPECT_FLOAT_EQ(text.scroll(1.0f), -10.0f * kBookSpacing);
    // The text follows its target by 8 % a sixtieth.
    text.rendering()->offsetY = 0.0f;
    text.updateWithPads(nullptr, nullptr);
    EXPECT_NEAR(text.rendering()->offsetY, 0.08f * text.scrollTarget, 1e-3f);
    text.reset();
    EXPECT_FLOAT_EQ(text.scrollTarget, 0.0f);
    EXPECT_FLOAT_EQ(text.lowestScroll, 0.0f);
}

// The page's pane must be a text box; a draw before one was set stops.
TEST_F(BookMessage, ATextBoxIsNeeded) {
    for (bool draw : {false, true}) {
        const zbtest::ChildResult r = zbtest::run_forked([&] {
            BookText text(&tables);
            if (draw) {
                text.drawWith(nullptr, nullptr);
            } else {
                text.setTextBox(nullptr);
            }
            return 0;
        });
        EXPECT_FALSE(r.exited_with(0)) << draw;
        EXPECT_NE((r.out + r.err).find("Z2Assert"), std::string::npos) << r.err;
    }
}

} // namespace
