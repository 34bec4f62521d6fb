// Small helpers of the console host's tests.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "pc_port/bramlow_stubs/os/os_thread.h"

namespace ostest {

using namespace std::chrono_literals;

// Polls `pred` until it holds or the limit passes.
template <class Pred>
bool eventually(Pred pred, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The record's state as the host writes it from the guest thread (atomically).
inline uint16_t state_of(pc_os_thread_record& t) { return std::atomic_ref<uint16_t>(t.state).load(); }

inline bool ends(pc_os_thread_record& t) {
    return eventually([&] { return pc_os_is_thread_terminated(&t) == 1; });
}

// Starts `fn` (a capture-less callable taking the argument) on a guest thread.
inline bool start(pc_os_thread_record& t, pc_os_thread_func fn, void* arg = nullptr) {
    if (pc_os_create_thread(&t, fn, arg, nullptr, 0, 16, 0) != 1) return false;
    pc_os_resume_thread(&t);
    return true;
}

} // namespace ostest
