/*
 * Helpers shared by the dr screens: frame timing, pane tags, resource names, small animation
 * values and pane lookups. Tags are characters packed into 64 bits, with position 1 the last
 * character in the lowest byte, and the tag functions all count from there. AlphaMgr, ScaleMgr and
 * WaveValue hold their own progress, and a calc() call both advances it and returns the result, so
 * each wants one call per frame.
 */
#include "dr/ScreenUtil.h"

#include <cstdio>

#include "FrameTiming.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QUtility/QUTException.h"
#include "System.h"
#include "hooks/game.h"
#include "sysMath.h"

namespace dr::Screen {

namespace {

const char* const kDrScreenUtilSource = "drScreenUtil";
constexpr float kHalfPi = 1.5707964f;
// A delay shorter than this pops at once.
constexpr float kNoDelay = 0.01f;

std::uint64_t setChar(std::uint64_t tag, int position, char c) {
    // Position 1 needs no shift and position 2 shifts by 8, so the old byte is cleared and the new
    // one set without touching its neighbours.
    const int shift = (position - 1) * 8;
    return (tag & ~(std::uint64_t(0xFF) << shift)) | (std::uint64_t(std::uint8_t(c)) << shift);
}

char charAt(std::uint64_t tag, int position) { return static_cast<char>((tag >> ((position - 1) * 8)) & 0xFF); }

} // namespace

// The frame time the HUD's per-frame steps are written for.
constexpr float kThirtieth = 1.0f / 30.0f;

// Before the system object exists a thirtieth of a second is assumed, so callers never get a zero
// step from a missing object.
float frameTime() { return sys ? sys->deltaTime : kThirtieth; }

FrameClock frameClock() {
    const float dt = frameTime();
    // The factor scales steps written for 30 frames a second: a frame of 1/60 second gives 0.5, so
    // twice as many frames move a value equally far.
    return {dt, frame_timing::tickDue(), dt / kThirtieth};
}

std::uint64_t setTagDigit(std::uint64_t tag, int position, int digit) {
    // A position outside 1 to 7 gives tag 0 instead of a changed tag. Digits from 10 on become
    // letters, so 10 is 'A'.
    if (position < 1 || position > 7) return 0;
    const char c = digit < 10 ? static_cast<char>('0' + digit) : static_cast<char>('A' + digit - 10);
    return setChar(tag, position, c);
}

std::uint64_t makeTag2Digit(std::uint64_t tag, int number) {
    if (number >= 100) QUTException::panic(kDrScreenUtilSource, __LINE__, "num is overflow!\n");
    // Tens go to position 2 and ones to position 1: "Zibi_00" with 12 becomes "Zibi_12".
    return setTagDigit(setTagDigit(tag, 2, number / 10), 1, number % 10);
}

int getDigitCount(std::uint32_t number) {
    // Starting at 1 makes zero a one-digit number; 9 also gives 1, and 10 gives 2.
    int count = 1;
    while (number >= 10) {
        number /= 10;
        ++count;
    }
    return count;
}

// Reads the last characters of a tag as a decimal number, the reverse of makeTag2Digit():
// "Zibi_07" with a count of 2 adds 7 * 1 and 0 * 10. A count outside 1 to 8 or a character that is
// no digit panics with the tag's text.
int tagToNumber(std::uint64_t tag, int count) {
    char text[9];
    if (count < 1 || count > 8) {
        tagToText(tag, text);
        QUTException::panic(kDrScreenUtilSource, __LINE__, "MojiToNum ERR!(keta) [%s]\n", text);
    }
    int number = 0;
    int place = 1;
    for (int position = 1; position <= count; ++position, place *= 10) {
        const char c = charAt(tag, position);
        if (c < '0' || c > '9') {
            tagToText(tag, text);
            QUTException::panic(kDrScreenUtilSource, __LINE__, "MojiToNum ERR! [%s]\n", text);
        }
        number += (c - '0') * place;
    }
    return number;
}

// The buffer must hold nine characters. Unprintable bytes, including the zero bytes in front of a
// short tag, come out as question marks, so the text can go straight into a message.
void tagToText(std::uint64_t tag, char* out) {
    for (int i = 0; i < 8; ++i) {
        const char c = charAt(tag, 8 - i);
        out[i] = (c >= 32 && c <= 126) ? c : '?';
    }
    out[8] = '\0';
}

std::uint64_t makeHexTag(std::uint8_t a, std::uint8_t b) {
    char text[8];
    std::snprintf(text, sizeof text, "x%02x%02x", a, b);
    std::uint64_t tag = 0;
    // The first character ends up highest, as in the other tags: 0x0a and 0xff give "x0aff", five
    // characters.
    for (int i = 0; text[i]; ++i) tag = (tag << 8) | std::uint8_t(text[i]);
    return tag;
}

void makeLanguageResName(char* out, std::size_t size, const char* name, int language) {
    static const char* const kFolders[] = {"eng/", "fra/", "ger/", "", "ita/", "jpn/", "spa/"};
    // A leading slash marks a full path, which is copied as it is. Other names get the folder:
    // language 1 and "a.szs" give "/new_screen/fra/a.szs".
    if (name[0] == '/') {
        std::snprintf(out, size, "%s", name);
        return;
    }
    const char* folder = (language >= 0 && language < 7) ? kFolders[language] : "";
    std::snprintf(out, size, "/new_screen/%s%s", folder, name);
}

void makeLanguageResName(char* out, std::size_t size, const char* name) {
    makeLanguageResName(out, size, name, sys ? sys->language : 0);
}

float calcSmooth0to1(float time, float duration) {
    const float t = time / duration;
    if (t < 0.0f) return 0.0f;
    if (t <= 0.8f) return t;
    // Up to 0.8 the value is linear; the last fifth follows a quarter sine that flattens out at 1.
    // At t = 0.9 the angle is 45 degrees, so the result is about 0.8 + 0.2 * 0.707 = 0.94.
    if (t <= 1.0f) return 0.8f + 0.2f * tableSin((t - 0.8f) * 5.0f * kHalfPi);
    return 1.0f;
}

// A negative phase is left as it is; one past a turn loses the turn.
float WaveValue::calc(float dt) {
    constexpr float kTurn = 4.0f * kHalfPi;
    phase += speed * dt * 30.0f;
    if (phase > kTurn) phase -= kTurn;
    // The sine is shifted from -1..1 to 0..1, so the value swings between base and base +
    // amplitude and not around base.
    return base + amplitude * (tableSin(phase) + 1.0f) * 0.5f;
}

void AlphaMgr::fadeIn(float seconds, float dt) {
    // A value already at full is left there, so asking again does not make a visible pane flash.
    // Any other value starts over from 0.
    if (value == 1.0f) {
        state = kStill;
        return;
    }
    if (seconds == 0.0f) {
        state = kStill;
        value = 1.0f;
        return;
    }
    state = kFadingIn;
    value = 0.0f;
    // The step per calc() is fixed here from dt, so the length of the fade holds as long as calc()
    // is called once per dt.
    speed = dt / seconds;
}

void AlphaMgr::fadeOut(float seconds, float dt) {
    value = 1.0f;
    if (seconds == 0.0f) {
        state = kStill;
        value = 0.0f;
        return;
    }
    state = kFadingOut;
    speed = -dt / seconds;
}

void AlphaMgr::blink(float seconds, float dt) {
    // A running fade is not interrupted by a blink. Repeated calls while blinking keep the
    // direction and renew just the speed.
    if (state != kStill && state != kBlinking) return;
    const bool wasRising = speed > 0.0f;
    state = kBlinking;
    speed = wasRising ? dt / seconds : -dt / seconds;
}

// Returns the alpha from 0 to 255, except that the call which completes a fade-in returns -1. That
// marks the moment for the caller, who has to turn it into 255 for display; the next call returns
// 255.
int AlphaMgr::calc() {
    switch (state) {
    case kFadingIn:
        value += speed;
        if (value >= 1.0f) {
            state = kStill;
            value = 1.0f;
            return -1;
        }
        break;
    case kFadingOut:
        value += speed;
        if (value <= 0.0f) {
            state = kStill;
            value = 0.0f;
            return 0;
        }
        break;
    case kBlinking:
        value += speed;
        if (value >= blinkMax) {
            value = blinkMax;
            speed = -speed;
        } else if (value <= blinkMin) {
            value = blinkMin;
            speed = -speed;
        }
        break;
    case kRising:
        value += speed;
        if (value >= 1.0f) {
            // Unlike a fade-in this state is not left, so -1 comes back on each call once the
            // value is full.
            value = 1.0f;
            return -1;
        }
        break;
    default: break;
    }
    return static_cast<int>(value * 255.0f);
}

void ScaleMgr::begin(State popping, float delay_) {
    time = 0.0f;
    scale = 1.0f;
    delay = delay_;
    // Starting over also resets the time and scale. A wait goes on to kUp in calc(), which suits
    // setParamDown() because it passes no delay.
    state = delay_ < kNoDelay ? popping : kWaiting;
}

void ScaleMgr::setParam(float amplitude_, float speed_, float duration_, float delay_) {
    setParamOnly(amplitude_, speed_, duration_);
    begin(kUp, delay_);
}

void ScaleMgr::setParamDown(float amplitude_, float speed_, float duration_) {
    setParamOnly(amplitude_, speed_, duration_);
    begin(kDown, 0.0f);
}

void ScaleMgr::setParamOnly(float amplitude_, float speed_, float duration_) {
    amplitude = amplitude_;
    speed = speed_;
    duration = duration_;
}

float ScaleMgr::calc(float dt) {
    switch (state) {
    case kUp:
    case kDown: {
        time += dt;
        if (time > duration) {
            state = kRest;
            time = 0.0f;
            scale = 1.0f;
            break;
        }
        // The swing is never negative for a positive amplitude and shrinks with the time left.
        // Amplitude 0.1 and duration 0.8 start at 0.1 * 0.8 = 0.08, so an upward pop begins near
        // 1.08 and a downward one near 0.92.
        const float swing = (tableSin(speed * time) * amplitude + amplitude) * (duration - time);
        scale = state == kUp ? 1.0f + swing : 1.0f - swing;
        break;
    }
    case kWaiting:
        scale = 1.0f;
        delay -= dt;
        if (delay < 0.0f) {
            delay = 0.0f;
            state = kUp;
        }
        break;
    default: scale = 1.0f; break;
    }
    return scale;
}

// The pane itself is tested too, not just its parents. A null pane counts as visible.
bool isParentsVisible(const Q2DPane* pane) {
    for (; pane; pane = pane->getParentPane())
        if (!pane->isVisible()) return false;
    return true;
}

bool isCutsceneFlagOn() { return game_cutscene_plays(); }

// For panes that must exist: a missing tag or null root panics, so the result can be used
// unchecked. Where a pane may be absent, call search() directly.
Q2DPane* searchPane(Q2DPane* root, std::uint64_t tag) {
    Q2DPane* pane = root ? root->search(tag) : nullptr;
    if (!pane) {
        char text[9];
        tagToText(tag, text);
        QUTException::panic(kDrScreenUtilSource, __LINE__, "tag[%s] is not exist!!\n", text);
    }
    return pane;
}

Vector2<float> getPaneCenter(const Q2DPane* pane) {
    pc_vec3 first, fourth;
    pane->getGlobalCorner(&first, 0);
    pane->getGlobalCorner(&fourth, 3);
    return {(first.x + fourth.x) * 0.5f, (first.y + fourth.y) * 0.5f};
}

// Finds the local matrix that puts the pane at the target once its parents are applied. The
// parents' own matrices are multiplied from the inside out, then the inverse of that product is
// applied to the target. If the product has no inverse, the pane keeps its matrix.
void placeForDraw(Q2DPane* pane, const pc_mtx34& target) {
    pc_mtx34 parentMtx;
    pc_mtx_identity(parentMtx);
    for (const Q2DPane* p = pane->getParentPane(); p; p = p->getParentPane()) {
        pc_mtx34 outer;
        pc_mtx_concat(p->getMtx(), parentMtx, outer);
        pc_mtx_copy(outer, parentMtx);
    }
    pc_mtx34 inverse, local;
    if (!pc_mtx_inverse(parentMtx, inverse)) return;
    pc_mtx_concat(inverse, target, local);
    pane->setMtx(local);
}

void setInfluencedAlphaAll(Q2DPane* pane) {
    pane->setAlphaInherited(true, false);
    for (Q2DPane* child = pane->getFirstChild(); child; child = child->getNextSibling()) setInfluencedAlphaAll(child);
}

} // namespace dr::Screen
