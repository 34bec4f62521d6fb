// The day's sun meter of the surface HUD: a sun icon travels from the start
// mark to the goal mark as the day passes, its rays turn and pulse, and it
// pops with a chime in the morning, at noon and in the afternoon. Under the
// eternal night setting the icon becomes a rocking crescent moon in a
// slowly turning starry halo, two pictures made at run time.
#pragma once

#include <cstdint>

#include "Z2DScreen/Z2DScreen.h"
#include "dr/ScreenUtil.h"

class Q2DPicture;
struct QUTImageHeader;

namespace dr::Screen {

class CallBack_SunMeter : public Z2DScreen::CallBackNode {
public:
    // The three chimes: each plays once per meter, while the ratio lies in
    // its window (a ratio that jumps over a window skips it).
    static constexpr float kChimeWindow = 0.003f;
    static constexpr float kMorning = 0.3f;
    static constexpr float kNoon = 0.5f;
    static constexpr float kAfternoon = 0.7f;

    CallBack_SunMeter();
    ~CallBack_SunMeter() override;
    CallBack_SunMeter(const CallBack_SunMeter&) = delete;
    CallBack_SunMeter& operator=(const CallBack_SunMeter&) = delete;

    // Finds the five panes (a layout without one stops the program naming
    // its tag), centres the icon's base and clears the chimes.
    void init(Q2DPane* screen, const float* ratio_);
    void update() override;
    void startPop();

    float frames = 0.0f;
    const float* ratio = nullptr;
    Q2DPane* start = nullptr;
    Q2DPane* goal = nullptr;
    Q2DPane* icon = nullptr;
    Q2DPane* rays = nullptr;
    Q2DPane* disc = nullptr;
    bool chimedNoon = false;
    bool chimedMorning = false;
    bool chimedAfternoon = false;
    ScaleMgr pop;

private:
    void chime();
    void placeIcon();
    void turnRays();
    void updateMoon();
};

class SunMeter : public Z2DScreen::Mgr_tuning {
public:
    void setCallBack();

    CallBack_SunMeter* callback = nullptr;
    float ratio = 0.0f;
};

// The moon's two pictures (64 x 64, 32-bit colour in the console's block
// layout, each behind a converted texture header): made on first use and
// kept for the program's run.
const QUTImageHeader* moonCrescentTexture();
const QUTImageHeader* moonHaloTexture();
// One pixel of either picture, (red, green, blue, alpha).
struct MoonPixel {
    std::uint8_t r, g, b, a;
};
MoonPixel moonCrescentPixel(int x, int y);
MoonPixel moonHaloPixel(int x, int y);
MoonPixel readBlockRgba8(const QUTImageHeader* texture, int x, int y);

// Whether a meter shows the moon now (the remembered state all meters share).
bool sunMeterShowsMoon();
// Forgets which disc the moon went on and the pictures it replaced; every
// meter does so as it is made and as it goes, so a later meter, on a heap
// that may give its panes the old addresses, never puts back pictures of a
// freed archive.
void resetSunMeterMoon();

} // namespace dr::Screen
