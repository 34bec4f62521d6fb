// The co-op split of the HUDs: while both captains play in split view each
// captain's life gauge and creature counter are drawn in his own part of
// the screen (his half of a shared screen, or his view's band of a split
// one), the gauge at its left end and the counter at its right; the day
// icon is then drawn once over the whole screen.
#pragma once

#include <cstdint>

class Graphics;
class Q2DPane;

namespace Z2DScreen {
class Mgr_tuning;
}

namespace dr::Screen {

class ScreenList;

// One captain's pair of screens; either may be null.
struct HudPair {
    Z2DScreen::Mgr_tuning* gauge = nullptr;
    Z2DScreen::Mgr_tuning* counter = nullptr;
};

// A captain's part of the screen, in fractions of it: his span across
// (left, right), its top and height, and the width of each of his screens.
struct SplitPlace {
    float left, right, top, height, width;
};
// The part of player 0 or 1 for a display aspect and a frame-buffer aspect;
// on a shared screen the halves sit side by side, else one above the other.
SplitPlace splitPlace(bool sharedScreen, int player, float displayAspect, float frameAspect);

// Pane visibility put aside for one draw: hiding records each pane and
// hides only what it could record, so that every hidden pane is shown again.
class PaneRecord {
public:
    static constexpr int kCapacity = 512;
    void hideTree(Q2DPane* pane);
    // Shows what was visible below the pane (never hides).
    void showTree(Q2DPane* pane) const;
    // Every recorded pane gets its visibility back; the record empties.
    void restoreAll();
    int size() const { return count; }

private:
    const bool* find(const Q2DPane* pane) const;

    Q2DPane* panes[kCapacity] = {};
    bool visible[kCapacity] = {};
    int count = 0;
};

// Whether the HUDs split their pairs now (both captains in split view).
bool hudSplitOn();
// Every screen of the list in order, the pairs' split aside: outside the
// split, every screen but the second counter; in it, every screen but the
// pairs, then the pairs in their parts and the day icon over the whole.
void drawHudScreens(Graphics& gfx, ScreenList& list, const HudPair& first, const HudPair& second);

} // namespace dr::Screen
