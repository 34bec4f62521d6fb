// The enemy families' own effects beyond their bases: the scaled and turned
// one-shots of the gold beetles, the vents' rate levels, the electric wire
// between its poles, the ground breaking of the buried creatures.
#include <algorithm>
#include <cmath>

#include "QSystem/QUtility/QUTException.h"
#include "efx/TEnemy.h"

namespace efx {

namespace {

constexpr const char* kEfxEnemySource = "plugProjectQuilloryU/efxEnemy";

void requireSpeciesArg(const Arg* arg, const char* kind, int line) { checkArg(arg, kind, kEfxEnemySource, line); }

void requireSpeciesPointer(const void* p, int line) {
    if (!p) QUTException::panic(kEfxEnemySource, line, "Z2Assert");
}

template <int N>
void scaleSpeciesShot(TSimpleN<N>& effect, float s) {
    for (QPABaseEmitter* emitter : effect.mEmitters) applyScale(emitter, s);
}

// The rates of each member by level (near, middle, far).
using SpeciesRateRow = float[kRateLevels];

int clampSpeciesLevel(int level) { return std::clamp(level, 0, kRateLevels - 1); }

template <class T, int N>
void setSpeciesRates(TSyncGroupN<T, N>& group, const SpeciesRateRow (&rows)[N], int level) {
    const int at = clampSpeciesLevel(level);
    for (int i = 0; i < N; ++i)
        if (QPABaseEmitter* emitter = group.mItems[i].mEmitter) emitter->mRate = rows[i][at];
}

constexpr SpeciesRateRow kHibaFireRates[4] = {
    {0.85f, 0.5f, 0.35f}, {0.3f, 0.2f, 0.0f}, {0.25f, 0.25f, 0.2f}, {0.25f, 0.15f, 0.0f}};
constexpr SpeciesRateRow kGasuHibaRates[2] = {{0.5f, 0.4f, 0.25f}, {0.35f, 0.2f, 0.1f}};
constexpr SpeciesRateRow kDenkiHibaRates[3] = {{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {0.15f, 0.07f, 0.02f}};

constexpr std::uint16_t kGasuHibaIndoorIds[2] = {116, 117};
constexpr std::uint16_t kGasuHibaOutdoorIds[2] = {692, 693};
constexpr float kBabaHeCloudBehind = 35.0f;

void setSpeciesColor(QPAColor& c, std::uint8_t r, std::uint8_t g, std::uint8_t b) { c.r = r, c.g = g, c.b = b; }

float speciesDistance(const Vector3f& a, const Vector3f& b) {
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    const float len2 = dx * dx + dy * dy + dz * dz;
    return len2 > 0.0f ? std::sqrt(len2) : 0.0f;
}

} // namespace

// --- the gold beetles ------------------------------------------------------------------

bool TKoganeDive::create(Arg* arg) {
    requireSpeciesArg(arg, "ArgScale", __LINE__);
    if (!TSimpleN<2>::create(arg)) return false;
    scaleSpeciesShot(*this, static_cast<ArgScale*>(arg)->scale);
    return true;
}

bool TKoganeHit::create(Arg* arg) {
    requireSpeciesArg(arg, "ArgScale", __LINE__);
    if (!TSimpleN<2>::create(arg)) return false;
    scaleSpeciesShot(*this, static_cast<ArgScale*>(arg)->scale);
    return true;
}

bool TOtaPartsoff::create(Arg* arg) {
    requireSpeciesArg(arg, "ArgScale", __LINE__);
    if (!TSimple1::create(arg)) return false;
    scaleSpeciesShot(*this, static_cast<ArgScale*>(arg)->scale);
    return true;
}

bool TBabaFly_ver01::create(Arg* arg) {
    requireSpeciesArg(arg, "ArgScale", __LINE__);
    if (!TSync::create(arg)) return false;
    applyScale(mEmitter, static_cast<ArgScale*>(arg)->scale);
    return true;
}

bool TBabaHe::create(Arg* arg) {
    requireSpeciesArg(arg, "ArgRotY", __LINE__);
    const auto* turned = static_cast<ArgRotY*>(arg);
    Matrix34f m;
    pc_mtx_rotate(m.m, 'y', turned->angle);
    m.m[0][3] = arg->position.x;
    m.m[1][3] = arg->position.y;
    m.m[2][3] = arg->position.z;
    if (!TSimpleN<2>::create(arg)) return false;
    for (QPABaseEmitter* emitter : mEmitters) setEmitterMatrix(emitter, m);
    const Vector3f& at = arg->position;
    mEmitters[1]->mGlobalTranslation =
        pc_vec3{at.x - kBabaHeCloudBehind * m.m[0][2], at.y - kBabaHeCloudBehind * m.m[1][2],
                at.z - kBabaHeCloudBehind * m.m[2][2]};
    return true;
}

// --- the vents ------------------------------------------------------------------------

void THibaFire::setRateLevel(int level) { setSpeciesRates(*this, kHibaFireRates, level); }

bool TGasuHiba::create(Arg* arg) {
    requireSpeciesArg(arg, "ArgGasuHiba", __LINE__);
    setIds(static_cast<ArgGasuHiba*>(arg)->outdoor ? kGasuHibaOutdoorIds : kGasuHibaIndoorIds);
    return TForever2::create(arg);
}

void TGasuHiba::setRateLevel(int level) { setSpeciesRates(*this, kGasuHibaRates, level); }

bool TDenkiHiba::create(Arg* arg) {
    requireSpeciesArg(arg, "ArgDenkiHiba", __LINE__);
    const auto* wire = static_cast<ArgDenkiHiba*>(arg);
    if (!TForever3::create(arg)) return false;
    Matrix34f frame;
    makeMtxPosToPos(frame, wire->pointA, wire->pointB);
    const float d = speciesDistance(wire->pointA, wire->pointB) / kBaseLength;
    for (TForever& member : mItems) {
        QPABaseEmitter* emitter = member.mEmitter;
        if (!emitter) continue;
        setEmitterMatrix(emitter, frame);
        if (wire->kind == kRed) {
            setSpeciesColor(emitter->mGlobalPrimary, 255, 0, 0);
            setSpeciesColor(emitter->mGlobalEnv, 255, 0, 0);
        } else if (wire->kind == kBlue) {
            setSpeciesColor(emitter->mGlobalPrimary, 0, 0, 255);
            setSpeciesColor(emitter->mGlobalEnv, 0, 0, 255);
        }
    }
    if (QPABaseEmitter* e = mItems[0].mEmitter) e->mLocalScale = pc_vec3{1.0f, 1.0f, d};
    if (QPABaseEmitter* e = mItems[1].mEmitter) e->mLocalScale = pc_vec3{1.0f, d, 1.0f};
    if (QPABaseEmitter* e = mItems[2].mEmitter) e->mLocalScale.y *= d;
    return true;
}

bool TDenkiHibaMgr::create(Arg* arg) {
    requireSpeciesArg(arg, "ArgDenkiHiba", __LINE__);
    const auto* poles = static_cast<ArgDenkiHiba*>(arg);
    mPointA = poles->pointA;
    mPointB = poles->pointB;
    Arg atA(mPointA);
    Arg atB(mPointB);
    mSignA.create(&atA);
    mSignB.create(&atB);
    return true;
}

void TDenkiHibaMgr::forceKill() {
    mHiba.forceKill();
    mPoleA.forceKill();
    mPoleB.forceKill();
    mSignA.forceKill();
    mSignB.forceKill();
}

void TDenkiHibaMgr::fade() {
    mHiba.fade();
    mPoleA.fade();
    mPoleB.fade();
    mSignA.fade();
    mSignB.fade();
}

bool TDenkiHibaMgr::createHiba(std::int32_t colorKind) {
    ArgDenkiHiba wire(Vector3f(0.0f, 0.0f, 0.0f), mPointA, mPointB, colorKind);
    mHiba.create(&wire);
    Arg atA(mPointA);
    Arg atB(mPointB);
    mPoleA.create(&atA);
    mPoleB.create(&atB);
    mSignA.fade();
    mSignB.fade();
    return true;
}

void TDenkiHibaMgr::setRateLevel(int level) { setSpeciesRates(mHiba, kDenkiHibaRates, level); }

// --- the buried creatures --------------------------------------------------------------

bool THebiAphd_base::create(Arg* arg) {
    requireSpeciesPointer(arg, __LINE__);
    if (!TSimpleN<4>::create(arg)) return false;
    for (QPABaseEmitter* emitter : mEmitters) emitter->mMaxFrame = mMaxFrame;
    return true;
}

} // namespace efx
