// The start-up step after the window exists: the file read into the store,
// the menu's copy taken, and the display, input, VR and texture-pack
// settings pushed to the layers that use them.
#include <cstdio>

#include "FrameTiming.h"

#include "pc_port/bramlow_stubs/host_heap_flag.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/host/hooks/settings.h"
#include "pc_port/host/pc_input.h"
#include "pc_port/host/pc_video.h"
#include "pc_port/present/screen_map.h"
#include "pc_port/settings/settings_accessors.h"
#include "pc_port/settings/settings_file.h"
#include "pc_port/settings/settings_vr.h"
#include "pc_port/texture/texpack.h"

namespace {

// Without a file the window keeps the size it was opened at (the window
// layer's own); a file's size is taken as it is.
void take_window_size() {
    if (settings_file_found) return;
    const int w = pc_video_get_window_width();
    const int h = pc_video_get_window_height();
    if (w < 1 || h < 1) return;
    settings_store.windowWidth = settings_menu_copy.windowWidth = w;
    settings_store.windowHeight = settings_menu_copy.windowHeight = h;
}

void push_display(const SettingsRecord& r) {
    pc_video_set_vsync(r.vsync);
    pc_video_set_display_mode(r.displayMode);
    pc_video_set_window_size(r.windowWidth, r.windowHeight);
    if (r.refreshRate > 0.0) pc_video_set_refresh_rate(r.refreshRate);
    frame_timing::setFpsMode(settings_get_fpsMode());
    pc_gx_set_render_scale(r.renderScale);
    pc_gx_set_aspect_mode(r.aspectRatioMode);
}

void push_input(const SettingsRecord& r) {
    pc_input_set_control_mode(r.controlMode);
    pc_input_set_mouse_sensitivity(r.mouseSensitivity);
    pc_input_set_dead_zone(r.stickDeadZone);
    pc_input_set_left_stick_invert(r.stickInvert);
    pc_input_set_right_stick_invert(r.cStickInvert);
    for (int action = 0; action < kBindableActions; ++action) {
        pc_input_set_key1(action, r.key[action]);
        pc_input_set_key2(action, r.key2[action]);
        pc_input_set_pad_binding(action, r.gp[action]);
    }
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
    settings_menu_copy = settings_store;
    take_window_size();
    if (!settings_tool_mode) {
        push_display(settings_menu_copy);
        push_input(settings_store);
        settings_push_vr_block();
        activate_texture_pack(settings_store);
    }
    std::printf("[PC Settings] Init complete.\n");
}
