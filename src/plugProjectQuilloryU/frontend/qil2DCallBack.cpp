/*
 * Moves 2D panes frame by frame: layout animations, alpha and colour pulses, scaling, a sliding
 * cursor window, and a number stepped by a held pad direction. A doUpdate typically advances its
 * own state first and then writes the result to its bound pane, and it tolerates having no pane.
 * Animations must be loaded before they are played, since play and playReverse panic without one.
 * The countdowns of the window cursor and the counter fall on game ticks, not on every call.
 */
#include "qil/2DCallBack.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "FrameTiming.h"
#include "QSystem/Q2D/Q2DAnimation.h"
#include "QSystem/Q2D/Q2DAnmLoader.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DScreen.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRFileLoader.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/host/pc_pad.h"
#include "qil/ScreenBase.h"

namespace qil {

namespace {

constexpr const char* kQil2DCallBackSource = "qil2DCallBack";
constexpr float kRandMax = 32767.0f;
constexpr float kStickStep = 0.5f;

// Limits before the cast, because converting a float outside the byte's range is undefined.
// Fractions are cut off, so 154.9 becomes 154.
std::uint8_t cutToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

} // namespace

bool isGameTick() { return frame_timing::tickDue(); }

// ---- layout animation on a pane ----

void E2DCallBack_AnmBase::loadAnm(const char* path, QKRArchive* archive, std::int32_t start, std::int32_t end) {
    void* data = QKRFileLoader::getGlobalResource(path, archive);
    const std::int32_t size = data ? QKRFileLoader::getGlobalResSize(data) : -1;
    if (!data) QUTException::panicMissingFile(kQil2DCallBackSource, __LINE__, path, "Z2Assert");
    animation = size > 0 ? Q2DAnmLoader::load(data, static_cast<std::uint32_t>(size)) : nullptr;
    // A file that is found but empty or unreadable is only logged. The frame range stays as it was
    // and animation is null, so a later play panics while showFrame does nothing.
    if (!animation) {
        std::printf("[PC Port] E2DCallBack_AnmBase::loadAnm: failed to load '%s'\n", path);
        return;
    }
    frameCtrl.start = frameCtrl.loopStart = static_cast<std::int16_t>(start);
    frameCtrl.frame = static_cast<float>(start);
    // The requested end is capped at the animation's own length: 9999 on a 60-frame animation
    // gives 60, so callers can pass a large number for "to the end".
    frameCtrl.end = static_cast<std::int16_t>(std::min<std::int32_t>(end, animation->getFrameMax()));
}

void E2DCallBack_AnmBase::showFrame() {
    if (animation) animation->setFrame(frameCtrl.frame);
}

void E2DCallBack_AnmBase::play(float rate, std::uint8_t mode, bool fromStart) {
    if (!pane || !animation) QUTException::panic(kQil2DCallBackSource, __LINE__, "Z2Assert");
    active = true;
    pane->setAnimation(animation);
    frameCtrl.playMode = mode;
    frameCtrl.rate = rate;
    frameCtrl.state = Q3DFrameCtrl::kPlaying;
    // Without fromStart, playback goes on from the frame where the control stands, for example
    // after jumpToRandom.
    if (fromStart) frameCtrl.frame = frameCtrl.start;
    // Applied at once, so the pane shows the right frame even before the next doUpdate.
    showFrame();
    finished = false;
}

void E2DCallBack_AnmBase::playReverse(float rate, bool fromEnd) {
    if (!pane || !animation) QUTException::panic(kQil2DCallBackSource, __LINE__, "Z2Assert");
    active = true;
    pane->setAnimation(animation);
    frameCtrl.playMode = Q3DFrameCtrl::kMirrorOnce;
    // The sign is forced, so 0.5 and -0.5 both run backwards at 0.5 a step.
    frameCtrl.rate = -std::fabs(rate);
    frameCtrl.state = Q3DFrameCtrl::kPlaying;
    if (fromEnd) frameCtrl.frame = frameCtrl.end;
    showFrame();
    finished = false;
}

// Leaves the frame and the pane's animation in place; finished becomes true just as when the
// animation runs out by itself.
void E2DCallBack_AnmBase::stop() {
    active = false;
    finished = true;
}

void E2DCallBack_AnmBase::jumpToStart() {
    frameCtrl.frame = frameCtrl.start;
    showFrame();
}

void E2DCallBack_AnmBase::jumpToEnd() {
    frameCtrl.frame = frameCtrl.end;
    showFrame();
}

void E2DCallBack_AnmBase::jumpToRandom() {
    const float r = static_cast<float>(pc_rand());
    // With start 0 and end 60, a draw of 16384 out of 32767 lands near frame 30.
    frameCtrl.frame = frameCtrl.start + (frameCtrl.end - frameCtrl.start) * r / kRandMax;
    showFrame();
}

float E2DCallBack_AnmBase::getRatio() const {
    const float span = static_cast<float>(frameCtrl.end - frameCtrl.start);
    // Start 10, end 30 and frame 15 give 0.25. An empty range gives 0 instead of a division by
    // zero.
    return span != 0.0f ? (frameCtrl.frame - frameCtrl.start) / span : 0.0f;
}

void E2DCallBack_AnmBase::doUpdate() {
    if (!pane) return;
    frameCtrl.update();
    showFrame();
    // The state is tested as a bit, and finished is only ever set here; it stays true until the
    // next play or playReverse.
    if (frameCtrl.state & Q3DFrameCtrl::kStopped) finished = true;
}

// ---- pulses ----

void BlinkStep::advance() {
    // The hold takes effect only at the bottom of the pulse: set at 0.5, it lets the value run on
    // until it is back near zero and then rests there. Clearing it lets the pulse go on.
    if (holdAtZero && value < 0.001f) return;
    if (rising) {
        value += step;
        // The overshoot is dropped at the turn: 0.9 with a step of 0.3 becomes 1.0, and the next
        // call gives 0.7.
        if (value >= 1.0f) {
            value = 1.0f;
            rising = false;
        }
    } else {
        value -= step;
        if (value <= 0.0f) {
            value = 0.0f;
            rising = true;
        }
    }
}

void E2DCallBack_BlinkAlpha::doUpdate() {
    blink.advance();
    // Value 0.5 between alphas 55 and 255 gives 155.
    if (pane) pane->setAlpha(cutToByte(alphaAtZero + blink.value * (float(alphaAtOne) - float(alphaAtZero))));
}

// The weights are used as given, not normalised; a sum above 1 brightens until the channels
// saturate at 255.
GXColor E2DMixColor(GXColor a, GXColor b, float wa, float wb) {
    return {cutToByte(a.r * wa + b.r * wb), cutToByte(a.g * wa + b.g * wb), cutToByte(a.b * wa + b.b * wb),
            cutToByte(a.a * wa + b.a * wb)};
}

void E2DCallBack_BlinkFontColor::doUpdate() {
    blink.advance();
    // The cast below is valid only for a text box. The pulse has already advanced, so its phase
    // runs on even without one.
    if (!pane || pane->getTypeID() != Q2DPane::TypeTextBox) return;
    auto* box = static_cast<Q2DTextBox*>(pane);
    const float wa = 1.0f - blink.value, wb = blink.value;
    box->setCharColor(E2DMixColor(a.character, b.character, wa, wb));
    box->setGradColor(E2DMixColor(a.gradient, b.gradient, wa, wb));
    box->setBlack(E2DMixColor(a.tint1, b.tint1, wa, wb));
    box->setWhite(E2DMixColor(a.tint2, b.tint2, wa, wb));
}

E2DCallBack_BlinkFontColor::Colours E2DGetTextColours(Q2DPane* pane) {
    E2DCallBack_BlinkFontColor::Colours colours;
    // Anything but a text box yields default-constructed colours, so the caller always gets a
    // value.
    if (!pane || pane->getTypeID() != Q2DPane::TypeTextBox) return colours;
    auto* box = static_cast<Q2DTextBox*>(pane);
    colours.character = box->getCharColor();
    colours.gradient = box->getGradColor();
    colours.tint1 = box->getBlack();
    colours.tint2 = box->getWhite();
    return colours;
}

void E2DSetTextColours(Q2DPane* pane, const E2DCallBack_BlinkFontColor::Colours& colours) {
    if (!pane || pane->getTypeID() != Q2DPane::TypeTextBox) return;
    auto* box = static_cast<Q2DTextBox*>(pane);
    box->setCharColor(colours.character);
    box->setGradColor(colours.gradient);
    box->setBlackWhite(colours.tint1, colours.tint2);
}

// ---- scale and cursor ----

namespace {
void setScaleAndMatrix(Q2DPane* pane, float scale) {
    pane->setScale(scale, scale);
    pane->calcMtx();
}
} // namespace

void E2DCallBack_Purupuru::doUpdate() {
    if (!pane) return;
    scale = scaler.calc();
    setScaleAndMatrix(pane, scale);
}

void E2DCallBack_WindowCursor::doUpdate() {
    if (!pane) return;
    if (count > 0 && isGameTick()) --count;
    // Runs from 0 to 1 as count falls: with total 10 and count 4 it is 0.6 of the way to the
    // target box. A total of 0 jumps straight to the target and avoids dividing by zero.
    const float t = total == 0 ? 1.0f : 1.0f - float(count) / float(total);
    pane->place({startBox.x0 + (targetBox.x0 - startBox.x0) * t, startBox.y0 + (targetBox.y0 - startBox.y0) * t,
                 startBox.x1 + (targetBox.x1 - startBox.x1) * t, startBox.y1 + (targetBox.y1 - startBox.y1) * t});
    scale = scaler.calc();
    setScaleAndMatrix(pane, scale);
    // The second pane only follows the scale, a tenth larger; its position is not changed here.
    if (secondPane) setScaleAndMatrix(secondPane, 1.1f * scale);
}

void E2DCallBack_CalcAnimation::doUpdate() {
    if (pane && pane->getTypeID() == Q2DPane::TypeScreen) static_cast<Q2DScreen*>(pane)->animate();
}

// ---- cursor counter ----

void ECursorCounter::init(QUTGamePad* pad_, std::int32_t minimum_, std::int32_t maximum_, std::int32_t* target_,
                          Direction direction_, float firstDelay_, float repeatInterval_) {
    pad = pad_;
    minimum = minimum_;
    maximum = maximum_;
    target = target_;
    direction = direction_;
    firstDelay = firstDelay_;
    repeatInterval = repeatInterval_;
    // A zero countdown lets the first press act at once.
    countdown = countdownTotal = 0;
    repeating = false;
    moved = false;
    // The target may already hold a value outside the range and is pulled in here. The minimum
    // must not exceed the maximum, or std::clamp is undefined.
    if (target) {
        *target = std::clamp(*target, minimum, maximum);
        previous = *target;
    }
}

// Gives 1, -1 or 0 from the button or the stick, which must pass half its travel. When both
// directions are held, the increasing one wins.
int ECursorCounter::wantedStep() const {
    if (!pad) return 0;
    const std::uint32_t held = pad->getButton();
    const float x = pad->getMainStick().x, y = pad->getMainStick().y;
    bool up = false, down = false;
    switch (direction) {
    case kLeftIncreases:
        up = (held & PC_PAD_LEFT) || x < -kStickStep;
        down = (held & PC_PAD_RIGHT) || x > kStickStep;
        break;
    case kRightIncreases:
        up = (held & PC_PAD_RIGHT) || x > kStickStep;
        down = (held & PC_PAD_LEFT) || x < -kStickStep;
        break;
    case kUpIncreases:
        up = (held & PC_PAD_UP) || y > kStickStep;
        down = (held & PC_PAD_DOWN) || y < -kStickStep;
        break;
    case kDownIncreases:
        up = (held & PC_PAD_DOWN) || y < -kStickStep;
        down = (held & PC_PAD_UP) || y > kStickStep;
        break;
    }
    if (up) return 1;
    return down ? -1 : 0;
}

void ECursorCounter::update() {
    moved = false;
    if (countdown > 0 && isGameTick()) --countdown;
    const int step = wantedStep();
    // Letting go drops the rest of the delay, so the next press steps at once. Swinging straight
    // to the other direction does not pass here and still waits the countdown out.
    if (step == 0) {
        repeating = false;
        countdown = countdownTotal = 0;
        return;
    }
    if (countdown > 0 || !target) return;
    // At a limit nothing moves and no delay starts, so turning back from there can act
    // immediately.
    if ((step > 0 && *target >= maximum) || (step < 0 && *target <= minimum)) return;
    previous = *target;
    *target += step;
    moved = true;
    // The first step is followed by firstDelay and later ones by repeatInterval, giving a pause
    // before a held direction starts to repeat.
    countdown = countdownTotal = Screen::framesOf(repeating ? repeatInterval : firstDelay);
    repeating = true;
}

} // namespace qil
