/*
 * Runs the cave and surface rows' colour cycle with its digit sparkles, and the fade that refills
 * the info window. start places sparkles on panes handed over earlier by setCounterPanes,
 * keepSparkles relights those that have gone out, and applyColor colours the text and pops both
 * counters when the cycle wraps. The fade calls back into its owner while faded out.
 */
#include "wn/WorldMapInfo.h"

#include <initializer_list>

#include "ParticleMgr.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "dr/Counter.h"
#include "wn/WorldMap.h"

namespace wn::Screen {

namespace worldmap {

void onMapArchive(efx2d::TBase& effect, std::uint8_t group) {
    effect.setGroup(group);
    effect.mSlot = TParticle2dMgr::kSceneSlot;
}

// A count of 9 still takes shift; 10 is the first to take twoDigitShift.
float countShift(std::int32_t count, float shift, float twoDigitShift) { return count > 9 ? twoDigitShift : shift; }

// Spreads the puffs evenly at mid height: with x running from 0 to 400, n = 0, 1 and 4 land on 0,
// 100 and 400.
Puffs smokePuffs(Vector2<float> topLeft, Vector2<float> bottomRight) {
    Puffs puffs;
    const float y = (topLeft.y + bottomRight.y) / 2.0f;
    for (int n = 0; n < kSmokePuffs; ++n)
        puffs.at[n] = {(float(4 - n) * topLeft.x + float(n) * bottomRight.x) / 4.0f, y};
    return puffs;
}

} // namespace worldmap

namespace {

// A row's digits sparkle over the window, above the map's other effects.
constexpr std::uint8_t kDigitSparkleGroup = 4;

void sparkleAt(efx2d::T2DCountKira& kira, const Q2DPane* pane) {
    if (!pane) return;
    efx2d::Arg at(Vector2<float>(wnUtilGetPaneCenterX(pane), wnUtilGetPaneCenterY(pane)));
    kira.create(&at);
}

void popBoth(::dr::Screen::CallBack_CounterRV* a, ::dr::Screen::CallBack_CounterRV* b) {
    for (::dr::Screen::CallBack_CounterRV* counter : {a, b})
        if (counter) counter->startPopAll(worldmap::kCounterPopRate);
}

} // namespace

wnUtilColorAnmWM::wnUtilColorAnmWM(Z2DScreen::Mgr* screen, std::uint64_t tag, int colours, int frames)
    : wnUtilColorAnm(screen, tag, colours, frames) {
    for (efx2d::T2DCountKira& kira : kiras) {
        kira.mEffectID = worldmap::kCountKiraEmitter;
        worldmap::onMapArchive(kira, kDigitSparkleGroup);
        kira.mScale = 1.0f;
    }
}

wnUtilColorAnmWM::~wnUtilColorAnmWM() {
    for (efx2d::T2DCountKira& kira : kiras) kira.forceKill();
}

// Stores bare pointers that later calls dereference, so the panes and counters must stay alive
// while the animation uses them.
void wnUtilColorAnmWM::setCounterPanes(Q2DPane* const (&panes)[kDigitPanes], ::dr::Screen::CallBack_CounterRV* count_,
                                       ::dr::Screen::CallBack_CounterRV* total_) {
    for (int i = 0; i < kDigitPanes; ++i) digitPanes[i] = panes[i];
    count = count_;
    total = total_;
}

void wnUtilColorAnmWM::start(std::int32_t shownCount) {
    frame = 0;
    // With both frames at zero, the first applyColor after a start does not count as a turn.
    shownFrame = 0;
    enabled = 1;
    current = table[0];
    sparkledCount = shownCount;
    keepSparkles();
}

// The ones always, the tens for a count of two digits; a sparkle that is
// still burning stays as it is.
void wnUtilColorAnmWM::keepSparkles() {
    if (!enabled) return;
    for (int d = 0; d < kDigitPanes; ++d) {
        // Both tens panes follow the one count given to start: at 9 neither sparkles, at 10 both
        // do.
        const bool tens = d == kTotalTens || d == kCountTens;
        if ((tens && sparkledCount <= 9) || kiras[d].mEmitter) continue;
        sparkleAt(kiras[d], digitPanes[d]);
    }
}

void wnUtilColorAnmWM::stop() {
    enabled = 0;
    for (efx2d::T2DCountKira& kira : kiras) kira.forceKill();
    for (::dr::Screen::CallBack_CounterRV* counter : {count, total})
        if (counter) counter->setBounceAnim(false);
}

void wnUtilColorAnmWM::applyColor() {
    if (pane && pane->getTypeID() == Q2DPane::TypeTextBox) {
        auto* text = static_cast<Q2DTextBox*>(pane);
        const GXColor c{current.r, current.g, current.b, current.a};
        text->setCharColor(c);
        text->setGradColor(c);
    }
    // A turn is the cycle coming back to frame 0 after a later frame was shown, so 99 then 0 pops
    // the counters once, while a second call at frame 0 does nothing.
    const bool turned = enabled && frame == 0 && shownFrame != 0;
    shownFrame = enabled ? frame : 0;
    if (!turned) return;
    ++turns;
    popBoth(count, total);
}

void wnUtilFadePaneWM::onFadedOut() {
    if (!armed || !owner) {
        state = kFadingOut;
        return;
    }
    // The window is refilled before the announcement and before the state changes, so the new
    // contents are in place when fading in begins.
    owner->setInfoWindow();
    owner->announceIfPending();
    state = kFadingIn;
}

wnUtilFadePaneWM* setFadePaneWM(Z2DScreen::Mgr* screen, std::uint64_t tag) {
    return screen ? setFadePaneWM(screen, screen->search(tag)) : nullptr;
}

wnUtilFadePaneWM* setFadePaneWM(Z2DScreen::Mgr* screen, Q2DPane* pane) {
    if (!screen) return nullptr;
    auto* fade = new wnUtilFadePaneWM();
    // A missing pane still yields a fade object, only attached to nothing; null comes back just
    // for a missing screen.
    if (pane) {
        screen->addCallBackPane(pane, fade);
        fade->addPane(pane);
    }
    return fade;
}

} // namespace wn::Screen
