// The world map's information window: the row highlight whose colour cycle
// pops the row's two counters at every turn and sparkles on its digits, and
// the fade of the window's body that, while the body is out, refills the
// window for the area now under the cursor and fades it back in.
#pragma once

#include <cstdint>

#include "Vector3.h"
#include "efx/T2DFrontEnd.h"
#include "wn/ScreenUtil.h"

namespace dr::Screen {
class CallBack_CounterRV;
}

namespace wn::Screen {

class WorldMap;

namespace worldmap {

// The counters' pop when a value changed or a row's cycle turned.
constexpr float kCounterPopRate = 1.0f;

// The map's effects come from its own archive, which the screens' effect
// manager holds in its scene slot while the map is shown: the effect is
// made there, in the group (the layer it is drawn between).
void onMapArchive(efx2d::TBase& effect, std::uint8_t group);

// How far right the collected digits move while the total beside them is
// hidden: `shift`, or `twoDigitShift` when the count has two digits.
float countShift(std::int32_t count, float shift, float twoDigitShift);

// The five smoke puffs along a cave name that appears: evenly from its left
// edge to its right one, at the height of its middle.
constexpr int kSmokePuffs = 5;
struct Puffs {
    Vector2<float> at[kSmokePuffs];
};
Puffs smokePuffs(Vector2<float> topLeft, Vector2<float> bottomRight);

} // namespace worldmap

// A row of the window: its text cycles through the colour table while the
// row is complete, each cycle's end pops the row's count and total, and its
// digits sparkle.
class wnUtilColorAnmWM : public wnUtilColorAnm {
public:
    // The digit panes in this order.
    enum Digit : int { kTotalOnes = 0, kTotalTens = 1, kCountOnes = 2, kCountTens = 3 };
    static constexpr int kDigitPanes = 4;

    wnUtilColorAnmWM(Z2DScreen::Mgr* screen, std::uint64_t tag, int colours, int frames);
    ~wnUtilColorAnmWM() override;
    wnUtilColorAnmWM(const wnUtilColorAnmWM&) = delete;
    wnUtilColorAnmWM& operator=(const wnUtilColorAnmWM&) = delete;

    void setCounterPanes(Q2DPane* const (&panes)[kDigitPanes], ::dr::Screen::CallBack_CounterRV* count_,
                         ::dr::Screen::CallBack_CounterRV* total_);
    // From the first colour, sparkling on the ones digits (and on the tens
    // too for a count of two digits).
    void start(std::int32_t count);
    // Back to the resting colour; the sparkles go, the counters stop popping.
    void stop();
    // A running row's sparkles that the scene manager took start again.
    void keepSparkles();
    void applyColor() override;

    Q2DPane* digitPanes[kDigitPanes] = {};
    efx2d::T2DCountKira kiras[kDigitPanes];
    ::dr::Screen::CallBack_CounterRV* count = nullptr;
    ::dr::Screen::CallBack_CounterRV* total = nullptr;
    // The frame the last update showed: a running cycle back at frame 0
    // from another one has just turned.
    std::int32_t shownFrame = 0;
    std::int32_t turns = 0;
    std::int32_t sparkledCount = 0; // the count `start` was given
};

// The fade of the window's body. Once armed, every fade-out ends in the
// window filled for the current area (and the announcement of what changed,
// once a visit) and a fade back in; unarmed, the body stays out.
class wnUtilFadePaneWM : public wnUtilFadePane {
public:
    static constexpr std::uint8_t kStep = 16;
    wnUtilFadePaneWM() : wnUtilFadePane(kStep) {}
    void onFadedOut() override;

    WorldMap* owner = nullptr;
    std::uint8_t armed = 0;
};

// A fade of the window's body bound to the screen's pane (listed when
// found) and added to the screen's callbacks; null for no screen.
wnUtilFadePaneWM* setFadePaneWM(Z2DScreen::Mgr* screen, std::uint64_t tag);
wnUtilFadePaneWM* setFadePaneWM(Z2DScreen::Mgr* screen, Q2DPane* pane);

} // namespace wn::Screen
