// A message bounced between two guest threads through two message queues
// while 0, 2, 6 or 16 other guest threads wait on queues of their own (as the
// game's loader, card, audio and decompression threads do), against the same
// ping-pong on a host mutex with one condition variable per waiter, beside as
// many host threads blocked on condition variables of their own. The ratios
// at the end: the round trip with 16 bystanders against none (at most 1.3x),
// and each guest round trip against its host peer (at most 1.5x).
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "pc_port/bramlow_stubs/os/os_queue.h"
#include "pc_port/bramlow_stubs/os/os_thread.h"
#include "tests/support/bench_ratios.h"

namespace {

constexpr int kBystanderCounts[] = {0, 2, 6, 16};
constexpr int kRepetitions = 7;
pc_os_message const kStop = reinterpret_cast<pc_os_message>(1);
pc_os_message const kBall = reinterpret_cast<pc_os_message>(2);

// A guest thread with a queue of its own, waiting on it until told to stop.
struct Bystander {
    pc_os_message_queue_record queue;
    pc_os_message slots[2];
    pc_os_thread_record thread;
};

void* wait_for_stop(void* arg) {
    auto* self = static_cast<Bystander*>(arg);
    for (;;) {
        pc_os_message m = nullptr;
        pc_os_receive_message(&self->queue, &m, kPcOsMessageBlock);
        if (m == kStop) return nullptr;
    }
}

class Bystanders {
public:
    explicit Bystanders(int count) {
        for (int i = 0; i < count; ++i) {
            auto b = std::make_unique<Bystander>();
            pc_os_init_message_queue(&b->queue, b->slots, 2);
            if (pc_os_create_thread(&b->thread, wait_for_stop, b.get(), nullptr, 0, 16, 0) != 1) continue;
            pc_os_resume_thread(&b->thread);
            all_.push_back(std::move(b));
        }
        // Let them reach their waits before the round trips begin.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~Bystanders() {
        for (auto& b : all_) pc_os_send_message(&b->queue, kStop, kPcOsMessageBlock);
        for (auto& b : all_)
            while (!pc_os_is_thread_terminated(&b->thread)) std::this_thread::yield();
    }
    Bystanders(const Bystanders&) = delete;
    Bystanders& operator=(const Bystanders&) = delete;

private:
    std::vector<std::unique_ptr<Bystander>> all_;
};

pc_os_message_queue_record g_to_partner, g_from_partner;
pc_os_message g_to_slots[4], g_from_slots[4];

void* partner(void*) {
    for (;;) {
        pc_os_message m = nullptr;
        pc_os_receive_message(&g_to_partner, &m, kPcOsMessageBlock);
        if (m == kStop) return nullptr;
        pc_os_send_message(&g_from_partner, m, kPcOsMessageBlock);
    }
}

void BM_MessageQueueRoundTrip(benchmark::State& state) {
    Bystanders others(int(state.range(0)));
    pc_os_init_message_queue(&g_to_partner, g_to_slots, 4);
    pc_os_init_message_queue(&g_from_partner, g_from_slots, 4);
    pc_os_thread_record t;
    if (pc_os_create_thread(&t, partner, nullptr, nullptr, 0, 16, 0) != 1) {
        zbbench::fail_check(state, "no thread");
        return;
    }
    pc_os_resume_thread(&t);
    for (auto _ : state) {
        pc_os_send_message(&g_to_partner, kBall, kPcOsMessageBlock);
        pc_os_message back = nullptr;
        pc_os_receive_message(&g_from_partner, &back, kPcOsMessageBlock);
        benchmark::DoNotOptimize(back);
    }
    pc_os_send_message(&g_to_partner, kStop, kPcOsMessageBlock);
    while (!pc_os_is_thread_terminated(&t)) std::this_thread::yield();
}

// Host threads blocked on condition variables of their own.
class HostBystanders {
public:
    explicit HostBystanders(int count) : cvs_(size_t(count)) {
        for (int i = 0; i < count; ++i)
            threads_.emplace_back([this, i] {
                std::unique_lock<std::mutex> lk(m_);
                cvs_[size_t(i)].wait(lk, [this] { return stop_; });
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~HostBystanders() {
        {
            std::lock_guard<std::mutex> g(m_);
            stop_ = true;
        }
        for (auto& cv : cvs_) cv.notify_one();
        for (auto& t : threads_) t.join();
    }
    HostBystanders(const HostBystanders&) = delete;
    HostBystanders& operator=(const HostBystanders&) = delete;

private:
    std::mutex m_;
    bool stop_ = false;
    std::vector<std::condition_variable> cvs_;
    std::vector<std::thread> threads_;
};

void BM_ConditionVariableRoundTrip(benchmark::State& state) {
    HostBystanders others(int(state.range(0)));
    std::mutex m;
    std::condition_variable main_cv, partner_cv; // one per waiter
    int turn = 0;                                // 0: main's move, 1: partner's move, 2: stop
    std::thread other([&] {
        std::unique_lock<std::mutex> lk(m);
        for (;;) {
            partner_cv.wait(lk, [&] { return turn != 0; });
            if (turn == 2) return;
            turn = 0;
            main_cv.notify_one();
        }
    });
    for (auto _ : state) {
        std::unique_lock<std::mutex> lk(m);
        turn = 1;
        partner_cv.notify_one();
        main_cv.wait(lk, [&] { return turn == 0; });
    }
    {
        std::lock_guard<std::mutex> g(m);
        turn = 2;
    }
    partner_cv.notify_one();
    other.join();
}

void register_round_trips() {
    for (int n : kBystanderCounts) {
        benchmark::RegisterBenchmark("BM_MessageQueueRoundTrip", BM_MessageQueueRoundTrip)
            ->Arg(n)
            ->UseRealTime()
            ->Repetitions(zbbench::repetitions(kRepetitions))
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark("BM_ConditionVariableRoundTrip", BM_ConditionVariableRoundTrip)
            ->Arg(n)
            ->UseRealTime()
            ->Repetitions(zbbench::repetitions(kRepetitions))
            ->ReportAggregatesOnly(true);
    }
}

std::string name(const char* what, int bystanders) {
    return std::string(what) + "/" + std::to_string(bystanders) + "/real_time";
}

std::vector<zbbench::Ratio> ratios() {
    std::vector<zbbench::Ratio> out = {{"message-queue round trip, 16 other waiting threads against none",
                                        name("BM_MessageQueueRoundTrip", 16), name("BM_MessageQueueRoundTrip", 0),
                                        1.3}};
    for (int n : kBystanderCounts)
        out.push_back({"message-queue round trip against a condition variable per waiter, " + std::to_string(n) +
                           " other waiting threads",
                       name("BM_MessageQueueRoundTrip", n), name("BM_ConditionVariableRoundTrip", n), 1.5});
    return out;
}

} // namespace

int main(int argc, char** argv) {
    register_round_trips();
    return zbbench::run_and_print_ratios(argc, argv, ratios);
}
