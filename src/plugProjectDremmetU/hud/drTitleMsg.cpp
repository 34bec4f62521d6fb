/*
 * Turns a message into a row of letter pictures on a title pane and animates that row in one of
 * three ways. The analyzer stores the text as byte pairs; the constructor looks up a font picture
 * for each pair, copies it twice as glyph and body, and then lays the row out. Drop, wave and
 * clash work on these same letters, and each keeps the layout's work alive by returning to its
 * rest places or multiplying its squeeze into the scale. The settled flags, shared through
 * startEffect, let a letter's effect start just once.
 */
#include "dr/TitleMsg.h"

#include <cmath>

#include "QSystem/Q2D/Q2DPicture.h"
#include "SimpleMessage.h"
#include "Z2QME/Mgr.h"
#include "dr/Counter.h"
#include "dr/ScreenSound.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace dr::newScreen {

namespace {

constexpr float kTwoPi = 6.2831853f;
// Where a new letter's centre stands before the row is laid out, and the
// body's offset inside its glyph (a drop shadow).
constexpr float kLetterY = -10.0f;
constexpr float kBodyInset = 3.0f;
constexpr std::int32_t kLetterBase = 7;
// Bytes from this one up are the font's single-byte accented letters, which
// start at glyph 0 of the font's first page.
constexpr int kFirstAccented = 0xBF;
constexpr std::uint8_t kFullWidthPage = 0x82;
constexpr std::uint8_t kPunctuationPage = 0x81;
constexpr std::uint8_t kSymbolPage = 0xFF;
// The wave's sway across the row and its step per update.
constexpr float kWaveSpread = 0.2f;
constexpr float kWavePhaseStep = 0.1f;
constexpr float kWaveSway = 0.125f;
constexpr float kWaveWiden = 0.25f;
// The clash's pull and its bounce.
constexpr float kClashPull = 0.5f;
constexpr float kClashBounce = 0.4f;

Q2DPane* glyphPane(Q2DPane* fontScreen, std::uint8_t first, std::uint8_t second) {
    if (Q2DPane* pane = fontScreen->search(::dr::Screen::makeHexTag(first, second))) return pane;
    return fontScreen->search(::Screen::tag("err"));
}

} // namespace

// ---- the analyzer ----

void TitleMessageAnalyzer::analyze(std::uint64_t messageTag) {
    // Cleared first so that a second call replaces the stored codes instead of adding to them.
    length = 0;
    std::uint16_t group = 0, index = 0;
    splitMessageTag(messageTag, group, index);
    reset({});
    beginByID(group, index);
    if (getCurrent()) process(nullptr);
}

// Length grows two at a time, which is what lets buildLetters read the codes as pairs. At the cap
// it stays put and just the last byte is overwritten, so a long message cannot write past the
// array.
void TitleMessageAnalyzer::append(std::uint8_t first, std::uint8_t second) {
    if (length >= kMaxCodeBytes) {
        codes[kMaxCodeBytes - 1] = second;
        return;
    }
    codes[length++] = first;
    codes[length++] = second;
}

void TitleMessageAnalyzer::onCharacter(int code) {
    if (code == 0) return;
    // A wide code already holds its pair: 0x8260 is stored as 0x82, 0x60.
    if (code > 0xFF) {
        append(std::uint8_t(code >> 8), std::uint8_t(code));
        return;
    }
    const auto c = std::uint8_t(code);
    // Single-byte text is mapped to the Shift-JIS full-width forms, because the glyph panes are
    // found by that byte pair.
    if (c == ' ') return append(kPunctuationPage, 0x40);
    if (c == '!') return append(kPunctuationPage, 0x49);
    if (c == '?') return append(kPunctuationPage, 0x48);
    if (c == '&' || c == '\'' || c == '-') return append(kSymbolPage, c);
    // 'A' (0x41) becomes 0x82 0x60 and 'Z' becomes 0x82 0x79. Small letters need an offset one
    // larger, since their full-width block starts at 0x81.
    if (c >= 'A' && c <= 'Z') return append(kFullWidthPage, std::uint8_t(c + 0x1F));
    if (c >= 'a' && c <= 'z') return append(kFullWidthPage, std::uint8_t(c + 0x20));
    // 0xBF gives glyph 0x00 and 0xE9 gives glyph 0x2A, both on page 0. This test must come after
    // the ASCII ones, which return early.
    if (c >= kFirstAccented) return append(0x00, std::uint8_t(c - kFirstAccented));
    // Digits and other punctuation have no letter picture.
}

// ---- the row ----

TitleMsg::TitleMsg(Q2DPane* fontScreen, Q2DPane* titlePane_, std::uint64_t messageTag)
    : analyzer(Z2QME::mgr ? Z2QME::mgr->reference : nullptr), titlePane(titlePane_) {
    if (Z2QME::mgr && Z2QME::mgr->reference) analyzer.analyze(messageTag);
    buildLetters(fontScreen);
    // The layout needs the letter count and total width that buildLetters has just summed.
    layout(TitleAlign::kLeft);
}

// A character without a glyph shows the font's 'err' one; without that too
// it is left out and the next letter closes up.
void TitleMsg::buildLetters(Q2DPane* fontScreen) {
    const int codes = analyzer.length / 2;
    // The limit keeps the last array slot unused.
    for (int c = 0; c < codes && letterCount < kMaxLetters - 1; ++c) {
        auto* source =
            dynamic_cast<Q2DPicture*>(glyphPane(fontScreen, analyzer.codes[2 * c], analyzer.codes[2 * c + 1]));
        if (!source) continue;
        // The count rises only once a picture is found, so glyphs and bodies have no gaps and the
        // later loops can use each entry without a null test.
        const int i = letterCount++;
        Q2DPicture* glyph = ::dr::Screen::copyPicture(source, ::Screen::tag("tFont000") + std::uint64_t(i), titlePane);
        const float w = glyph->getWidth(), h = glyph->getHeight();
        glyph->place(Q2DBox{totalWidth - w * 0.5f, kLetterY - h * 0.5f, totalWidth + w * 0.5f, kLetterY + h * 0.5f});
        glyph->setBasePosition(kLetterBase);
        glyph->setWhite(glyphColor);
        // The body is made a child of its glyph, so moving or scaling the glyph carries both, and
        // the animations never touch the body. With a width of 20, cx is 7 and the body spans -3
        // to 17 inside the glyph.
        Q2DPicture* body = ::dr::Screen::copyPicture(source, ::Screen::tag("tBody000") + std::uint64_t(i), glyph);
        const float cx = w * 0.5f - kBodyInset, cy = h * 0.5f - kBodyInset;
        body->place(Q2DBox{cx - w * 0.5f, cy - h * 0.5f, cx + w * 0.5f, cy + h * 0.5f});
        body->setBasePosition(kLetterBase);
        body->setBlackWhite(bodyColorB, bodyColorA);
        glyphs[i] = glyph;
        bodies[i] = body;
        totalWidth += w;
    }
}

// A row wider than the title pane is squeezed to fit it exactly.
void TitleMsg::layout(TitleAlign align_) {
    align = align_;
    const float width = titlePane ? titlePane->getWidth() : 0.0f;
    // With a pane 300 wide, a row of 400 gets a squeeze of 0.75 and fills it, so x starts at 0 for
    // each alignment. A row of 200 keeps 1.0 and starts at 100 when right-aligned or 50 when
    // centred.
    squeeze = totalWidth <= width || totalWidth <= 0.0f ? 1.0f : width / totalWidth;
    const float used = totalWidth * squeeze;
    float x = 0.0f;
    if (align == TitleAlign::kRight) x = width - used;
    if (align == TitleAlign::kCentred) x = (width - used) * 0.5f;
    for (int i = 0; i < letterCount; ++i) {
        glyphs[i]->setTranslation(x, 0.0f);
        glyphs[i]->setScale(squeeze, 1.0f);
        x += squeeze * glyphs[i]->getWidth();
    }
}

void TitleMsg::setColors(GXColor bodyA, GXColor bodyB) {
    bodyColorA = bodyA;
    bodyColorB = bodyB;
    for (int i = 0; i < letterCount; ++i) bodies[i]->setBlackWhite(bodyB, bodyA);
}

Vector2<float> TitleMsg::effectPlace(int i) const {
    Vector2<float> at = ::dr::Screen::getPaneCenter(glyphs[i]);
    at.y -= effectLift;
    return at;
}

// Marks the letter before starting the effect; callers test the mark, so later bounces or updates
// do not start it again.
void TitleMsg::startEffect(efx2d::TBaseIF& effect, int i) {
    settled[i] = true;
    efx2d::Arg arg(effectPlace(i));
    effect.setGroup(kEffectGroup);
    effect.create(&arg);
}

// ---- drop ----

void TitleMsgDrop::start() {
    for (int i = 0; i < letterCount; ++i) {
        Fall& f = falls[i];
        f.height = kStartHeight;
        f.velocity = float(pc_rand()) * 5.0f / 32768.0f;
        // The rest place is read from the glyph, so the row must be laid out before start is
        // called.
        f.restX = glyph(i)->getTranslateX();
        f.restY = glyph(i)->getTranslateY();
        // Letters set off one after another within a second: with five letters the delays are 0,
        // 0.2, 0.4, 0.6 and 0.8.
        f.delay = float(i) / float(letterCount);
    }
}

// One step of the fall per update, whatever the frame time.
void TitleMsgDrop::update() {
    const float dt = ::dr::Screen::frameTime();
    for (int i = 0; i < letterCount; ++i) {
        Fall& f = falls[i];
        if (f.delay > 0.0f) {
            f.delay -= dt;
        } else {
            // Velocity loses 1 per step. A letter at height 3 with velocity -4 gets c = -5 and
            // would pass its rest line, so height and velocity both become 5 times kBounce and it
            // rises again.
            const float c = f.velocity - 1.0f;
            if (f.height + c < 0.0f) {
                f.height = f.velocity = -kBounce * c;
                if (!settled[i]) startEffect(effects[i], i);
            } else {
                f.height += c;
                f.velocity = c;
            }
        }
        glyph(i)->setTranslation(f.restX, f.restY - f.height);
    }
}

void TitleMsgDrop::kill() {
    for (int i = 0; i < letterCount; ++i) effects[i].forceKill();
}

// ---- wave ----

float TitleMsgWave::sharedPhase = 0.0f;

// Just stores the values; the letters take them up at the next restart.
void TitleMsgWave::setWave(float amplitude_, float speed_, float decay_, float delay_) {
    amplitude = amplitude_;
    speed = speed_;
    decay = decay_;
    delay = delay_;
}

void TitleMsgWave::restart() {
    // The delay grows with the index, so the pop runs along the row from the first letter to the
    // last.
    for (int i = 0; i < letterCount; ++i) pops[i].setParam(amplitude, speed, decay, float(i) * delay);
    restartTimer = kRestartEvery;
}

void TitleMsgWave::update() {
    const float dt = ::dr::Screen::frameTime();
    for (int i = 0; i < letterCount; ++i) {
        const float pop = pops[i].calc(dt);
        // The first letter has the largest phase, so as sharedPhase grows the crest moves towards
        // the end of the row, half a letter per update (0.1 / 0.2).
        const float b = float(letterCount - i) * kWaveSpread + sharedPhase;
        // c lies between 0 and 0.25, so a letter grows to at most 1.25 in height but just 1.0625
        // in width, before the pop.
        const float c = (std::sin(std::fmod(b, kTwoPi)) + 1.0f) * kWaveSway;
        // setScale replaces the scale that layout set, so squeeze has to be multiplied in again
        // here.
        glyph(i)->setScale((c * kWaveWiden + 1.0f) * pop * squeeze, (c + 1.0f) * pop);
        timers[i] += dt;
        if (timers[i] > kSettleTime && !settled[i]) {
            startEffect(effects[i], i);
            effects[i].setAlpha(kEffectAlpha);
        }
    }
    restartTimer -= dt;
    if (restartTimer < 0.0f) restart();
    // The phase is static, so a new row carries on the sway where the last one left it. It moves
    // by a fixed step, not by frame time.
    sharedPhase += kWavePhaseStep;
}

void TitleMsgWave::kill() {
    for (int i = 0; i < letterCount; ++i) effects[i].forceKill();
}

// ---- clash ----

void TitleMsgClash::start() {
    stretch = kStartStretch;
    velocity = 0.0f;
}

void TitleMsgClash::update() {
    const float dt = ::dr::Screen::frameTime();
    // At stretch 4 and velocity -3, the pull makes it -3.5; 0.5 is below 1, so stretch stops at 1
    // and velocity turns to 1.4. Once the rebound is smaller than the pull, stretch stays at 1.
    velocity -= kClashPull;
    if (stretch + velocity < 1.0f) {
        stretch = 1.0f;
        velocity = -kClashBounce * velocity;
    } else {
        stretch += velocity;
    }
    ::dr::Screen::se4235();
    for (int i = 0; i < letterCount; ++i) {
        // Just the width is stretched, and the letters keep their laid-out places.
        glyph(i)->setScale(stretch * squeeze, 1.0f);
        timers[i] += dt;
        if (timers[i] > kSettleTime && !settled[i]) {
            startEffect(effects[i], i);
            effects[i].setAlpha(kEffectAlpha);
        }
    }
}

void TitleMsgClash::kill() {
    for (int i = 0; i < letterCount; ++i) effects[i].forceKill();
}

} // namespace dr::newScreen
