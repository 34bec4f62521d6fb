// The watch's costs on one core. An art face (every one of the 71 pictures
// present, about forty elements over the background) paints in at most 10 ms,
// beside a plain copy of its 2.9 MB background, which every paint begins with.
// The face state, built on the main thread at every headset present, takes
// under 1 us, beside a copy of its snapshot.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pc_port/watch/watch_art.h"
#include "pc_port/watch/watch_face.h"
#include "pc_port/watch/watch_faces.h"
#include "pc_port/watch/watch_font.h"
#include "pc_port/watch/watch_testing.h"
#include "tests/support/bench_ratios.h"

namespace {

// Pictures about the size the loader leaves them: 64 x 64, half covered.
WatchArtResult benchArt() {
    WatchArtResult r;
    for (int i = 0; i < kWatchArtSlots; ++i) {
        WatchPicture& p = r.pictures[i];
        p.width = p.height = 64;
        p.pixels.resize(64 * 64 * 4);
        for (size_t k = 0; k < p.pixels.size(); k += 4) {
            const uint8_t a = (k / 4) % 64 < 32 ? 255 : 0;
            p.pixels[k] = p.pixels[k + 1] = p.pixels[k + 2] = uint8_t(a * 3 / 4);
            p.pixels[k + 3] = a;
        }
        r.read[i] = true;
    }
    r.count = kWatchArtSlots;
    return r;
}

WatchFaceState benchState() {
    WatchFaceState s{};
    s.artWanted = 1;
    s.clockMinutes = 13 * 60 + 37;
    s.sun = 412;
    s.day = 12;
    s.model[1] = 1;
    s.health[0] = 48;
    s.health[1] = 90;
    s.nextZibbi = 5;
    s.squad = 42;
    s.field = 57;
    s.total = 311;
    s.sprays[0] = 3;
    s.sprays[1] = 12;
    s.spraysUsable = 1;
    s.detectorOwned = 1;
    s.needle = 24;
    s.micBadge = 1;
    return s;
}

void benchSetUp() {
    static const bool ready = [] {
        if (!bw_watch_load_font(ZB_WATCH_FONT_FILE)) {
            std::fprintf(stderr, "the watch font %s could not be loaded\n", ZB_WATCH_FONT_FILE);
            std::abort();
        }
        bw_watch_art_use_for_tests(benchArt());
        return true;
    }();
    (void)ready;
}

void BM_ArtFacePaint(benchmark::State& state) {
    benchSetUp();
    const WatchFaceState s = benchState();
    WatchCanvas face;
    bw_watch_paint_art_face(s, face); // the background, built once
    for (auto _ : state) {
        bw_watch_paint_art_face(s, face);
        benchmark::DoNotOptimize(face.pixels.data());
    }
}
BENCHMARK(BM_ArtFacePaint)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(zbbench::repetitions(5))
    ->MinTime(zbbench::minTime(0.5));

void BM_FaceBackgroundCopy(benchmark::State& state) {
    const std::vector<uint8_t> background(kWatchFaceBytes, 7);
    std::vector<uint8_t> face;
    for (auto _ : state) {
        face = background;
        benchmark::DoNotOptimize(face.data());
    }
}
BENCHMARK(BM_FaceBackgroundCopy)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(zbbench::repetitions(5))
    ->MinTime(zbbench::minTime(0.5));

WatchSnapshot benchSnapshot() {
    WatchSnapshot s{};
    s.filled = 1;
    s.timeOfDay = 13.61f;
    s.sunRatio = 0.687f;
    s.day = 12;
    s.health[0] = 0.48f;
    s.health[1] = 0.9f;
    s.following[0] = 42;
    s.field = 57;
    s.total = 311;
    s.detectorOwned = 1;
    s.reading = 2;
    s.distance = 310;
    return s;
}

void BM_FaceStateBuild(benchmark::State& state) {
    WatchSnapshot s = benchSnapshot();
    WatchFaceInputs in;
    in.sprays[0] = 3;
    in.needle = 23.7f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(bw_watch_build_state(s, in));
    }
}
BENCHMARK(BM_FaceStateBuild)
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(zbbench::repetitions(5))
    ->MinTime(zbbench::minTime(0.5));

void BM_SnapshotCopy(benchmark::State& state) {
    WatchSnapshot s = benchSnapshot();
    WatchSnapshot copy{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(s);
        std::memcpy(&copy, &s, sizeof s);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_SnapshotCopy)
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(zbbench::repetitions(5))
    ->MinTime(zbbench::minTime(0.5));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"art face paint against its background copy", "BM_ArtFacePaint/min_time:0.500",
                 "BM_FaceBackgroundCopy/min_time:0.500", 0},
                {"face state build against a snapshot copy", "BM_FaceStateBuild/min_time:0.500",
                 "BM_SnapshotCopy/min_time:0.500", 0}};
        },
        [] {
            return std::vector<zbbench::Limit>{{"art face paint", "BM_ArtFacePaint/min_time:0.500", 0.010},
                                               {"face state build", "BM_FaceStateBuild/min_time:0.500", 1e-6}};
        });
}
