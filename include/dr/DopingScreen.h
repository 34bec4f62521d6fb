// The HUD's spray panel and the cave HUD's money panel. The spray panel
// shows the two sprays with their counts, the buttons that use them and the
// cross key; a spray grows in when it is first got and sparkles when its
// count rises. The money panel slides down into view when opened, shows the
// new total a moment later with a pop of its digits, and slides up when
// closed.
#pragma once

#include <cstdint>

#include "Z2DScreen/Z2DScreen.h"
#include "dr/ScreenUtil.h"
#include "dr/ZibbetCounter.h"
#include "efx/T2DSensor.h"

class QKRArchive;

namespace dr::Screen {

class CallBack_CounterRV;

// Notices a rising spray count: the bottle sparkles and pops.
struct SprayCountWatcher {
    void init(Q2DPane* bottle1_, Q2DPane* bottle2_, ScaleMgr* pop1_, ScaleMgr* pop2_);
    void update();

    Q2DPane* bottle1 = nullptr;
    Q2DPane* bottle2 = nullptr;
    HudCaptainRecord record;
    const std::int32_t* count1 = nullptr;
    const std::int32_t* count2 = nullptr;
    std::uint32_t last1 = 10;
    std::uint32_t last2 = 10;
    efx2d::T2DSprayset refill;
    ScaleMgr* pop1 = nullptr;
    ScaleMgr* pop2 = nullptr;
    float effectX = 20.0f;
    bool firstUpdatePending = true;

private:
    void watch(const std::int32_t* count, std::uint32_t& last, Q2DPane* bottle, ScaleMgr* pop);
};

class DopingScreen : public Z2DScreen::Mgr_tuning {
public:
    // Called once the owner has loaded "doping.blo".
    void setup(QKRArchive* archive);
    void setData(const HudCaptainRecord& record);
    void setOffset(float x, float y);
    void setObtained(bool spray1, bool spray2);
    void appearSpray1();
    void appearSpray2();
    void appearCross();
    void update() override;

    SprayCountWatcher watcher;
    Q2DPane* all = nullptr;
    Q2DPane* spray0 = nullptr;
    Q2DPane* spray1 = nullptr;
    Q2DPane* cross = nullptr;
    Q2DPane* button1 = nullptr;
    Q2DPane* button2 = nullptr;
    float homeX = 0.0f, homeY = 0.0f;
    float offsetX = 0.0f, offsetY = 0.0f;
    bool spray1Got = false;
    bool spray2Got = false;
    bool spray1Appearing = false;
    bool spray2Appearing = false;
    bool crossAppearing = false;
    float grow1 = 0.0f, grow2 = 0.0f, grow3 = 0.0f;
    ScaleMgr pop1, pop2, pop3;

private:
    void showPanes();
    // One step of a growing part; true on the frame it reaches full size.
    bool grow(bool appearing, float& size, ScaleMgr& pop, float factor);
    void sparkleAt(Q2DPane* bottle);
};

class TotalBraskScreen : public Z2DScreen::Mgr_tuning {
public:
    // The delay between opening and showing the new total.
    static constexpr float kRevealDelay = 0.8f;
    static constexpr float kHiddenY = -80.0f;

    TotalBraskScreen();
    // Called once the owner has loaded the money layout.
    virtual void setup(QKRArchive* archive, float shiftX, float shiftY, float figureScaleX, float figureScaleY);
    void open();
    void close();
    void setValue(std::int32_t value_);
    void hide();
    void update() override;

    std::int32_t value = 2469;
    std::int32_t previous = 2469;
    std::int32_t shown = 2469;
    bool opened = false;
    CallBack_CounterRV* digits = nullptr;
    Q2DPane* panel = nullptr;
    float homeX = 0.0f, targetY = 0.0f;
    float x = 0.0f, currentY = 0.0f;
    float revealTimer = 0.0f;
    bool revealPending = false;
    ScaleMgr pop;
};

} // namespace dr::Screen
