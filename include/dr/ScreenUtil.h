// The small tools the screens share: tag arithmetic for the 64-bit pane
// tags of layouts, language folders of the screen archives, a smoothing
// curve, a sine wobble, an alpha fader and a pop-scale animator. The
// animators step by the game's frame time; each step call takes it, and
// `frameTime()` reads the running game's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Vector3.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

class Q2DPane;

namespace dr::Screen {

// True when the pane and every pane above it are visible: a hidden parent
// hides its whole subtree.
bool isParentsVisible(const Q2DPane* pane);
// The pane with the tag at or below `root`; a layout that lacks it stops the
// program naming the tag.
Q2DPane* searchPane(Q2DPane* root, std::uint64_t tag);

// The midpoint of the pane's first and fourth global corners.
Vector2<float> getPaneCenter(const Q2DPane* pane);
// Alpha inheritance on for the pane and every pane below it.
void setInfluencedAlphaAll(Q2DPane* pane);
// Puts a pane of one screen where a pane of another was drawn: a draw
// rebuilds every global matrix from the parents' own matrices, so a global
// matrix set before the draw is lost. The pane gets the own matrix that
// makes its next draw land on `target` (the inverse of its parents' chain,
// up to its screen's matrix from its last draw, times the target). Under a
// flattened parent, which places nothing, the pane is left as it is.
void placeForDraw(Q2DPane* pane, const pc_mtx34& target);

// A cutscene plays: the HUD's widgets hold their values and sounds.
bool isCutsceneFlagOn();

// The running game's seconds per frame (1/30 before the system exists).
float frameTime();

// What the screens step by, read together: the frame time in seconds,
// whether this display frame carries a game tick, and the frame factor
// (frame time / (1/30 s): 1 at the game's usual rate) the HUD's per-frame
// steps, written for 30 frames a second, are multiplied by.
struct FrameClock {
    float frameTime;
    bool tick;
    float factor;
};
FrameClock frameClock();

// The character at `position` (1 the last) becomes '0'-'9' for a digit
// below 10, 'A' onward above; a position outside 1-7 gives 0.
std::uint64_t setTagDigit(std::uint64_t tag, int position, int digit);
// The last two characters become the number's tens and ones; 100 or more
// stops the program.
std::uint64_t makeTag2Digit(std::uint64_t tag, int number);
// Decimal digits of a number (0 has one).
int getDigitCount(std::uint32_t number);
// `count` (1-8) decimal digits read from the last character backwards.
int tagToNumber(std::uint64_t tag, int count);
// The eight characters, most significant first; unprintable bytes as '?'.
void tagToText(std::uint64_t tag, char* out);
// "x" and the two bytes as lower-case hexadecimal.
std::uint64_t makeHexTag(std::uint8_t a, std::uint8_t b);

// The localised path of a screen archive: a name starting with '/' is kept;
// any other goes under "/new_screen/" and the language's folder (none for
// language 3 and for values no language has).
void makeLanguageResName(char* out, std::size_t size, const char* name, int language);
// The same for the running game's language.
void makeLanguageResName(char* out, std::size_t size, const char* name);

// 0 before the start, linear up to 0.8, then easing into 1.
float calcSmooth0to1(float time, float duration);

struct AlphaMgr {
    enum State : std::int32_t { kStill = 0, kFadingIn = 1, kFadingOut = 2, kBlinking = 3, kRising = 4 };

    void fadeIn(float seconds, float dt = frameTime());
    void fadeOut(float seconds, float dt = frameTime());
    void blink(float seconds, float dt = frameTime());
    void setBlinkArea(float min, float max) {
        blinkMin = min;
        blinkMax = max;
    }
    // -1 the frame a fade-in (or a rise) completes; else value x 255.
    int calc();

    std::int32_t state = kStill;
    float value = 0.0f;
    float speed = 0.0f;
    float spare = 1.0f;
    float blinkMin = 0.0f;
    float blinkMax = 1.0f;
};

// A value that swings between `base` and `base` + `amplitude` with the
// sine of a phase advancing by `speed` per thirtieth of a second.
struct WaveValue {
    float calc(float dt = frameTime());
    void setSpeed(float speed_) { speed = speed_; }

    float phase = 0.0f;
    float speed = 0.0f;
    float amplitude = 1.0f;
    float base = 0.0f;
};

struct ScaleMgr {
    enum State : std::int32_t { kRest = 0, kUp = 1, kDown = 2, kWaiting = 3 };

    void up() { setParam(0.5f, 30.0f, 0.8f, 0.0f); }
    void down() { setParamDown(0.25f, 35.0f, 0.8f); }
    void upDelayed(float delay_) { setParam(0.5f, 30.0f, 0.8f, delay_); }
    void setParam(float amplitude_, float speed_, float duration_, float delay_);
    void setParamDown(float amplitude_, float speed_, float duration_);
    void setParamOnly(float amplitude_, float speed_, float duration_);
    float calc(float dt = frameTime());

    std::int32_t state = kRest;
    float time = 0.0f;
    float scale = 1.0f;
    float amplitude = 1.0f;
    float speed = 1.0f;
    float duration = 1.0f;
    float delay = 0.0f;

private:
    void begin(State popping, float delay_);
};

} // namespace dr::Screen
