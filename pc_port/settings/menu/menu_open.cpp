// Opening the F1 menu and putting the display back (see menu_open.h).
#include "pc_port/settings/menu/menu_open.h"

#include <cstdio>
#include <cstdlib>

#include "pc_port/host/hooks/vr_controls.h"
#include "pc_port/host/pc_input.h"
#include "pc_port/host/pc_video.h"
#include "pc_port/settings/menu/menu_capture.h"
#include "pc_port/settings/menu/menu_focus.h"
#include "pc_port/settings/menu/menu_lists.h"
#include "pc_port/settings/menu/menu_pages.h"
#include "pc_port/settings/menu/menu_services.h"
#include "pc_port/settings/menu/menu_toolkit.h"
#include "pc_port/settings/file/settings_apply.h"
#include "pc_port/settings/menu/settings_menu_flow.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/file/settings_store.h"
#include "pc_port/vr/pcvr.h"

namespace {

// Runs an opening as a fixed sequence: the store fills the working copy, live values go over it,
// the mouse is handed over, the menu's state is reset, and the resolution list is rebuilt before
// an entry is chosen from it. The neighbouring modules are reached through a table of function
// pointers in one static, which can be replaced entry by entry. Reverting the display refills the
// same copy and ends in the same choice of entry.
constexpr int kHeadsetGroup = 8;
constexpr int kLastGroup = 9;

MenuOpenCalls real_open_calls() {
    return MenuOpenCalls{pc_input_get_control_mode, pc_video_get_window_width, pc_video_get_window_height,
                         bw_play_vr_on, pc_input_set_menu_open};
}

struct MenuOpenFile {
    MenuOpenCalls calls = real_open_calls();
};
MenuOpenFile& open_file() {
    static MenuOpenFile f;
    return f;
}
const MenuOpenCalls& calls() { return open_file().calls; }

// The menu's own state as a fresh opening leaves it.
void reset_open_state(int group) {
    MenuFlowState& s = f1menu_flow_state();
    // Replaces the whole flow state with defaults, so the tab has to be set after this line or it
    // would be lost.
    s = MenuFlowState{};
    s.currentTab = group;
    f1menu_set_open(true); // also puts the laser to sleep
    LaserState& l = f1menu_laser();
    l.pullPending = false;
    l.onPage = false;
    // Widgets are worked out from the working copy, which has just been refilled, so results from
    // an earlier copy must go.
    f1menu_widget_cache_clear();
    f1menu_reset_key_repeat();
    // No page, capture or HD restart prompt survives a closing.
    f1menu_capture_clear();
    f1menu_pages_state() = MenuPagesState{};
}

int select_current_entry() {
    const int entry = f1menu_window_entry(calls().windowWidth(), calls().windowHeight());
    f1menu_set_resolution_index(entry);
    settings_changes_pending = false;
    return entry;
}

} // namespace

void f1menu_set_open_calls(const MenuOpenCalls* given) {
    MenuOpenCalls& c = open_file().calls;
    // Starts from the real calls each time, so a partial table doesn't keep entries from an
    // earlier replacement.
    c = real_open_calls();
    if (!given) return;
    if (given->controlMode) c.controlMode = given->controlMode;
    if (given->windowWidth) c.windowWidth = given->windowWidth;
    if (given->windowHeight) c.windowHeight = given->windowHeight;
    if (given->vrOn) c.vrOn = given->vrOn;
    if (given->setMenuMouse) c.setMenuMouse = given->setMenuMouse;
}

int f1menu_open_group(bool vr, const char* env) {
    const int fallback = vr ? kHeadsetGroup : 0;
    if (!env) return fallback;
    const int group = std::atoi(env);
    // With the headset on, "3" opens tab 3, "12" falls back to 8, and "abc" reads as 0 and opens
    // tab 0.
    return group >= 0 && group <= kLastGroup ? group : fallback;
}

int f1menu_window_entry(int width, int height) {
    // Two passes, so that an exact match late in the list wins over a desktop entry near its
    // start. The final 0 is also the answer for an empty list.
    const auto& list = f1menu_resolutions();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].width == width && list[i].height == height) return int(i);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].desktop || list[i].scaled) return int(i);
    return 0;
}

int f1menu_open() {
    settings_menu_copy = settings_store;
    settings_menu_copy.controlMode = calls().controlMode();
    // The live stream view goes into the store as well as the copy, so a later revert, which
    // copies the whole store, keeps it. The control mode goes into the copy alone.
    settings_menu_copy.vr.streamView = settings_store.vr.streamView = bw_vr_settings()->streamView;
    calls().setMenuMouse(true);
    const bool vr = calls().vrOn();
    reset_open_state(f1menu_open_group(vr, std::getenv("ZIBBET_F1_GROUP")));
    f1menu_focus_opened(f1menu_services().nowMs());
    std::printf("[PC Settings] menu opened%s\n", vr ? " (the headset's page)" : "");
    // Must come before the entry is chosen, since that entry is an index into this list.
    f1menu_enumerate_display_modes();
    return select_current_entry();
}

int settings_video_revert() {
    settings_menu_copy = settings_store;
    if (!settings_tool_mode && !settings_quiet_apply) settings_apply_display();
    return select_current_entry();
}
