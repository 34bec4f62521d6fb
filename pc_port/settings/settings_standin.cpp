// The least of the F1 menu's drawing that the host needs until it is built:
// the menu's panel and the overlays draw nothing.
#include <SDL.h>

#include "Game/hooks/settings.h"
#include "pc_port/host/hooks/settings.h"
#include "pc_port/settings/menu_draw.h"
#include "pc_port/settings/settings_menu_flow.h"
#include "pc_port/settings/settings_menu_state.h"

void overlay_set_view_size() { f1menu_update_canvas_size(); }
void overlay_idle_counter_frame() {}
void overlay_crash_copy_frame() {}
void overlay_notice_frame() {}
void overlay_new_game_frame() {}
void overlay_controllers_frame() {}
void overlay_captains_frame() {}
void overlay_speedrun_settings_frame() {}
void overlay_expedition_lost_frame() {}
// The menu's frame: the monitor page, and the render-resolution question's
// deadline (its hold and Back are the headset page's, not built), so an
// unanswered question goes back.
void f1menu_frame() {
    f1menu_render_resolution_step(SDL_GetTicks64(), false, false);
    f1menu_draw();
}
void overlay_achievement_frame() {}
void overlay_captain_icons_frame() {}
void overlay_seed_text_input(const char*) {}

// No cheat of the settings changes the area list yet.
bool settings_take_area_relist() { return false; }
