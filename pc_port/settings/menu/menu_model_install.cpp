// The HD model install (see menu_model_install.h). The worker and the menu
// share the running flag and the file count (atomics) and the status line
// (under its mutex); everything else stays on the main thread.
#include "pc_port/settings/menu/menu_model_install.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/hdmodel/hdmodels.h"
#include "pc_port/settings/glass/glass_text.h"
#include "pc_port/settings/menu/menu_rows.h"
#include "pc_port/settings/menu/menu_toolkit.h"

namespace {

constexpr std::size_t kModelPathBytes = 4096;
constexpr std::size_t kModelMessageBytes = 192;
constexpr std::size_t kModelStatusBytes = 255;
constexpr uint32_t kStatusFailed = menu_rgba(255, 140, 140);
constexpr uint32_t kStatusDone = menu_rgba(150, 235, 170);
constexpr uint32_t kStatusOutline = menu_rgba(10, 16, 36);
constexpr int kPlainCharacterWidth = 10;

struct ModelInstallFile {
    std::atomic<bool> running{false};
    std::atomic<int> files{0};
    std::mutex statusLock;
    ModelZipStatus status;
    bool stampPending = false; // the worker's result waits for the main thread's clock
    bool restartWanted = false;
    std::thread worker;
    // A program that ends during an install waits for its files.
    ~ModelInstallFile() {
        if (worker.joinable()) worker.join();
    }
};
ModelInstallFile& install_file() {
    static ModelInstallFile f;
    return f;
}

void set_status(const char* text, bool failed, uint64_t nowMs) {
    ModelInstallFile& f = install_file();
    PcHostHeapScope heap;
    const std::lock_guard<std::mutex> hold(f.statusLock);
    f.status.text.assign(text, strnlen(text, kModelStatusBytes));
    f.status.failed = failed;
    f.status.setMs = nowMs;
}

// The worker's end: its message and count under the lock; the main thread
// stamps the time when it takes the result.
void install_on_worker(std::string path, int kind) {
    PcHostHeapScope heap;                    // the installer's strings and streams stay off the game's heaps
    const std::string zip = std::move(path); // freed inside the scope
    ModelInstallFile& f = install_file();
    char message[kModelMessageBytes] = {};
    const int installed = hdmodels_install_model_zip(zip.c_str(), kind, message, sizeof message);
    f.files.store(installed > 0 ? installed : 0);
    {
        const std::lock_guard<std::mutex> hold(f.statusLock);
        f.status.text.assign(message, strnlen(message, kModelStatusBytes));
        f.status.failed = installed < 1;
        f.stampPending = true;
        f.restartWanted = installed >= 1;
    }
    f.running.store(false);
}

} // namespace

void hdmodels_install_row(int row) {
    ModelInstallFile& f = install_file();
    if (row < 0 || row >= kHdModelRows || f.running.load()) return;
    PcHostHeapScope heap;
    char path[kModelPathBytes] = {};
    char message[kModelMessageBytes] = {};
    char title[96];
    std::snprintf(title, sizeof title, "Choose the zip of %s", f1menu_hd_model_name(row));
    if (!hdmodels_pick_file(title, "Model zip", "*.zip *.ZIP", path, sizeof path, message, sizeof message)) {
        if (message[0] != '\0') set_status(message, true, f1menu_timer_ms());
        return;
    }
    f1menu_model_install_join();
    f.files.store(0);
    f.running.store(true);
    f.worker = std::thread(install_on_worker, std::string(path), row);
}

bool hdmodels_install_running() { return install_file().running.load(); }

void f1menu_model_install_join() {
    ModelInstallFile& f = install_file();
    if (f.worker.joinable()) f.worker.join();
}

MenuInstallStatus f1menu_install_status() {
    const ModelInstallFile& f = install_file();
    return MenuInstallStatus{f.running.load(), f.files.load()};
}

ModelZipStatus f1menu_model_zip_status() {
    ModelInstallFile& f = install_file();
    PcHostHeapScope heap;
    const std::lock_guard<std::mutex> hold(f.statusLock);
    return f.status;
}

void overlay_status_line(int cx, int y) {
    const ModelZipStatus s = f1menu_model_zip_status();
    const uint64_t now = f1menu_timer_ms();
    if (s.text.empty() || now - s.setMs >= kModelZipStatusMs) return;
    const bool skinned = glass_font_ready() != 0;
    const int width = skinned ? f1menu_text_width(s.text.c_str(), 12) : int(s.text.size()) * kPlainCharacterWidth;
    f1menu_draw_outlined_text(cx - width / 2, y, "%s", s.failed ? kStatusFailed : kStatusDone, kStatusOutline,
                              s.text.c_str());
}

bool f1menu_model_install_poll(uint64_t nowMs) {
    ModelInstallFile& f = install_file();
    if (f.running.load()) return false;
    if (f.worker.joinable()) f.worker.join();
    const std::lock_guard<std::mutex> hold(f.statusLock);
    if (!f.stampPending) return false;
    f.status.setMs = nowMs;
    f.stampPending = false;
    const bool restart = f.restartWanted;
    f.restartWanted = false;
    return restart;
}
