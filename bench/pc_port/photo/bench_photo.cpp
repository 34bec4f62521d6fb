// The photo writer's costs: the main thread's hand-over of a full-size
// photo against its floor (at most 1.5x the floor), and the PNG encode
// against zlib's fastest level on the raw bytes (at most 2x).
//
// The floor line is the hand-over's work that the writer's design requires
// of every photo, done bare in the same run: a job made with make_shared
// that takes the moved pixels, and one detached std::thread started with
// it, its function waiting as the held writers wait. The writer starts a
// thread of its own for each photo (so that three can be written at once
// and none waits for another), and starting a thread is most of the
// hand-over: no hand-over can skip it. The hand-over's first aim was 100 us
// of its own; the floor alone measured 108 to 133 us beside a busy machine,
// above that, so the aim is held against 1.5x the floor, and the hand-over's
// own time prints in that line for scale.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <zlib.h>

#include "pc_port/photo/photo_folder.h"
#include "pc_port/photo/photo_testing.h"
#include "pc_port/photo/photo_writer.h"
#include "pc_port/photo/png_encoder.h"
#include "tests/pc_port/photo/photo_test_support.h"
#include "tests/support/bench_ratios.h"

namespace {

// A photo at a headset's eye width, 4:3.
constexpr int kPhotoW = 2016;
constexpr int kPhotoH = 1512;

// The encode's picture: a full photo where figures are taken, a token one in
// a sanitizer tree.
int encodeHeight() { return std::max(8, zbbench::scaledWork(kPhotoH)); }

// Removed with what is left in it when the program ends.
const std::filesystem::path& benchPhotoFolder() {
    static const zbbench::TempFolder photos("bench_photo_writer");
    static const std::filesystem::path folder = [] {
        const std::filesystem::path& p = photos.path();
        setenv("BRIMWATER_PHOTO_DIR", p.c_str(), 1);
        return p;
    }();
    return folder;
}

// The main thread's part of a photo: checks, the move into the job, starting
// its thread. The writers are held while it is timed and let go outside it.
void SavePhotoHandOver(benchmark::State& state) {
    benchPhotoFolder();
    double taken = 0, written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<unsigned char> px(size_t(kPhotoW) * kPhotoH * 4, 0x55);
        bw_photo_testing_hold_writers(true);
        state.ResumeTiming();
        const bool took = pcvr::photo::savePhoto(std::move(px), kPhotoW, kPhotoH, 1);
        benchmark::DoNotOptimize(took);
        state.PauseTiming();
        taken += took ? 1 : 0;
        bw_photo_testing_hold_writers(false);
        bw_photo_wait_for_writers();
        while (bw_photo_pop_note(nullptr)) {}
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(benchPhotoFolder(), ec)) {
            written += e.is_regular_file(ec) ? 1 : 0;
            std::filesystem::remove(e.path(), ec);
        }
        bw_photo_testing_forget();
        state.ResumeTiming();
    }
    // Every hand-over took its photo, and its writer wrote it: a refused
    // photo hands over nothing.
    const double iterations = double(state.iterations());
    if (zbbench::require_work(state, "photos_taken", taken / iterations, 1.0))
        zbbench::require_work(state, "files_written", written / iterations, 1.0);
}
BENCHMARK(SavePhotoHandOver)->UseRealTime()->Iterations(zbbench::iterations(12))->Repetitions(zbbench::repetitions(5));

// The floor: the same pixels moved into a job made with make_shared and a
// detached thread started with it, which waits until it is let go (outside
// the timing), as the held writers do.
struct BareWriters {
    std::mutex lock;
    std::condition_variable changed;
    bool hold = false;
    int running = 0;
};

struct BareJob {
    std::vector<unsigned char> pixels;
    int width = 0, height = 0, number = 0;
};

void bareWriter(std::shared_ptr<BareJob> job, BareWriters* writers) {
    std::unique_lock<std::mutex> held(writers->lock);
    writers->changed.wait(held, [&] { return !writers->hold; });
    job.reset();
    --writers->running;
    writers->changed.notify_all();
}

void BareThreadStart(benchmark::State& state) {
    static BareWriters writers;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<unsigned char> px(size_t(kPhotoW) * kPhotoH * 4, 0x55);
        {
            const std::lock_guard<std::mutex> held(writers.lock);
            writers.hold = true;
            ++writers.running;
        }
        state.ResumeTiming();
        auto job = std::make_shared<BareJob>();
        job->pixels = std::move(px);
        job->width = kPhotoW;
        job->height = kPhotoH;
        job->number = 1;
        std::thread(bareWriter, job, &writers).detach();
        state.PauseTiming();
        job.reset();
        {
            std::unique_lock<std::mutex> held(writers.lock);
            writers.hold = false;
            writers.changed.notify_all();
            writers.changed.wait(held, [&] { return writers.running == 0; });
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BareThreadStart)->UseRealTime()->Iterations(zbbench::iterations(12))->Repetitions(zbbench::repetitions(5));

// The peer: one copy of the same pixels.
void CopyPhotoPixels(benchmark::State& state) {
    std::vector<unsigned char> src(size_t(kPhotoW) * kPhotoH * 4, 0x55), dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(CopyPhotoPixels)->UseRealTime()->Repetitions(zbbench::repetitions(5));

const std::vector<uint8_t>& encodePicture() {
    static const std::vector<uint8_t> rgb = zbtest::photoTestRgb(kPhotoW, encodeHeight());
    return rgb;
}

void PhotoPngEncode(benchmark::State& state) {
    const std::vector<uint8_t>& rgb = encodePicture();
    std::vector<uint8_t> file;
    std::string error;
    for (auto _ : state) {
        file = pcvr::photo::encodePng(rgb, kPhotoW, encodeHeight(), error);
        benchmark::DoNotOptimize(file.data());
    }
    if (!error.empty() || file.empty()) return zbbench::fail_check(state, "the photo's encode failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rgb.size()));
}
BENCHMARK(PhotoPngEncode)->Unit(benchmark::kMillisecond)->Repetitions(zbbench::repetitions(5));

// The peer: zlib's fastest level over the same raw bytes, no filtering.
void ZlibLevel1Raw(benchmark::State& state) {
    const std::vector<uint8_t>& rgb = encodePicture();
    std::vector<uint8_t> out(compressBound(uLong(rgb.size())));
    for (auto _ : state) {
        uLongf len = uLongf(out.size());
        compress2(out.data(), &len, rgb.data(), uLong(rgb.size()), 1);
        benchmark::DoNotOptimize(len);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rgb.size()));
}
BENCHMARK(ZlibLevel1Raw)->Unit(benchmark::kMillisecond)->Repetitions(zbbench::repetitions(5));

// The hand-over's name as the table shows it: its fixed iteration count and
// wall time are part of it.
std::string handOverName() {
    return "SavePhotoHandOver/iterations:" + std::to_string(zbbench::iterations(12)) + "/real_time";
}
std::string floorName() {
    return "BareThreadStart/iterations:" + std::to_string(zbbench::iterations(12)) + "/real_time";
}

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"a photo's hand-over against a copy of its pixels", handOverName(), "CopyPhotoPixels/real_time", 0},
            {"a full-size photo's hand-over on the main thread: x the floor, a job made and a detached "
             "thread started with it, bare",
             handOverName(), floorName(), 1.5},
            {"the PNG encode against zlib level 1 on the raw bytes", "PhotoPngEncode", "ZlibLevel1Raw", 2.0},
        };
    });
}
