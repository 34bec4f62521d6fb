// The screens' effect classes on the 2D particle manager: one-shot effects,
// kept effects, kept effects that follow a screen position (and direction),
// and a set of N kept effects. Positions are screen coordinates; the
// emitter gets (x, y, 0). No light tint and no culling.
#pragma once

#include <cstdint>

#include "Color4.h"
#include "QSystem/QParticle/QPAEmitter.h"
#include "Vector3.h"

namespace efx2d {

struct Arg : Vector2<float> {
    Arg() : Vector2<float>(0.0f, 0.0f) {}
    explicit Arg(const Vector2<float>& at) : Vector2<float>(at) {}
    virtual ~Arg() = default;
    virtual const char* getName() const { return "Arg"; }
};

struct ArgScale : Arg {
    ArgScale(const Vector2<float>& at, float scale_) : Arg(at), scale(scale_) {}
    const char* getName() const override { return "ArgScale"; }
    float scale;
};

struct ArgColor : Arg {
    ArgColor(const Vector2<float>& at, std::uint8_t r, std::uint8_t g, std::uint8_t b) : Arg(at), color{r, g, b} {}
    const char* getName() const override { return "ArgColor"; }
    std::uint8_t color[3];
};

struct ArgScaleColorColor : Arg {
    ArgScaleColorColor() = default;
    // The colours' alphas are not carried.
    ArgScaleColorColor(const Vector2<float>& at, float scale_, const Color4& first_, const Color4& second_)
        : Arg(at), scale(scale_), first{first_.r, first_.g, first_.b}, second{second_.r, second_.g, second_.b} {}
    const char* getName() const override { return "ArgScaleColorColor"; }
    float scale = 1.0f;
    std::uint8_t first[3] = {};
    std::uint8_t second[3] = {};
};

namespace FileSelect {
// The copy streak: from the position to the second position, in a colour.
struct ArgFilecopy : Arg {
    ArgFilecopy(const Vector2<float>& from, const Vector2<float>& to, std::uint8_t r, std::uint8_t g, std::uint8_t b)
        : Arg(from), second(to), color{r, g, b} {}
    const char* getName() const override { return "ArgFilecopy"; }
    Vector2<float> second;
    std::uint8_t color[3];
};
} // namespace FileSelect

namespace WorldMap {
// A map effect aimed along a screen direction, scaled.
struct ArgDirScale : Arg {
    ArgDirScale(const Vector2<float>& at, const Vector2<float>& direction_, float scale_)
        : Arg(at), direction(direction_), scale(scale_) {}
    const char* getName() const override { return "ArgDirScale"; }
    Vector2<float> direction;
    float scale;
};
} // namespace WorldMap

// Stops the game ("Z2Assert", from `source`) unless the argument is of the
// kind named.
void checkArg(const Arg* arg, const char* kind, int line, const char* source = "efx2dBase");

class TBaseIF {
public:
    virtual bool create(Arg* arg) = 0;
    virtual void forceKill() = 0;
    virtual void fade() = 0;
    virtual void setGroup(std::uint8_t group) = 0;
    virtual ~TBaseIF() = default;
};

class TBase : public TBaseIF {
public:
    void setGroup(std::uint8_t group) override { mGroup = group; }

    std::uint8_t mSlot = 0;
    std::uint8_t mGroup = 0;
};

template <int N>
class TSimpleN : public TBase {
public:
    bool create(Arg* arg) override;
    void forceKill() override {}
    void fade() override {}

    std::uint16_t mEffectIds[N] = {};
    QPABaseEmitter* mEmitters[N] = {};
};
extern template class TSimpleN<1>;
extern template class TSimpleN<2>;
extern template class TSimpleN<3>;
using TSimple1 = TSimpleN<1>;
using TSimple2 = TSimpleN<2>;
using TSimple3 = TSimpleN<3>;

class TForever : public TBase, public QPAEmitterCallBack {
public:
    explicit TForever(std::uint16_t id = 0) : mEffectID(id) {}
    bool create(Arg* arg) override;
    void forceKill() override;
    void fade() override;
    ~TForever() override = default;
    void setGlobalScale(float s);
    void setEnvColor(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    void setAlpha(std::uint8_t alpha);

    std::uint16_t mEffectID;
    QPAEmitterHold mEmitter;

protected:
    bool createAt(const Vector2<float>& at);
};

class TChasePos : public TForever {
public:
    explicit TChasePos(const Vector2<float>* position = nullptr, std::uint16_t id = 0)
        : TForever(id), mPosition(position) {}
    bool create(Arg* arg) override;
    void execute(QPABaseEmitter* emitter) override;

    const Vector2<float>* mPosition;
};

class TChasePosDir : public TForever {
public:
    TChasePosDir(const Vector2<float>* position = nullptr, const Vector2<float>* direction = nullptr,
                 std::uint16_t id = 0)
        : TForever(id), mPosition(position), mDirection(direction) {}
    bool create(Arg* arg) override;
    void execute(QPABaseEmitter* emitter) override;

    const Vector2<float>* mPosition;
    const Vector2<float>* mDirection;
};

// N kept effects; every member is tried even after one fails.
class TForeverN : public TBaseIF {
public:
    explicit TForeverN(std::uint8_t count);
    ~TForeverN() override;
    TForeverN(const TForeverN&) = delete;
    TForeverN& operator=(const TForeverN&) = delete;
    bool create(Arg* arg) override;
    void forceKill() override;
    void fade() override;
    void setGroup(std::uint8_t group) override;
    void setAlpha(std::uint8_t alpha);

    std::uint8_t mCount;
    TForever* mItems;
};

// The sizes the screens use; the screen effect fills in the members' ids
// and groups.
template <std::uint8_t N>
class TForeverSized : public TForeverN {
public:
    TForeverSized() : TForeverN(N) {}
};
using TForever2 = TForeverSized<2>;
using TForever3 = TForeverSized<3>;
using TForever5 = TForeverSized<5>;

} // namespace efx2d
