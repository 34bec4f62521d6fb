// The watch's costs on one core. An art face (every one of the 71 pictures
// present, about forty elements over the background) paints in at most 10 ms,
// beside a plain copy of its 2.9 MB background, which every paint begins with.
// The face state, built on the main thread at every headset present, takes
// under 1 us, beside a copy of its snapshot. The wrist radar's quads for 140
// and 1400 marks, built once a VR frame, beside a copy of their vertex bytes;
// 1400 in at most 1 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pc_port/watch/watch_art.h"
#include "pc_port/watch/watch_face.h"
#include "pc_port/watch/watch_faces.h"
#include "pc_port/watch/watch_font.h"
#include "pc_port/watch/watch_radar.h"
#include "pc_port/watch/watch_testing.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/vr_runtime_fake.h"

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
    // Cleared, so that only the timed paints can fill it: a paint that
    // returned before its copy and its elements leaves it clear.
    std::fill(face.pixels.begin(), face.pixels.end(), uint8_t(0));
    for (auto _ : state) {
        bw_watch_paint_art_face(s, face);
        benchmark::DoNotOptimize(face.pixels.data());
    }
    zbbench::require_work(state, "painted_pixels", zbbench::painted_pixels(face.pixels),
                          double(face.width) * double(face.height) / 2);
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

// ---- the radar --------------------------------------------------------------

struct RadarBenchMarks {
    int count = 0;
};
RadarBenchMarks g_radarBenchMarks;

// Marks of every kind scattered within the range (a few on the rim).
RadarRead benchRadarRead(RadarMarks& list) {
    bw_watch_radar_marks_begin(list, 0, 0);
    for (int i = 0; i < g_radarBenchMarks.count; ++i) {
        RadarMark m;
        const float turn = float(i) * 2.399963f;
        const float reach = 0.5f + float(i % 17) * 0.6f;
        m.x = reach * std::cos(turn);
        m.z = reach * std::sin(turn);
        m.kind = uint8_t(i % kRadarKindCount);
        m.flags = m.kind == kRadarEnemy && i % 7 == 0 ? kRadarFlagBoss : 0;
        m.angle = turn;
        bw_watch_radar_marks_add(list, m);
    }
    return RadarRead::filled;
}
bool benchRadarLook(int, bool) { return true; }
void* benchRadarNoGl(const char*) { return nullptr; }

// The left wrist 0.4 m before the eyes, the radar's side turned to them, and
// the face faded in; set once, so that its log lines come once a run.
void benchRadarScene(int marks) {
    g_radarBenchMarks.count = marks;
    static bool set = false;
    if (set) {
        zbtest::vrfake::advance(1.0 / 90);
        bw_watch_radar_frame();
        bw_watch_radar_build_frame();
        return;
    }
    set = true;
    zbtest::vrfake::reset();
    bw_watch_radar_forget_for_tests();
    bw_watch_radar_set_gl_lookup(benchRadarNoGl);
    RadarNeighbours n{};
    n.readMarks = benchRadarRead;
    n.wristLook = benchRadarLook;
    bw_watch_radar_set_neighbours(&n);
    auto& rt = zbtest::vrfake::runtime();
    rt.mode = 2;
    rt.mapping.mapped = 1;
    rt.mapping.unitsPerMetre = 1;
    pcvr::HandState& hand = rt.frame.hands[0];
    hand.connected = true;
    hand.grip.tracked = true;
    hand.grip.pose = {{{1, 0, 0, 0}, {0, 0, 1, -0.1f}, {0, -1, 0, -0.022f}}};
    rt.frame.head.pose = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0.4f}}};
    for (int i = 0; i < 60; ++i) {
        zbtest::vrfake::advance(1.0 / 90);
        bw_watch_radar_frame();
        bw_watch_radar_build_frame();
    }
}

void BM_RadarBuild(benchmark::State& state) {
    benchRadarScene(int(state.range(0)));
    for (auto _ : state) {
        zbtest::vrfake::advance(0);
        bw_watch_radar_build_frame();
        benchmark::DoNotOptimize(bw_watch_radar_vertices().data());
    }
    // Every mark in range is drawn: a build that found no marks or no wrist
    // built none.
    zbbench::require_work(state, "vertices", double(bw_watch_radar_vertices().size() / 12), double(state.range(0)));
}
BENCHMARK(BM_RadarBuild)
    ->Arg(140)
    ->Arg(1400)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(zbbench::repetitions(5))
    ->MinTime(zbbench::minTime(0.5));

void BM_RadarVertexCopy(benchmark::State& state) {
    benchRadarScene(int(state.range(0)));
    const std::vector<float> vertices = bw_watch_radar_vertices();
    std::vector<float> copy(vertices.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), vertices.data(), vertices.size() * sizeof(float));
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_RadarVertexCopy)
    ->Arg(140)
    ->Arg(1400)
    ->Unit(benchmark::kMicrosecond)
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
                 "BM_SnapshotCopy/min_time:0.500", 0},
                {"radar build of 140 marks against a copy of its vertices", "BM_RadarBuild/140/min_time:0.500",
                 "BM_RadarVertexCopy/140/min_time:0.500", 0},
                {"radar build of 1400 marks against a copy of its vertices", "BM_RadarBuild/1400/min_time:0.500",
                 "BM_RadarVertexCopy/1400/min_time:0.500", 0}};
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"art face paint", "BM_ArtFacePaint/min_time:0.500", 0.010},
                {"face state build", "BM_FaceStateBuild/min_time:0.500", 1e-6},
                {"radar build of 1400 marks", "BM_RadarBuild/1400/min_time:0.500", 1e-3}};
        });
}
