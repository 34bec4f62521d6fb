/*
 * Puts an animated text from its own small layout in place of a text box on another screen. The
 * setup hides that box, gives its message id to the new body and back boxes, and hangs the text on
 * it as a callback. Each update then steps the animation, takes a waiting text if the animation
 * has ended, and writes colours and alpha to both boxes. open, close and stop act on the animation
 * alone, and blink on the body's character colour alone.
 */
#include <algorithm>
#include <cmath>

#include "QSystem/Q2D/Q2DTextBox.h"
#include "QSystem/QUtility/QUTException.h"
#include "dr/ScreenAnime.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenUtil.h"
#include "sysMath.h"

namespace dr {
namespace Screen {

namespace {

const char* const kDrAnimTextScreenSource = "drAnimTextScreen";
constexpr std::uint64_t kJointTag = 0x6A6F696E74ull;      // 'joint'
constexpr std::uint64_t kBodyTag = 0x6D73675F626F6479ull; // 'msg_body'
constexpr std::uint64_t kBackTag = 0x6D73675F6261636Bull; // 'msg_back'
constexpr std::uint32_t kLayoutFlags = 0x40000;
constexpr float kTwoPi = 6.2831855f;
// Per frame at the game's usual rate: the blink's fade in and back out.
constexpr float kBlinkFadeIn = 0.1f;
constexpr float kBlinkFadeOut = 0.05f;
constexpr std::uint8_t kFaintAlpha = 64;

GXColor blend(GXColor p, GXColor q, float t) {
    // Clamping keeps each mixed channel within a byte. At t = 0 the result is p, at 1 it is q;
    // fractions are cut, so halfway from 0 to 255 is 127.
    t = std::clamp(t, 0.0f, 1.0f);
    const auto mix = [t](std::uint8_t a, std::uint8_t b) { return std::uint8_t(float(a) * (1.0f - t) + float(b) * t); };
    return GXColor{mix(p.r, q.r), mix(p.g, q.g), mix(p.b, q.b), mix(p.a, q.a)};
}

AnimText_Screen::ColourTable fixedColours() {
    // Each entry holds the character colour, then the gradient colour. The kTargetColours rows
    // start as zeros: the constructor fills the back one, and update reads the body one from the
    // target box.
    AnimText_Screen::ColourTable t{};
    t.body[AnimText_Screen::kWhite] = {{255, 255, 255, 49}, {253, 255, 255, 0}};
    t.body[AnimText_Screen::kFaintBlue] = {{0, 0, 255, 64}, {255, 255, 187, 0}};
    t.body[AnimText_Screen::kBlue] = {{0, 0, 255, 255}, {255, 255, 255, 0}};
    t.back[AnimText_Screen::kWhite] = {{0, 73, 128, 200}, {175, 175, 255, 0}};
    t.back[AnimText_Screen::kFaintBlue] = {{76, 74, 0, 255}, {255, 255, 255, 0}};
    t.back[AnimText_Screen::kBlue] = {{255, 255, 255, 255}, {0, 255, 255, 0}};
    t.blinkA = {253, 145, 21, 39};
    t.blinkB = {255, 107, 0, 255};
    t.rest = {255, 255, 255, 49};
    return t;
}

// A layout whose pane of the tag is of another kind is as broken as one
// without it: its text cannot be set.
Q2DTextBox* searchTextBox(Q2DPane* root, std::uint64_t tag) {
    Q2DPane* pane = searchPane(root, tag);
    if (pane->getTypeID() != Q2DPane::TypeTextBox) {
        // A tag is 64 bits, so eight characters and the closing zero.
        char text[9];
        tagToText(tag, text);
        QUTException::panic(kDrAnimTextScreenSource, __LINE__, "tag[%s] is not a text box!!\n", text);
    }
    return static_cast<Q2DTextBox*>(pane);
}

// The text comes back stopped at frame 0, so the caller has to call open to play it.
AnimText_Screen* setAnimTextScreenOf(QKRArchive* archive, Z2DScreen::Mgr* screen, std::uint64_t paneTag,
                                     std::int32_t colorType) {
    auto* second = new Z2DScreen::Mgr;
    second->set("anim_text.blo", kLayoutFlags, archive);
    Q2DTextBox* target = searchTextBox(screen, paneTag);
    // The box is emptied and hidden but still needed: its user info names the message, and with
    // kTargetColours its colours are read at each update.
    target->setString("");
    target->setVisible(false);
    auto* text = new AnimText_Screen(second);
    text->targetPane = target;
    text->body->setUserInfo(target->getUserInfo());
    text->back->setUserInfo(target->getUserInfo());
    auto* animation = new AnimScreen;
    animation->init(archive, second, "anim_text.bck");
    text->animation = animation;
    screen->addCallBackPane(target, text);
    setCallBack_Message(second);
    text->colorType = colorType;
    // A looping player never reports its end, so running would stay true and a waiting text would
    // never be taken.
    text->animation->loop = false;
    text->stop();
    return text;
}

} // namespace

AnimText_Screen::AnimText_Screen(Z2DScreen::Mgr* screen_)
    : CallBack_Screen(screen_, kJointTag), colours(fixedColours()) {
    if (screen_) {
        body = searchTextBox(screen_, kBodyTag);
        back = searchTextBox(screen_, kBackTag);
        // With kTargetColours the back keeps the colours the layout gave it.
        colours.back[kTargetColours] = {back->getCharColor(), back->getGradColor()};
    }
    lastBlinkColour = colours.rest;
}

// Sets the same message id on both boxes, so that body and back show the same words.
void AnimText_Screen::setText(std::uint64_t messageId) {
    if (body) body->setUserInfo(messageId);
    if (back) back->setUserInfo(messageId);
}

void AnimText_Screen::stop() {
    if (!animation) return;
    animation->speed = 0.0f;
    animation->frame = 0.0f;
}

void AnimText_Screen::open(float delay) {
    if (!animation) return;
    animation->speed = 1.0f;
    animation->frame = 0.0f;
    animation->setDelay(delay);
}

void AnimText_Screen::close() {
    if (!animation) return;
    animation->speed = -1.0f;
    // Plays backwards from the last frame; with loop off it ends at the area's start.
    animation->frame = animation->lastFrame;
    // Clears a delay that open may have set, so closing begins at once.
    animation->start();
}

void AnimText_Screen::blink(float period, float phase) {
    // A period of 0 does not clear blinkOn. It leaves bodyCharacterColour to fade the last blink
    // colour out to the rest colour.
    if (period > 0.0f) blinkOn = true;
    blinkTime = phase;
    blinkPeriod = period;
    const float angle = period > 0.0f ? kTwoPi * phase / period : 0.0f;
    // The wave starts at its value for the phase: phase 0 gives 0.5, and a quarter period gives 1.
    wave = (tableSin(angle) + 1.0f) / 2.0f;
}

void AnimText_Screen::takePendingText() {
    // The change waits until the current play has ended, so the words do not switch in mid-motion.
    if (!pendingChange || running) return;
    if (pendingId == 0) {
        pendingChange = false;
        return;
    }
    setText(pendingId);
    // pendingChange stays set while the new text opens; the branch above clears it when that play
    // has ended and no further id has come.
    pendingId = 0;
    open(0.0f);
}

AnimText_Screen::Colours AnimText_Screen::typeColours(const Colours* table) const {
    // Guards the table index below, since colorType is a plain number that callers can set.
    if (colorType < kTargetColours || colorType > kBlue)
        QUTException::panic(kDrAnimTextScreenSource, __LINE__, "ColorType ERR!!\n");
    return table[colorType];
}

GXColor AnimText_Screen::bodyCharacterColour(const Colours& typeBody) {
    if (!blinkOn) return typeBody.character;
    const FrameClock clock = frameClock();
    if (blinkPeriod > 0.0f) {
        const float t = blinkTime + clock.frameTime;
        float angle = 0.0f;
        if (t >= blinkPeriod) {
            // Passing the period restarts the cycle at 0, and the overshoot is dropped.
            blinkTime = 0.0f;
        } else {
            blinkTime = t;
            angle = kTwoPi * t / blinkPeriod;
        }
        // The weight is the share of the rest colour: 0 is full blink, 1 is none. At factor 1 a
        // full fade in takes about ten frames and a fade out about twenty.
        if (blinkWeight > 0.0f) blinkWeight = std::max(0.0f, blinkWeight - kBlinkFadeIn * clock.factor);
        // Moves a third of the way to the sine each time, so a restarted cycle does not make the
        // colour jump: from 0.5 towards 1 it goes to about 0.67.
        wave += ((tableSin(angle) + 1.0f) / 2.0f - wave) / 3.0f;
        lastBlinkColour = blend(blend(colours.blinkA, colours.blinkB, wave), colours.rest, blinkWeight);
        return lastBlinkColour;
    }
    blinkWeight = std::min(1.0f, blinkWeight + kBlinkFadeOut * clock.factor);
    // lastBlinkColour is left unchanged here, so the fade runs from one fixed colour and not from
    // its own last result.
    return blend(lastBlinkColour, colours.rest, blinkWeight);
}

void AnimText_Screen::update() {
    if (screen) screen->update();
    if (!animation) {
        running = false;
        return;
    }
    // Must come before takePendingText, which decides by running.
    running = animation->update();
    takePendingText();
    if (!body || !back) return;
    Colours bodyColours = typeColours(colours.body);
    // Read afresh each time, so a colour set on the hidden box shows on the animated text.
    if (colorType == kTargetColours && targetPane) {
        const auto* target = static_cast<const Q2DTextBox*>(targetPane);
        bodyColours = {target->getCharColor(), target->getGradColor()};
    }
    const Colours backColours = typeColours(colours.back);
    body->setGradColor(bodyColours.gradient);
    back->setCharColor(backColours.character);
    back->setGradColor(backColours.gradient);
    body->setCharColor(bodyCharacterColour(bodyColours));
    // A rate outside 0..1 would leave the byte's range.
    const float rate = std::clamp(alphaRate, 0.0f, 1.0f);
    // The faint type ignores alphaRate and stays at 64; for the others a rate of 0.5 gives 127.
    const std::uint8_t alpha = colorType == kFaintBlue ? kFaintAlpha : std::uint8_t(std::trunc(255.0f * rate));
    body->setAlpha(alpha);
    back->setAlpha(alpha);
}

AnimText_Screen* setAnimTextScreen(QKRArchive* archive, Z2DScreen::Mgr* screen, std::uint64_t paneTag) {
    return setAnimTextScreenOf(archive, screen, paneTag, AnimText_Screen::kTargetColours);
}

AnimText_Screen* setAnimTextScreenColor1(QKRArchive* archive, Z2DScreen::Mgr* screen, std::uint64_t paneTag) {
    return setAnimTextScreenOf(archive, screen, paneTag, AnimText_Screen::kWhite);
}

AnimText_Screen* setAnimTextScreenColor3(QKRArchive* archive, Z2DScreen::Mgr* screen, std::uint64_t paneTag) {
    return setAnimTextScreenOf(archive, screen, paneTag, AnimText_Screen::kBlue);
}

} // namespace Screen
} // namespace dr
