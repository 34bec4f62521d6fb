#include "Halvick/DayEndCount.h"

#include <algorithm>
#include <cmath>

#include "Graphics.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QUtility/QUTException.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/ScreenSound.h"
#include "dr/ScreenUtil.h"
#include "sysMath.h"

namespace Halvick {

namespace {

const char* const kDayEndCountSource = "dayEndCount";

// The test record's count-down starts and loops at 0.9; test mode moves it
// by this much a frame at the game's usual rate.
constexpr float kCountTestStart = 0.9f;
constexpr float kCountTestStep = 0.0001f;
// Below this share of the window left the count-down is over.
constexpr float kDoneShare = 0.01f;
// The digit rests this far below the layout's place of digit 10.
constexpr float kRestDrop = 25.0f;
// The shares of a digit's time: growing in up to kGrowEnd, holding up to
// kHoldEnd, then swelling to twice its size while it fades.
constexpr float kGrowEnd = 0.3f;
constexpr float kHoldEnd = 0.7f;
constexpr float kSwellSpan = 0.3f;
constexpr float kScreenScale = 0.95f;
// The glow stays white up to this digit alpha and takes the full colour of
// the digit's band at twice it.
constexpr float kGlowWhiteUpTo = 100.0f;
// The digit's corners sway this far (in texture coordinate units) and turn
// twice as its alpha ramps to the maximum.
constexpr float kWobbleReach = 5.0f;
constexpr float kWobbleAngle = 2.0f * kTwoPi;

constexpr GXColor kWhite = {255, 255, 255, 255};
constexpr GXColor kChallengeDigit = {255, 100, 0, 255};

// What the whole family shares: the glow's colour, set by the last reset or
// step of any count-down, and the digits' alpha maximum, set by the last
// one created.
struct SharedLook {
    GXColor glowColour = kWhite;
    std::uint8_t alphaMax = 200;
};
SharedLook g_shared;

// White for 7 to 10, yellow for 4 to 6, orange for the last.
GXColor bandColour(int digit) {
    if (digit >= 7) return kWhite;
    if (digit >= 4) return {255, 255, 0, 255};
    return {255, 100, 0, 255};
}

Q2DPicture* asPicture(Q2DPane* pane) {
    return pane->getTypeID() == Q2DPane::TypePicture ? static_cast<Q2DPicture*>(pane) : nullptr;
}

void tint(Q2DPane* pane, GXColor colour) {
    if (Q2DPicture* picture = asPicture(pane)) picture->setWhite(colour);
}

void setCorners(Q2DPane* pane, const std::int16_t corners[8]) {
    if (Q2DPicture* picture = asPicture(pane)) picture->setTexCoords(corners);
}

} // namespace

TDayEndCount::TDayEndCount(const CountDownLook& look_) : TTestBase(look_.objName), look(look_) {
    ownRecord.progress = ownRecord.countDownPoint = kCountTestStart;
}

void TDayEndCount::takeRecord() {
    ::dr::Screen::DispMemberBase* member = getDispMember();
    using ::dr::Screen::DispMemberChallenge1P;
    using ::dr::Screen::DispMemberChallenge2P;
    using ::dr::Screen::DispMemberGround;
    record = nullptr;
    if (member && member->isID(DispMemberGround::kOwner, DispMemberGround::kMember))
        record = &static_cast<DispMemberGround*>(member)->dayEndCount;
    else if (member && member->isID(DispMemberChallenge1P::kOwner, DispMemberChallenge1P::kMember))
        record = &static_cast<DispMemberChallenge1P*>(member)->dayEndCount;
    else if (member && member->isID(DispMemberChallenge2P::kOwner, DispMemberChallenge2P::kMember))
        record = &static_cast<DispMemberChallenge2P*>(member)->dayEndCount;
    testMode = record == nullptr;
    if (testMode) record = &ownRecord;
}

void TDayEndCount::doCreate(QKRArchive* archive) {
    g_shared.alphaMax = look.alphaMax;
    takeRecord();
    screen = new Z2DScreen::Mgr_tuning();
    if (!screen->set("count.blo", kLoadFlags, archive))
        QUTException::panicMissingFile(kDayEndCountSource, __LINE__, "count.blo", "Z2Assert");
    glow = requirePane(screen, ::Screen::tag("gath"), kDayEndCountSource);
    glowX = glow->getTranslateX();
    glowY = glow->getTranslateY();
    glow->setVisible(look.glowShown);
    for (int d = 0; d < kDigits; ++d) {
        digitPanes[d] = requirePane(screen, ::dr::Screen::makeTag2Digit(::Screen::tag("cd00"), d), kDayEndCountSource);
        digitPanes[d]->setAlpha(0);
    }
    Q2DPane* ten = digitPanes[kDigits - 1];
    ten->setAlphaInherited(false, false);
    restX = ten->getTranslateX();
    restY = ten->getTranslateY() + kRestDrop;
    if (Q2DPicture* picture = asPicture(ten)) std::copy_n(picture->getTexCoords(), 8, restCorners);
    reset();
}

void TDayEndCount::reset() {
    g_shared.glowColour = kWhite;
    tint(glow, g_shared.glowColour);
    glow->setAlpha(0);
    Q2DPane* ten = digitPanes[kDigits - 1];
    ten->setScale(0.0f, 0.0f);
    ten->setAlpha(0);
    for (int d = 0; d < kDigits - 1; ++d) {
        digitPanes[d]->setTranslation(restX, restY);
        digitPanes[d]->hide();
        digitPanes[d]->setScale(0.0f, 0.0f);
        digitPanes[d]->setAlpha(0);
    }
    current = ten;
    setCorners(ten, restCorners);
    digit = -1;
    digitScale = digitAlpha = 0.0f;
    newDigit = false;
}

bool TDayEndCount::doStart(const ::Screen::StartSceneArg* arg) {
    TTestBase::doStart(arg);
    reset();
    return true;
}

void TDayEndCount::showDigit(int shown) {
    for (int d = shown + 1; d < kDigits; ++d) digitPanes[d]->hide();
    digit = shown;
    current = digitPanes[shown];
    current->show();
    digitScale = digitAlpha = 0.0f;
    newDigit = true;
}

// w: how far the digit is through its time, 0 as it comes up.
void TDayEndCount::placeDigit(float w) {
    const float top = g_shared.alphaMax;
    if (w < kGrowEnd) {
        digitScale = std::max(w / kGrowEnd, digitScale);
        digitAlpha = std::max(digitAlpha, top * w / kGrowEnd);
    } else if (w <= kHoldEnd) {
        digitScale = 1.0f;
        digitAlpha = top;
    } else {
        digitScale = 1.0f + (w - kHoldEnd) / kSwellSpan;
        digitAlpha = top * (1.0f - w) / kSwellSpan;
    }
    // One sound per digit, as it reaches its full size.
    if (digitScale == 1.0f && newDigit && look.sound) {
        ::dr::Screen::playSE(kSeDigit);
        newDigit = false;
    }
}

// The top corners move against the wave pair, the bottom ones with it, at
// an angle that follows the digit's alpha.
void TDayEndCount::wobbleCorners() {
    const float angle = digitAlpha / float(g_shared.alphaMax) * kWobbleAngle;
    const float ds = kWobbleReach * tableSin(angle);
    const float dt = kWobbleReach * tableCos(angle);
    std::int16_t corners[8];
    for (int c = 0; c < 4; ++c) {
        const float side = c < 2 ? -1.0f : 1.0f;
        corners[2 * c] = static_cast<std::int16_t>(restCorners[2 * c] + side * ds);
        corners[2 * c + 1] = static_cast<std::int16_t>(restCorners[2 * c + 1] + side * dt);
    }
    setCorners(current, corners);
}

void TDayEndCount::tintGlow(float alpha) {
    const GXColor target = bandColour(digit);
    g_shared.glowColour = target;
    if (alpha >= g_shared.alphaMax) {
        tint(glow, target);
        return;
    }
    const float y = std::max(alpha, kGlowWhiteUpTo) / kGlowWhiteUpTo - 1.0f;
    auto mix = [y](std::uint8_t to) { return alphaByte(255.0f * (1.0f - y) + y * to); };
    tint(glow, {mix(target.r), mix(target.g), mix(target.b), 255});
}

bool TDayEndCount::doUpdate() {
    const float start = record->countDownPoint;
    if (testMode) {
        // The count-down loops for display.
        float now = std::max(record->progress, start) + kCountTestStep * ::dr::Screen::frameClock().factor;
        if (now > 1.0f) now = start;
        record->progress = now;
    }
    const float window = 1.0f - start;
    const float remaining = window > 0.0f ? (1.0f - record->progress) / window : 0.0f;
    if (!testMode && remaining < kDoneShare) return true;
    screen->scaleX = screen->scaleY = kScreenScale * look.scale;
    if (remaining * 10.0f >= 10.0f) {
        reset();
        screen->update();
        return false;
    }
    const float v = std::min(11.0f * remaining, 11.0f);
    const int shown = std::min(static_cast<int>(std::floor(v)), kDigits - 1);
    if (shown != digit) showDigit(shown);
    placeDigit(1.0f - (v - shown));
    const float glowAlpha = std::max(digitAlpha, kGlowWhiteUpTo);
    tintGlow(digitAlpha);
    wobbleCorners();
    if (look.challengeColour) tint(current, kChallengeDigit);
    current->setTranslation(restX, restY + look.offsetY);
    current->setScale(digitScale * look.scale, digitScale * look.scale);
    current->setAlpha(alphaByte(digitAlpha * fadeAlpha));
    glow->setAlpha(alphaByte(glowAlpha * fadeAlpha));
    glow->setTranslation(glowX, glowY + look.offsetY);
    screen->update();
    return false;
}

void TDayEndCount::doDraw(Graphics& gfx) {
    if (record->countDownPoint > record->progress) return;
    gfx.perspGraph.setPort();
    screen->draw(gfx, gfx.perspGraph);
}

void TCountDownScene::doCreateObjects(QKRArchive* archive) { addObj(new TDayEndCount(), archive); }

} // namespace Halvick
