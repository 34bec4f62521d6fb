/*
 * Stands in for the overlay screens with one shared record that the hooks below write to and
 * answer from. For the controllers, captains and speedrun screens, opening only raises a count:
 * the shown flag and the result stay as the test set them. The lost-expedition notice is the
 * exception, since taking its pending request changes the record.
 */
#include "tests/support/fakes/include/Game/hooks/overlays.h"

#include "Game/hooks/overlays.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
OverlayScreens g_overlayScreens;
const ResetRegistration g_overlayScreensReset([] { g_overlayScreens = OverlayScreens{}; });
} // namespace
OverlayScreens& overlayScreens() { return g_overlayScreens; }
} // namespace zbtest::fake::game

using zbtest::fake::game::overlayScreens;

void overlay_controllers_open() { ++overlayScreens().controllers.opens; }
bool overlay_controllers_is_open() { return overlayScreens().controllers.open; }
int overlay_controllers_result() { return overlayScreens().controllers.result; }

void overlay_captains_open() { ++overlayScreens().captains.opens; }
bool overlay_captains_is_open() { return overlayScreens().captains.open; }
int overlay_captains_result() { return overlayScreens().captains.result; }

void overlay_speedrun_settings_open() { ++overlayScreens().speedrun.opens; }
bool overlay_speedrun_is_open() { return overlayScreens().speedrun.open; }
int overlay_speedrun_result() { return overlayScreens().speedrun.result; }

// Counts the ask even when nothing is pending. A pending request is cleared as it is taken, so two
// asks in a row return true then false and leave the take count at 2; the open flag stays up.
bool overlay_expedition_lost_open_pending() {
    ++overlayScreens().expeditionLostTakes;
    if (!overlayScreens().expeditionLostPending) return false;
    overlayScreens().expeditionLostPending = false;
    overlayScreens().expeditionLostOpen = true;
    return true;
}
bool overlay_expedition_lost_is_open() { return overlayScreens().expeditionLostOpen; }
