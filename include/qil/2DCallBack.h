// The front end's pane callbacks: a layout animation played on a pane, a
// pulsing alpha, pulsing text colours, a springy scale pop, a cursor window
// sliding from row to row, and the step of a whole screen's own animation.
// They hang in a layout screen's callback list, which updates each once a
// frame. `ECursorCounter` steps a menu's cursor row from the pad.
#pragma once

#include <cstdint>

#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/Q3D/Q3DFrameCtrl.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/ScreenUtil.h"
#include "pc_port/gx/gx.h"

class Q2DAnmBase;
class QKRArchive;
class QUTGamePad;

namespace qil {

// Whether this display frame carries a game tick: the front end's counts
// drop only on such frames.
bool isGameTick();

class E2DCallBack_Base : public Z2DScreen::CallBackNode {
public:
    void update() override {
        if (active) doUpdate();
    }
    void draw(Graphics& gfx, Q2DGrafContext& context) override {
        if (active) doDraw(gfx, context);
    }
    virtual void doUpdate() {}
    virtual void doDraw(Graphics&, Q2DGrafContext&) {}

    bool active = true;
};

class E2DCallBack_AnmBase : public E2DCallBack_Base {
public:
    E2DCallBack_AnmBase() { frameCtrl.init(0); }

    // The resource must exist (the program stops otherwise); a file that is
    // no animation is logged and leaves the callback without one. The end
    // is cut to the animation's frame count.
    void loadAnm(const char* path, QKRArchive* archive, std::int32_t start, std::int32_t end);
    void play(float rate, std::uint8_t mode, bool fromStart);
    // Mirrored once from the end (or from where it is) back to the start.
    void playReverse(float rate, bool fromEnd);
    void stop();
    void jumpToStart();
    void jumpToEnd();
    void jumpToRandom();
    float getRatio() const;
    bool isFinish() const { return finished; }
    Q2DAnmBase* getAnimation() const { return animation; }

    void doUpdate() override;

    Q3DFrameCtrl frameCtrl;
    Q2DAnmBase* animation = nullptr;
    bool finished = false;

private:
    void showFrame();
};

struct BlinkStep {
    float value = 0.0f;
    float step = 0.03333f;
    bool rising = true;
    bool holdAtZero = false;

    // One frame of the pulse between 0 and 1.
    void advance();
};

class E2DCallBack_BlinkAlpha : public E2DCallBack_Base {
public:
    void doUpdate() override;

    BlinkStep blink;
    std::uint8_t alphaAtOne = 255;
    std::uint8_t alphaAtZero = 0;
};

// The colour whose every channel is a x wa + b x wb, cut to a byte.
GXColor E2DMixColor(GXColor a, GXColor b, float wa, float wb);

class E2DCallBack_BlinkFontColor : public E2DCallBack_Base {
public:
    // The four colours of a text box: character, gradient, first and second
    // tint.
    struct Colours {
        GXColor character = {255, 255, 255, 255};
        GXColor gradient = {255, 255, 255, 255};
        GXColor tint1 = {255, 255, 255, 255};
        GXColor tint2 = {255, 255, 255, 255};
    };

    E2DCallBack_BlinkFontColor() { active = false; }
    void doUpdate() override;

    Colours a;
    Colours b;
    BlinkStep blink;
};

// A text box's four colours, and the same written onto one (the defaults,
// and nothing written, for a pane that is no text box).
E2DCallBack_BlinkFontColor::Colours E2DGetTextColours(Q2DPane* pane);
void E2DSetTextColours(Q2DPane* pane, const E2DCallBack_BlinkFontColor::Colours& colours);

class E2DCallBack_Purupuru : public E2DCallBack_Base {
public:
    void doUpdate() override;

    dr::Screen::ScaleMgr scaler;
    float scale = 1.0f;
};

class E2DCallBack_WindowCursor : public E2DCallBack_Base {
public:
    void doUpdate() override;

    Q2DBox startBox{};
    Q2DBox targetBox{};
    std::uint32_t count = 0;
    std::uint32_t total = 0;
    dr::Screen::ScaleMgr scaler;
    float scale = 1.0f;
    Q2DPane* secondPane = nullptr;
};

class E2DCallBack_CalcAnimation : public E2DCallBack_Base {
public:
    void doUpdate() override;
};

// Steps the owner's integer (a cursor row) by the d-pad or the main stick:
// at once on a fresh press, then after the first delay, then every repeat
// interval while held; never past the bounds.
struct ECursorCounter {
    enum Direction : std::int32_t { kLeftIncreases = 0, kRightIncreases = 1, kUpIncreases = 2, kDownIncreases = 3 };

    void init(QUTGamePad* pad_, std::int32_t minimum_, std::int32_t maximum_, std::int32_t* target_,
              Direction direction_, float firstDelay_, float repeatInterval_);
    void update();

    QUTGamePad* pad = nullptr;
    std::uint32_t countdown = 0;
    std::uint32_t countdownTotal = 0;
    bool repeating = false;
    bool moved = false;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t* target = nullptr;
    std::int32_t previous = 0;
    float firstDelay = 0.0f;
    float repeatInterval = 0.0f;
    Direction direction = kDownIncreases;

private:
    int wantedStep() const;
};

} // namespace qil
