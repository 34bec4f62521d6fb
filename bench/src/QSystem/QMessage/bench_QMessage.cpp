// Promoting a 200 KB message table (its header, blocks, INF1 and MID1 turned
// to host order in place, after every block is checked) against a byte swap
// of every 32-bit word of a buffer of the same size, in one run. Each
// iteration promotes a fresh copy: the copy is made with the clock stopped.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "QSystem/QMessage/QMSResource.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/bmg_writer.h"

namespace {

constexpr int kRepetitions = 5;

// About 200 KB: 8000 messages of 16 characters with their ids.
const std::vector<uint8_t>& table() {
    static const std::vector<uint8_t> bytes = [] {
        zbtest::BmgWriter w;
        w.group(1);
        for (uint32_t i = 0; i < 8000; ++i) w.message("message text " + std::to_string(i % 1000), 0, i);
        return w.ids(16, 0).build();
    }();
    return bytes;
}

void BM_PromoteMessageTable(benchmark::State& state) {
    const std::vector<uint8_t>& pristine = table();
    std::vector<uint8_t> copy(pristine.size());
    double promoted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(copy.data(), pristine.data(), copy.size());
        state.ResumeTiming();
        const bool done = QMessage::promoteMessageResource(copy.data(), uint32_t(copy.size()));
        benchmark::DoNotOptimize(done);
        benchmark::ClobberMemory();
        promoted += done ? 1 : 0;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pristine.size()));
    // A table the promotion refused is left as it came, and quickly.
    zbbench::require_work(state, "tables_promoted", promoted / double(state.iterations()), 1.0);
}

void BM_ByteSwapPeer(benchmark::State& state) {
    const std::vector<uint8_t>& pristine = table();
    std::vector<uint8_t> copy(pristine.size());
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(copy.data(), pristine.data(), copy.size());
        state.ResumeTiming();
        for (size_t at = 0; at + 4 <= copy.size(); at += 4) {
            uint32_t v;
            std::memcpy(&v, copy.data() + at, 4);
            v = __builtin_bswap32(v);
            std::memcpy(copy.data() + at, &v, 4);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pristine.size()));
}

BENCHMARK(BM_PromoteMessageTable)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_ByteSwapPeer)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"promoting a 200 KB message table against a byte swap of its size", "BM_PromoteMessageTable",
             "BM_ByteSwapPeer", 10.0},
        };
    });
}
