// The Zibbi effect manager's pass over its shared emitters: the game's 100
// Zibbis attached to a glow (the kourin chase effect, with their positions
// culled and walked in its list) and 49 one-shot puffs queued from the
// position pool, against the same births made by a loop over the positions
// through the emitter's own birth step, without culling or lists; and the
// same pass with 1000 Zibbis, per Zibbi against the first.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ParticleMgr.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QParticle/QPAEmitter.h"
#include "efx/TZbkEffectMgr.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "tests/support/bench_heap.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/qpc_writer.h"

namespace {

constexpr int kRepetitions = 7;
constexpr int kQueued = 49;
constexpr std::uint16_t kKourinId = 362;
constexpr std::uint16_t kDeadId = 340;

QKRHeap* zbkBenchHeap() {
    static QKRHeap* heap = [] {
        QKRHeap* h = zbbench::arenaHeap(64u << 20, 48u << 20);
        h->becomeCurrentHeap();
        return h;
    }();
    return heap;
}

// Every id of the manager, rate 1, in an archive the world's manager reads.
std::vector<std::uint8_t>& zbkArchive() {
    static std::vector<std::uint8_t> bytes = [] {
        std::vector<zbtest::qpc::Resource> resources;
        auto add = [&](std::uint16_t id) {
            zbtest::qpc::Block bem = zbtest::qpc::emitter();
            bem.f32(zbtest::qpc::kRate, 1.0f).s16(zbtest::qpc::kLifetime, 30);
            resources.push_back(zbtest::qpc::resource(id, std::move(bem)));
        };
        for (std::uint16_t id : efx::TZbkEffectMgr::kChaseIds) add(id);
        for (std::uint16_t id : efx::TZbkEffectMgr::kQueuedIds) add(id);
        return zbtest::qpc::write(resources);
    }();
    return bytes;
}

// The world's manager with the Zibbi effect manager started, its pools big
// enough for 1000 Zibbis' particles.
void zbkEffectsUp() {
    static const bool up = [] {
        QKRHeap* heap = zbkBenchHeap();
        ParticleMgr::createInstance();
        std::vector<std::uint8_t>& bytes = zbkArchive();
        particleMgr->resourceMgr = new QPAResourceManager(bytes.data(), std::uint32_t(bytes.size()), heap);
        particleMgr->emitterMgr =
            new QPAEmitterManager(4096, 64, heap, ParticleMgr::kGroupCount, ParticleMgr::kSlotCount);
        particleMgr->emitterMgr->registerResourceManager(particleMgr->resourceMgr, ParticleMgr::kGameSlot);
        particleMgr->createZbkEffectMgr();
        particleMgr->startZbkEffects();
        // One pass places the emitters; a chase effect then makes the
        // count a rate of 1 gives per position.
        particleMgr->emitterMgr->calcAll();
        particleMgr->emitterMgr->getWorkRecord()->mCreateCount = 1;
        return true;
    }();
    (void)up;
}

struct Crowd {
    std::vector<Vector3f> positions;
    std::vector<efx::ContextKourin> contexts;
    std::vector<Vector3f> puffs;
};

Crowd& crowd(int zibbis) {
    static Crowd* crowds[2] = {};
    Crowd*& c = crowds[zibbis > 100 ? 1 : 0];
    if (!c) {
        zbkEffectsUp();
        c = new Crowd;
        c->positions.resize(std::size_t(zibbis));
        c->contexts.resize(std::size_t(zibbis));
        for (int i = 0; i < zibbis; ++i)
            c->positions[std::size_t(i)] = Vector3f(float(i % 30) * 20.0f, 0.0f, float(i / 30) * 20.0f);
        for (int i = 0; i < kQueued; ++i) c->puffs.push_back(Vector3f(float(i), 5.0f, float(-i)));
    }
    return *c;
}

QPABaseEmitter* emitterOf(std::uint16_t id) {
    efx::TZbkEffectMgr* mgr = efx::TZbkEffectMgr::current();
    for (efx::TOneEmitterChasePos* chase : mgr->mChase)
        if (chase->mEffectID == id) return chase->mEmitter;
    for (efx::TZbkOneEmitterSimple* queued : mgr->mQueued)
        if (queued->mEffectID == id) return queued->mEmitter;
    return nullptr;
}

void attachCrowd(Crowd& c) {
    for (std::size_t i = 0; i < c.contexts.size(); ++i)
        efx::TZbkEffectMgr::attachKourin(&c.contexts[i], &c.positions[i], 0);
}

void detachCrowd(Crowd& c) {
    for (efx::ContextKourin& context : c.contexts) efx::TZbkEffectMgr::detachKourin(&context);
}

// The manager's pass: the requests of a frame, both kinds' after-pass hooks
// and the pool's reset; the particles made go back to the pool each time.
// Gives the particles the pass made: one a glowing Zibbi and one a puff,
// since every emitter's rate is 1 (a pass whose Zibbis were never attached
// makes none of the chase's).
std::uint32_t managerPass(const Crowd& c) {
    efx::TZbkEffectMgr* mgr = efx::TZbkEffectMgr::current();
    efx::TOneEmitterChasePos* kourin = mgr->mChase[efx::TZbkEffectMgr::kChaseKourin0];
    efx::TZbkOneEmitterSimple* dead = mgr->mQueued[efx::TZbkEffectMgr::kQueueDead0];
    for (const Vector3f& at : c.puffs) efx::TZbkEffectMgr::queueDead(at, 0);
    kourin->executeAfter(kourin->mEmitter);
    dead->executeAfter(dead->mEmitter);
    mgr->clear();
    const std::uint32_t made = kourin->mEmitter->mParticles.mCount + dead->mEmitter->mParticles.mCount;
    benchmark::DoNotOptimize(made);
    kourin->mEmitter->deleteAllParticles();
    dead->mEmitter->deleteAllParticles();
    return made;
}

// `passes` passes an iteration over a crowd of `zibbis`.
void managerFrames(benchmark::State& state, int zibbis, int passes) {
    Crowd& c = crowd(zibbis);
    attachCrowd(c);
    double made = 0;
    for (auto _ : state)
        for (int f = 0; f < passes; ++f) made += double(managerPass(c));
    detachCrowd(c);
    zbbench::require_work(state, "particles_a_pass", made / double(state.iterations()) / double(passes),
                          double(zibbis + kQueued));
}

// The peer: the same births, one loop over the positions calling the
// emitter's own birth step and setting the start.
void plainLoopFrame(benchmark::State& state, int zibbis) {
    Crowd& c = crowd(zibbis);
    QPABaseEmitter* kourin = emitterOf(kKourinId);
    QPABaseEmitter* dead = emitterOf(kDeadId);
    auto birth = [](QPABaseEmitter* e, const Vector3f& at) {
        if (QPABaseParticle* p = e->createParticle()) p->mBasePosition = pc_vec3{at.x, at.y, at.z};
    };
    for (auto _ : state) {
        const std::uint32_t perZibbi = kourin->getCreatedCount();
        for (const Vector3f& at : c.positions)
            for (std::uint32_t k = 0; k < perZibbi; ++k) birth(kourin, at);
        for (const Vector3f& at : c.puffs) birth(dead, at);
        benchmark::DoNotOptimize(kourin->mParticles.mCount);
        kourin->deleteAllParticles();
        dead->deleteAllParticles();
    }
}

void BM_ZbkManagerFrame_100(benchmark::State& state) { managerFrames(state, 100, 1); }
void BM_PlainBirthLoop_100(benchmark::State& state) { plainLoopFrame(state, 100); }
void BM_ZbkManagerFrame_1000(benchmark::State& state) { managerFrames(state, 1000, 1); }
// Ten frames of 100, for the figure per Zibbi against one frame of 1000.
void BM_ZbkManagerFrame_100_Ten(benchmark::State& state) { managerFrames(state, 100, 10); }

BENCHMARK(BM_ZbkManagerFrame_100)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainBirthLoop_100)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_ZbkManagerFrame_1000)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_ZbkManagerFrame_100_Ten)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);

std::vector<zbbench::Ratio> zbkRatios() {
    return {
        {"frame of 100 glowing Zibbis and 49 queued puffs against a plain birth loop", "BM_ZbkManagerFrame_100",
         "BM_PlainBirthLoop_100", 1.3},
        {"frame of 1000 glowing Zibbis against ten frames of 100", "BM_ZbkManagerFrame_1000",
         "BM_ZbkManagerFrame_100_Ten", 1.25},
    };
}

} // namespace

int main(int argc, char** argv) { return zbbench::run_and_print_ratios(argc, argv, zbkRatios); }
