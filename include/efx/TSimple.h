// One-shot effects: make their emitters once at a point (or on a matrix)
// and forget them; the emitters end by themselves and carry the static
// clipping callback. And the fights' one-shots built on them: a damage
// spark, the doped attack's spark, the hits on gates, bridges and stones,
// and the captain's punch landing.
#pragma once

#include <cstdint>

#include "Vector3.h"
#include "efx/TBase.h"

namespace efx {

// N emitters at the argument's position, made in order; false at the first
// that cannot be made (the ones before it stay).
template <int N>
class TSimpleN : public TBase {
public:
    bool create(Arg* arg) override;
    void forceKill() override {}
    void fade() override {}

    std::uint16_t mEffectIds[N] = {};
    QPABaseEmitter* mEmitters[N] = {};
};

// N emitters at the origin, then placed on the matrix the owner set.
template <int N>
class TSimpleMtxN : public TBase {
public:
    bool create(Arg* arg) override;
    void forceKill() override {}
    void fade() override {}

    std::uint16_t mEffectIds[N] = {};
    QPABaseEmitter* mEmitters[N] = {};
    const Matrix34f* mMtx = nullptr;
};

extern template class TSimpleN<1>;
extern template class TSimpleN<2>;
extern template class TSimpleN<3>;
extern template class TSimpleN<4>;
extern template class TSimpleN<5>;
extern template class TSimpleMtxN<1>;
extern template class TSimpleMtxN<2>;
extern template class TSimpleMtxN<3>;
extern template class TSimpleMtxN<4>;

class TSimple1 : public TSimpleN<1> {
public:
    explicit TSimple1(std::uint16_t id) { mEffectIds[0] = id; }
    bool create(Arg* arg) override;
};
class TSimple2 : public TSimpleN<2> {
public:
    TSimple2(std::uint16_t a, std::uint16_t b) { mEffectIds[0] = a, mEffectIds[1] = b; }
};
class TSimple3 : public TSimpleN<3> {
public:
    TSimple3(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        mEffectIds[0] = a, mEffectIds[1] = b, mEffectIds[2] = c;
    }
};
class TSimple4 : public TSimpleN<4> {
public:
    TSimple4(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
        mEffectIds[0] = a, mEffectIds[1] = b, mEffectIds[2] = c, mEffectIds[3] = d;
    }
};
class TSimple5 : public TSimpleN<5> {
public:
    TSimple5(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d, std::uint16_t e) {
        mEffectIds[0] = a, mEffectIds[1] = b, mEffectIds[2] = c, mEffectIds[3] = d, mEffectIds[4] = e;
    }
};
class TSimpleMtx1 : public TSimpleMtxN<1> {
public:
    explicit TSimpleMtx1(std::uint16_t a, const Matrix34f* mtx = nullptr) { mEffectIds[0] = a, mMtx = mtx; }
};
class TSimpleMtx2 : public TSimpleMtxN<2> {
public:
    TSimpleMtx2(std::uint16_t a, std::uint16_t b, const Matrix34f* mtx = nullptr) {
        mEffectIds[0] = a, mEffectIds[1] = b, mMtx = mtx;
    }
};
class TSimpleMtx3 : public TSimpleMtxN<3> {
public:
    TSimpleMtx3(std::uint16_t a, std::uint16_t b, std::uint16_t c, const Matrix34f* mtx = nullptr) {
        mEffectIds[0] = a, mEffectIds[1] = b, mEffectIds[2] = c, mMtx = mtx;
    }
};
class TSimpleMtx4 : public TSimpleMtxN<4> {
public:
    TSimpleMtx4(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d, const Matrix34f* mtx = nullptr) {
        mEffectIds[0] = a, mEffectIds[1] = b, mEffectIds[2] = c, mEffectIds[3] = d, mMtx = mtx;
    }
};

struct ZibbiDamage : TSimple1 {
    ZibbiDamage() : TSimple1(328) {}
};
struct TZbkAttackDP : TSimple1 {
    TZbkAttackDP() : TSimple1(329) {}
};
// The captain's punch landing.
struct TKestopunch : TSimple1 {
    TKestopunch() : TSimple1(621) {}
};
// The glow on a Zibbi's head that the battle's all-flower card lights: the
// glow of a sprout growing a stage, on a flower that just bloomed.
struct TPkGlow2 : TSimple2 {
    TPkGlow2() : TSimple2(351, 352) {}
};

} // namespace efx
