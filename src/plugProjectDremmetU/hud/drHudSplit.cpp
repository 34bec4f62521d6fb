/*
 * Draws the HUD's screens in order and, when two captains share a split view, draws each captain's
 * gauge and counter in that captain's part of the display. The paired screens are left out of the
 * normal pass and drawn afterwards, scaled to keep their proportions. The day icon would otherwise
 * appear once per view, so it is hidden while the pairs are drawn and then drawn once over the
 * whole screen. That relies on saving pane visibility before changing it and putting it back in
 * the right order.
 */
#include "dr/HudSplit.h"

#include "Graphics.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "Screen/DispMember.h"
#include "System.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/HudSupport.h"
#include "dr/hooks/coop.h"
#include "hooks/modes.h"
#include "pc_port/present/present_2d.h"

namespace dr::Screen {

namespace {

constexpr std::uint64_t kDayIcon = ::Screen::tag("Ndayicon");

struct FrameSize {
    float width, height;
};
// Falls back to 640 by 480 while there is no render mode, which also keeps the aspect division in
// drawPairs away from zero.
FrameSize frameSize() {
    const pc_render_mode* mode = System::getRenderMode();
    return mode ? FrameSize{float(mode->fb_width), float(mode->efb_height)} : FrameSize{640.0f, 480.0f};
}

bool isPairScreen(const Z2DScreen::Mgr_tuning* screen, const HudPair& first, const HudPair& second) {
    return screen == first.gauge || screen == first.counter || screen == second.gauge || screen == second.counter;
}

// The placement is set before the port and the draw so that both happen under it. A missing screen
// is skipped.
void drawAt(Graphics& gfx, Z2DScreen::Mgr_tuning* screen, float x0, float y0, float x1, float y1, float aspect) {
    if (!screen) return;
    pc_gx_hud_split_place(x0, y0, x1, y1, aspect);
    gfx.orthoGraph.setPort();
    screen->draw(gfx, gfx.orthoGraph);
}

// A counter's day icon, hidden for the pairs' draw; whether it was shown.
struct DayIcon {
    Q2DPane* pane = nullptr;
    bool wasVisible = false;

    // The visibility is read before hiding, so an icon that was already hidden is not shown by
    // giveBack.
    void putAside(Z2DScreen::Mgr_tuning* counter) {
        pane = counter ? counter->search(kDayIcon) : nullptr;
        wasVisible = pane && pane->isVisible();
        if (pane) pane->hide();
    }
    bool shown() const { return pane && wasVisible; }
    void giveBack() const {
        if (shown()) pane->show();
    }
};

// Puts each view's gauge at the left edge of its place and the counter at the right edge, both the
// same size. A view that the co-op hook reports as drawn is passed over.
void drawPairs(Graphics& gfx, const HudPair (&pairs)[2]) {
    const float displayAspect = pc_gx_get_display_aspect();
    const FrameSize frame = frameSize();
    const float frameAspect = frame.width / frame.height;
    const bool shared = rules_coop_shared_screen();
    pc_gx_hud_split_begin(std::int32_t(frame.width), std::int32_t(frame.height));
    for (int view = 0; view < 2; ++view) {
        const HudPair& pair = pairs[view];
        if (bw_coop_draw_split_counters(view, pair.gauge, pair.counter, gfx, gfx.orthoGraph)) continue;
        const SplitPlace p = splitPlace(shared, rules_coop_view_player(view), displayAspect, frameAspect);
        drawAt(gfx, pair.gauge, p.left, p.top, p.left + p.width, p.top + p.height, frameAspect);
        drawAt(gfx, pair.counter, p.right - p.width, p.top, p.right, p.top + p.height, frameAspect);
    }
    pc_gx_hud_split_end();
    // Sets the port again after the split has ended, so later drawing does not keep the last
    // view's placement.
    gfx.orthoGraph.setPort();
}

// The day icon once over the whole screen, from the first counter with the
// rest of it hidden for that draw.
void drawDayIcon(Graphics& gfx, Z2DScreen::Mgr_tuning* counter, const DayIcon& first, const DayIcon& second) {
    // With no icon from the first counter there is nothing to draw over the screen; the second is
    // just restored.
    if (!first.shown()) {
        second.giveBack();
        return;
    }
    // Both icons are given back before the record is made, so the record holds the first one as
    // visible and restoreAll leaves it that way.
    first.giveBack();
    second.giveBack();
    PaneRecord record;
    record.hideTree(counter);
    record.showTree(first.pane);
    // hideTree has hidden the icon's ancestors too, and a hidden parent would keep the icon from
    // being drawn.
    for (Q2DPane* p = first.pane; p; p = p->getParentPane()) p->show();
    counter->draw(gfx, gfx.orthoGraph);
    record.restoreAll();
}

} // namespace

// Works out a view's place as fractions of the display. For a 16:9 display (1.778) and a 4:3 frame
// (1.333), side by side gives half the width and a height of 0.889 / 1.333 = 0.667; stacked gives
// a height of 0.5 and a width of 0.667 / 1.778 = 0.375.
SplitPlace splitPlace(bool sharedScreen, int player, float displayAspect, float frameAspect) {
    SplitPlace p{};
    float width = 0.0f;
    if (sharedScreen) {
        p.left = player == 0 ? 0.0f : 0.5f;
        p.right = p.left + 0.5f;
        p.top = 0.0f;
        p.height = 1.0f;
        width = frameAspect;
        // The frame is wider than half the display, so the width is capped and the height reduced
        // by the same ratio to keep the proportions.
        if (frameAspect > 0.5f * displayAspect) {
            p.height = 0.5f * displayAspect / frameAspect;
            width = 0.5f * displayAspect;
        }
    } else {
        p.left = 0.0f;
        p.right = 1.0f;
        p.top = player == 0 ? 0.5f : 0.0f;
        p.height = 0.5f;
        width = 0.5f * frameAspect;
        // Reached on very narrow displays: with a display aspect of 0.5 and a 4:3 frame the height
        // drops to 0.375 and the width fills the display.
        if (width > displayAspect) {
            p.height = displayAspect / frameAspect;
            width = displayAspect;
        }
    }
    p.width = width / displayAspect;
    return p;
}

// Returns a pointer so that null can mean not recorded, as distinct from recorded as hidden.
const bool* PaneRecord::find(const Q2DPane* pane) const {
    for (int i = 0; i < count; ++i) {
        if (panes[i] == pane) return &visible[i];
    }
    return nullptr;
}

// A pane past the record's room keeps its visibility: hiding it could not
// be undone.
void PaneRecord::hideTree(Q2DPane* pane) {
    if (!pane) return;
    if (count < kCapacity) {
        panes[count] = pane;
        visible[count] = pane->isVisible();
        ++count;
        pane->hide();
    }
    // Children are visited even when the pane itself found no room, and a child is recorded after
    // its parent.
    for (Q2DPane* child = pane->getFirstChild(); child; child = child->getNextSibling()) hideTree(child);
}

void PaneRecord::showTree(Q2DPane* pane) const {
    if (!pane) return;
    const bool* recorded = find(pane);
    // A recorded pane comes back if it was visible before hideTree; an unrecorded one goes by its
    // present state. Parts of the icon that were hidden to begin with thus stay hidden.
    if (recorded ? *recorded : pane->isVisible()) pane->show();
    for (Q2DPane* child = pane->getFirstChild(); child; child = child->getNextSibling()) showTree(child);
}

// Emptying the record makes it ready for another use, and a second call does nothing.
void PaneRecord::restoreAll() {
    for (int i = 0; i < count; ++i) panes[i]->setVisible(visible[i]);
    count = 0;
}

bool hudSplitOn() { return rules_coop_two_captains() && rules_coop_split(); }

// Without a split, the second counter is left out and the other screens are drawn in list order.
// With a split, the four paired screens wait until the rest are done, so they end up on top.
void drawHudScreens(Graphics& gfx, ScreenList& list, const HudPair& first, const HudPair& second) {
    const bool split = hudSplitOn();
    for (int i = 0; i < list.count; ++i) {
        Z2DScreen::Mgr_tuning* screen = list.screens[i];
        if (split ? isPairScreen(screen, first, second) : screen == second.counter) continue;
        gfx.orthoGraph.setPort();
        screen->draw(gfx, gfx.orthoGraph);
    }
    if (!split) return;
    DayIcon icons[2];
    // Both icons are set aside before the pairs are drawn, or they would appear inside the split
    // views.
    icons[0].putAside(first.counter);
    icons[1].putAside(second.counter);
    const HudPair pairs[2] = {first, second};
    drawPairs(gfx, pairs);
    if (first.counter) drawDayIcon(gfx, first.counter, icons[0], icons[1]);
}

} // namespace dr::Screen
