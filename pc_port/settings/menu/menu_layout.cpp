// The menu page's layout metrics on the monitor and in the headset, and the
// overlay canvas they give (see menu_toolkit.h). A source of its own: the
// menu's state and the host's view-size hook reach it without the toolkit.
#include <algorithm>

#include "pc_port/host/hooks/settings.h"
#include "pc_port/settings/menu/menu_toolkit.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/vr/pcvr.h"

namespace {
MenuLayout g_menu_layout;
} // namespace

MenuLayout& f1menu_layout() { return g_menu_layout; }

MenuLayout f1menu_layout_for(MenuMode mode) {
    MenuLayout l;
    l.mode = mode;
    if (mode == MenuMode::Headset) {
        l.canvasWidth = 711;
        l.canvasHeight = 400;
        l.panelLeft = l.panelTop = 8;
        l.panelWidth = 695;
        l.panelHeight = 384;
        l.tabRowY = 22;
        l.firstTabX = 26;
        l.tabPitch = 79;
        l.visibleRows = 13;
    } else {
        l.visibleRows = (l.panelHeight - 96) / 22;
    }
    l.listTop = l.panelTop + 46;
    l.listHeight = l.panelHeight - 80;
    l.labelX = l.panelLeft + 16;
    l.labelWidth = (4 * l.panelWidth - 176) / 7;
    l.valueX = l.panelLeft + l.labelWidth + 28;
    l.valueWidth = l.panelWidth - l.labelWidth - 44;
    return l;
}

void f1menu_update_layout() {
    g_menu_layout = f1menu_layout_for(bw_vr_active() ? MenuMode::Headset : MenuMode::Monitor);
}

void f1menu_fit_layout(int32_t* width, int32_t* height) {
    const GlassCanvas& c = glass_canvas();
    const float s = std::min(float(c.height - 16) / 500.0f, float(c.width - 16) / 640.0f);
    if (s >= 1.0f) {
        *width = c.width;
        *height = c.height;
        return;
    }
    *width = int32_t(float(c.width) / s);
    *height = int32_t(float(c.height) / s);
}

// The menu's canvas: the headset page while the menu is open there, else the
// console's screen. The laser's page position follows it.
void f1menu_update_canvas_size() {
    f1menu_update_layout();
    const bool headsetPage = f1menu_is_open() && g_menu_layout.mode == MenuMode::Headset;
    glass_canvas().width = headsetPage ? 711 : 640;
    glass_canvas().height = headsetPage ? 400 : 480;
}

// The retrace sizes the canvas before any overlay draws.
void overlay_set_view_size() { f1menu_update_canvas_size(); }
