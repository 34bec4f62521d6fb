// The LiveSplit Server link's client, as its tests drive it: one step of
// its thread at a time, on a clock and waits of their own.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

struct LsClock {
    // Monotonic nanoseconds.
    int64_t (*now)();
    // Waits on the client's condition variable for at most `ms`, the lock held.
    void (*wait)(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, int ms);
    // Starts the client thread (detached) running `speedrun_ls_thread`.
    void (*startThread)(struct LsClient* client);
};

struct LsClient {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::string> queue; // each line ends in CR LF
    std::string host;
    int port = 16834;
    std::atomic<bool> enabled{false};
    std::atomic<bool> connected{false};
    std::atomic<bool> justConnected{false};
    // The client thread's own.
    int socket = -1;
    int64_t nextAttempt = 0;
    bool started = false;
};

inline constexpr int64_t kLsRetryNs = 3'000'000'000;

const LsClock& speedrun_ls_clock_defaults();
void speedrun_ls_set_clock(const LsClock* clock); // null: the defaults
// The process's client (null until the link was first enabled).
LsClient* speedrun_ls_client();
// One pass of the client thread's loop.
void speedrun_ls_thread_step(LsClient& client);
// The client thread's body: the loop for ever.
void speedrun_ls_thread(LsClient* client);
