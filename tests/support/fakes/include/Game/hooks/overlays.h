// Fake of include/Game/hooks/overlays.h: each screen counts its opens and
// answers the shown flag and result a test sets (not shown, 1 go on).
#pragma once

namespace zbtest::fake::game {

struct OverlayScreen {
    int opens = 0;
    bool open = false;
    int result = 1;
};
struct OverlayScreens {
    OverlayScreen controllers;
    OverlayScreen captains;
    OverlayScreen speedrun;
    // The Expedition Lost notice: a pending request (taken once) opens it.
    bool expeditionLostPending = false;
    bool expeditionLostOpen = false;
    int expeditionLostTakes = 0;
};
OverlayScreens& overlayScreens();

} // namespace zbtest::fake::game
