// The cutscene player's two figures, in one run:
// - parsing a script of some 300 KB with 200 actors into the game's cutscene
//   objects, in memory, at most 20 ms, against a walk that only reads each
//   block's size and id (the least any parse must do);
// - one play tick (the script advanced one frame, the objects updated and
//   entered) with 200 actors moving every frame, at most 0.5 ms; the same at
//   2000 actors for the scaling.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "Game/Movie/MovieObjects.h"
#include "QSystem/QStudio/QSTControl.h"
#include "QSystem/QStudio/QSTStage.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/be_writer.h"
#include "tests/support/stb_writer.h"

namespace {

constexpr int kRepetitions = 5;
constexpr int kParseActors = 200;
// Keys per actor: enough that the script is about 300 KB.
constexpr int kParseKeys = 27;
constexpr std::uint32_t kSetValues = 2;
constexpr std::uint32_t kTranslation = 12, kRotation = 16, kScaling = 20;

zbtest::StbParagraphs actorKey(int actor, int key) {
    const float a = float(actor), k = float(key);
    zbtest::StbParagraphs p;
    p.target(kTranslation, kSetValues, {a, k, a + k});
    p.target(kRotation, kSetValues, {0.0f, k, 0.0f});
    p.target(kScaling, kSetValues, {1.0f, 1.0f, 1.0f});
    return p;
}

// Each actor sets its place, turn and size at every key, a frame apart.
std::vector<std::uint8_t> keyedScript(int actors, int keys) {
    zbtest::StbWriter w;
    w.control(zbtest::StbSequence().wait(uint32_t(keys) + 1).end());
    for (int a = 0; a < actors; ++a) {
        zbtest::StbSequence s;
        for (int k = 0; k < keys; ++k) s.paragraphs(actorKey(a, k)).wait(1);
        char name[16];
        std::snprintf(name, sizeof name, "prop%04d", a);
        w.object("QACT", name, s.end());
    }
    return w.build();
}

// Each actor moves every frame for ever: one key, a frame's wait, and a
// jump back to the key.
std::vector<std::uint8_t> loopingScript(int actors) {
    zbtest::StbWriter w;
    w.control(zbtest::StbSequence().wait(0xFFFFFF).end());
    for (int a = 0; a < actors; ++a) {
        const zbtest::StbParagraphs key = actorKey(a, 1);
        zbtest::StbSequence s;
        s.paragraphs(key).wait(1);
        s.jump(-int32_t(s.size()));
        char name[16];
        std::snprintf(name, sizeof name, "prop%04d", a);
        w.object("QACT", name, s.end());
    }
    return w.build();
}

// The cutscene engine as the player builds it, over the game's objects.
struct Engine {
    Engine() : creator(&objects) {
        factory.addCreator(&creator);
        control.setFactory(&factory);
        control.setSecondPerFrame(1.0 / 30.0);
    }
    // The control only lets its objects go: the factory destroys them.
    ~Engine() {
        while (QStudio::stb::TObject* object = control.getFirstObject()) {
            control.removeObject(object);
            factory.destroy(object);
        }
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    bool parse(std::vector<std::uint8_t>& script) {
        QStudio::TParse parse(&control);
        return parse.parse(script.data(), std::uint32_t(script.size()), QStudio::stb::kParseSkipUnaccepted);
    }
    Game::Z2QST::ObjectSystem objects{nullptr};
    QStudio_QStage::TCreateObject creator;
    QStudio::TFactory factory;
    QStudio::TControl control;
};

// The actors the script made in the game's object system: a parse that
// skipped every actor block (no creator took the kind) still succeeds, and
// a tick over no actors updates nothing.
int actorsOf(const Game::Z2QST::ObjectSystem& objects) {
    int n = 0;
    for (const Game::Z2QST::ObjectActor* a = objects.first; a; a = a->next) ++n;
    return n;
}

std::vector<std::uint8_t>& parseScript() {
    static std::vector<std::uint8_t> script = keyedScript(kParseActors, kParseKeys);
    return script;
}

void BM_ParseScript(benchmark::State& state) {
    std::vector<std::uint8_t>& script = parseScript();
    int made = 0;
    for (auto _ : state) {
        Engine engine;
        if (!engine.parse(script)) zbbench::fail_check(state, "the script did not parse");
        made = actorsOf(engine.objects);
        engine.objects.resetObjects();
        benchmark::DoNotOptimize(engine.objects.first);
    }
    state.counters["bytes"] = double(script.size());
    zbbench::require_work(state, "actors_made", double(made), double(kParseActors));
}
BENCHMARK(BM_ParseScript)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(zbbench::minTime(0.2))
    ->Repetitions(zbbench::repetitions(kRepetitions));

// The floor: the header, then every block's size and id read and skipped.
void BM_ScriptBlockWalk(benchmark::State& state) {
    const std::vector<std::uint8_t>& script = parseScript();
    const auto be32 = [&](std::size_t at) {
        return std::uint32_t(script[at]) << 24 | std::uint32_t(script[at + 1]) << 16 |
               std::uint32_t(script[at + 2]) << 8 | std::uint32_t(script[at + 3]);
    };
    for (auto _ : state) {
        const std::uint32_t blocks = be32(12);
        std::size_t at = 32;
        std::uint32_t ids = 0;
        for (std::uint32_t b = 0; b < blocks && at + 12 <= script.size(); ++b) {
            const std::uint32_t size = be32(at);
            ids ^= be32(at + 4) + (std::uint32_t(script[at + 10]) << 8 | script[at + 11]);
            at += size;
        }
        benchmark::DoNotOptimize(ids);
    }
}
BENCHMARK(BM_ScriptBlockWalk)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(zbbench::minTime(0.2))
    ->Repetitions(zbbench::repetitions(kRepetitions));

// One tick: the script a frame on, then the objects' update and entry.
void BM_PlayTick(benchmark::State& state) {
    std::vector<std::uint8_t> script = loopingScript(int(state.range(0)));
    Engine engine;
    if (!engine.parse(script)) {
        zbbench::fail_check(state, "the script did not parse");
        return;
    }
    engine.objects.resetObjects();
    engine.objects.beginObjects();
    std::int64_t running = 0;
    for (auto _ : state) {
        running += engine.control.advance(1) ? 1 : 0;
        engine.objects.updateObjects();
        engine.objects.entryObjects();
        benchmark::DoNotOptimize(running);
    }
    engine.objects.endObjects();
    if (!zbbench::require_work(state, "ticks_running", double(running) / double(state.iterations()), 1.0)) return;
    zbbench::require_work(state, "actors_ticked", double(actorsOf(engine.objects)), double(state.range(0)));
}
BENCHMARK(BM_PlayTick)
    ->Arg(200)
    ->Arg(zbbench::scaledWork(2000))
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(zbbench::minTime(0.2))
    ->Repetitions(zbbench::repetitions(kRepetitions));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"parse of a 200-actor script against its block walk", "BM_ParseScript/min_time:0.200",
                 "BM_ScriptBlockWalk/min_time:0.200", 0},
                {"a tick at 2000 actors against 200", "BM_PlayTick/2000/min_time:0.200",
                 "BM_PlayTick/200/min_time:0.200", 0},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"parse of a 300 KB, 200-actor script", "BM_ParseScript/min_time:0.200", 0.020},
                {"a play tick at 200 actors", "BM_PlayTick/200/min_time:0.200", 0.0005},
            };
        });
}
