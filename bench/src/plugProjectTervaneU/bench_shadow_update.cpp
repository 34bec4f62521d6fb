// The shadows' per-frame bake: 500 round shadows into two views, each a
// shadow matrix, two view products and two levels of detail, against its
// peer of 1,000 plain 3 x 4 matrix products.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "Camera.h"
#include "Game/Zibbi/FakeZibbi.h"
#include "Game/ShadowMgr.h"
#include "Matrix34f.h"
#include "Viewport.h"
#include "tests/support/bench_ratios.h"

namespace {

// Sets the bodies made, the items counted per iteration and the active count required after the
// run. The peer's 1,000 is this times the two views but is written out separately, so change both
// together.
constexpr int kShadows = 500;

struct Body : Game::FakeZibbi {};

struct Scene {
    Scene() {
        Game::shadowMgr = &mgr;
        for (int i = 0; i < 2; i++) {
            cameras[i].mPosition = Vector3f(float(i) * 50.0f, 300.0f, 800.0f);
            cameras[i].updateMatrix();
            viewports[i].camera = &cameras[i];
            mgr.setViewport(&viewports[i], i);
        }
        for (int i = 0; i < kShadows; i++) {
            // Each body has its own heap allocation, so its address stays fixed while the vector
            // grows.
            bodies.push_back(std::make_unique<Body>());
            Body& b = *bodies.back();
            // A grid of 25 columns and 20 rows, 40 apart: body 0 stands at x -500, z -400, and
            // body 499 (column 24, row 19) at x 460, z 360.
            b.position = Vector3f(float(i % 25) * 40.0f - 500.0f, 0.0f, float(i / 25) * 40.0f - 400.0f);
            b.resetForBirth();
            b.lodFlags = uint8_t(Game::Creature::kLODVisible | 0x30);
        }
    }
    Game::ShadowMgr mgr{2};
    Viewport viewports[2];
    LookAtCamera cameras[2];
    std::vector<std::unique_ptr<Body>> bodies;
};

// Built on the first call, ahead of either benchmark's timed loop, then shared by both.
Scene& scene() {
    static Scene s;
    return s;
}

void BM_ShadowUpdate(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.mgr.update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kShadows);
    // Every body's shadow is among the baked ones.
    zbbench::require_work(state, "shadows_active", double(s.mgr.getActiveCount()), double(kShadows));
}

// The peer: the products alone, one per shadow and view, written out plainly.
void BM_MatrixProducts(benchmark::State& state) {
    std::vector<Matrix34f> in(1000), out(1000);
    for (int i = 0; i < 1000; i++) in[size_t(i)].setTranslation(Vector3f(float(i), 0.0f, float(-i)));
    Matrix34f view = *scene().viewports[0].getMatrix(false);
    for (auto _ : state) {
        for (int n = 0; n < 1000; n++) {
            const float(*a)[4] = view.m;
            const float(*b)[4] = in[size_t(n)].m;
            float(*c)[4] = out[size_t(n)].m;
            // The fourth row is taken as 0 0 0 1, so only the last column adds the view's
            // translation: a row 1 0 0 5 times a translation of x 7 gives 12.
            for (int r = 0; r < 3; r++) {
                for (int k = 0; k < 3; k++) c[r][k] = a[r][0] * b[0][k] + a[r][1] * b[1][k] + a[r][2] * b[2][k];
                c[r][3] = a[r][0] * b[0][3] + a[r][1] * b[1][3] + a[r][2] * b[2][3] + a[r][3];
            }
        }
        // Exposes the output's address, so the clobber below forces the products to be stored.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

BENCHMARK(BM_ShadowUpdate);
BENCHMARK(BM_MatrixProducts);

} // namespace

int main(int argc, char** argv) {
    // The names must match the functions registered above.
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"the shadows' update of 500 round shadows in 2 views against 1,000 plain 3 x 4 matrix products",
             "BM_ShadowUpdate", "BM_MatrixProducts", 3.0},
        };
    });
}
