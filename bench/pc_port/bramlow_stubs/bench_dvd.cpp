// The disc layer on a temporary install folder's assets/ tree, warm in the
// page cache:
//  - reading 1 MiB through the disc layer against a plain fseek + fread;
//  - pc_dvd_path_to_entry and DVDOpen (with its close) in folders of 10,
//    1,000 and 10,000 files, for the exact spelling, the path in another case
//    and a missing name. The ratios at the end hold the other two against the
//    exact spelling at each size (target: at most 3x).
// The folders are made once and left to age past the time within which a
// listing of a folder that just changed is made again on every lookup, as an
// installed assets/ folder has.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include "pc_port/bramlow_stubs/disc/pc_dvd.h"
#include "tests/support/bench_ratios.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kReadSize = 1 << 20;
constexpr size_t kFileSize = 4u << 20;
// Files per folder (a token amount in a sanitizer tree, where CTest only
// sees that every case runs; the names say the size run).
constexpr int kFolderSizes[] = {zbbench::scaledWork(10), zbbench::scaledWork(1000), zbbench::scaledWork(10000)};
constexpr int kRepetitions = 5;

// "File_00042.Bin": the names keep a spelling of their own, as the disc's do.
std::string file_name(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "File_%05d.Bin", i);
    return name;
}

std::string folder_name(int files) { return "Folder" + std::to_string(files); }

// A temporary install folder, made the working folder: assets/bench.bin and
// one folder per size holding that many small files.
class BenchTree {
public:
    BenchTree() {
        root_ = fs::temp_directory_path() / ("zb-bench-dvd-" + std::to_string(getpid()));
        fs::create_directories(root_ / "assets");
        std::vector<char> data(kFileSize);
        for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 131 + 7);
        std::ofstream(root_ / "assets/bench.bin", std::ios::binary).write(data.data(), std::streamsize(data.size()));
        for (int files : kFolderSizes) {
            const fs::path folder = root_ / "assets" / folder_name(files);
            fs::create_directories(folder);
            for (int i = 0; i < files; ++i) std::ofstream(folder / file_name(i), std::ios::binary) << "x";
        }
        fs::current_path(root_);
        // Older than the disc layer's trust delay, so that its kept listings
        // are used as they are in the game.
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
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
        zbbench::fail_check(state, "open failed");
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
BENCHMARK(BM_pc_dvd_read_1MiB)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);

void BM_fread_1MiB(benchmark::State& state) {
    tree();
    std::FILE* f = std::fopen("assets/bench.bin", "rb");
    if (!f) {
        zbbench::fail_check(state, "open failed");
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
BENCHMARK(BM_fread_1MiB)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);

// The three spellings of a disc path into a folder of `files` files.
enum class Spelling { Exact, OtherCase, Missing };
constexpr Spelling kSpellings[] = {Spelling::Exact, Spelling::OtherCase, Spelling::Missing};
const char* spelling_label(Spelling s) {
    return s == Spelling::Exact ? "exact" : s == Spelling::OtherCase ? "other_case" : "missing";
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// A file in the middle of the folder (no listing order favours it).
std::string disc_path(int files, Spelling s) {
    std::string path = "/";
    path += folder_name(files);
    path += '/';
    if (s == Spelling::Missing) path += "Missing_";
    path += file_name(files / 2);
    return s == Spelling::OtherCase ? upper(path) : path;
}

// Standard output to /dev/null while it lives: a failed open logs a line.
class QuietStdout {
public:
    QuietStdout() : saved_(::dup(1)) {
        std::fflush(stdout);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, 1);
            ::close(null);
        }
    }
    ~QuietStdout() {
        std::fflush(stdout);
        if (saved_ >= 0) {
            ::dup2(saved_, 1);
            ::close(saved_);
        }
    }

private:
    int saved_;
};

void path_to_entry(benchmark::State& state, int files, Spelling s) {
    tree();
    const std::string path = disc_path(files, s);
    const bool want = s != Spelling::Missing;
    if ((pc_dvd_path_to_entry(path.c_str()) >= 0) != want) {
        zbbench::fail_check(state, "unexpected answer");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(pc_dvd_path_to_entry(path.c_str()));
}

void open_close(benchmark::State& state, int files, Spelling s) {
    tree();
    const std::string path = disc_path(files, s);
    QuietStdout quiet;
    pc_dvd_file_record file{};
    if (DVDOpen(path.c_str(), &file) != (s != Spelling::Missing)) {
        zbbench::fail_check(state, "unexpected answer");
        return;
    }
    pc_dvd_close(&file);
    for (auto _ : state) {
        benchmark::DoNotOptimize(DVDOpen(path.c_str(), &file));
        pc_dvd_close(&file);
    }
}

std::string bench_name(const char* what, int files, Spelling s) {
    return std::string(what) + "/" + std::to_string(files) + "/" + spelling_label(s);
}

void register_lookups() {
    for (int files : kFolderSizes)
        for (Spelling s : kSpellings) {
            benchmark::RegisterBenchmark(bench_name("path_to_entry", files, s).c_str(), path_to_entry, files, s)
                ->Repetitions(zbbench::repetitions(kRepetitions))
                ->ReportAggregatesOnly(true);
            benchmark::RegisterBenchmark(bench_name("DVDOpen_close", files, s).c_str(), open_close, files, s)
                ->Repetitions(zbbench::repetitions(kRepetitions))
                ->ReportAggregatesOnly(true);
        }
}

std::vector<zbbench::Ratio> ratios() {
    std::vector<zbbench::Ratio> out;
    for (const char* what : {"path_to_entry", "DVDOpen_close"})
        for (int files : kFolderSizes)
            for (Spelling s : {Spelling::OtherCase, Spelling::Missing})
                out.push_back({bench_name(what, files, s) + " against the exact spelling", bench_name(what, files, s),
                               bench_name(what, files, Spelling::Exact), 3.0});
    return out;
}

} // namespace

int main(int argc, char** argv) {
    register_lookups();
    return zbbench::run_and_print_ratios(argc, argv, ratios);
}
