// The animated text callback over a hand-built second screen (its joint,
// 'msg_body' and 'msg_back'): the blink's pulse and fade, the faint type's
// fixed alpha, a text change waiting for the animation to stop, and the fatal
// colour type. Without the game's system the frame time is 1/30 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "QSystem/Q2D/Q2DTextBox.h"
#include "dr/ScreenAnime.h"
#include "dr/ScreenCallBack.h"
#include "tests/src/sysCommonU/panic_expect.h"

namespace {

using Text = dr::Screen::AnimText_Screen;

// A player without a layout: stands for the ".bck" the layout would carry.
class AnimTextTestPlayer final : public dr::Screen::AnimBaseBase {
public:
    // Gives a 10-frame clip that plays once. applyFrame does nothing, so a test can only see
    // playback through the player's own fields, such as frame and speed. The text change test
    // counts on this length when it expects at least 10 updates before the swap.
    AnimTextTestPlayer() {
        kind = kScreen;
        timeFactor = 1.0f;
        target = &screen;
        lastFrame = areaEnd = areaLength = 10.0f;
        loop = false;
    }
    void applyFrame() override {}
    Q2DScreen screen;
};

struct AnimTextScreens {
    AnimTextScreens() {
        // Pane ids pack the tag's letters one per byte, so 0x6A 0x6F 0x69 0x6E 0x74 spells
        // 'joint'.
        second.appendChild(new Q2DPane(nullptr, true, 0x6A6F696E74ull, Q2DBox{0.0f, 0.0f, 10.0f, 10.0f}));
        body = new Q2DTextBox(0x6D73675F626F6479ull, Q2DBox{0.0f, 0.0f, 100.0f, 20.0f}, nullptr, "", 0xFFFF, 0, 0);
        back = new Q2DTextBox(0x6D73675F6261636Bull, Q2DBox{0.0f, 0.0f, 100.0f, 20.0f}, nullptr, "", 0xFFFF, 0, 0);
        back->setCharColor({1, 2, 3, 4});
        back->setGradColor({5, 6, 7, 8});
        second.appendChild(body);
        second.appendChild(back);
        // Built only once the panes are in the screen, because the constructor already checks
        // 'msg_body', as the last test shows.
        text = std::make_unique<Text>(&second);
        text->targetPane = &target;
        text->animation = &player;
    }
    Z2DScreen::Mgr second;
    Q2DTextBox* body;
    Q2DTextBox* back;
    Q2DTextBox target{0x746172676574ull, Q2DBox{0.0f, 0.0f, 100.0f, 20.0f}, nullptr, "", 0xFFFF, 0, 0};
    AnimTextTestPlayer player;
    // Declared last so that it is destroyed first, while the screen, target and player it was
    // given still exist.
    std::unique_ptr<Text> text;
};

// Accepts a band, not one colour, since the wave may be at any phase: (255, 120, 10) passes, while
// the white rest colour fails on green.
bool isOrangeBetweenTheBlinkColours(GXColor c) { return c.r >= 253 && c.g >= 107 && c.g <= 145 && c.b <= 21; }

TEST(AnimText, ABlinkPulsesBetweenTheOrangesAndFadesBackToRest) {
    AnimTextScreens s;
    s.text->colorType = Text::kWhite;
    s.text->update();
    EXPECT_EQ(s.body->getCharColor().a, 49); // the rest colour
    // A period of 0.6 s is 18 frames at 1/30 s, the length of the sampling loop below.
    s.text->blink(0.6f, 0.0f);
    // A short fade from the rest colour: about 10 frames.
    for (int i = 0; i < 10; ++i) s.text->update();
    // The weight is the share of the rest colour: 0 here means the blink colours alone, and 1
    // further down means fully at rest.
    EXPECT_FLOAT_EQ(s.text->blinkWeight, 0.0f);
    EXPECT_TRUE(isOrangeBetweenTheBlinkColours(s.body->getCharColor()));
    // Over one period (18 frames) the wave goes round: it rises and falls.
    float low = 1.0f, high = 0.0f;
    for (int i = 0; i < 18; ++i) {
        s.text->update();
        low = std::min(low, s.text->wave);
        high = std::max(high, s.text->wave);
    }
    // The limits stay clear of 0 and 1 because 18 discrete samples need not land on the wave's
    // extremes.
    EXPECT_LT(low, 0.3f);
    EXPECT_GT(high, 0.7f);
    // A zero period ends the blink through a fade, so blinkOn is still true right after the call.
    s.text->blink(0.0f, 0.0f);
    EXPECT_TRUE(s.text->blinkOn);
    for (int i = 0; i < 20; ++i) s.text->update();
    EXPECT_FLOAT_EQ(s.text->blinkWeight, 1.0f);
    const GXColor rest = s.body->getCharColor();
    EXPECT_EQ(rest.r, 255);
    EXPECT_EQ(rest.g, 255);
    EXPECT_EQ(rest.b, 255);
    EXPECT_EQ(rest.a, 49);
}

TEST(AnimText, ColoursAndAlphaByType) {
    // alpha is the pane's own alpha; the alpha inside each character colour is separate. For
    // kWhite at rate 0.5 the pane gets 127 (255 * 0.5 = 127.5, cut down) while the body's colour
    // keeps 49. kFaintBlue gives 64 at either rate.
    struct Case {
        std::int32_t type;
        float alphaRate;
        std::uint8_t alpha;
        GXColor bodyCharacter, backCharacter;
    };
    const Case cases[] = {
        {Text::kFaintBlue, 1.0f, 64, {0, 0, 255, 64}, {76, 74, 0, 255}},
        {Text::kFaintBlue, 0.5f, 64, {0, 0, 255, 64}, {76, 74, 0, 255}},
        {Text::kWhite, 0.5f, 127, {255, 255, 255, 49}, {0, 73, 128, 200}},
        {Text::kBlue, 1.0f, 255, {0, 0, 255, 255}, {255, 255, 255, 255}},
        {Text::kTargetColours, 1.0f, 255, {9, 9, 9, 9}, {1, 2, 3, 4}}, // the target's and the layout's own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        AnimTextScreens s;
        // A value no other row uses, so the kTargetColours row can only pass if the body took its
        // colour from the target pane.
        s.target.setCharColor({9, 9, 9, 9});
        s.text->colorType = c.type;
        s.text->alphaRate = c.alphaRate;
        s.text->update();
        EXPECT_EQ(s.body->getAlpha(), c.alpha);
        EXPECT_EQ(s.back->getAlpha(), c.alpha);
        EXPECT_EQ(s.body->getCharColor().b, c.bodyCharacter.b);
        EXPECT_EQ(s.body->getCharColor().a, c.bodyCharacter.a);
        EXPECT_EQ(s.back->getCharColor().g, c.backCharacter.g);
        EXPECT_EQ(s.back->getCharColor().a, c.backCharacter.a);
    }
}

TEST(AnimText, ATextChangeWaitsForTheAnimationToStopThenReopens) {
    AnimTextScreens s;
    AnimTextTestPlayer& player = s.player;
    s.text->colorType = Text::kWhite;
    s.text->setText(0x11ull);
    s.text->open(0.0f);
    s.text->pendingChange = true;
    s.text->pendingId = 0x22ull;
    int frames = 0;
    // The id shown is read back through getUserInfo. The limit of 100 turns a change that never
    // comes into a failed check instead of a hang.
    while (s.body->getUserInfo() == 0x11ull && frames < 100) {
        s.text->update();
        ++frames;
    }
    EXPECT_GE(frames, 10); // the whole opening plays first
    EXPECT_EQ(s.back->getUserInfo(), 0x22ull);
    EXPECT_EQ(s.text->pendingId, 0u);
    // The swap restarts the clip from frame 0 at forward speed. pendingId is cleared at once, but
    // pendingChange holds until the reopening has played.
    EXPECT_FLOAT_EQ(player.frame, 0.0f);
    EXPECT_FLOAT_EQ(player.speed, 1.0f);
    EXPECT_TRUE(s.text->pendingChange);
    // frames carries on from the first loop, so 200 limits both loops together.
    while (s.text->pendingChange && frames < 200) {
        s.text->update();
        ++frames;
    }
    EXPECT_FALSE(s.text->pendingChange);
    EXPECT_EQ(s.body->getUserInfo(), 0x22ull);
}

TEST(AnimText, AColourTypeOutsideTheTableStopsTheProgram) {
    EXPECT_TRUE(panicsWith(
        [] {
            AnimTextScreens s;
            // Setting the type is harmless by itself; the check comes when update looks up the
            // colours.
            s.text->colorType = 4;
            s.text->update();
        },
        "ColorType ERR!!"));
}

TEST(AnimText, ABodyPaneOfAnotherKindStopsTheProgram) {
    EXPECT_TRUE(panicsWith(
        [] {
            Z2DScreen::Mgr second;
            second.appendChild(new Q2DPane(nullptr, true, 0x6A6F696E74ull, Q2DBox{0.0f, 0.0f, 10.0f, 10.0f}));
            // It has the tag of 'msg_body' but is a plain pane, so the lookup finds it and the
            // kind check stops the program. The constructor alone triggers this, without an
            // update.
            second.appendChild(new Q2DPane(nullptr, true, 0x6D73675F626F6479ull, Q2DBox{0.0f, 0.0f, 10.0f, 10.0f}));
            Text text(&second);
        },
        "tag[msg_body] is not a text box!!"));
}

} // namespace
