// The particle library's tick at the game's pools (300 emitters, 2000
// particles; two fields, colour, scale and rotation animation on) against a
// naive update of as many particles with the same arithmetic: one loop over
// a std::vector that tests each feature's flag per particle, and the floors
// the library's structure sets (its features called through the pointers its
// resources choose, its particles visited in a churned pool's order, and
// both). The same tick at ten times the pools, per particle against the
// first. The archive's conversion in place (2 MB) against one byte-swap pass
// over its words.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QMath/QMath.h"
#include "QSystem/QParticle/QPAEmitter.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "tests/support/bench_heap.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/qpc_writer.h"

using namespace zbtest::qpc;

namespace {

constexpr int kRepetitions = 7;
constexpr std::int16_t kParticleLife = 20;

QKRHeap* benchHeap() {
    static QKRHeap* heap = zbbench::arenaHeap(96u << 20, 80u << 20);
    return heap;
}

// One resource that uses the features the figure names: a gravity and an air
// field, per-particle colour keys, scale and alpha animation and rotation.
std::vector<uint8_t> gameResourceArchive() {
    Block bem = emitter(0, 0);
    bem.f32(kRate, 0.5f).s16(kLifetime, kParticleLife).s16(kVolumeSize, 20).f32(kRandomSpeed, 1.0f);
    bem.f32(kAirResistance, 0.98f);
    Block gravity = field(0, 0.05f, 1);
    gravity.vec(kFieldDirection, 0, -1, 0);
    Block air = field(1, 0.02f, 0);
    air.vec(kFieldDirection, 1, 0, 0);
    Block esp = extraShape(0x1 | 0x10000 | 0x1000000);
    esp.f32(0x0C, 0.2f).f32(0x10, 0.7f).f32(0x14, 0.1f).f32(0x18, 0.2f).f32(0x2C, 0.1f).f32(0x30, 0.6f);
    esp.f32(0x54, 300.0f);
    Block shape = baseShape(2);
    primaryKeys(shape, {{0, 255, 255, 255, 255}, {10, 255, 128, 0, 255}, {20, 64, 0, 0, 0}}, 20);
    Resource r = resource(1, std::move(bem), {std::move(gravity), std::move(air), std::move(esp)});
    r.blocks[1] = std::move(shape);
    return write({r});
}

struct System {
    std::vector<uint8_t> archive;
    QPAResourceManager* resources;
    QPAEmitterManager* emitters;
};

// The pools filled: `emitters` emitters ticked until the particle pool is full.
System* makeSystem(std::uint32_t emitterCount, std::uint32_t particleCount) {
    QKRHeap* heap = benchHeap();
    auto* s = new System{gameResourceArchive(), nullptr, nullptr};
    s->resources = new (heap, 4) QPAResourceManager(s->archive.data(), std::uint32_t(s->archive.size()), heap);
    s->emitters = new (heap, 4) QPAEmitterManager(particleCount, emitterCount, heap, 1, 1);
    s->emitters->registerResourceManager(s->resources, 0);
    for (std::uint32_t i = 0; i < emitterCount; ++i) {
        QPABaseEmitter* e = s->emitters->createEmitter({float(i % 30) * 40.0f, 0.0f, float(i / 30) * 40.0f}, 1, 0, 0);
        e->mStatus |= QPABaseEmitter::kNeverDelete;
    }
    for (int t = 0; t < 2 * kParticleLife; ++t) s->emitters->calcAll();
    return s;
}

System& system1x() {
    static System* s = makeSystem(300, 2000);
    return *s;
}
// Ten times the game's pools (a token pool in a sanitizer tree).
constexpr std::uint32_t kParticles10x = zbbench::scaledWork(20000);
System& system10x() {
    static System* s = makeSystem(zbbench::scaledWork(3000), kParticles10x);
    return *s;
}

// The tick's particles alive: the pool about full (the emitters renew what
// dies), else the tick times a thinner pool than it names.
void requireParticles(benchmark::State& state, System& s, std::uint32_t pool) {
    zbbench::require_work(state, "particles", double(pool - s.emitters->getFreeParticleCount()), 0.9 * double(pool));
}

void BM_CalcAll_1x(benchmark::State& state) {
    System& s = system1x();
    for (auto _ : state) s.emitters->calcAll();
    requireParticles(state, s, 2000);
}
// Ten ticks, for the figure per particle against the 10x pools' one tick.
void BM_CalcAll_1x_TenTicks(benchmark::State& state) {
    System& s = system1x();
    for (auto _ : state)
        for (int i = 0; i < 10; ++i) s.emitters->calcAll();
}
void BM_CalcAll_10x(benchmark::State& state) {
    System& s = system10x();
    for (auto _ : state) s.emitters->calcAll();
    requireParticles(state, s, kParticles10x);
}

// ---- the naive peer ----

struct NaiveParticle {
    float position[3], localPosition[3], basePosition[3], velocity[3], baseVelocity[3], fieldVelocity[3];
    float tickFieldVelocity[3], axis[3];
    float scaleX, scaleY, baseScale, flicker, moment, drag;
    std::uint32_t status;
    std::int16_t age, lifetime;
    float lifeRatio;
    std::uint16_t rotation;
    std::int16_t rotationSpeed;
    std::uint8_t primary[4], env[4];
    std::uint8_t alpha, animRandom;
    // The state the drawing interpolates from.
    float prevPosition[3], prevScale[2];
    std::uint8_t prevPrimary[4], prevEnv[4];
    std::int16_t prevRotation;
    std::uint8_t prevAlpha, prevValid;
    float positionBeforeTick[3];
    bool hasGravity, hasAir, hasScale, hasColor, hasAlpha, hasRotation;
};

struct NaiveSystem {
    std::vector<NaiveParticle> particles;
    std::vector<std::array<std::uint8_t, 4>> colors; // 21 frames
    float gravity[3] = {0.0f, -0.05f, 0.0f};
    float air[3] = {0.02f, 0.0f, 0.0f};
    float rotation[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    float airResistance = 0.98f;
    float globalScale[3] = {1.0f, 1.0f, 1.0f};
    std::uint32_t state = 1;

    float unit() {
        state = state * 1664525u + 1013904223u;
        const std::uint32_t bits = (state >> 9) | 0x3F800000u;
        float f;
        std::memcpy(&f, &bits, 4);
        return f - 1.0f;
    }
};

NaiveSystem& naive() {
    static NaiveSystem* s = [] {
        auto* n = new NaiveSystem;
        n->particles.resize(2000);
        for (std::size_t i = 0; i < n->particles.size(); ++i) {
            NaiveParticle& p = n->particles[i];
            std::memset(&p, 0, sizeof p);
            p.lifetime = kParticleLife;
            p.age = std::int16_t(i % kParticleLife);
            p.baseVelocity[0] = 0.1f * float(i % 7);
            p.moment = p.drag = p.baseScale = 1.0f;
            p.rotationSpeed = 300;
            p.hasGravity = p.hasAir = p.hasScale = p.hasColor = p.hasAlpha = p.hasRotation = true;
        }
        for (int f = 0; f <= 20; ++f) n->colors.push_back({255, std::uint8_t(255 - f * 6), std::uint8_t(f), 255});
        return n;
    }();
    return *s;
}

void turn(const float m[3][4], const float v[3], float out[3]) {
    for (int r = 0; r < 3; ++r) out[r] = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2];
}

// A birth with the draws and products of the library's: lifetime, a cube
// position, a random speed, its ratio, the moment and the animation offset.
void naiveBirth(NaiveSystem& n, NaiveParticle& p) {
    p.status = 0;
    p.prevValid = 0;
    p.age = -1;
    p.lifeRatio = 0.0f;
    p.lifetime = std::int16_t((1.0f - n.unit() * 0.0f) * float(kParticleLife));
    const float volume[3] = {(n.unit() - 0.5f) * 20.0f, (n.unit() - 0.5f) * 20.0f, (n.unit() - 0.5f) * 20.0f};
    turn(n.rotation, volume, p.localPosition);
    for (int k = 0; k < 3; ++k)
        p.position[k] = p.positionBeforeTick[k] = p.localPosition[k] * n.globalScale[k] + p.basePosition[k];
    float velocity[3] = {n.unit() - 0.5f, n.unit() - 0.5f, n.unit() - 0.5f};
    const float ratio = 1.0f + (2.0f * n.unit() - 1.0f) * 0.0f;
    for (float& v : velocity) v *= ratio;
    turn(n.rotation, velocity, p.baseVelocity);
    for (int k = 0; k < 3; ++k) p.fieldVelocity[k] = p.tickFieldVelocity[k] = p.velocity[k] = 0.0f;
    p.moment = 1.0f - n.unit() * 0.0f;
    p.drag = 1.0f;
    p.axis[0] = n.rotation[0][1];
    p.axis[1] = n.rotation[1][1];
    p.axis[2] = n.rotation[2][1];
    p.animRandom = std::uint8_t(0.0f * n.unit());
    p.baseScale = p.scaleX = p.scaleY = 1.0f + (2.0f * n.unit() - 1.0f) * 0.0f;
    p.alpha = 255;
    p.flicker = 1.0f;
    // The rotation's angle, speed and turning direction.
    p.rotation = std::uint16_t(int((n.unit() - 0.5f) * 0.0f + 0.0f));
    p.rotationSpeed = std::int16_t(int((1.0f + (2.0f * n.unit() - 1.0f) * 0.0f) * 300.0f));
    if (!(0.0f > 2.0f * n.unit() - 1.0f)) p.rotationSpeed = std::int16_t(-p.rotationSpeed);
}

// Per emitter, the library's products too: its rotation from three angles,
// the rotation and transform, its direction matrix, its world position, the
// fields' forces and the count of this tick's emission.
struct NaiveEmitter {
    std::int16_t angles[3] = {0, 0, 0};
    float scale[3] = {1, 1, 1};
    float translation[3] = {0, 0, 0};
    float localTranslation[3] = {0, 0, 0};
    float transform[3][4] = {};
    float position[3] = {};
    float gravityForce[3] = {};
    float airForce[3] = {};
    pc_vec3 direction = {0.0f, 0.0f, 1.0f};
    pc_mtx34 directionMatrix = {};
    float rate = 0.5f;
    float accumulator = 0.0f;
    int emitted = 0;
};

void naiveEmitter(NaiveEmitter& e, NaiveSystem& n) {
    pc_mtx34 local, emitterRotation, global;
    qpaRotationMatrix(std::uint16_t(e.angles[0] * 182), std::uint16_t(e.angles[1] * 182),
                      std::uint16_t(e.angles[2] * 182), local);
    pc_mtx_identity(global);
    pc_mtx_concat(global, local, emitterRotation);
    QMath::mtxApplyScale(emitterRotation, e.transform, e.scale[0], e.scale[1], e.scale[2]);
    pc_mtx34 place;
    QMath::mtxApplyScale(global, place, 1.0f, 1.0f, 1.0f);
    for (int r = 0; r < 3; ++r) place[r][3] = e.translation[r];
    const pc_vec3 t = {e.localTranslation[0], e.localTranslation[1], e.localTranslation[2]};
    pc_vec3 out;
    pc_mtx_mult_vec(place, &t, &out);
    e.position[0] = out.x;
    e.position[1] = out.y;
    e.position[2] = out.z;
    pc_vec3 g = {n.gravity[0], n.gravity[1], n.gravity[2]};
    pc_vec3 a = {n.air[0], n.air[1], n.air[2]};
    qpaNormalize(a);
    pc_mtx_mult_dir(global, &g, &out);
    std::memcpy(e.gravityForce, &out, sizeof e.gravityForce);
    pc_mtx_mult_dir(global, &a, &out);
    std::memcpy(e.airForce, &out, sizeof e.airForce);
    qpaDirectionMatrix(e.direction, e.directionMatrix);
    e.accumulator += (1.0f + 0.0f * (2.0f * n.unit() - 1.0f)) * e.rate;
    e.emitted = int(e.accumulator);
    e.accumulator -= float(e.emitted);
}

// The features of the naive update, as inline code that tests each flag
// (the naive update) or as the library's structure has them: the fields as
// virtual calls and the steps as a list of function pointers run from the
// last entry to the first (the floor that structure sets, same arithmetic).
struct NaiveField {
    virtual ~NaiveField() = default;
    virtual void calc(const NaiveSystem& n, NaiveParticle& p) const = 0;
};
struct NaiveGravity : NaiveField {
    void calc(const NaiveSystem& n, NaiveParticle& p) const override {
        for (int k = 0; k < 3; ++k) p.baseVelocity[k] += n.gravity[k];
    }
};
struct NaiveAir : NaiveField {
    void calc(const NaiveSystem& n, NaiveParticle& p) const override {
        for (int k = 0; k < 3; ++k) p.fieldVelocity[k] += n.air[k];
    }
};

void naiveScale(const NaiveSystem&, NaiveParticle& p) {
    const float r = p.lifeRatio;
    p.scaleX = r < 0.2f ? p.baseScale * (r * 4.5f + 0.1f)
                        : (r > 0.7f ? p.baseScale * ((r - 0.7f) * -2.6f + 1.0f) : p.baseScale);
    p.scaleY = p.scaleX;
}
void naiveColor(const NaiveSystem& n, NaiveParticle& p) {
    std::memcpy(p.primary, n.colors[std::min<int>(p.age, 20)].data(), 4);
}
void naiveAlpha(const NaiveSystem&, NaiveParticle& p) {
    const float r = p.lifeRatio;
    const float v = r < 0.1f ? r * 10.0f : (r > 0.6f ? (r - 0.6f) * -2.5f + 1.0f : 1.0f);
    p.alpha = std::uint8_t(std::clamp(int(v * 255.0f), 0, 255));
}

using NaiveStep = void (*)(const NaiveSystem&, NaiveParticle&);

struct NaiveCalls {
    std::vector<NaiveField*> fields;
    std::vector<NaiveStep> steps; // stored reversed: run from the last
};

NaiveCalls& naiveCalls() {
    static NaiveCalls* calls = [] {
        auto* c = new NaiveCalls;
        c->fields = {new NaiveAir, new NaiveGravity};
        c->steps = {naiveAlpha, naiveColor, naiveScale};
        // Chosen at run time, as a resource's lists are: no call is inlined.
        benchmark::DoNotOptimize(c->fields.data());
        benchmark::DoNotOptimize(c->steps.data());
        return c;
    }();
    return *calls;
}

enum class NaiveFeatures { kInlineWithFlags, kCalls };

// The order the particles are visited in: one rising run, or the order a
// fixed pool's lists reach them in once births and deaths have churned it
// (every particle anywhere in the array), fetched two ahead as the library
// fetches its nodes. The second is the floor a pool of linked nodes sets.
enum class NaiveWalk { kRisingRun, kScattered };

const std::vector<std::uint32_t>& scatteredOrder(std::size_t count) {
    static const std::vector<std::uint32_t> order = [count] {
        std::vector<std::uint32_t> o(count);
        std::iota(o.begin(), o.end(), 0u);
        std::mt19937 draw(114u);
        std::shuffle(o.begin(), o.end(), draw);
        return o;
    }();
    return order;
}

void prefetchNaive(const NaiveParticle& p) {
    const auto* bytes = reinterpret_cast<const char*>(&p);
    for (std::size_t at = 0; at < sizeof p; at += 64) __builtin_prefetch(bytes + at);
}

template <NaiveFeatures Features>
void naiveParticle(NaiveSystem& n, const NaiveCalls& calls, NaiveParticle& p);

template <NaiveFeatures Features, NaiveWalk Walk = NaiveWalk::kRisingRun>
void naiveTick(NaiveSystem& n) {
    static std::vector<NaiveEmitter> emitters(300);
    const NaiveCalls& calls = naiveCalls();
    for (NaiveEmitter& e : emitters) naiveEmitter(e, n);
    benchmark::DoNotOptimize(emitters.data());
    if constexpr (Walk == NaiveWalk::kRisingRun) {
        for (NaiveParticle& p : n.particles) naiveParticle<Features>(n, calls, p);
    } else {
        const std::vector<std::uint32_t>& order = scatteredOrder(n.particles.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (i + 2 < order.size()) prefetchNaive(n.particles[order[i + 2]]);
            naiveParticle<Features>(n, calls, n.particles[order[i]]);
        }
    }
}

template <NaiveFeatures Features>
void naiveParticle(NaiveSystem& n, const NaiveCalls& calls, NaiveParticle& p) {
    if (p.age >= 0) {
        std::memcpy(p.prevPosition, p.position, sizeof p.prevPosition);
        p.prevScale[0] = p.scaleX;
        p.prevScale[1] = p.scaleY;
        p.prevRotation = std::int16_t(p.rotation);
        std::memcpy(p.prevPrimary, p.primary, 4);
        std::memcpy(p.prevEnv, p.env, 4);
        p.prevAlpha = p.alpha;
        p.prevValid = 1;
    } else {
        p.prevValid = 0;
    }
    std::memcpy(p.positionBeforeTick, p.position, sizeof p.position);
    p.age++;
    if (p.age >= p.lifetime) {
        // Reborn in place, as the pool hands the node out again.
        naiveBirth(n, p);
        return;
    }
    p.lifeRatio = float(p.age) / float(p.lifetime);
    for (int k = 0; k < 3; ++k) p.tickFieldVelocity[k] = 0.0f;
    if constexpr (Features == NaiveFeatures::kCalls) {
        for (std::size_t i = calls.fields.size(); i-- > 0;) calls.fields[i]->calc(n, p);
    } else {
        if (p.hasGravity)
            for (int k = 0; k < 3; ++k) p.baseVelocity[k] += n.gravity[k];
        if (p.hasAir)
            for (int k = 0; k < 3; ++k) p.fieldVelocity[k] += n.air[k];
    }
    const float f = p.moment * p.drag;
    for (int k = 0; k < 3; ++k) {
        p.tickFieldVelocity[k] += p.fieldVelocity[k];
        p.baseVelocity[k] *= n.airResistance;
        p.velocity[k] = (p.baseVelocity[k] + p.tickFieldVelocity[k]) * f;
    }
    if constexpr (Features == NaiveFeatures::kCalls) {
        for (std::size_t i = calls.steps.size(); i-- > 0;) calls.steps[i](n, p);
    } else {
        if (p.hasScale) naiveScale(n, p);
        if (p.hasColor) naiveColor(n, p);
        if (p.hasAlpha) naiveAlpha(n, p);
    }
    if (p.hasRotation) p.rotation = std::uint16_t(p.rotation + p.rotationSpeed);
    for (int k = 0; k < 3; ++k) {
        p.localPosition[k] += p.velocity[k];
        p.position[k] = p.localPosition[k] * n.globalScale[k] + p.basePosition[k];
    }
}

void BM_NaiveUpdate_1x(benchmark::State& state) {
    NaiveSystem& n = naive();
    for (auto _ : state) {
        naiveTick<NaiveFeatures::kInlineWithFlags>(n);
        benchmark::DoNotOptimize(n.particles.data());
    }
}
// The same update with the features called as the library calls them.
void BM_NaiveUpdateCalled_1x(benchmark::State& state) {
    NaiveSystem& n = naive();
    for (auto _ : state) {
        naiveTick<NaiveFeatures::kCalls>(n);
        benchmark::DoNotOptimize(n.particles.data());
    }
}

// The naive update visiting the particles in a churned pool's order.
void BM_NaiveUpdateScattered_1x(benchmark::State& state) {
    NaiveSystem& n = naive();
    for (auto _ : state) {
        naiveTick<NaiveFeatures::kInlineWithFlags, NaiveWalk::kScattered>(n);
        benchmark::DoNotOptimize(n.particles.data());
    }
}

// Both: the features called and the churned pool's order, the floor the
// library's own structure (steps chosen at load, a pool of linked nodes) sets.
void BM_NaiveUpdateCalledScattered_1x(benchmark::State& state) {
    NaiveSystem& n = naive();
    for (auto _ : state) {
        naiveTick<NaiveFeatures::kCalls, NaiveWalk::kScattered>(n);
        benchmark::DoNotOptimize(n.particles.data());
    }
}

// ---- conversion ----

std::vector<uint8_t> bigArchive() {
    std::vector<Resource> resources;
    // About 480 bytes a resource: 4400 of them and their textures make 2 MB.
    const int count = zbbench::scaledWork(4400);
    for (int i = 0; i < count; ++i) {
        Resource r =
            resource(std::uint16_t(i), emitter(),
                     {extraShape(1), childShape(), field(0, 1.0f), keyCurve(0, {{0, 1, 0, 0}, {10, 2, 0, 0}}, true)});
        primaryKeys(r.blocks[1], {{0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}}, 10);
        resources.push_back(std::move(r));
    }
    std::vector<Texture> textures;
    for (int i = 0; i < count / 4; ++i) textures.push_back({"tex" + std::to_string(i)});
    std::vector<uint8_t> bytes = write(resources, textures);
    return bytes;
}

const std::vector<uint8_t>& pristine() {
    static const std::vector<uint8_t> bytes = bigArchive();
    return bytes;
}

void BM_ConvertArchive(benchmark::State& state) {
    const std::vector<uint8_t>& source = pristine();
    std::vector<uint8_t> buffer(source.size());
    for (auto _ : state) {
        std::memcpy(buffer.data(), source.data(), source.size());
        benchmark::DoNotOptimize(QPAResourceLoader::convert(buffer.data(), std::uint32_t(buffer.size())));
    }
    state.counters["bytes"] = double(source.size());
}

void BM_ByteSwapPass(benchmark::State& state) {
    const std::vector<uint8_t>& source = pristine();
    std::vector<uint8_t> buffer(source.size());
    for (auto _ : state) {
        std::memcpy(buffer.data(), source.data(), source.size());
        for (std::size_t i = 0; i + 4 <= buffer.size(); i += 4) {
            std::uint32_t w;
            std::memcpy(&w, buffer.data() + i, 4);
            w = __builtin_bswap32(w);
            std::memcpy(buffer.data() + i, &w, 4);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
}

BENCHMARK(BM_CalcAll_1x)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_NaiveUpdate_1x)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_NaiveUpdateCalled_1x)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_NaiveUpdateScattered_1x)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_NaiveUpdateCalledScattered_1x)
    ->Repetitions(zbbench::repetitions(kRepetitions))
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CalcAll_1x_TenTicks)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_CalcAll_10x)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_ConvertArchive)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_ByteSwapPass)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);

std::vector<zbbench::Ratio> ratios() {
    return {
        // The aim: a pool of linked nodes, which every particle of the
        // system lives in (a node is its two links and the particle, taken
        // from the pool's front at a birth and given back to its front at
        // a death), reaches a churned system's particles anywhere in the
        // array; the naive update walking them in that order is the floor,
        // and the tick is held within 1.5x of it. The naive update itself
        // (one rising run, each particle reborn in place) prints for scale.
        {"tick of 300 emitters and 2000 particles: x the floor, the naive update walking a churned pool's order",
         "BM_CalcAll_1x", "BM_NaiveUpdateScattered_1x", 1.5},
        {"tick of 300 emitters and 2000 particles against a naive update (for scale)", "BM_CalcAll_1x",
         "BM_NaiveUpdate_1x", 0.0},
        // No target: what the fields' virtual calls and the steps' function
        // pointers alone cost a naive update of the same arithmetic.
        {"naive update with its features called as the library calls them, against the naive update",
         "BM_NaiveUpdateCalled_1x", "BM_NaiveUpdate_1x", 0.0},
        {"tick of 300 emitters and 2000 particles against the naive update with called features", "BM_CalcAll_1x",
         "BM_NaiveUpdateCalled_1x", 0.0},
        // The floor: what visiting the same particles in a churned pool's
        // order alone costs the naive update, and the tick against it.
        {"floor: naive update walking a churned pool's order, against the naive update", "BM_NaiveUpdateScattered_1x",
         "BM_NaiveUpdate_1x", 0.0},
        {"floor: naive update with called features walking a churned pool's order, against the naive update",
         "BM_NaiveUpdateCalledScattered_1x", "BM_NaiveUpdate_1x", 0.0},
        {"tick of 300 emitters and 2000 particles against that floor", "BM_CalcAll_1x",
         "BM_NaiveUpdateCalledScattered_1x", 0.0},
        {"tick at ten times the pools, per particle, against the game's pools", "BM_CalcAll_10x",
         "BM_CalcAll_1x_TenTicks", 1.25},
        {"conversion of a 2 MB archive against a byte-swap pass", "BM_ConvertArchive", "BM_ByteSwapPass", 5.0},
    };
}

std::vector<zbbench::Limit> limits() { return {{"tick at the game's pools", "BM_CalcAll_1x", 1e-3}}; }

} // namespace

int main(int argc, char** argv) { return zbbench::run_and_print_ratios(argc, argv, ratios, limits); }
