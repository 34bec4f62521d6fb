// The start-up step after the window exists: the file read into the store,
// the menu's copy taken, and the display, input, VR and texture-pack
// settings pushed to the layers that use them.
#include <cstdio>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/host/hooks/settings.h"
#include "pc_port/settings/overlays/overlay_screens.h"
#include "pc_port/settings/file/settings_apply.h"
#include "pc_port/settings/file/settings_data.h"
#include "pc_port/settings/file/settings_file.h"
#include "pc_port/settings/file/settings_vr.h"
#include "pc_port/texture/texpack.h"

namespace {

// The display keys of the menu copy, in the start's order.
void push_display(const SettingsRecord& r) {
    const SettingsPushCalls& c = settings_push_calls();
    c.setVsync(r.vsync);
    c.setDisplayMode(r.displayMode);
    c.setWindowSize(r.windowWidth, r.windowHeight);
    if (r.refreshRate > 0.0) c.setRefreshRate(r.refreshRate);
    c.setRenderScale(r.renderScale);
    c.setAspectMode(r.aspectRatioMode);
}

void activate_texture_pack(const SettingsRecord& r) {
    if (!r.texturePackEnabled || r.texturePack[0] == '\0') return;
    pc_texpack_set_active_pack(r.texturePack);
    pc_texpack_enable();
    std::printf("[PC Settings] Texture pack active: %s\n", r.texturePack);
}

} // namespace

void settings_init() {
    PcHostHeapScope heap;
    settings_load();
    // The captains take the models the file holds at their first load.
    overlay_calls().setCaptainModel(1, settings_store.z2Captain1);
    overlay_calls().setCaptainModel(2, settings_store.z2Captain2);
    settings_menu_copy = settings_store;
    f1menu_enumerate_display_modes();
    settings_choose_start_resolution();
    if (!settings_tool_mode) {
        push_display(settings_menu_copy);
        settings_push_input(settings_store);
        settings_apply_graphics(settings_store);
        settings_push_vr_block();
    }
    settings_apply_pending_pack_marker();
    if (!settings_tool_mode) activate_texture_pack(settings_store);
    std::printf("[PC Settings] Init complete.\n");
}
