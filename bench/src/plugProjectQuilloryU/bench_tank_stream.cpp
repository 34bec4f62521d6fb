// The Tank's stream callback on a tick of 2000 particles, a fifth of them
// past the breath length (each ended, the first ten queued as bursts),
// against a plain loop doing the same distance test and list append; and
// the same tick over 20000 particles against ten ticks of 2000.
#include <cmath>
#include <cstdint>
#include <vector>

#include "ParticleMgr.h"
#include "QSystem/QParticle/QPAEmitter.h"
#include "efx/TEnemy.h"
#include "tests/support/bench_heap.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/qpc_writer.h"

namespace {

constexpr int kRepetitions = 7;
constexpr float kBreath = 200.0f;

std::vector<std::uint8_t>& tankArchive() {
    static std::vector<std::uint8_t> bytes = [] {
        std::vector<zbtest::qpc::Resource> resources;
        for (std::uint16_t id : {432, 433, 434, 435}) {
            zbtest::qpc::Block bem = zbtest::qpc::emitter();
            bem.f32(zbtest::qpc::kRate, 1.0f).s16(zbtest::qpc::kLifetime, 30);
            resources.push_back(zbtest::qpc::resource(id, std::move(bem)));
        }
        return zbtest::qpc::write(resources);
    }();
    return bytes;
}

// The world's manager and a fire stream created at the mouth, placed by
// one pass.
efx::TTankFireABC& stream() {
    static efx::TTankFireABC* fire = [] {
        QKRHeap* heap = zbbench::arenaHeap(32u << 20, 24u << 20);
        heap->becomeCurrentHeap();
        ParticleMgr::createInstance();
        std::vector<std::uint8_t>& bytes = tankArchive();
        particleMgr->resourceMgr = new QPAResourceManager(bytes.data(), std::uint32_t(bytes.size()), heap);
        particleMgr->emitterMgr =
            new QPAEmitterManager(256, 32, heap, ParticleMgr::kGroupCount, ParticleMgr::kSlotCount);
        particleMgr->emitterMgr->registerResourceManager(particleMgr->resourceMgr, ParticleMgr::kGameSlot);
        static Matrix34f mouth;
        mouth.makeT(Vector3f(0.0f, 50.0f, 0.0f));
        auto* f = new efx::TTankFireABC(&mouth);
        efx::Arg arg(Vector3f(0.0f, 50.0f, 0.0f));
        f->create(&arg);
        particleMgr->emitterMgr->calcAll();
        f->mCallBack.mMaxDistance = kBreath;
        return f;
    }();
    return *fire;
}

// Particles along the stream, every fifth past the breath.
std::vector<QPABaseParticle>& particles(int count) {
    static std::vector<QPABaseParticle> sets[2];
    std::vector<QPABaseParticle>& set = sets[count > 2000 ? 1 : 0];
    if (set.empty()) {
        set.resize(std::size_t(count));
        for (int i = 0; i < count; ++i) {
            QPABaseParticle& p = set[std::size_t(i)];
            p = QPABaseParticle{};
            const float along = i % 5 == 0 ? kBreath + 10.0f : float(i % 180);
            p.mBasePosition = pc_vec3{along * 0.6f, 50.0f + float(i % 7), along * 0.8f};
            p.mVelocity = pc_vec3{0.5f, -0.1f, 0.5f};
        }
    }
    return set;
}

void tankTick(QPABaseEmitter* jet, std::vector<QPABaseParticle>& set) {
    QPAParticleCallBack* callBack = jet->mParticleCallBack;
    for (QPABaseParticle& p : set) callBack->execute(jet, &p);
}

void resetTick(efx::TTankFireABC& fire, std::vector<QPABaseParticle>& set) {
    for (QPABaseParticle& p : set) p.mStatus = 0;
    fire.mHitEffect.mCount = 0;
}

void callbackTick(benchmark::State& state, int count) {
    efx::TTankFireABC& fire = stream();
    std::vector<QPABaseParticle>& set = particles(count);
    QPABaseEmitter* jet = fire.mItems[0].mEmitter;
    for (auto _ : state) {
        tankTick(jet, set);
        benchmark::DoNotOptimize(fire.mHitEffect.mCount);
        resetTick(fire, set);
    }
    // One tick more, counted, shows what each timed one did: every fifth
    // particle is past the breath and ends, the first ten of them queued as
    // bursts (a stream whose callback is not the fire's ends none).
    tankTick(jet, set);
    int ended = 0;
    for (const QPABaseParticle& p : set) ended += p.mStatus & QPABaseParticle::kDeleteNext ? 1 : 0;
    const int bursts = fire.mHitEffect.mCount;
    resetTick(fire, set);
    if (zbbench::require_work(state, "particles_ended", double(ended), double(count / 5)))
        zbbench::require_work(state, "bursts_queued", double(bursts), 10.0);
}

// The peer: the world position, the distance to the emitter's point, the
// delete bit and the append, in one loop without the callback.
void plainTick(benchmark::State& state, int count) {
    efx::TTankFireABC& fire = stream();
    std::vector<QPABaseParticle>& set = particles(count);
    QPABaseEmitter* jet = fire.mItems[0].mEmitter;
    Vector3f hits[efx::kHitCapacity];
    for (auto _ : state) {
        int queued = 0;
        const pc_vec3 s = jet->mManager->getWorkRecord()->mGlobalScale;
        const pc_vec3 o = jet->mGlobalTranslation;
        for (QPABaseParticle& p : set) {
            const float x = (p.mLocalPosition.x + p.mVelocity.x) * s.x + p.mBasePosition.x;
            const float y = (p.mLocalPosition.y + p.mVelocity.y) * s.y + p.mBasePosition.y;
            const float z = (p.mLocalPosition.z + p.mVelocity.z) * s.z + p.mBasePosition.z;
            const float dx = x - o.x, dy = y - o.y, dz = z - o.z;
            const float d2 = dx * dx + dy * dy + dz * dz;
            if ((d2 > 0.0f ? std::sqrt(d2) : 0.0f) <= kBreath) continue;
            p.mStatus |= QPABaseParticle::kDeleteNext;
            if (queued < efx::kHitCapacity) hits[queued++] = Vector3f(x, y, z);
        }
        benchmark::DoNotOptimize(queued);
        benchmark::DoNotOptimize(hits);
        for (QPABaseParticle& p : set) p.mStatus = 0;
    }
}

void BM_TankCallbackTick_2000(benchmark::State& state) { callbackTick(state, 2000); }
void BM_PlainDistanceLoop_2000(benchmark::State& state) { plainTick(state, 2000); }
void BM_TankCallbackTick_20000(benchmark::State& state) { callbackTick(state, 20000); }
// Ten ticks of 2000, for the figure against one tick of 20000.
void BM_TankCallbackTick_2000_Ten(benchmark::State& state) {
    efx::TTankFireABC& fire = stream();
    std::vector<QPABaseParticle>& set = particles(2000);
    QPABaseEmitter* jet = fire.mItems[0].mEmitter;
    for (auto _ : state) {
        for (int t = 0; t < 10; ++t) {
            tankTick(jet, set);
            benchmark::DoNotOptimize(fire.mHitEffect.mCount);
            resetTick(fire, set);
        }
    }
}

BENCHMARK(BM_TankCallbackTick_2000)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainDistanceLoop_2000)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_TankCallbackTick_20000)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_TankCallbackTick_2000_Ten)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);

std::vector<zbbench::Ratio> tankRatios() {
    return {
        {"tank stream callback over 2000 particles against a plain distance loop", "BM_TankCallbackTick_2000",
         "BM_PlainDistanceLoop_2000", 1.5},
        {"tank stream callback over 20000 particles against ten ticks of 2000", "BM_TankCallbackTick_20000",
         "BM_TankCallbackTick_2000_Ten", 1.25},
    };
}

} // namespace

int main(int argc, char** argv) { return zbbench::run_and_print_ratios(argc, argv, tankRatios); }
