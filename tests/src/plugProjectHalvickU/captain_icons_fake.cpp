/*
 * Stands in for the icon replacement by recording each screen pointer without touching the screen.
 */
#include "tests/src/plugProjectHalvickU/captain_icons_fake.h"

#include "Game/captainPreviews.h"

namespace zbtest::fake::halvick {
std::vector<const Q2DPane*>& iconScreens() {
    // One list per process; entries stay until a caller clears them through the returned
    // reference.
    static std::vector<const Q2DPane*> screens;
    return screens;
}
} // namespace zbtest::fake::halvick

void applyCaptainIcons(Q2DPane* screen) { zbtest::fake::halvick::iconScreens().push_back(screen); }
