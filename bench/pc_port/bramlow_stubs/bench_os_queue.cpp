// A message bounced between two threads through two guest message queues,
// against the same ping-pong on a host mutex and condition variable.
#include <condition_variable>
#include <mutex>
#include <thread>

#include <benchmark/benchmark.h>

#include "pc_port/bramlow_stubs/os_queue.h"
#include "pc_port/bramlow_stubs/os_thread.h"

namespace {

pc_os_message_queue_record g_to_partner, g_from_partner;
pc_os_message g_to_slots[4], g_from_slots[4];
pc_os_message const kStop = reinterpret_cast<pc_os_message>(1);

void* partner(void*) {
    for (;;) {
        pc_os_message m = nullptr;
        pc_os_receive_message(&g_to_partner, &m, kPcOsMessageBlock);
        if (m == kStop) return nullptr;
        pc_os_send_message(&g_from_partner, m, kPcOsMessageBlock);
    }
}

void BM_MessageQueuePingPong(benchmark::State& state) {
    pc_os_init_message_queue(&g_to_partner, g_to_slots, 4);
    pc_os_init_message_queue(&g_from_partner, g_from_slots, 4);
    pc_os_thread_record t;
    if (pc_os_create_thread(&t, partner, nullptr, nullptr, 0, 16, 0) != 1) {
        state.SkipWithError("no thread");
        return;
    }
    pc_os_resume_thread(&t);
    pc_os_message ball = reinterpret_cast<pc_os_message>(2);
    for (auto _ : state) {
        pc_os_send_message(&g_to_partner, ball, kPcOsMessageBlock);
        pc_os_message back = nullptr;
        pc_os_receive_message(&g_from_partner, &back, kPcOsMessageBlock);
        benchmark::DoNotOptimize(back);
    }
    pc_os_send_message(&g_to_partner, kStop, kPcOsMessageBlock);
    while (!pc_os_is_thread_terminated(&t)) std::this_thread::yield();
}
BENCHMARK(BM_MessageQueuePingPong)->UseRealTime();

void BM_ConditionVariablePingPong(benchmark::State& state) {
    std::mutex m;
    std::condition_variable cv;
    int turn = 0; // 0: main's move, 1: partner's move, 2: stop
    std::thread other([&] {
        std::unique_lock<std::mutex> lk(m);
        for (;;) {
            cv.wait(lk, [&] { return turn != 0; });
            if (turn == 2) return;
            turn = 0;
            cv.notify_one();
        }
    });
    for (auto _ : state) {
        std::unique_lock<std::mutex> lk(m);
        turn = 1;
        cv.notify_one();
        cv.wait(lk, [&] { return turn == 0; });
    }
    {
        std::lock_guard<std::mutex> g(m);
        turn = 2;
    }
    cv.notify_one();
    other.join();
}
BENCHMARK(BM_ConditionVariablePingPong)->UseRealTime();

} // namespace
