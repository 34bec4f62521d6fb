// The shapes the effect catalogues are written in. Most of the species' and
// bosses' effects are nothing but a base and its emitter ids; their tables
// (efx/TEnemyCatalogue.h) name them once, and these macros make each row a
// class: a one-shot at a point or on a matrix, a kept effect standing where
// it was made, following a position, a matrix, a position and an angle, or
// two positions. The same rows give the tests one case per class.
//
// A row is `X(Shape, Name, Base, ids...)`; `ZB_EFX_DECLARE` turns it into
// the class.
#pragma once

#include <cstdint>

#include "efx/Arg.h"
#include "efx/TEnemyGeneral.h"
#include "efx/TSimple.h"
#include "efx/TSync.h"

namespace efx {

// Each emitter a kept effect (or group of them) holds, skipping the members
// without one: the owners' setters touch only what lives.
template <class Effect, class Fn>
void forEachKeptEmitter(Effect& effect, Fn fn) {
    if constexpr (requires { effect.mItems; }) {
        for (auto& item : effect.mItems)
            if (QPABaseEmitter* emitter = item.mEmitter) fn(emitter);
    } else {
        if (QPABaseEmitter* emitter = effect.mEmitter) fn(emitter);
    }
}

// The setters the bosses call on kept effects as their size or colour
// changes.
template <class Base>
struct WithParticleScale : Base {
    using Base::Base;
    void setParticleScale(float s) {
        forEachKeptEmitter(*this,
                           [s](QPABaseEmitter* e) { e->mGlobalParticleScale[0] = e->mGlobalParticleScale[1] = s; });
    }
};
template <class Base>
struct WithGlobalScale : Base {
    using Base::Base;
    void setGlobalScale(float s) {
        forEachKeptEmitter(*this, [s](QPABaseEmitter* e) { applyScale(e, s); });
    }
};
template <class Base>
struct WithPrmColor : Base {
    using Base::Base;
    void setPrmColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
        forEachKeptEmitter(*this, [=](QPABaseEmitter* e) { e->mGlobalPrimary = QPAColor{r, g, b, a}; });
    }
};

// A row's ids, handed to its base: one id as the id, several as the array
// of a group.
template <int N>
struct CatalogueIds {
    using Array = std::uint16_t[N];
    std::uint16_t ids[N];
    operator const Array&() const { return ids; }
    operator std::uint16_t() const requires(N == 1) { return ids[0]; }
};
template <class... Ids>
constexpr CatalogueIds<sizeof...(Ids)> catalogueIds(Ids... ids) {
    return {{std::uint16_t(ids)...}};
}

// The units the crash reports name for a failed argument check.
enum class EfxUnit { Enemy, EnemyBoss };
constexpr const char* efxUnitSource(EfxUnit unit) {
    return unit == EfxUnit::Enemy ? "src/plugProjectQuilloryU/efxEnemy" : "src/plugProjectQuilloryU/efxEnemyBoss";
}

// A one-shot whose create takes an `ArgScale` and, once made, gives its
// scale to every emitter; `kLine` is the check's line.
template <class Base, EfxUnit kUnit, int kLine>
struct TScaledShot : Base {
    using Base::Base;
    bool create(Arg* arg) override {
        checkArg(arg, "ArgScale", efxUnitSource(kUnit), kLine);
        if (!Base::create(arg)) return false;
        const float s = static_cast<ArgScale*>(arg)->scale;
        for (QPABaseEmitter* emitter : this->mEmitters) applyScale(emitter, s);
        return true;
    }
};

} // namespace efx

#define ZB_EFX_DECLARE(Shape, Name, Base, ...) ZB_EFX_DECLARE_##Shape(Name, Base, __VA_ARGS__)

#define ZB_EFX_DECLARE_Shot(Name, Base, ...) \
    struct Name : Base {                     \
        Name() : Base(__VA_ARGS__) {}        \
    };
#define ZB_EFX_DECLARE_ShotMtx(Name, Base, ...)                                   \
    struct Name : Base {                                                          \
        explicit Name(const Matrix34f* mtx = nullptr) : Base(__VA_ARGS__, mtx) {} \
    };
#define ZB_EFX_DECLARE_Kept(Name, Base, ...)             \
    struct Name : Base {                                 \
        Name() : Base(efx::catalogueIds(__VA_ARGS__)) {} \
    };
#define ZB_EFX_DECLARE_Follow(Name, Base, ...)                                                    \
    struct Name : Base {                                                                          \
        explicit Name(const Vector3f* at = nullptr) : Base(at, efx::catalogueIds(__VA_ARGS__)) {} \
    };
#define ZB_EFX_DECLARE_OnMtx(Name, Base, ...)                                                        \
    struct Name : Base {                                                                             \
        explicit Name(const Matrix34f* mtx = nullptr) : Base(mtx, efx::catalogueIds(__VA_ARGS__)) {} \
    };
#define ZB_EFX_DECLARE_YRot(Name, Base, ...)                                      \
    struct Name : Base {                                                          \
        explicit Name(const Vector3f* at = nullptr, const float* angle = nullptr) \
            : Base(at, angle, efx::catalogueIds(__VA_ARGS__)) {}                  \
    };
#define ZB_EFX_DECLARE_PosPos(Name, Base, ...)                                  \
    struct Name : Base {                                                        \
        explicit Name(const Vector3f* a = nullptr, const Vector3f* b = nullptr) \
            : Base(a, b, efx::catalogueIds(__VA_ARGS__)) {}                     \
    };
// Stretched between two positions by their distance over the owner's base
// length.
#define ZB_EFX_DECLARE_Stretch(Name, Base, ...)                                                          \
    struct Name : Base {                                                                                 \
        explicit Name(const Vector3f* a = nullptr, const Vector3f* b = nullptr, float baseLength = 1.0f) \
            : Base(a, b, baseLength, efx::catalogueIds(__VA_ARGS__)) {}                                  \
    };
