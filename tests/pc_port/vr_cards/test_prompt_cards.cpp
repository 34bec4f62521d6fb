// The prompt cards, each case with both fonts in a child process of its own:
// the words a card sets (read through the text trace), its size and
// rectangles, a few pixels; the five cards written as PNGs with pixel probes;
// and cards painted on several threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "pc_port/vr_cards/card_text.h"
#include "pc_port/vr_cards/prompt_cards.h"
#include "tests/pc_port/vr_cards/card_test_support.h"

using cardtest::Bytes;
using cardtest::Font;
using cardtest::imagePixel;

namespace {

// Family goes to both hands and is the one thing that varies between the names built here, so two
// cards built with different families differ only through artKind.
ButtonControlNames promptNames(int family) {
    ButtonControlNames n;
    n.artKind[0] = n.artKind[1] = family;
    n.startControl = {"Menu", 'L'};
    n.startLabel = "the left Menu button";
    n.cardsControl = {"A", 0};
    n.cardsOther = {"X", 0};
    return n;
}

// The texts a builder drew, in order.
template <typename Build>
std::vector<CardTextDrawn> textsOf(Build build, CardImage* image = nullptr) {
    // The trace holds the address of this local list, so it is switched on just before the build
    // and off before the return. A card built later would otherwise write to a list that is gone.
    std::vector<CardTextDrawn> drawn;
    bw_comfort_trace_text(&drawn);
    CardImage im = build();
    bw_comfort_trace_text(nullptr);
    if (image) *image = std::move(im);
    return drawn;
}

// The whole drawn string has to be equal. A sentence the card draws in two pieces is not found by
// its full wording.
bool hasText(const std::vector<CardTextDrawn>& drawn, const std::string& text) {
    return std::any_of(drawn.begin(), drawn.end(), [&](const CardTextDrawn& d) { return d.text == text; });
}

class PromptCards : public ::testing::TestWithParam<Font> {
protected:
    void SetUp() override {
        // The test bodies return at once when this is false, so the expectations run only in the
        // child, after the font has been chosen there.
        child_ = cardtest::inChild();
        if (child_) cardtest::useFont(GetParam());
    }
    bool child_ = false;
};

TEST_P(PromptCards, WelcomeSmoothTurning) {
    if (!child_) return;
    CardImage im;
    const auto drawn =
        textsOf([] { return bw_comfort_build_welcome_card(Handedness::Right, promptNames(0), TurnMode::Smooth); }, &im);
    EXPECT_EQ(im.width, 760);
    EXPECT_EQ(im.height, 652);
    for (const char* t : {"Welcome", "Smooth turning is on", "Push the right stick:", "As long as you push",
                          "Snap turns: in the settings", "ANY TIME", "Change this, and more"})
        EXPECT_TRUE(hasText(drawn, t)) << t;
    // The whole sentence where it fits in 522 pixels (the bitmap font is wider).
    const std::string full = "Hold the left Menu button for 1 s: the settings";
    // The measuring uses the font under test, so each run works out which sentence to expect. A
    // width of exactly 522 still expects the full one.
    EXPECT_TRUE(
        hasText(drawn, bw_comfort_measure_text(full.c_str(), 30) > 522 ? "Hold it for 1 s: the settings" : full));
    EXPECT_EQ(im.hasButton, 1);
    // These pin the layout from the top: on a card 652 high the button starts 125 above the bottom
    // edge and the hold bar 36 above it.
    EXPECT_FLOAT_EQ(im.button.y0, 527.0f);
    EXPECT_FLOAT_EQ(im.holdBar.y0, 616.0f);
    // Snap turning reads the other way.
    const auto snap =
        textsOf([] { return bw_comfort_build_welcome_card(Handedness::Right, promptNames(0), TurnMode::Snap); });
    EXPECT_TRUE(hasText(snap, "Snap turning is on"));
    EXPECT_TRUE(hasText(snap, "Flick the right stick:"));
    EXPECT_TRUE(hasText(snap, "The most comfortable"));
}

TEST_P(PromptCards, WelcomeLeftHandedTouchpad) {
    if (!child_) return;
    CardImage pad, stick;
    const auto drawn =
        textsOf([] { return bw_comfort_build_welcome_card(Handedness::Left, promptNames(2), TurnMode::Snap); }, &pad);
    EXPECT_TRUE(hasText(drawn, "Thumb on the left pad:"));
    // Only the picture is wanted here, so the returned texts are dropped. Hand and turn mode match
    // the pad card, which leaves the family, 0 against 2, as the cause of a different pixel.
    textsOf([] { return bw_comfort_build_welcome_card(Handedness::Left, promptNames(0), TurnMode::Snap); }, &stick);
    // Right of the icons' centre: the pad's blue shade, or the stick's light cap.
    const Bytes p = imagePixel(pad, 152, 240), s = imagePixel(stick, 152, 240);
    EXPECT_LT(p.r, 90) << p.r;
    EXPECT_GT(s.r, 100) << s.r;
}

TEST_P(PromptCards, WelcomeLongStartLabelTakesTheShortSentence) {
    if (!child_) return;
    ButtonControlNames n = promptNames(0);
    // Forty wide letters are expected to overflow the line in both fonts, so this case needs no
    // measuring, unlike the smooth turning one.
    n.startLabel = std::string(40, 'W');
    const auto drawn = textsOf([&] { return bw_comfort_build_welcome_card(Handedness::Right, n, TurnMode::Snap); });
    EXPECT_TRUE(hasText(drawn, "Hold it for 1 s: the settings"));
}

TEST_P(PromptCards, MicQuestion) {
    if (!child_) return;
    CardImage im;
    const auto drawn =
        textsOf([] { return bw_comfort_build_mic_question_card(Handedness::Right, promptNames(0)); }, &im);
    for (const char* t : {"Your Microphone", "Use your microphone in the game?", "Flick the right stick:", "Right: yes",
                          "Left: no", "NOTHING IS KEPT", ": not now"})
        EXPECT_TRUE(hasText(drawn, t)) << t;
    EXPECT_EQ(im.hasButton, 1);
}

TEST_P(PromptCards, SkipHintTapAndHold) {
    if (!child_) return;
    // Both cards name the same control, so the 28 extra pixels of height (140 against 112) come
    // from the press kind, along with the hold bar.
    const CardImage tap = bw_comfort_build_skip_hint_card({"B", 0}, SkipPress::Tap);
    const CardImage hold = bw_comfort_build_skip_hint_card({"B", 0}, SkipPress::Hold);
    EXPECT_EQ(tap.height, 112);
    EXPECT_EQ(tap.hasHoldBar, 0);
    EXPECT_EQ(hold.height, 140);
    EXPECT_EQ(hold.hasHoldBar, 1);
    EXPECT_FLOAT_EQ(hold.holdBar.y0, 106.0f);
    EXPECT_FLOAT_EQ(hold.holdBar.x1, float(hold.width) - 46.0f);
    // The width is the two measured words plus fixed parts, rounded up. With words of 60.5 and 110
    // pixels the sum is 60.5 + 16 + 58 + 16 + 110 + 92 = 352.5, so the card has to be 353 wide.
    const float expected =
        std::ceil(bw_comfort_measure_text("Tap", 40) + 16 + 58 + 16 + bw_comfort_measure_text("to skip", 40) + 92);
    EXPECT_EQ(tap.width, int(expected));
}

TEST_P(PromptCards, MotionWarningGrowsFortyALine) {
    if (!child_) return;
    // The test wraps the paragraph itself to learn the line count for this font. The wording, the
    // size 30 and the width 668 have to stay the same as the card's, or the expected height below
    // no longer fits.
    const auto lines = bw_comfort_wrap_text(
        "Immersive puts you inside the cutscenes. Their cameras were made for a TV, not VR, and can cause motion "
        "sickness.",
        30.0f, 668.0f);
    EXPECT_GE(lines.size(), 2u);
    CardImage im;
    const auto drawn = textsOf(
        [] {
            return bw_comfort_build_motion_warning_card({"Menu", 'L'}, "the left Menu");
        },
        &im);
    // Two lines give 40 * 2 + 298 = 378 and three give 418. The hold bar is tied to the bottom, so
    // its top moves along, to 340 and 380.
    EXPECT_EQ(im.height, int(40 * lines.size() + 298));
    const std::string full = "Hold the left Menu: Settings > VR > Cutscenes";
    EXPECT_TRUE(
        hasText(drawn, bw_comfort_measure_text(full.c_str(), 25) > 582 ? "Hold it: Settings > VR > Cutscenes" : full));
    EXPECT_EQ(im.hasHoldBar, 1);
    EXPECT_FLOAT_EQ(im.holdBar.y0, float(im.height - 38));
    const auto longer = textsOf([] {
        return bw_comfort_build_motion_warning_card({"Menu", 'L'}, std::string(60, 'W'));
    });
    EXPECT_TRUE(hasText(longer, "Hold it: Settings > VR > Cutscenes"));
}

TEST_P(PromptCards, GloveFitMessageIsThirdAndOrange) {
    if (!child_) return;
    // The message is recognised by its colour, compared exactly in red, green and blue. A change
    // of the card's orange has to be made here too.
    const CardColor orange = CardColor::rgb8(255, 180, 110);
    const auto isOrange = [&](const CardTextDrawn& d) {
        return d.colour.r == orange.r && d.colour.g == orange.g && d.colour.b == orange.b;
    };
    CardImage with, without;
    const auto drawn = textsOf(
        [] {
            return bw_comfort_build_glove_fit_card(GloveFitState::Fitting, "Hold still longer", {"B", 0});
        },
        &with);
    const auto plain = textsOf(
        [] {
            return bw_comfort_build_glove_fit_card(GloveFitState::Fitting, nullptr, {"B", 0});
        },
        &without);
    ASSERT_GE(drawn.size(), 4u);
    // Without a message nothing may be orange. This shows that the orange text found below comes
    // from the message and not from the title, the paragraphs or the cancel row.
    EXPECT_EQ(std::count_if(plain.begin(), plain.end(), isOrange), 0);
    // The title, the two paragraphs' lines, then the message, then the cancel row.
    const auto message = std::find_if(drawn.begin(), drawn.end(), isOrange);
    // This has to stop the test when nothing was found, because the next lines dereference the
    // iterator and step past it.
    ASSERT_NE(message, drawn.end());
    EXPECT_EQ(message->text, "Hold still longer");
    EXPECT_EQ(std::count_if(message + 1, drawn.end(), isOrange), 0);
    EXPECT_TRUE(std::any_of(message + 1, drawn.end(), [](const CardTextDrawn& d) { return d.text == ": cancel"; }));
    // The message adds one row of 40 pixels; everything else about the two cards is the same.
    EXPECT_EQ(with.height, without.height + 40);
    const auto fitted = textsOf([] {
        return bw_comfort_build_glove_fit_card(GloveFitState::Fitted, nullptr, {"B", 0});
    });
    EXPECT_TRUE(hasText(fitted, "Gloves fitted"));
    EXPECT_FALSE(hasText(fitted, ": cancel"));
}

// Several cards on several threads at once, each equal to the same card
// painted alone.
TEST_P(PromptCards, ThreadsPaintTheSameCards) {
    if (!child_) return;
    // The reference is painted before the first thread starts, so no other card is being painted
    // at the same time.
    const CardImage alone = bw_comfort_build_mic_question_card(Handedness::Right, promptNames(0));
    // The list has its full size from the start, so each thread writes to its own element without
    // a lock and nothing moves in memory meanwhile. The index is captured by value because the
    // loop goes on changing it.
    std::vector<CardImage> images(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < images.size(); ++i)
        threads.emplace_back([&, i] {
            // Each painting thread chooses the font for itself before it builds, the same one
            // SetUp chose for the thread that painted the reference.
            cardtest::useFont(GetParam());
            images[i] = bw_comfort_build_mic_question_card(Handedness::Right, promptNames(0));
        });
    // The images may be read only after the joins. A thread object destroyed while still joinable
    // would also end the process.
    for (auto& t : threads) t.join();
    for (const CardImage& im : images) EXPECT_EQ(im.rgba, alone.rgba);
}

// The five cards as PNGs, with the probes a player would see: transparent
// corners, the panel's dark blue, the gold title, the green action.
struct CardShot {
    // Serves as the start of the PNG's file name and as the label on a failed probe, so it has to
    // differ from card to card.
    const char* name;
    CardImage image;
    int titleRow;  // a row through the gold title (0: none)
    int actionRow; // a row through the green action text (0: none)
};

// Stops at the first pixel that passes. The test is a plain function pointer, so only lambdas
// without captures fit, and y has to lie inside the image.
bool rowHas(const CardImage& im, int y, bool (*test)(Bytes)) {
    for (int x = 0; x < im.width; ++x)
        if (test(imagePixel(im, x, y))) return true;
    return false;
}

TEST_P(PromptCards, FiveCardsAsPictures) {
    if (!child_) return;
    std::vector<CardShot> shots;
    shots.push_back(
        {"welcome", bw_comfort_build_welcome_card(Handedness::Right, promptNames(0), TurnMode::Snap), 66, 520 + 34});
    shots.push_back(
        {"mic_question", bw_comfort_build_mic_question_card(Handedness::Right, promptNames(0)), 66, 520 + 34});
    // Both rows are 0, so this card gets the corner and panel probes but no search for gold or
    // green.
    shots.push_back({"skip_hint", bw_comfort_build_skip_hint_card({"B", 0}, SkipPress::Hold), 0, 0});
    shots.push_back({"motion_warning", bw_comfort_build_motion_warning_card({"Menu", 'L'}, "the left Menu"), 66, 0});
    CardImage glove = bw_comfort_build_glove_fit_card(GloveFitState::Fitting, "Hold still longer", {"B", 0});
    // Counted from the bottom, because the rows above it can change the card's height. It is
    // worked out before the card is moved into the list.
    const int cancelRow = glove.height - 68; // through ": cancel", beside the chip
    shots.push_back({"glove_fit", std::move(glove), 64, cancelRow});
    const std::filesystem::path dir = ZB_CARDS_PNG_DIR;
    std::filesystem::create_directories(dir);
    for (const CardShot& s : shots) {
        const CardImage& im = s.image;
        // The font's name is part of the file name, so the run with the other font does not
        // overwrite the picture.
        cardtest::writeCardPng((dir / (std::string(s.name) + "_" + cardtest::fontName(GetParam()) + ".png")).string(),
                               im);
        for (const auto& corner : {std::pair{0, 0}, std::pair{im.width - 1, 0}, std::pair{0, im.height - 1},
                                   std::pair{im.width - 1, im.height - 1}})
            EXPECT_EQ(imagePixel(im, corner.first, corner.second).a, 0) << s.name;
        // Thirty pixels in from the right edge at half height: for a card of 760 by 652 that is
        // (730, 326). The point has to stay clear of text and icons, or the blue limits below
        // fail.
        const Bytes panel = imagePixel(im, im.width - 30, im.height / 2);
        EXPECT_GT(panel.a, 240) << s.name;
        EXPECT_GT(panel.b, panel.r) << s.name;
        EXPECT_LT(panel.b, 60) << s.name;
        if (s.titleRow) {
            EXPECT_TRUE(rowHas(im, s.titleRow, [](Bytes p) { return p.r > 200 && p.g > 160 && p.b < 110; })) << s.name;
        }
        if (s.actionRow) {
            EXPECT_TRUE(rowHas(im, s.actionRow, [](Bytes p) { return p.g > 180 && p.r < 150 && p.b < 130; })) << s.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothFonts, PromptCards, ::testing::Values(Font::Bitmap, Font::TrueType),
                         [](const ::testing::TestParamInfo<Font>& shown) {
                             // The font's name becomes the end of each test's name. GoogleTest
                             // accepts only letters, digits and underscores there, and the names
                             // have to be unique.
                             return std::string(cardtest::fontName(shown.param));
                         });

} // namespace
