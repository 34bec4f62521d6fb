// The least of the F1 menu's frame that the host needs until it is built:
// the menu's monitor page and the render-resolution question's deadline.
#include <SDL.h>

#include "Game/hooks/settings.h"
#include "pc_port/host/hooks/settings.h"
#include "pc_port/settings/menu_draw.h"
#include "pc_port/settings/settings_menu_flow.h"
#include "pc_port/settings/settings_menu_state.h"

void overlay_set_view_size() { f1menu_update_canvas_size(); }
void overlay_crash_copy_frame() {}
void overlay_notice_frame() {}
// The menu's frame: the monitor page, and the render-resolution question's
// deadline (its hold and Back are the headset page's, not built), so an
// unanswered question goes back.
void f1menu_frame() {
    f1menu_render_resolution_step(SDL_GetTicks64(), false, false);
    f1menu_draw();
}

// No cheat of the settings changes the area list yet.
bool settings_take_area_relist() { return false; }
