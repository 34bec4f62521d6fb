// The object effects with a create of their own: the treasure's appearance
// by size and the rock's hit by the rock's size.
#include <algorithm>
#include <cstdio>

#include "efx/TObject.h"
#include "efx/TPelkira.h"

namespace efx {

namespace {

constexpr const char* kEfxObjectSource = "src/plugProjectQuilloryU/efxObject";

template <int N>
void scaleAll(QPABaseEmitter* (&emitters)[N], float scale) {
    for (QPABaseEmitter* e : emitters) scaleEmitter(e, scale);
}

} // namespace

void scaleEmitter(QPABaseEmitter* emitter, float scale) {
    if (!emitter) return;
    emitter->mGlobalScale = pc_vec3{scale, scale, scale};
    emitter->mGlobalParticleScale[0] = emitter->mGlobalParticleScale[1] = scale;
}

bool TZudarurApS::create(Arg* arg) {
    checkArg(arg, "ArgScale", kEfxObjectSource, __LINE__);
    if (!TSimple2::create(arg)) return false;
    scaleAll(mEmitters, static_cast<ArgScale*>(arg)->scale);
    return true;
}

bool TZudarurApL::create(Arg* arg) {
    checkArg(arg, "ArgScale", kEfxObjectSource, __LINE__);
    if (!TSimple3::create(arg)) return false;
    scaleAll(mEmitters, static_cast<ArgScale*>(arg)->scale);
    return true;
}

bool TZudarurAp::create(Arg* arg) {
    checkArg(arg, "ArgScale", kEfxObjectSource, __LINE__);
    const float size = static_cast<ArgScale*>(arg)->scale;
    ArgScale scaled(arg->position, size / kLargeSize);
    if (size < kLargeSize) return TZudarurApS().create(&scaled);
    return TZudarurApL().create(&scaled);
}

bool TZudarurDive::create(Arg* arg) {
    checkArg(arg, "ArgScale", kEfxObjectSource, __LINE__);
    if (!TSimple3::create(arg)) return false;
    scaleAll(mEmitters, static_cast<ArgScale*>(arg)->scale / TZudarurAp::kLargeSize);
    return true;
}

namespace {

// The classes that have said an index was past their table.
struct PastTableTold {
    bool kouhaiDamage = false;
    bool warpZone = false;
};
PastTableTold g_told;

// An index the table has no entry for is taken as its last, said once for
// the class.
std::uint32_t clampToTable(std::uint32_t index, std::uint32_t last, const char* className, const char* what,
                           bool& told) {
    if (index <= last) return index;
    if (!told) {
        told = true;
        std::fprintf(stderr, "[efx] %s: %s %u has no entry, %u used\n", className, what, index, last);
    }
    return last;
}

} // namespace

bool TKouhaiDamage::create(Arg* arg) {
    static constexpr float kScaleOfSize[] = {0.35f, 0.6f, 1.0f};
    checkArg(arg, "ArgKouhai", kEfxObjectSource, __LINE__);
    if (!TSimple1::create(arg)) return false;
    const std::uint32_t size =
        clampToTable(static_cast<ArgKouhai*>(arg)->size, 2, "TKouhaiDamage", "kind", g_told.kouhaiDamage);
    scaleEmitter(mEmitters[0], kScaleOfSize[size]);
    return true;
}

// Member k takes entry index + 3k of the switch's row.
void WarpZone::setRate(int index, Switch onOff) {
    static constexpr float kRates[2][12] = {
        {0.3f, 0.25f, 0.15f, 0.06f, 0.05f, 0.04f, 0.225f, 0.2f, 0.15f, 0.1f, 0.08f, 0.06f},
        {0.3f, 0.25f, 0.15f, 0.06f, 0.05f, 0.04f, 0.0f, 0.0f, 0.0f, 0.1f, 0.08f, 0.06f},
    };
    const std::uint32_t at =
        clampToTable(std::uint32_t(std::max(index, 0)), kRateIndices - 1, "WarpZone", "rate index", g_told.warpZone);
    const float* row = kRates[onOff == Switch::On ? 1 : 0];
    for (int k = 0; k < 4; ++k)
        if (QPABaseEmitter* emitter = mItems[k].mEmitter) emitter->mRate = row[at + std::uint32_t(kRateIndices * k)];
}

namespace {

// Turned by the argument's angle about Y, standing at its point.
Matrix34f turnedAt(const Arg* arg) {
    Matrix34f m;
    m.makeSRT(Vector3f(1.0f, 1.0f, 1.0f), Vector3f(0.0f, static_cast<const ArgRotY*>(arg)->angle, 0.0f), arg->position);
    return m;
}

} // namespace

bool TTsuyuGrow0::create(Arg* arg) {
    checkArg(arg, "ArgRotY", kEfxObjectSource, __LINE__);
    const Matrix34f m = turnedAt(arg);
    if (!TSimple1::create(arg)) return false;
    setEmitterMatrix(mEmitters[0], m);
    return true;
}

bool TEgateBC::create(Arg* arg) {
    checkArg(arg, "ArgRotY", kEfxObjectSource, __LINE__);
    const Matrix34f m = turnedAt(arg);
    const bool made = TForever2::create(arg);
    for (TForever& member : mItems)
        if (member.mEmitter) setEmitterMatrix(member.mEmitter, m);
    return made;
}

// The pellet type picks the glitter's emitter before the kept start.
bool TPelkira_ver01::create(Arg* arg) {
    checkArg(arg, "ArgPelType", kEfxObjectSource, __LINE__);
    const std::int32_t type = static_cast<ArgPelType*>(arg)->pelletType;
    if (type >= 0 && type < 4) mEffectID = kTypeEmitters[type];
    return TSync::create(arg);
}

} // namespace efx
