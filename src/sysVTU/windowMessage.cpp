/*
 * Shows message text in a window whose lines roll away over a drum at the top and bottom edges
 * while each new character plays a short appearance. The control updates the text from the pads
 * and, when a page has advanced, slides the text up by one box height before letting the sequence
 * go on. For drawing, a character's height in the box gives its tilt, depth and alpha, and its
 * entry in a fixed pool gives the age of its appearance. initDrawInfo has to fill that pool once
 * beforehand; a character that finds no free entry is drawn without the effect.
 */
#include "Z2QME/windowMessage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Graphics.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTFont.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "System.h"
#include "Z2QME/Mgr.h"
#include "hooks/game.h"
#include "hooks/sound.h"
#include "pc_port/gx/gx.h"

namespace Z2QME::Window {

namespace {

constexpr const char* kWindowMessageSource = "src/sysVTU/windowMessage";
constexpr float kPi = 3.1415927f;
constexpr float kPageScrollSeconds = 0.5f;

GXColor withAlphaOf(GXColor c, int alpha) {
    // Clamped first, as a value outside a byte would wrap in the cast.
    c.a = std::uint8_t(std::clamp(alpha, 0, 255));
    return c;
}

void translation(pc_mtx34 m, float x, float y, float z) { pc_mtx_translation(m, x, y, z); }

// The character's matrix through the first and second matrices (either may
// be none).
void throughMatrices(const pc_mtx34* first, const pc_mtx34* second, const pc_mtx34 in, pc_mtx34 out) {
    // Copied first so that each product can be built in place. The first matrix applies to the
    // character before the second does.
    std::memcpy(out, in, sizeof(pc_mtx34));
    if (first) pc_mtx_concat(*first, out, out);
    if (second) pc_mtx_concat(*second, out, out);
}

} // namespace

float frameSeconds() { return sys ? sys->deltaTime : System::getNominalFrameTime(); }

// Inside the box a character is flat and opaque. Up to one radius beyond either edge it bends
// round the drum and fades; further out it is not drawn. With radius 20, y at -12 gives w = 16,
// depth 4, a tilt of about -37 degrees and alpha 255 - 153 = 102. With a radius of 0 no height
// reaches the division below.
DrumPlace drumPlace(float y, float boxHeight, float radius) {
    DrumPlace out;
    if (y < -radius || y >= boxHeight + radius) return out;
    out.drawn = true;
    if (y >= 0.0f && y < boxHeight) {
        out.alpha = 255;
        return out;
    }
    const float t = y < 0.0f ? y : y - boxHeight;
    const float w = std::sqrt(std::max(0.0f, radius * radius - t * t));
    out.angle = std::atan2(-w, t) + kPi / 2.0f;
    out.depth = radius - w;
    out.alpha = 255 - int(std::lround(std::fabs(t) / radius * 255.0f));
    return out;
}

// Eases in and out on a half cosine: 0 at the start, 0.5 after 0.25 seconds, 1 at 0.5. done turns
// true past the half second, not on it.
float pageScrollFactor(float timer, bool* done) {
    *done = timer > kPageScrollSeconds;
    if (*done) return 1.0f;
    return (1.0f - std::cos(kPi * timer / kPageScrollSeconds)) / 2.0f;
}

// The voices.

bool TSequenceProcessor::voicesMuted() const { return (flags & kFastForward) || game_cutscene_skipped(); }

void TSequenceProcessor::onFirstCharacter() {
    if (!voicesMuted()) zs_play_message_voice(kFirstCharacterVoice, false);
}

void TSequenceProcessor::onNextCharacter() {
    if (!voicesMuted()) zs_play_message_voice(kNextCharacterVoice, voiceVariant == 1 || voiceVariant == 2);
}

void TSequenceProcessor::onPageEndWait() {
    if (!voicesMuted()) zs_play_message_voice(kPageEndVoice, false);
}

// Does not ask voicesMuted: the skip sound plays even while the voices are muted.
void TSequenceProcessor::onSkip() {
    zs_stop_message_voice();
    zs_play_system_se(kSkipSound);
}

// The characters.

TRenderingProcessor::~TRenderingProcessor() { delete[] infos; }

void TRenderingProcessor::initDrawInfo(int count) {
    // The pool is made once per processor; a second call panics.
    if (infos || activeInfos || freeInfos) QUTException::panic(kWindowMessageSource, __LINE__, "Z2Assert");
    infos = new DrawInfo[std::size_t(std::max(count, 0))];
    infoCount = std::max(count, 0);
    // Active and free entries add up to infoCount, and the active ones stay packed at the front of
    // the array.
    freeInfos = infoCount;
}

DrawInfo* TRenderingProcessor::findActive(int index) {
    for (int i = 0; i < activeInfos; ++i)
        if (infos[i].index == index) return &infos[i];
    return nullptr;
}

// A character drawn again finds its old entry, so its appearance carries on from frame to frame.
// Returns null when the pool is used up.
DrawInfo* TRenderingProcessor::takeDrawInfo(int index) {
    if (DrawInfo* active = findActive(index)) return active;
    if (freeInfos == 0) return nullptr;
    DrawInfo& info = infos[activeInfos++];
    --freeInfos;
    info = DrawInfo{};
    info.index = index;
    onNewDrawInfo(info);
    return &info;
}

// Returns 0 for a character off the drum and then leaves out and shadow unwritten, so callers must
// test the alpha before using them. Without out, the matrix is loaded straight into the position
// slot.
int TRenderingProcessor::getCharacterAlpha(float x, float y, pc_mtx34* out, pc_mtx34* shadow) {
    const DrumPlace place = drumPlace(y, boxHeight, drumRadius);
    if (!place.drawn) return 0;
    pc_mtx34 character;
    if (const DrawInfo* info = takeDrawInfo(charactersDrawn)) {
        makeCharacterMatrix(character, *info, place.angle, x, y, place.depth);
    } else {
        translation(character, x, y, place.depth);
    }
    pc_mtx34 placed;
    throughMatrices(firstMatrix, secondMatrix, character, placed);
    if (out) {
        std::memcpy(*out, placed, sizeof(pc_mtx34));
    } else {
        GXLoadPositionMatrix(placed, GX_PNMTX0);
    }
    if (shadow) {
        pc_mtx34 moved;
        std::memcpy(moved, character, sizeof(pc_mtx34));
        // Shifted before the outer matrices apply, so the shadow's distance follows the text's own
        // space.
        moved[0][3] += kShadowX;
        moved[1][3] += kShadowY;
        throughMatrices(firstMatrix, secondMatrix, moved, *shadow);
    }
    return int(float(place.alpha) * textAlpha);
}

void TRenderingProcessor::makeCharacterMatrix(pc_mtx34 out, const DrawInfo& info, float angle, float x, float y,
                                              float depth) {
    // Runs from 0 to 1 over the appearance; an entry with no length counts as settled.
    const float u = info.end > 0.0f ? std::min(info.timer / info.end, 1.0f) : 1.0f;
    // Two full swings. Each effect below also carries a factor of 1 - u, so it dies out and the
    // character ends upright at normal size.
    const float wave = std::cos(4.0f * kPi * u);
    float sx = 1.0f, sy = 1.0f, roll = 0.0f, hop = 0.0f;
    switch (appearance) {
    case 0:
        // At u = 0 the character has a fifth of its height and a quarter turn of roll; at 0.5 it
        // has 0.6 of its height and an eighth of a turn.
        sy = 1.0f - 0.8f * (1.0f - u) * wave;
        roll = -(kPi / 2.0f) * (1.0f - u) * wave;
        break;
    // Starts at three times the size and is at 1.5 halfway.
    case 1: sx = sy = 1.0f + std::fabs(2.0f * wave * (1.0f - u) * (1.0f - u)); break;
    // Starts 60 units up and is 15 up halfway.
    case 2: hop = 15.0f * std::fabs(4.0f * wave * (1.0f - u) * (1.0f - u)); break;
    default: break;
    }
    pc_mtx34 rx, rz, scale;
    pc_mtx_rotate(rx, 'x', angle);
    pc_mtx_rotate(rz, 'z', roll);
    pc_mtx_scale(scale, sx, sy, 1.0f);
    // Scale applies first, then the roll, then the drum's tilt. The position is written in
    // afterwards, so none of them moves it.
    pc_mtx_concat(rx, rz, out);
    pc_mtx_concat(out, scale, out);
    out[0][3] = x;
    out[1][3] = y - hop;
    out[2][3] = depth;
}

void TRenderingProcessor::onUpdate(bool) {
    const float dt = frameSeconds();
    // Stops at the end time, so a finished appearance does not play again.
    for (int i = 0; i < activeInfos; ++i) infos[i].timer = std::min(infos[i].timer + dt, infos[i].end);
}

void TRenderingProcessor::onControlReset() {
    Z2QME::TRenderingProcessor::onControlReset();
    // The entries go back to the pool, and the next text's characters start their appearance
    // afresh.
    for (int i = 0; i < activeInfos; ++i) infos[i].index = -1;
    freeInfos += activeInfos;
    activeInfos = 0;
}

float TRenderingProcessor::drawCharacter(float x, float y, float width, float height, int code, bool flag) {
    if (!font) return 0.0f;
    pc_mtx34 own, shadow;
    const int alpha = getCharacterAlpha(x, y, &own, &shadow);
    // A hidden character still returns its advance, so the ones after it keep their places.
    if (alpha <= 0) return glyphAdvance(font, code, width);
    const GXColor black{0, 0, 0, 255};
    // The shadow comes first, in black at half the alpha, so the character lies over it. The glyph
    // is drawn at the origin because its matrix holds the position.
    GXLoadPositionMatrix(shadow, GX_PNMTX0);
    font->setGradColor(withAlphaOf(black, alpha / 2), withAlphaOf(black, alpha / 2));
    font->drawGlyph(0.0f, 0.0f, width, height, code, flag);
    GXLoadPositionMatrix(own, GX_PNMTX0);
    font->setGradColor(withAlphaOf(topColour, alpha), withAlphaOf(bottomColour, alpha));
    return font->drawGlyph(0.0f, 0.0f, width, height, code, flag);
}

float TRenderingProcessor::drawRubyCharacter(float x, float y, float width, float height, int code, bool flag) {
    QUTFont* f = rubyFont ? rubyFont : font;
    if (!f) return 0.0f;
    pc_mtx34 own;
    const int alpha = getCharacterAlpha(x, y, &own, nullptr);
    if (alpha <= 0) return glyphAdvance(f, code, width);
    GXColor half = boxCharColour;
    half.r /= 2, half.g /= 2, half.b /= 2, half.a /= 2;
    // Halves the register's colour for the ruby glyph; it must be restored before the next
    // ordinary character is drawn.
    GXSetTevColor(GX_TEVREG1, half);
    GXLoadPositionMatrix(own, GX_PNMTX0);
    f->setGradColor(withAlphaOf(rubyColour, alpha), withAlphaOf(rubyColour, alpha));
    const float advance = f->drawGlyph(0.0f, 0.0f, width, height, code, flag);
    GXSetTevColor(GX_TEVREG1, boxCharColour);
    return advance;
}

bool TRenderingProcessor::checkVisible(float x, float y) {
    (void)x;
    // Visible means at least about half opaque. With a radius of 20, y at -9 gives 140 and passes,
    // while -10 gives 127 and does not.
    return drumPlace(y, boxHeight, drumRadius).alpha >= 128;
}

// The window.

Z2QME::TSequenceProcessor* TControl::createSequenceProcessor() { return new TSequenceProcessor(mReference, this); }
Z2QME::TRenderingProcessor* TControl::createRenderingProcessor() { return new TRenderingProcessor(mReference); }

bool TControl::onInit() {
    QUTFont* font = mgr ? mgr->font : nullptr;
    setFont(font);
    setRubyFont(font);
    return true;
}

void TControl::initDrawInfo(int count) { windowRendering()->initDrawInfo(count); }

void TControl::reset() {
    Z2QME::TControl::reset();
    // A scroll cut short must not carry on with its old start and target in the next message.
    scrolling = false;
    scrollTimer = 0.0f;
}

bool TControl::updateWithPads(QUTGamePad* pad1, QUTGamePad* pad2) {
    setPads(pad1, pad2);
    const bool result = update();
    // Tested after the update, so a page that advances in this frame starts to scroll in the same
    // one.
    if (mSequence && (mSequence->flags & Z2QME::TSequenceProcessor::kPageAdvanced)) stepPageScroll(pad1);
    return result;
}

void TControl::stepPageScroll(QUTGamePad* pad1) {
    if (!scrolling) {
        scrolling = true;
        // Set for the length of the scroll and cleared together with kPageAdvanced when it ends.
        mSequence->flags |= Z2QME::TSequenceProcessor::kHold;
        scrollStart = mRendering->offsetY;
        scrollTarget = scrollStart - mRendering->boxHeight;
        scrollTimer = 0.0f;
    }
    bool done = false;
    const float factor = pageScrollFactor(scrollTimer, &done);
    if (done) {
        mSequence->flags &= ~(Z2QME::TSequenceProcessor::kHold | Z2QME::TSequenceProcessor::kPageAdvanced);
        scrolling = false;
    }
    // At the end the factor is exactly 1, so the offset settles on the target and the next page
    // starts from there.
    mRendering->offsetY = scrollStart + (scrollTarget - scrollStart) * factor;
    const bool bHeld = pad1 && (pad1->getButton() & Z2QME::TSequenceProcessor::kButtonB);
    // Advanced after use, so the first step leaves the text where it was. Holding B doubles the
    // rate and cuts the scroll to about a quarter of a second.
    scrollTimer += frameSeconds() * (bHeld ? 2.0f : 1.0f);
}

void TControl::draw(Graphics* graphics) {
    if (!graphics) return;
    graphics->perspGraph.setPort();
    pc_mtx34 first;
    // Places the text within the window; the view's position matrix is applied after it.
    translation(first, kTextX, kTextY, 0.0f);
    drawWith(&first, &graphics->perspGraph.positionMatrix());
}

} // namespace Z2QME::Window
