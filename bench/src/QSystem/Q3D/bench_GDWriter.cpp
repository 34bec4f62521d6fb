// Appending 1 MiB of BP loads to a display list against memcpy of the same
// bytes into the same buffer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "QSystem/Q3D/GDBase.h"
#include "QSystem/Q3D/Q3DRegWriter.h"
#include "tests/support/bench_ratios.h"

namespace {

constexpr uint32_t kLoads = (1u << 20) / 5; // 5 bytes each
constexpr uint32_t kBytes = kLoads * 5;
constexpr uint32_t kCapacity = (kBytes + 31) / 32 * 32;

uint8_t* buffer() {
    static uint8_t* b = static_cast<uint8_t*>(std::aligned_alloc(32, kCapacity));
    return b;
}

void BM_AppendBPLoads(benchmark::State& state) {
    GDList list;
    double written = 0;
    for (auto _ : state) {
        GDInitDisplayList(&list, buffer(), int(kCapacity));
        GDCurrentList = &list;
        for (uint32_t i = 0; i < kLoads; i++) Q3DWriteBPCommand(0xC0000000u | i);
        benchmark::ClobberMemory();
        GDCurrentList = nullptr;
        written += double(list.ptr - list.begin);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
    // The list's own write position: a writer that dropped its loads (no
    // list open, or a full one) moved it less.
    zbbench::require_work(state, "bytes_written", written / double(state.iterations()), double(kBytes));
}

void BM_MemcpySameBytes(benchmark::State& state) {
    std::vector<uint8_t> source(kBytes);
    for (uint32_t i = 0; i < kLoads; i++) {
        uint32_t w = 0xC0000000u | i;
        uint8_t* p = &source[i * 5];
        p[0] = 0x61;
        p[1] = uint8_t(w >> 24);
        p[2] = uint8_t(w >> 16);
        p[3] = uint8_t(w >> 8);
        p[4] = uint8_t(w);
    }
    for (auto _ : state) {
        std::memcpy(buffer(), source.data(), kBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}

BENCHMARK(BM_AppendBPLoads);
BENCHMARK(BM_MemcpySameBytes);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] { return std::vector<zbbench::Ratio>{}; });
}
