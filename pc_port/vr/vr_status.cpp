// The status thread shares only the two flags with the main thread (atomic
// exchanges there, atomic loads here); its mutex and condition variable serve
// its stop and its two-second wait, so the main thread never waits on a file.
#include "pc_port/vr/vr_status.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_folder.h"

namespace {

constexpr auto kRewriteEvery = std::chrono::seconds(2);

struct StatusState {
    std::atomic<bool> worn{false};
    std::atomic<bool> focus{false};
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::string path;
    std::string folderForTests;

    // A thread still running when the program's statics go away (no exit
    // handler stopped it) is stopped here: a joinable thread would end the
    // program instead.
    ~StatusState() {
        if (!thread.joinable()) return;
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_all();
        thread.join();
    }
};

StatusState g_status;

std::string program_folder() {
    if (!g_status.folderForTests.empty()) return g_status.folderForTests + "/";
    return bw_vr_program_folder();
}

void status_thread() {
    PcHostHeapScope cHeap;
    std::unique_lock lock(g_status.mutex);
    while (!g_status.stop) {
        const long long now = static_cast<long long>(std::time(nullptr));
        pcvr::write_status_file(g_status.path, g_status.focus.load(), g_status.worn.load(), now);
        g_status.wake.wait_for(lock, kRewriteEvery, [] { return g_status.stop; });
    }
}

void start_status_thread(const char* fileName) {
    g_status.stop = false;
    g_status.path = program_folder() + fileName;
    g_status.thread = std::thread(status_thread);
}

} // namespace

namespace pcvr {

std::string status_line(bool focus, bool worn, long long secondsSince1970) {
    char line[96];
    std::snprintf(line, sizeof(line), "focus=%d hmd_on=%d t=%lld\n", focus ? 1 : 0, worn ? 1 : 0, secondsSince1970);
    return line;
}

bool write_status_file(const std::string& path, bool focus, bool worn, long long secondsSince1970) {
    const std::string temp = path + ".tmp";
    const std::string line = status_line(focus, worn, secondsSince1970);
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        std::remove(temp.c_str());
        return false;
    }
    const bool written = std::fwrite(line.data(), 1, line.size(), f) == line.size() && std::fflush(f) == 0;
    const bool closed = std::fclose(f) == 0;
    // A reader must never see half a line: the line goes to the side first
    // and replaces the old file in one move.
    if (written && closed && std::rename(temp.c_str(), path.c_str()) == 0) return true;
    std::remove(temp.c_str());
    return false;
}

} // namespace pcvr

void bw_vr_status_update(bool worn, bool focus, const char* fileName) {
    const bool running = g_status.thread.joinable();
    const bool same = worn == g_status.worn.exchange(worn);
    const bool sameFocus = focus == g_status.focus.exchange(focus);
    if (same && sameFocus && running) return;
    std::printf("[VR] status (%s): focus %d, headset %s\n", fileName, focus ? 1 : 0,
                worn ? "on a head" : "off or idle");
    std::fflush(stdout);
    if (!running) start_status_thread(fileName);
}

bool bw_vr_status_thread_running() { return g_status.thread.joinable(); }

void bw_vr_status_thread_stop() {
    if (!g_status.thread.joinable()) return;
    {
        std::lock_guard lock(g_status.mutex);
        g_status.stop = true;
    }
    g_status.wake.notify_all();
    g_status.thread.join();
    std::remove(g_status.path.c_str());
}

void bw_vr_status_set_folder_for_tests(const std::string& folder) { g_status.folderForTests = folder; }
