// The Texture Packs page's rows: row 0 installs a pack from a zip the player
// picks; row n switches the n-th installed pack on, or off when it is the
// active one. The switch takes effect at the next start.
//
// A pack holds thousands of pictures, so the install runs on a worker and the
// page keeps drawing ("Installing..." on its install row). The worker writes
// only its result below; the main thread joins it before reading that and
// before it clears the installing flag, which only the main thread touches.
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/hdmodel/hdmodels.h"
#include "pc_port/settings/file/settings_file.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/file/settings_packs.h"

namespace {

constexpr const char* kStillInstalling = "Wait: the pack is still being installed.";
constexpr std::size_t kPackPathBytes = 4096;
constexpr std::size_t kPackMessageBytes = 192;

struct PackInstallFile {
    std::thread worker;
    std::atomic<bool> finished{false};
    int installed = 0;                    // the worker's result, read after the join
    char message[kPackMessageBytes] = {}; // likewise
    // A program that ends during an install waits for its files.
    ~PackInstallFile() {
        if (worker.joinable()) worker.join();
    }
};
PackInstallFile& install_file() {
    static PackInstallFile f;
    return f;
}

void install_on_worker(std::string path) {
    PcHostHeapScope heap;                    // the installer's strings and streams stay off the game's heaps
    const std::string zip = std::move(path); // freed inside the scope
    PackInstallFile& f = install_file();
    f.installed = hdmodels_install_texture_pack(zip.c_str(), f.message, sizeof f.message);
    f.finished.store(true);
}

void install_from_zip() {
    char path[kPackPathBytes] = {};
    char message[kPackMessageBytes] = {};
    if (!hdmodels_pick_file("Choose the texture pack zip", "Texture pack zip", "*.zip *.ZIP", path, sizeof path,
                            message, sizeof message)) {
        if (message[0] != '\0') f1menu_show_toast(ToastKind::Error, message);
        return;
    }
    PackInstallFile& f = install_file();
    if (f.worker.joinable()) f.worker.join(); // a finished one the poll has not taken yet
    f.installed = 0;
    f.message[0] = '\0';
    f.finished.store(false);
    f1menu_pack_state().installing = true;
    f.worker = std::thread(install_on_worker, std::string(path));
}

// The finished install's end on the main thread: the worker is joined, then
// its message shows and the install row is free again.
void take_finished_install() {
    PackInstallFile& f = install_file();
    if (f.worker.joinable()) f.worker.join();
    f.finished.store(false);
    f1menu_pack_state().installing = false;
    f1menu_show_toast(f.installed > 0 ? ToastKind::Notice : ToastKind::Error, f.message);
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

void settings_texture_pack_poll() {
    if (!f1menu_pack_state().installing || !install_file().finished.load()) return;
    PcHostHeapScope heap;
    take_finished_install();
}

void settings_texture_pack_join() {
    if (!f1menu_pack_state().installing) return;
    PcHostHeapScope heap;
    take_finished_install();
}
