// The nearest-set update of a scene's placed environment sounds (a grid of
// 40 x 40, as a large area gets) against std::partial_sort of the same
// sounds' distances to the captain, and the update at ten times the sounds.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ZSGame/EnvSe.h"
#include "ZSM/EnvSeNearestSet.h"
#include "tests/support/bench_ratios.h"

namespace {

class BenchPlacedSound : public ZSGame::EnvSe_Perspective {
public:
    using EnvSe_Perspective::EnvSe_Perspective;
    uint32_t getKindTag() const override { return ZSM::kPlacedEnvSeTag; }
};

// `count` placed sounds over a square area, in the builder's order, and the
// captain walking across it a little every frame.
struct PlacedField {
    explicit PlacedField(int count) {
        const int side = int(std::sqrt(float(count)));
        for (int i = 0; i < count; ++i) {
            const pc_vec3 at{float(i / side) * 1000.0f + 500.0f, 0.0f, float(i % side) * 1000.0f + 500.0f};
            list.append(new BenchPlacedSound(16416 + uint32_t(i % 3), 1.0f, at));
            positions.push_back(at);
        }
        extent = float(side) * 1000.0f;
    }
    void walk() {
        x = std::fmod(x + 37.0f, extent);
        z = std::fmod(z + 23.0f, extent);
    }
    ZSSystem::EnvSeMgr list;
    std::vector<pc_vec3> positions;
    float extent = 0.0f;
    float x = 0.0f, z = 0.0f;
};

void BM_NearestSetUpdate(benchmark::State& state) {
    PlacedField field(int(state.range(0)));
    ZSM::EnvSeNearestSet set(&field.list);
    set.gather(); // as the scene's set-up does once the grid is built
    for (auto _ : state) {
        field.walk();
        set.updateFrom(field.x, field.z);
        benchmark::DoNotOptimize(set.entries[0]);
    }
    // A set that gathered no placed sound chooses none, at no cost: the
    // field has sounds a kilometre apart, so three are always in reach.
    int chosen = 0;
    for (const auto* entry : set.entries) chosen += entry ? 1 : 0;
    zbbench::require_work(state, "sounds_chosen", double(chosen), double(ZSM::EnvSeNearestSet::kEntries));
}
BENCHMARK(BM_NearestSetUpdate)
    ->Arg(1600)
    ->Arg(16000)
    ->Repetitions(zbbench::repetitions(5))
    ->Unit(benchmark::kMicrosecond);

// The peer: the distances of the same sounds into an array, the three
// smallest sorted to its front.
void BM_PartialSortOfDistances(benchmark::State& state) {
    PlacedField field(int(state.range(0)));
    std::vector<float> distances(field.positions.size());
    for (auto _ : state) {
        field.walk();
        for (size_t i = 0; i < field.positions.size(); ++i) {
            const float dx = field.positions[i].x - field.x;
            const float dz = field.positions[i].z - field.z;
            distances[i] = std::sqrt(dx * dx + dz * dz);
        }
        std::partial_sort(distances.begin(), distances.begin() + 3, distances.end());
        benchmark::DoNotOptimize(distances.data());
    }
}
BENCHMARK(BM_PartialSortOfDistances)->Arg(1600)->Repetitions(zbbench::repetitions(5))->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"the nearest set over 1600 placed sounds, against std::partial_sort of their distances",
                 "BM_NearestSetUpdate/1600", "BM_PartialSortOfDistances/1600", 1.0},
                {"ten times the placed sounds (a walk of each: about 10)", "BM_NearestSetUpdate/16000",
                 "BM_NearestSetUpdate/1600", 0.0},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"the nearest-set update over 1600 placed sounds", "BM_NearestSetUpdate/1600", 50e-6},
            };
        });
}
