// The creature sound object manager's frame over 300 objects that each
// play one effect (a crowd of enemies and Zibbis in view), against the bare
// listener transforms of the same 300 positions in the same run; the frame
// at ten times the objects, and over the same 300 among 2,700 quiet ones
// (the list holds only the sounding).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "QSystem/QAudio/QAIBasic.h"
#include "ZSM/ObjMgr.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "tests/support/bench_heap.h"
#include "tests/support/bench_ratios.h"

namespace {

// The objects' handle slots come from the current heap.
QKRHeap* objSoundBenchHeap() {
    static QKRHeap* heap = zbbench::arenaHeap(8u << 20, 4u << 20);
    return heap;
}

// `count` creatures in a ring round the listener, every `every`-th with one
// effect in its first slot and so in the manager's list, as the effect's
// start puts it; the listener turns a little every frame.
struct SoundingCrowd {
    explicit SoundingCrowd(int count, int every = 1)
        // A handle's camera records stay with it for the program's life: a
        // handle only for each sounding object.
        : positions(size_t(count)),
          sounds(size_t((count + every - 1) / every)),
          records(sounds.size() * 4),
          owners(size_t(count)) {
        objSoundBenchHeap()->becomeCurrentHeap();
        ZSM::objMgr = &mgr;
        basic.cameras = &camera;
        turn();
        for (int i = 0; i < count; ++i) {
            const float a = float(i) * 0.37f;
            positions[size_t(i)] = Vector3f(std::cos(a) * 800.0f, 20.0f * float(i % 7), std::sin(a) * 800.0f);
            auto* owner = reinterpret_cast<Game::Creature*>(&owners[size_t(i)]);
            objects.push_back(std::make_unique<ZSM::CreatureObj>(owner, 0, &positions[size_t(i)]));
            if (i % every != 0) continue;
            const size_t n = size_t(i / every);
            QAISe& sound = sounds[n];
            sound.cameraRecords = &records[n * 4];
            *objects.back()->getHandleSlot(0) = &sound;
            mgr.add(objects.back().get());
        }
    }
    ~SoundingCrowd() {
        // The sounds are the benchmark's own: no slot may stop them.
        for (auto& object : objects) *object->getHandleSlot(0) = nullptr;
        objects.clear();
        ZSM::objMgr = nullptr;
        basic.cameras = nullptr;
    }
    void turn() {
        angle += 0.01f;
        const pc_vec3 up{0.0f, 1.0f, 0.0f};
        const pc_vec3 target{std::cos(angle) * 100.0f, 0.0f, std::sin(angle) * 100.0f};
        pc_mtx_look_at(view, &eye, &up, &target);
        camera = QAICamera{&eye, &eye, view};
    }

    // One more frame, untimed, with every sound's first camera record
    // marked unwritten: the sounds whose records the frame wrote.
    int soundsHeard() {
        for (size_t n = 0; n < sounds.size(); ++n) records[n * 4].distance = -1.0f;
        turn();
        mgr.exec();
        int heard = 0;
        for (size_t n = 0; n < sounds.size(); ++n) heard += records[n * 4].distance >= 0.0f;
        return heard;
    }
    QAIBasic basic;
    ZSM::ObjMgr mgr;
    pc_vec3 eye{0.0f, 50.0f, 0.0f};
    pc_mtx34 view{};
    QAICamera camera{};
    float angle = 0.0f;
    std::vector<Vector3f> positions;
    std::vector<QAISe> sounds;
    std::vector<QAICameraRecord> records;
    std::vector<uint64_t> owners;
    std::vector<std::unique_ptr<ZSM::CreatureObj>> objects;
};

// Every sound of the crowd is still in the list at the end of the run: a
// frame after it reaches each one.
void requireEverySoundHeard(benchmark::State& state, SoundingCrowd& crowd) {
    zbbench::require_work(state, "sounds_placed_a_frame", double(crowd.soundsHeard()), double(crowd.sounds.size()));
}

void BM_ObjMgrExec(benchmark::State& state) {
    SoundingCrowd crowd(int(state.range(0)));
    for (auto _ : state) {
        crowd.turn();
        crowd.mgr.exec();
        benchmark::DoNotOptimize(crowd.records.data());
    }
    requireEverySoundHeard(state, crowd);
}
BENCHMARK(BM_ObjMgrExec)->Arg(300)->Arg(3000)->Repetitions(zbbench::repetitions(5))->Unit(benchmark::kMicrosecond);

// 300 sounding objects among ten times as many: the quiet ones cost nothing.
void BM_ObjMgrExecAmongQuiet(benchmark::State& state) {
    SoundingCrowd crowd(int(state.range(0)) * 10, 10);
    for (auto _ : state) {
        crowd.turn();
        crowd.mgr.exec();
        benchmark::DoNotOptimize(crowd.records.data());
    }
    requireEverySoundHeard(state, crowd);
}
BENCHMARK(BM_ObjMgrExecAmongQuiet)->Arg(300)->Repetitions(zbbench::repetitions(5))->Unit(benchmark::kMicrosecond);

// The peer: each position through the listener's matrix and its length,
// nothing more.
void BM_BareListenerTransforms(benchmark::State& state) {
    SoundingCrowd crowd(int(state.range(0)));
    std::vector<pc_vec3> relative(crowd.positions.size());
    std::vector<float> distance(crowd.positions.size());
    for (auto _ : state) {
        crowd.turn();
        for (size_t i = 0; i < crowd.positions.size(); ++i) {
            pc_mtx_mult_vec(crowd.view, ZSM::soundPositionOf(&crowd.positions[i]), &relative[i]);
            const pc_vec3& r = relative[i];
            distance[i] = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
        }
        benchmark::DoNotOptimize(distance.data());
    }
}
BENCHMARK(BM_BareListenerTransforms)->Arg(300)->Repetitions(zbbench::repetitions(5))->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"the manager's frame over 300 sounding objects, against the bare listener transforms",
                 "BM_ObjMgrExec/300", "BM_BareListenerTransforms/300", 10.0},
                {"ten times the objects (about 10)", "BM_ObjMgrExec/3000", "BM_ObjMgrExec/300", 0.0},
                {"300 sounding among 3,000 objects, against 300 alone (about 1)", "BM_ObjMgrExecAmongQuiet/300",
                 "BM_ObjMgrExec/300", 0.0},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"the manager's frame over 300 sounding objects", "BM_ObjMgrExec/300", 100e-6},
            };
        });
}
