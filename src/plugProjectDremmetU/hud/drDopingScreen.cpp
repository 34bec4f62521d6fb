/*
 * Runs two HUD panels: one with the two spray counts and one with a money figure that slides in
 * and out. On the spray panel a watcher holds a copy of the captain's record; the counters and the
 * refill effect both read the counts from that copy, so setData is enough to drive them. The money
 * panel keeps the amount it shows apart from the real one and reveals a change after a delay. In
 * both, setup must run before update because it finds the panes, and movement is scaled by the
 * frame clock's factor.
 */
#include "dr/DopingScreen.h"

#include <initializer_list>

#include "QSystem/Q2D/Q2DPane.h"
#include "Screen/DispMember.h"
#include "dr/Counter.h"
#include "dr/ScreenSound.h"

namespace dr::Screen {

namespace {

constexpr float kGrowStep = 0.1f;
constexpr float kPanelSlide = 20.0f;

void startRefill(efx2d::TBase& effect, Q2DPane* bottle, float dx) {
    const Vector2<float> centre = getPaneCenter(bottle);
    efx2d::Arg arg({centre.x + dx, centre.y});
    effect.create(&arg);
}

// Takes the pane out of the tree; a name that is not in the layout, or a pane with no parent, is
// skipped.
void removeFromParent(Q2DPane* screen, const char* name) {
    Q2DPane* pane = screen->search(::Screen::tag(name));
    if (pane && pane->getParentPane()) pane->getParentPane()->removeChild(pane);
}

// Passes on the address of the count, so the count must outlive the counter. The same pane tag
// serves for both places after the ones.
CallBack_CounterRV* sprayCounter(Z2DScreen::Mgr* screen, const char* ones, const char* rest, const std::int32_t* count,
                                 QKRArchive* archive) {
    CallBack_CounterRV* counter =
        setCallBack_CounterRV(screen, ::Screen::tag(ones), ::Screen::tag(rest), ::Screen::tag(rest),
                              reinterpret_cast<const std::uint32_t*>(count), 3, 2, true, archive);
    counter->setCenteringMode(CallBack_CounterRV::kShiftedLeft);
    return counter;
}

// The matrix is recalculated at once so the new scale is in it without waiting for another pass.
void scalePane(Q2DPane* pane, float scale) {
    pane->setScale(scale, scale);
    pane->calcMtx();
}

} // namespace

// ---- the spray count watcher ----

void SprayCountWatcher::init(Q2DPane* bottle1_, Q2DPane* bottle2_, ScaleMgr* pop1_, ScaleMgr* pop2_) {
    bottle1 = bottle1_;
    bottle2 = bottle2_;
    // These point into the watcher's own record, so they stay valid when setData assigns a new
    // record over it. Moving or copying the watcher after this would leave them pointing at the
    // old object.
    count1 = &record.status.spray1;
    count2 = &record.status.spray2;
    pop1 = pop1_;
    pop2 = pop2_;
}

// Reacts to a rise and to nothing else: 3 to 5 gives one refill effect and one pop, 5 to 4 gives
// none. The last count is stored either way, so a later rise is measured from the newest value.
void SprayCountWatcher::watch(const std::int32_t* count, std::uint32_t& last, Q2DPane* bottle, ScaleMgr* pop) {
    const std::uint32_t now = static_cast<std::uint32_t>(*count);
    if (now != last && now > last) {
        startRefill(refill, bottle, effectX);
        pop->setParam(0.2f, 30.0f, 0.8f, 0.0f);
    }
    last = now;
}

// The first call does nothing but clear its flag, so no effect plays on that frame.
void SprayCountWatcher::update() {
    if (firstUpdatePending) {
        firstUpdatePending = false;
        return;
    }
    // During a cutscene the counts are taken over silently. Without this, sprays gained in it
    // would set off the effect on the first update afterwards.
    if (isCutsceneFlagOn()) {
        last1 = static_cast<std::uint32_t>(*count1);
        last2 = static_cast<std::uint32_t>(*count2);
        return;
    }
    watch(count1, last1, bottle1, pop1);
    watch(count2, last2, bottle2, pop2);
}

// ---- the spray panel ----

void DopingScreen::setup(QKRArchive* archive) {
    all = searchPane(this, ::Screen::tag("Nall"));
    // Has to come before the counters are made, because it sets the count1 and count2 addresses
    // they are given.
    watcher.init(searchPane(this, ::Screen::tag("toyo_13")), searchPane(this, ::Screen::tag("toyo_12")), &pop1, &pop2);
    button1 = searchPane(this, ::Screen::tag("jb_r"));
    button2 = searchPane(this, ::Screen::tag("jb_y"));
    setInfluencedAlphaAll(this);
    sprayCounter(this, "dr_r", "dr_l", watcher.count1, archive);
    sprayCounter(this, "dy_r", "dy_l", watcher.count2, archive);
    removeFromParent(this, "dr_c");
    removeFromParent(this, "dy_c");
    spray0 = searchPane(this, ::Screen::tag("Nspray0"));
    spray1 = searchPane(this, ::Screen::tag("Nspray1"));
    cross = searchPane(this, ::Screen::tag("Njujikey"));
    // Base position 4 is the middle of the pane on both axes, so growing and popping scale around
    // the centre.
    for (Q2DPane* pane : {spray0, spray1, cross}) pane->setBasePosition(4);
    // The home position is read once, before any offset is applied. update adds the offset to it
    // each time, so offsets replace one another and do not add up.
    homeX = all->getTranslateX();
    homeY = all->getTranslateY();
}

void DopingScreen::setData(const HudCaptainRecord& record) { watcher.record = record; }

void DopingScreen::setOffset(float x, float y) {
    offsetX = x;
    offsetY = y;
}

// Puts obtained sprays at full size at once. grow returns early for a size of 1, so they get
// neither pop nor sparkle, unlike those brought in by appearSpray1 and appearSpray2.
void DopingScreen::setObtained(bool spray1_, bool spray2_) {
    spray1Got = spray1_;
    spray2Got = spray2_;
    if (spray1Got) grow1 = 1.0f;
    if (spray2Got) grow2 = 1.0f;
    if (spray1Got || spray2Got) grow3 = 1.0f;
}

// Marks the spray as obtained too, since showPanes would otherwise keep it hidden while it grows.
void DopingScreen::appearSpray1() {
    spray1Got = true;
    spray1Appearing = true;
}

void DopingScreen::appearSpray2() {
    spray2Got = true;
    spray2Appearing = true;
}

// Starts the growth alone; whether the cross is visible still depends on having one of the sprays.
void DopingScreen::appearCross() { crossAppearing = true; }

void DopingScreen::showPanes() {
    cross->hide();
    spray0->setVisible(spray1Got);
    spray1->setVisible(spray2Got);
    if (spray1Got || spray2Got) cross->show();
    button1->setVisible(spray1Got);
    button2->setVisible(spray2Got);
}

// Returns true just on the frame where the size reaches 1, which makes the sparkle a single event.
// At a factor of 1, growing from 0 takes about ten updates.
bool DopingScreen::grow(bool appearing, float& size, ScaleMgr& pop, float factor) {
    if (!appearing || size >= 1.0f) return false;
    size += kGrowStep * factor;
    if (size < 1.0f) return false;
    size = 1.0f;
    pop.up();
    return true;
}

void DopingScreen::sparkleAt(Q2DPane* bottle) {
    startRefill(watcher.refill, bottle, watcher.effectX);
    se6272();
}

// The panes' visibility is set again on each update, so a changed flag takes effect without a
// separate call.
void DopingScreen::update() {
    Mgr::update();
    showPanes();
    watcher.update();
    all->setTranslation(homeX + offsetX, homeY + offsetY);
    const float factor = frameClock().factor;
    if (grow(spray1Appearing, grow1, pop1, factor)) sparkleAt(watcher.bottle1);
    if (grow(spray2Appearing, grow2, pop2, factor)) sparkleAt(watcher.bottle2);
    grow(crossAppearing, grow3, pop3, factor);
    // Growth and pop are multiplied, so a spray whose growth is still 0 stays at no size whatever
    // its pop returns.
    scalePane(spray0, grow1 * pop1.calc());
    scalePane(spray1, grow2 * pop2.calc());
    scalePane(cross, grow3 * pop3.calc());
}

// ---- the money panel ----

TotalBraskScreen::TotalBraskScreen() = default;

// The counter reads shown, not value, so the figure on screen stays put until update or open
// assigns shown.
void TotalBraskScreen::setup(QKRArchive* archive, float shiftX, float shiftY, float figureScaleX, float figureScaleY) {
    digits = CallBack_CounterRV::init(this, ::Screen::tag("Pbrask01"), reinterpret_cast<const std::uint32_t*>(&shown),
                                      10, false, CallBack_CounterRV::kCopyAll, archive);
    panel = searchPane(this, ::Screen::tag("Nbrask"));
    homeX = x = shiftX + panel->getTranslateX();
    targetY = currentY = shiftY + panel->getTranslateY();
    panel->setTranslation(x, currentY);
    panel->setScale(figureScaleX, figureScaleY);
}

// Opens on the previous amount and leaves the new one to update. After setValue takes 100 to 150,
// the panel shows 100 until kRevealDelay has passed, then 150. A second call while open is
// ignored, so it cannot restart the delay.
void TotalBraskScreen::open() {
    if (opened) return;
    opened = true;
    revealTimer = kRevealDelay;
    revealPending = true;
    if (!isCutsceneFlagOn()) se6163();
    shown = previous;
    panel->show();
}

// Just clears the flag; update then slides the panel away over the following frames.
void TotalBraskScreen::close() {
    if (!opened) return;
    se6173();
    opened = false;
}

// While a reveal is already pending just the amounts change, and that one reveal shows the latest.
// On an open panel at rest it requests a new reveal, which the next update carries out.
void TotalBraskScreen::setValue(std::int32_t value_) {
    previous = value;
    value = value_;
    if (opened && revealTimer <= 0.0f && !revealPending) {
        revealPending = true;
        if (!isCutsceneFlagOn()) se6164();
    }
}

void TotalBraskScreen::hide() { panel->hide(); }

void TotalBraskScreen::update() {
    Mgr::update();
    const FrameClock clock = frameClock();
    if (opened) {
        revealTimer -= clock.frameTime;
        // Slides down by 20 units per factor and stops exactly on the target. Since the two are
        // then equal, this block is not entered again and the landing pop happens once per
        // opening.
        if (currentY < targetY) {
            currentY += kPanelSlide * clock.factor;
            if (currentY >= targetY) {
                currentY = targetY;
                pop.setParam(0.3f, 20.0f, 0.5f, 0.0f);
            }
        }
        // The timer is put back to 0 each time it falls below, so it rests there; setValue relies
        // on that to tell that the opening delay is over.
        if (revealTimer < 0.0f) {
            revealTimer = 0.0f;
            if (revealPending) {
                shown = value;
                digits->startPopAll(20.0f);
                if (!isCutsceneFlagOn()) se6164();
                revealPending = false;
            }
        }
    } else if (currentY > kHiddenY) {
        // May overshoot kHiddenY by part of a step, which does no harm because the way down is
        // clamped at targetY.
        currentY -= kPanelSlide * clock.factor;
    }
    const float scale = pop.calc();
    panel->setScale(scale, scale);
    panel->setTranslation(x, currentY);
}

} // namespace dr::Screen
