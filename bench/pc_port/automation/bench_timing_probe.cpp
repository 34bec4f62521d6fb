// The timing probe's frame in play over a made-up crowd that walks, changes
// state and animation and renews its emitters, against the same frame at ten
// times the crowd (linear: 10), and its entry points while it is off.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "QSystem/QAudio/hooks/automation.h"
#include "hooks/automation.h"
#include "pc_port/automation/cavetest.h"
#include "pc_port/automation/timing_probe.h"
#include "tests/support/bench_ratios.h"

namespace {

using namespace timing_probe;

constexpr float kProbeBenchFrame = 1.0f / 60.0f;

struct Crowd {
    World world;
    std::vector<int> objects; // their addresses are the records' keys
    int frame = 0;
};

Sighting walker(const void* id, float a) {
    Sighting s;
    s.object = id;
    s.x = 100.0f * std::cos(a);
    s.z = 100.0f * std::sin(a);
    s.anims = 2;
    return s;
}

void makeCrowd(Crowd& c, int zibbis, int enemies, int emitters) {
    c.objects.assign(std::size_t(zibbis + enemies + emitters), 0);
    int k = 0;
    c.world.haveCaptain = true;
    c.world.hour = 8.0f;
    for (int i = 0; i < zibbis; ++i) c.world.zibbis.push_back(walker(&c.objects[std::size_t(k++)], float(i)));
    for (int i = 0; i < enemies; ++i) {
        Sighting e = walker(&c.objects[std::size_t(k++)], float(i) * 0.7f);
        e.type = i % 40;
        e.anims = 1;
        c.world.enemies.push_back(e);
    }
    for (int i = 0; i < emitters; ++i)
        c.world.emitters.push_back(EmitterReading{&c.objects[std::size_t(k++)], std::uint32_t(i % 30), 0, 12, 0});
}

// One frame's changes: everyone steps on; every 20 frames a tenth change
// state and animation; emitters tick and every 30 frames a tenth start over.
void stepCrowd(Crowd& c) {
    ++c.frame;
    const float step = 2.0f;
    for (std::size_t i = 0; i < c.world.zibbis.size(); ++i) {
        Sighting& s = c.world.zibbis[i];
        s.x += step;
        if ((c.frame + int(i)) % 20 == 0) s.state = (s.state + 1) % 6, s.anim[0].id = (s.anim[0].id + 1) % 40;
        s.anim[0].frame += 1.0f;
        s.anim[1].frame += 1.0f;
    }
    for (Sighting& e : c.world.enemies) {
        e.z += step;
        e.anim[0].frame += 1.0f;
    }
    for (std::size_t i = 0; i < c.world.emitters.size(); ++i) {
        EmitterReading& e = c.world.emitters[i];
        e.ticks = (c.frame + int(i)) % 300 < 30 ? 0 : e.ticks + 1;
    }
    c.world.captain.x += step;
}

void BM_ProbeFrame(benchmark::State& state) {
    const int scale = int(state.range(0));
    Crowd crowd;
    makeCrowd(crowd, 100 * scale, 50 * scale, 200 * scale);
    Probe probe;
    SoundList sounds;
    FrameFacts facts;
    facts.counted = true;
    facts.frameTime = kProbeBenchFrame;
    facts.mode = 2;
    facts.managers = true;
    long lines = 0;
    const Printer print = [&](const std::string& l) { lines += long(l.size()); };
    const auto world = [&]() -> const World& { return crowd.world; };
    for (auto _ : state) {
        stepCrowd(crowd);
        sounds.count = 8;
        facts.wallSeconds += kProbeBenchFrame;
        frame(probe, sounds, facts, world, {}, print);
    }
    benchmark::DoNotOptimize(lines);
    // The crowd's changes reach the probe's lines: a frame that wrote none
    // looked at nothing of the crowd.
    zbbench::require_work(state, "bytes_a_frame", double(lines) / double(state.iterations()), 1.0);
}
BENCHMARK(BM_ProbeFrame)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// Off (BRIMWATER_TIMING unset, no cave switch): what every frame and every
// sound start pays.
void BM_EntryPointsOff(benchmark::State& state) {
    setOnForTest(false);
    for (auto _ : state) {
        timing_probe_frame();
        timing_count_sound(0x402d);
        cavetest_caves_update(1.0f, 1000);
        cavetest_update(1.0f);
    }
}
BENCHMARK(BM_EntryPointsOff)->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"the probe's frame at ten times the crowd (linear: 10)", "BM_ProbeFrame/10", "BM_ProbeFrame/1", 10.0},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"the probe's frame in play with 100 Zibbis, 50 enemies and 200 emitters, of a 60 Hz frame",
                 "BM_ProbeFrame/1", 1e-3},
                {"the four entry points with their switches unset", "BM_EntryPointsOff", 1e-6},
            };
        });
}
