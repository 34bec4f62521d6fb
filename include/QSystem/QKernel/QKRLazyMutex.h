// A guest mutex in static storage made on first use. The first use runs under
// the interrupt lock, so two first callers cannot both make it.
#pragma once

#include <atomic>

#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "pc_port/bramlow_stubs/os/os_mutex.h"

class QKRLazyMutex {
public:
    pc_os_mutex_record* get() {
        if (!mReady.load(std::memory_order_acquire)) {
            const int level = pc_os_disable_interrupts();
            if (!mReady.load(std::memory_order_relaxed)) {
                pc_os_init_mutex(&mMutex);
                mReady.store(true, std::memory_order_release);
            }
            pc_os_restore_interrupts(level);
        }
        return &mMutex;
    }

private:
    pc_os_mutex_record mMutex;
    std::atomic<bool> mReady{false};
};
