// Converting a model file of 2 MiB in place, against its peer: a plain loop
// that byte-swaps every 32-bit word of a buffer of the same size. The file is
// mostly float vertex data, as real models are, with joints, envelopes and a
// shape list. The copy that gives each round an unconverted file is not timed.
// The conversion is held to within 3x its peer.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "QSystem/Q3D/Q3DModelFile.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/model_file_writer.h"

namespace {

const std::vector<uint8_t>& twoMiBModel() {
    static const std::vector<uint8_t> file = [] {
        zbtest::ModelFileContents s = zbtest::oneTriangleModel();
        s.formats = {{9, 1, 4}, {10, 0, 4}, {13, 1, 4}};
        for (int slot : {0, 1, 5}) {
            zbtest::ModelArray a;
            a.values.assign(slot == 0 ? 260000 : 130000, 0x3F800000u);
            s.arrays[slot] = a;
        }
        s.joints.assign(200, zbtest::ModelJoint{});
        s.envelopes.assign(300, {{0, 0.5f}, {1, 0.5f}});
        s.inverseBinds.assign(200, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0});
        return zbtest::buildModelFile(s).bytes;
    }();
    return file;
}

void BM_ConvertModelFile(benchmark::State& state) {
    const std::vector<uint8_t>& src = twoMiBModel();
    std::vector<uint8_t> buf(src.size());
    double converted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(buf.data(), src.data(), src.size());
        state.ResumeTiming();
        bool ok = Q3DConvertModelFile(buf.data(), uint32_t(buf.size()));
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
        converted += ok ? 1 : 0;
    }
    // A file the converter refused stops at its header: every one must pass.
    zbbench::require_work(state, "files_converted", converted / double(state.iterations()), 1.0);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
    state.counters["bytes"] = double(src.size());
}
BENCHMARK(BM_ConvertModelFile)->Unit(benchmark::kMicrosecond)->Repetitions(zbbench::repetitions(9));

void BM_PlainWordSwap(benchmark::State& state) {
    const std::vector<uint8_t>& src = twoMiBModel();
    std::vector<uint8_t> buf(src.size());
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(buf.data(), src.data(), src.size());
        state.ResumeTiming();
        uint8_t* p = buf.data();
        for (size_t i = 0; i + 4 <= buf.size(); i += 4) {
            uint32_t v;
            std::memcpy(&v, p + i, 4);
            v = __builtin_bswap32(v);
            std::memcpy(p + i, &v, 4);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}
BENCHMARK(BM_PlainWordSwap)->Unit(benchmark::kMicrosecond)->Repetitions(zbbench::repetitions(9));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"converting a 2 MiB model file in place", "BM_ConvertModelFile", "BM_PlainWordSwap", 3.0},
        };
    });
}
