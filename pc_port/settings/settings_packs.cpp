// The Texture Packs page's rows: row 0 installs a pack from a zip the player
// picks; row n switches the n-th installed pack on, or off when it is the
// active one. The switch takes effect at the next start.
#include <cstring>

#include "pc_port/bramlow_stubs/host_heap_flag.h"
#include "pc_port/hdmodel/hdmodels.h"
#include "pc_port/settings/settings_file.h"
#include "pc_port/settings/settings_menu_state.h"
#include "pc_port/settings/settings_packs.h"

namespace {

constexpr const char* kStillInstalling = "Wait: the pack is still being installed.";

void install_from_zip() {
    char path[4096] = {};
    char message[192] = {};
    if (hdmodels_pick_file("Choose the texture pack zip", "Texture pack zip", "*.zip *.ZIP", path, sizeof path, message,
                           sizeof message)) {
        const int installed = hdmodels_install_texture_pack(path, message, sizeof message);
        f1menu_show_toast(installed > 0 ? ToastKind::Notice : ToastKind::Error, message);
    } else if (message[0] != '\0') {
        f1menu_show_toast(ToastKind::Error, message);
    }
}

bool is_active(const std::string& name) {
    return settings_store.texturePackEnabled && name == settings_store.texturePack;
}

void set_pack(const char* name, bool enabled) {
    std::strcpy(settings_store.texturePack, name);
    settings_store.texturePackEnabled = enabled ? 1 : 0;
    std::strcpy(settings_menu_copy.texturePack, name);
    settings_menu_copy.texturePackEnabled = settings_store.texturePackEnabled;
    settings_save();
}

} // namespace

void settings_texture_pack_action(int row, const std::vector<std::string>& packs) {
    PcHostHeapScope heap;
    PackState& packState = f1menu_pack_state();
    if (row == 0) {
        if (!packState.installing) install_from_zip();
        return;
    }
    if (row < 1 || row > int(packs.size())) return;
    const std::string& name = packs[std::size_t(row - 1)];
    if (packState.installing) {
        f1menu_show_toast(ToastKind::Error, kStillInstalling);
        return;
    }
    if (is_active(name)) {
        set_pack("", false);
        f1menu_show_toast(ToastKind::Notice, "Pack desactivado. Se aplica al reiniciar.");
        return;
    }
    // A folder name off the disk obeys the same rule as one from the file.
    if (!settings_pack_name_ok(name.c_str())) {
        f1menu_show_toast(ToastKind::Error, "This pack's folder name cannot be used; rename the folder.");
        return;
    }
    set_pack(name.c_str(), true);
    packState.restartAsked = true;
}
