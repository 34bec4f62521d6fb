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
};
OverlayScreens& overlayScreens();

} // namespace zbtest::fake::game
