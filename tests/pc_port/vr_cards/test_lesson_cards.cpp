// The tutorial and tips cards, each case with both fonts in a child process:
// the words for each setup, the sizes, the pictures by pixel probes; and the
// lesson cards of every controller family written as PNGs under
// <build>/e2e/cards with a few pixels checked on each.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "pc_port/vr_cards/card_text.h"
#include "pc_port/vr_cards/controls_card.h"
#include "pc_port/vr_cards/tips_card.h"
#include "pc_port/vr_cards/tutorial_card.h"
#include "tests/pc_port/vr_cards/lesson_test_support.h"

using cardtest::Font;
using cardtest::imagePixel;
using lessontest::countIn;
using lessontest::namesFor;

namespace {

// The font is set before each body runs, because the width of the text, and with it the wrapping
// and the card's height, can depend on it.
class LessonCards : public ::testing::TestWithParam<Font> {
protected:
    void SetUp() override {
        child_ = cardtest::inChild();
        if (child_) cardtest::useFont(GetParam());
    }
    bool child_ = false;
};

TutorialCardOptions lessonOptions(int32_t step, int leftFamily = 0, int rightFamily = 0) {
    TutorialCardOptions o;
    o.step = step;
    o.controls = namesFor(leftFamily, rightFamily);
    return o;
}

// Builds the card with text tracing on and returns the drawn texts with their positions in drawing
// order, the title first. The trace points at the local vector, so it must be switched off before
// returning: left on, a later build would write through a dangling pointer. If image is given, it
// receives the finished card.
std::vector<CardTextDrawn> tutorialTexts(const TutorialCardOptions& o, CardImage* image = nullptr) {
    std::vector<CardTextDrawn> drawn;
    bw_comfort_trace_text(&drawn);
    CardImage im = bw_comfort_build_tutorial_card(o);
    bw_comfort_trace_text(nullptr);
    if (image) *image = std::move(im);
    return drawn;
}

TEST_P(LessonCards, TutorialWordsForEachSetup) {
    if (!child_) return;
    struct Case {
        const char* name;
        TutorialCardOptions options;
        const char* text;
    };
    // Each push_back copies the options, so the shared o can be changed for the next case. Its
    // changes add up until o is assigned anew.
    std::vector<Case> cases;
    cases.push_back({"default throw", lessonOptions(kStepThrow),
                     "Hold the RIGHT TRIGGER: a Zibbet jumps into your hand. Swing and let go to throw."});
    cases.push_back({"default whistle", lessonOptions(kStepWhistle),
                     "Point your LEFT hand and hold its GRIP: Zibbet in the circle come back to you."});
    cases.push_back({"default turn", lessonOptions(kStepTurn), "Flick the RIGHT stick left or right to turn."});
    TutorialCardOptions o = lessonOptions(kStepPluck);
    o.leftHanded = 1;
    o.grabWithGrip = 1;
    o.pluckByPointing = 1;
    cases.push_back({"left grip pluck", o, "A sprout! Point at it and squeeze the LEFT GRIP."});
    // leftHanded and grabWithGrip are still set. Grabbing is on the LEFT GRIP, so the whistle
    // falls to the RIGHT hand and to its TRIGGER.
    o.step = kStepWhistle;
    cases.push_back(
        {"left grip whistle", o, "Point your RIGHT hand and hold its TRIGGER: Zibbet in the circle come back to you."});
    o = lessonOptions(kStepWalk, 2, 2);
    o.teleport = 1;
    cases.push_back({"wand teleport", o, "Put your thumb up on the LEFT pad to aim; lift it to jump there."});
    o = lessonOptions(kStepWalk);
    // This setting lasts for the next four cases: walk, turn, throw and pluck. With one hand in
    // play the words name no side.
    o.oneHanded = 1;
    cases.push_back({"one walk", o, "Push the stick up to walk, down to walk back."});
    o.step = kStepTurn;
    cases.push_back({"one turn snap", o, "Push the stick sideways to turn."});
    o.step = kStepThrow;
    o.quickThrow = 1;
    // With one hand, grabbing stays on the TRIGGER even though grabWithGrip is set, both here and
    // in the pluck case that follows.
    o.grabWithGrip = 1;
    cases.push_back({"one quick throw", o,
                     "Hold the TRIGGER: a Zibbet jumps into your hand. Point where it should land and let go."});
    o.step = kStepPluck;
    cases.push_back({"one pluck", o, "A sprout! Reach down, hold its stem with the TRIGGER and pull up."});
    o = lessonOptions(kStepTurn, 2, 2);
    cases.push_back({"wand turn", o, "Put your thumb on the RIGHT pad's left or right side to turn."});
    // The families are mixed: walking is on the left hand, so the stick there decides the words
    // and not the wand on the right.
    o = lessonOptions(kStepWalk, 0, 2);
    cases.push_back({"stick walk beside a wand", o, "Push the LEFT stick to walk. Press it in to run."});
    cases.push_back({"punch", lessonOptions(kStepPunch), "Make a fist and jab at an enemy to punch it - either hand."});
    for (const Case& c : cases) {
        EXPECT_EQ(bw_comfort_tutorial_text(c.options), c.text) << c.name;
        // The card sets the same words, wrapped.
        const auto drawn = tutorialTexts(c.options);
        // Wraps the words with the card's own values, 31 and 504. The first drawn text is the
        // title, so wrapped line k is drawn[k + 1], and there must be at least one text more than
        // there are lines.
        const auto lines = bw_comfort_wrap_text(c.text, 31.0f, 504.0f);
        ASSERT_GE(drawn.size(), lines.size() + 1) << c.name;
        for (size_t k = 0; k < lines.size(); ++k) {
            EXPECT_EQ(drawn[k + 1].text, lines[k]) << c.name;
            // The first line stands at 92 + 41 = 133, the second at 174, and so on in steps of 41.
            EXPECT_FLOAT_EQ(drawn[k + 1].y, 92.0f + 41.0f * float(k + 1)) << c.name;
        }
    }
}

TEST_P(LessonCards, TutorialSizeAndSteps) {
    if (!child_) return;
    // Runs one step past each end of the lessons: 0 and 7 both fall back to the pluck card.
    for (int32_t step = 0; step <= 7; ++step) {
        CardImage im;
        const auto drawn = tutorialTexts(lessonOptions(step), &im);
        const size_t n = bw_comfort_wrap_text(bw_comfort_tutorial_text(lessonOptions(step)), 31.0f, 504.0f).size();
        EXPECT_EQ(im.width, 760);
        // Three lines give 41 * 3 + 62 + 186 = 371. Two would give 330, which is under the minimum
        // of 346, so one and two lines share that height.
        EXPECT_EQ(im.height, n <= 2 ? 346 : int(41 * n + 62 + 186)) << step;
        if (n == 3) {
            EXPECT_EQ(im.height, 371);
        }
        ASSERT_FALSE(drawn.empty());
        const char* titles[] = {"Pluck", "Pluck", "Throw", "Whistle", "Walk", "Turn", "Punch", "Pluck"};
        EXPECT_EQ(drawn[0].text, titles[step]);
        EXPECT_FLOAT_EQ(drawn[0].y, 78.0f);
        EXPECT_EQ(im.hasButton, 1);
        EXPECT_EQ(im.hasHoldBar, 1);
        // The foot is placed from the bottom edge, so the bar starts 36 above it at any height: at
        // 310 on a card 346 high.
        EXPECT_FLOAT_EQ(im.holdBar.y0, float(im.height - 132 + 96));
        // Searched for through the whole list, because the number of wrapped lines drawn before it
        // varies.
        EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [](const CardTextDrawn& d) { return d.text == ": next"; }));
    }
    EXPECT_EQ(bw_comfort_build_tutorial_card(lessonOptions(0)).rgba,
              bw_comfort_build_tutorial_card(lessonOptions(1)).rgba);
    // The field-wise form builds the same card.
    CardImage byFields;
    const TutorialCardOptions o = lessonOptions(kStepWalk, 2, 2);
    // The flags are told apart by position alone. The only 1 is the fifth value after the step,
    // and the comparison with a card that has teleport set pins down which flag that must be.
    bw_comfort_build_tutorial_card(byFields, o.step, 0, 0, 0, 0, 1, 0, 0, o.controls);
    TutorialCardOptions teleport = o;
    teleport.teleport = 1;
    EXPECT_EQ(byFields.rgba, bw_comfort_build_tutorial_card(teleport).rgba);
}

// The picture's centre row of a tutorial or tip card of a given height.
float lessonPictureRow(const CardImage& im, float foot) { return (float(im.height) - 186.0f) * 0.5f + foot; }

TEST_P(LessonCards, TutorialWalkIconArrows) {
    if (!child_) return;
    const auto arrowAt = [](const CardImage& im, int x, int y) {
        return lessontest::isLightBlue(imagePixel(im, x, y));
    };
    TutorialCardOptions o = lessonOptions(kStepWalk, 2, 2);
    o.teleport = 1;
    const CardImage pad = bw_comfort_build_tutorial_card(o);
    // Column 112 is the middle of the well, and reach is 51.04 cut to 51. On a card 346 high the
    // centre row is 80 + 34 = 114, so the probes lie at rows 63 and 165 and at column 61. Only the
    // upward arrow is lit when teleporting.
    const int c = int(lessonPictureRow(pad, 34.0f)), reach = int(0.44f * 116.0f);
    EXPECT_TRUE(arrowAt(pad, 112, c - reach));
    EXPECT_FALSE(arrowAt(pad, 112, c + reach));
    EXPECT_FALSE(arrowAt(pad, 112 - reach, c));
    // teleport is still set from the first half, yet the picture now shows both up and down:
    // one-handed walking takes precedence over the single aiming arrow.
    o.oneHanded = 1;
    o.controls = namesFor(0, 0);
    const CardImage stick = bw_comfort_build_tutorial_card(o);
    // The row is worked out again, because the new words may wrap to another number of lines and
    // so change the card's height.
    const int cs = int(lessonPictureRow(stick, 34.0f));
    EXPECT_TRUE(arrowAt(stick, 112, cs - reach));
    EXPECT_TRUE(arrowAt(stick, 112, cs + reach));
    EXPECT_FALSE(arrowAt(stick, 112 + reach, cs));
}

// The request leaves the tip's control, controller family, hand and part at their defaults; tests
// set them on the returned copy.
TipCardRequest tipRequest(int32_t picture, const std::string& text = "Send them where you point.") {
    TipCardRequest r;
    r.picture = picture;
    r.title = "A tip";
    r.text = text;
    r.confirmButton = {"A", 0};
    r.confirmButtonAlt = {"X", 0};
    return r;
}

TEST_P(LessonCards, TipSizeFollowsItsLines) {
    if (!child_) return;
    // Three lines need 40 * 3 + 62 + 186 = 368, and a fourth adds 40 to make 408. Two would need
    // only 328, so cards with no line, one or two stay at the minimum of 346.
    const struct {
        const char* text;
        int height;
    } cases[] = {{"", 346}, {"One", 346}, {"One\nTwo", 346}, {"One\nTwo\nThree", 368}, {"1\n2\n3\n4", 408}};
    for (const auto& c : cases) {
        std::vector<CardTextDrawn> drawn;
        bw_comfort_trace_text(&drawn);
        const CardImage im = bw_comfort_build_tip_card(tipRequest(kTipCave, c.text));
        bw_comfort_trace_text(nullptr);
        EXPECT_EQ(im.height, c.height) << c.text;
        EXPECT_EQ(im.width, 760);
        ASSERT_GE(drawn.size(), 2u);
        EXPECT_EQ(drawn[0].text, "A tip");
        // An empty text draws no line, so drawn[1] is then some other text and its position is not
        // checked.
        if (*c.text) {
            EXPECT_FLOAT_EQ(drawn[1].y, 130.0f);
        }
        EXPECT_EQ(im.hasHoldBar, 1);
        // The button's top is 125 above the bottom edge: 346 - 132 + 34 - 27 = 221 on the lowest
        // card.
        EXPECT_FLOAT_EQ(im.button.y0, float(c.height - 132) + 34.0f - 27.0f);
    }
    // A picture outside 0..8 leaves the well empty.
    const CardImage none = bw_comfort_build_tip_card(tipRequest(kTipNoPicture));
    // Values past either end must give exactly the pixels of a request for no picture.
    EXPECT_EQ(bw_comfort_build_tip_card(tipRequest(9)).rgba, none.rgba);
    EXPECT_EQ(bw_comfort_build_tip_card(tipRequest(-1)).rgba, none.rgba);
}

TEST_P(LessonCards, TipControllerPartFollowsItsPart) {
    if (!child_) return;
    for (int family = 0; family <= 3; ++family) {
        // The hand alternates with the family, so even families are tried with hand 0 and odd ones
        // with hand 1.
        const uint8_t hand = uint8_t(family % 2);
        TipCardRequest r = tipRequest(kTipControllerPart);
        r.family = family;
        r.hand = hand;
        r.part = 1;
        const CardImage trigger = bw_comfort_build_tip_card(r);
        r.part = 2;
        const CardImage grip = bw_comfort_build_tip_card(r);
        const int top = 28, bottom = int(lessonPictureRow(trigger, 34.0f) * 2.0f) - 6;
        // The trigger card and the grip card are compared with each other and not with fixed
        // counts, so any amber or green that both show cancels out. The margin of 40 pixels has to
        // come from the lit part.
        const int amberT = countIn(trigger, 28, top, 196, bottom, lessontest::isAmber);
        const int amberG = countIn(grip, 28, top, 196, bottom, lessontest::isAmber);
        const int greenT = countIn(trigger, 28, top, 196, bottom, lessontest::isGreen);
        const int greenG = countIn(grip, 28, top, 196, bottom, lessontest::isGreen);
        EXPECT_GT(amberT, amberG + 40) << family << int(hand);
        EXPECT_GT(greenG, greenT + 40) << family << int(hand);
    }
}

TEST_P(LessonCards, TipChipUnderCaptainsAndRadar) {
    if (!child_) return;
    // The offset is how far the control lies below the picture's centre row. On a card 346 high
    // that is row 114 + 44 = 158 for the captains and 114 + 46 = 160 for the radar.
    for (const auto& [picture, offset] : {std::pair{kTipCaptains, 44}, std::pair{kTipRadar, 46}}) {
        TipCardRequest r = tipRequest(picture);
        const CardImage bare = bw_comfort_build_tip_card(r);
        const int y = int(lessonPictureRow(bare, 34.0f)) + offset;
        // The area must hold no near-white while the tip has no control; otherwise the probes
        // below could pass on paint that belongs to the picture.
        EXPECT_EQ(countIn(bare, 60, y - 18, 164, y + 18, lessontest::isNearWhite), 0) << picture;
        r.tipControl = {"Y", 0};
        const CardImage key = bw_comfort_build_tip_card(r);
        // A key cap 40 wide from x 92: light inside its left edge, not left of it.
        EXPECT_TRUE(lessontest::isNearWhite(imagePixel(key, 96, y))) << picture;
        EXPECT_FALSE(lessontest::isNearWhite(imagePixel(key, 89, y))) << picture;
        r.tipControl = {"Radar", 'L'};
        const CardImage chip = bw_comfort_build_tip_card(r);
        // A chip with a word on it has no fixed width, so its box is measured from the label and
        // centred on column 112.
        const float w = bw_comfort_label_chip_width(r.tipControl, 40.0f);
        EXPECT_GT(countIn(chip, int(112 - w / 2), y - 18, int(112 + w / 2), y + 18, lessontest::isNearWhite), 40);
    }
}

// The lesson builders share only the font: cards built on several threads at
// once equal the same cards built alone.
TEST_P(LessonCards, ThreadsBuildTheSameLessonCards) {
    if (!child_) return;
    const TutorialCardOptions throwing = lessonOptions(kStepThrow, 2, 2);
    TipCardRequest radar = tipRequest(kTipRadar);
    radar.tipControl = {"Radar", 'L'};
    // Both reference cards are finished before any thread starts.
    const CardImage tutorialAlone = bw_comfort_build_tutorial_card(throwing);
    const CardImage tipAlone = bw_comfort_build_tip_card(radar);
    // Sized up front, so that each thread writes only to its own element and the vector never
    // reallocates while they run.
    std::vector<CardImage> images(4);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it. Everything else is
    // captured by reference and outlives the threads, which are joined before the images are read.
    // Even slots hold the tutorial card and odd ones the tip.
    for (size_t i = 0; i < images.size(); ++i)
        threads.emplace_back([&, i] {
            cardtest::useFont(GetParam());
            images[i] = i % 2 ? bw_comfort_build_tip_card(radar) : bw_comfort_build_tutorial_card(throwing);
        });
    for (auto& t : threads) t.join();
    for (size_t i = 0; i < images.size(); ++i) EXPECT_EQ(images[i].rgba, (i % 2 ? tipAlone : tutorialAlone).rgba);
}

// --- Pictures for a person, with probes ------------------------------------------

struct LessonShot {
    // Serves both as the start of the PNG's file name and as the label in failure messages.
    std::string name;
    CardImage image;
    bool hasTitle; // a gold title on rows 40..80 right of the well
    bool hasWell;  // a tutorial or tip card: a picture in the left well
};

// A failed ASSERT leaves only this helper, so the caller still goes on to the next card. The width
// is asserted first because the pixel probes need an image that is not empty.
void expectLessonShot(const LessonShot& s) {
    const CardImage& im = s.image;
    ASSERT_GT(im.width, 0) << s.name;
    // The four corner pixels must be fully transparent, while the panel, probed 30 pixels in from
    // the right edge at mid-height, must be almost opaque and more blue than red.
    for (const auto& corner : {std::pair{0, 0}, std::pair{im.width - 1, 0}, std::pair{0, im.height - 1},
                               std::pair{im.width - 1, im.height - 1}})
        EXPECT_EQ(imagePixel(im, corner.first, corner.second).a, 0) << s.name;
    const cardtest::Bytes panel = imagePixel(im, im.width - 30, im.height / 2);
    EXPECT_GT(panel.a, 240) << s.name;
    EXPECT_GT(panel.b, panel.r) << s.name;
    if (s.hasTitle) {
        EXPECT_GT(countIn(im, 200, 36, im.width - 20, 84, lessontest::isGold), 40) << s.name;
    }
    if (s.hasWell) {
        // The picture in its well: light or coloured paint over the dark panel.
        const int wellBottom = im.height - 186 + 28;
        EXPECT_GT(countIn(im, 30, 32, 194, wellBottom - 4, lessontest::isPainted), 300) << s.name;
    }
    if (im.hasButton) {
        // The box is the one the image itself reports, so this fails if the reported rectangle and
        // the painted button drift apart.
        EXPECT_GT(countIn(im, int(im.button.x0), int(im.button.y0), int(im.button.x1), int(im.button.y1),
                          lessontest::isGreen),
                  20)
            << s.name;
    }
}

// The painted controls pages: the hand label, the labelled diagram's lit
// parts in the panel, the section title, the throw page's first line with its
// trigger lit, and the strip as wide as both pages with its green action.
void expectControlsPages(const ControlsCardImages& im, const CardImage& strip) {
    // The same probes hold for both pages, because the hand label, the diagram and the first
    // section title stand in the same places on each.
    for (const CardImage* page : {&im.left, &im.right}) {
        ASSERT_EQ(page->width, 720);
        EXPECT_GT(countIn(*page, 200, 36, 520, 80, lessontest::isGold), 80);
        EXPECT_GT(countIn(*page, 22, 124, 698, 396, lessontest::isAmber), 150);
        EXPECT_GT(countIn(*page, 22, 124, 698, 396, lessontest::isGreen), 150);
        EXPECT_GT(countIn(*page, 22, 124, 698, 396, lessontest::isLightBlue), 40);
        const cardtest::Bytes panel = imagePixel(*page, 40, 140);
        EXPECT_GT(panel.b, panel.r);
        EXPECT_GT(countIn(*page, 40, 424, 160, 446, lessontest::isGold), 30);
    }
    // The sections begin at 414, and 46 + 34 further down is row 494, the middle of the first
    // line's picture. The box reaches 29 to each side, so it covers rows 465 to 523.
    const int row = 414 + 46 + 34;
    // Only the right page is probed here: with the default right-handed options it is the throw
    // page, whose first line shows the trigger.
    EXPECT_GT(countIn(im.right, 44, row - 29, 102, row + 29, lessontest::isAmber), 8);
    // Two pages of 720 and the 40 that the caller adds make 1480.
    EXPECT_EQ(strip.width, 1480);
    ASSERT_EQ(strip.hasButton, 1);
}

// Per family: the controls pages and strip, the tutorial steps and the tip
// that show its controller; the steps and tips that show no controller are
// the same picture for every family and are written with Touch's.
class LessonPictures : public ::testing::TestWithParam<std::tuple<Font, int>> {
protected:
    void SetUp() override {
        child_ = cardtest::inChild();
        if (child_) cardtest::useFont(std::get<0>(GetParam()));
    }
    bool child_ = false;
};

TEST_P(LessonPictures, LessonCardsAsPictures) {
    if (!child_) return;
    const char* families[] = {"touch", "index", "wand", "frame"};
    const int family = std::get<1>(GetParam());
    const std::string f = families[family];
    std::vector<LessonShot> shots;
    ControlsCardOptions o;
    o.controls = namesFor(family, family);
    // Not const, because both images are moved into shots further down. The strip's width and the
    // page probes read them, so those steps must stay ahead of the moves.
    ControlsCardImages pages = bw_comfort_build_controls_card(o);
    CardImage strip;
    bw_comfort_build_got_it_card(strip, pages.left.width + pages.right.width + 40, "got it", o.controls);
    expectControlsPages(pages, strip);
    shots.push_back({"controls_left_" + f, std::move(pages.left), true, false});
    shots.push_back({"controls_right_" + f, std::move(pages.right), true, false});
    shots.push_back({"controls_strip_" + f, std::move(strip), false, false});
    // Touch runs on to the punch step, which the other families leave out; they stop after the
    // turn step.
    const int32_t lastStep = family == 0 ? kStepPunch : kStepTurn;
    for (int32_t step = kStepPluck; step <= lastStep; ++step)
        shots.push_back({"tutorial_" + std::to_string(step) + "_" + f,
                         bw_comfort_build_tutorial_card(lessonOptions(step, family, family)), true, true});
    // For the other families the first and last tip are the same, so the loop below runs once.
    const int32_t lastTip = family == 0 ? kTipRadar : kTipControllerPart;
    for (int32_t picture = kTipControllerPart; picture <= lastTip; ++picture) {
        TipCardRequest r = tipRequest(picture);
        r.family = family;
        // Set for each tip, so that the captains and radar pictures get their key cap.
        r.tipControl = {"Y", 0};
        shots.push_back({"tip_" + std::to_string(picture) + "_" + f, bw_comfort_build_tip_card(r), true, true});
    }
    const std::filesystem::path dir = ZB_CARDS_PNG_DIR;
    // Does nothing if the directory is already there, so the cases can run in any order.
    std::filesystem::create_directories(dir);
    for (const LessonShot& s : shots) {
        // The file name carries the card, the family and the font, so no case overwrites the
        // pictures of another. The card is written before it is checked, so one that fails its
        // probes is on disk too.
        cardtest::writeCardPng((dir / (s.name + "_" + cardtest::fontName(std::get<0>(GetParam())) + ".png")).string(),
                               s.image);
        expectLessonShot(s);
    }
}

// Two fonts with four families make eight cases.
INSTANTIATE_TEST_SUITE_P(FontsAndFamilies, LessonPictures,
                         ::testing::Combine(::testing::Values(Font::Bitmap, Font::TrueType),
                                            ::testing::Values(0, 1, 2, 3)),
                         [](const ::testing::TestParamInfo<std::tuple<Font, int>>& shown) {
                             // Font and family together keep the names unique, as GoogleTest
                             // requires. It also accepts only letters, digits and underscores in
                             // them.
                             return std::string(cardtest::fontName(std::get<0>(shown.param))) + "_family" +
                                    std::to_string(std::get<1>(shown.param));
                         });

INSTANTIATE_TEST_SUITE_P(BothFonts, LessonCards, ::testing::Values(Font::Bitmap, Font::TrueType),
                         [](const ::testing::TestParamInfo<Font>& shown) {
                             return std::string(cardtest::fontName(shown.param));
                         });

} // namespace
