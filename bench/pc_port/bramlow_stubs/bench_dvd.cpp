// Reading 1 MiB through the disc layer against a plain fseek + fread of the
// same file. The file sits in a temporary install folder's assets/ and is
// warm in the page cache for both.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "pc_port/bramlow_stubs/pc_dvd.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kReadSize = 1 << 20;
constexpr size_t kFileSize = 4u << 20;

// A temporary install folder with assets/bench.bin, made the working folder.
class BenchTree {
public:
    BenchTree() {
        root_ = fs::temp_directory_path() / ("zb-bench-dvd-" + std::to_string(getpid()));
        fs::create_directories(root_ / "assets");
        std::vector<char> data(kFileSize);
        for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 131 + 7);
        std::ofstream(root_ / "assets/bench.bin", std::ios::binary).write(data.data(), std::streamsize(data.size()));
        fs::current_path(root_);
    }
    ~BenchTree() {
        std::error_code ec;
        fs::current_path(fs::temp_directory_path(), ec);
        fs::remove_all(root_, ec);
    }

private:
    fs::path root_;
};

BenchTree& tree() {
    static BenchTree t;
    return t;
}

void BM_pc_dvd_read_1MiB(benchmark::State& state) {
    tree();
    pc_dvd_file_record file;
    if (!DVDOpen("/bench.bin", &file)) {
        state.SkipWithError("open failed");
        return;
    }
    std::vector<char> buf(kReadSize);
    int32_t offset = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pc_dvd_read(&file, buf.data(), kReadSize, offset));
        benchmark::ClobberMemory();
        offset = (offset + kReadSize) % int32_t(kFileSize);
    }
    pc_dvd_close(&file);
    state.SetBytesProcessed(int64_t(state.iterations()) * kReadSize);
}
BENCHMARK(BM_pc_dvd_read_1MiB);

void BM_fread_1MiB(benchmark::State& state) {
    tree();
    std::FILE* f = std::fopen("assets/bench.bin", "rb");
    if (!f) {
        state.SkipWithError("open failed");
        return;
    }
    std::vector<char> buf(kReadSize);
    long offset = 0;
    for (auto _ : state) {
        std::fseek(f, offset, SEEK_SET);
        benchmark::DoNotOptimize(std::fread(buf.data(), 1, size_t(kReadSize), f));
        benchmark::ClobberMemory();
        offset = (offset + kReadSize) % long(kFileSize);
    }
    std::fclose(f);
    state.SetBytesProcessed(int64_t(state.iterations()) * kReadSize);
}
BENCHMARK(BM_fread_1MiB);

} // namespace
