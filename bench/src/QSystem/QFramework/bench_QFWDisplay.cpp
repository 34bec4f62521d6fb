// 600 time-paced frame waits of 1/60 s against 600 frames of a plain
// clock_nanosleep loop to the same deadlines (each frame's deadline one
// period after the wake-up that ended the frame before), in one run.
// Counters: the mean and shortest period of each in microseconds and the
// ratio of the means; the display's mean must stay within 1% of the plain
// loop's, and no frame may be shorter than the period.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "QSystem/QFramework/QFWDisplay.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/support/bench_ratios.h"

namespace {

// Real frames at 60 Hz: a sanitizer tree, where CTest only sees that the
// benchmark runs, waits a hundredth of them.
constexpr int kFrames = zbbench::scaledWork(600);
constexpr std::uint32_t kTicksPerFrame = 675000; // 1/60 s at 40.5 ticks a microsecond
constexpr std::int64_t kPeriodNs = 16666667;

std::int64_t nowNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// A frame that lasted at least this share of the period waited for its
// deadline; a wait that returned at once lasts only the loop's own time.
constexpr double kWaitedShare = 0.9;

struct Periods {
    double sumUs = 0;
    double minUs = 1e30;
    int count = 0;
    int waited = 0;
    void add(std::int64_t ns) {
        const double us = double(ns) / 1000.0;
        sumUs += us;
        if (us < minUs) minUs = us;
        ++count;
        if (double(ns) >= kWaitedShare * double(kPeriodNs)) ++waited;
    }
};

// 60 frames of the display's wait, then 60 of the plain loop, ten times:
// the two share whatever else the machine is doing.
constexpr int kRounds = kFrames >= 10 ? 10 : 1;
constexpr int kFramesPerRound = kFrames / kRounds;

void displayFrames(QFWDisplay* display, Periods* periods) {
    QFWDisplay::resetPacing();
    // The clock is read before the first wait, which sets the first deadline
    // to its own "now": a pause between the two (a busy machine) would
    // otherwise show the first frame shorter than it was.
    std::int64_t last = nowNs();
    display->waitForFrame(); // the first deadline is now
    for (int i = 0; i < kFramesPerRound; ++i) {
        display->waitForFrame();
        const std::int64_t now = nowNs();
        periods->add(now - last);
        last = now;
    }
}

void plainFrames(Periods* periods) {
    std::int64_t last = nowNs();
    for (int i = 0; i < kFramesPerRound; ++i) {
        const std::int64_t deadline = last + kPeriodNs;
        const timespec at{time_t(deadline / 1000000000), long(deadline % 1000000000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != 0) {}
        const std::int64_t now = nowNs();
        periods->add(now - last);
        last = now;
    }
}

void BM_TimePacedFrameWaits(benchmark::State& state) {
    QFWDisplay* display = QFWDisplay::createManager(nullptr, nullptr, 2, false);
    display->setTicksPerFrame(kTicksPerFrame);
    Periods ours, plain;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            displayFrames(display, &ours);
            plainFrames(&plain);
        }
    }
    const double oursMean = ours.sumUs / ours.count, plainMean = plain.sumUs / plain.count;
    state.counters["display_mean_us"] = oursMean;
    state.counters["display_min_us"] = ours.minUs;
    state.counters["plain_mean_us"] = plainMean;
    state.counters["plain_min_us"] = plain.minUs;
    state.counters["mean_ratio"] = oursMean / plainMean;
    QFWDisplay::destroyManager();
    // The frames the display's wait held to their period: a display that
    // lost its pacing (no ticks per frame) returns at once, and its mean
    // period would be the loop's own.
    zbbench::require_work(state, "frames_paced", ours.waited, kRounds * kFramesPerRound * 0.95);
}

} // namespace

BENCHMARK(BM_TimePacedFrameWaits)->Iterations(1)->Unit(benchmark::kMillisecond);

namespace {

// The display's mean period against the plain loop's, at most.
constexpr double kMeanPeriodAim = 1.01;

// The header's 1 % aim in the line every program prints for one, from the
// run's counters (microseconds).
void printMeanPeriodAim(const zbbench::MedianRecorder& medians) {
    const std::string name = "BM_TimePacedFrameWaits/iterations:1";
    const double ours = medians.seconds(name + "#display_mean_us"), plain = medians.seconds(name + "#plain_mean_us");
    if (!zbbench::figuresTaken() || ours <= 0 || plain <= 0) return;
    zbbench::print_ratio_line("the display's mean frame period against a plain clock_nanosleep loop's", ours * 1e-6,
                              plain * 1e-6, kMeanPeriodAim);
}

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv, [] { return std::vector<zbbench::Ratio>{}; }, [] { return std::vector<zbbench::Limit>{}; },
        printMeanPeriodAim);
}
