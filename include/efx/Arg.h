// What an effect is made with: a position, and the name of its kind, which a
// create that needs a particular kind compares before it reads the fields
// that kind adds.
#pragma once

#include <cstdint>

#include "Vector3.h"

namespace efx {

struct Arg {
    Arg() = default;
    explicit Arg(const Vector3f& position_) : position(position_) {}
    virtual ~Arg() = default;
    virtual const char* getName() const { return "Arg"; }

    Vector3f position;
};

struct ArgScale : Arg {
    ArgScale() = default;
    ArgScale(const Vector3f& at, float scale_) : Arg(at), scale(scale_) {}
    const char* getName() const override { return "ArgScale"; }
    float scale = 1.0f;
};

struct ArgEnemyType : Arg {
    ArgEnemyType(const Vector3f& at, std::int32_t type_, float scale_) : Arg(at), type(type_), scale(scale_) {}
    const char* getName() const override { return "ArgEnemyType"; }
    std::int32_t type;
    float scale;
};

struct ArgRotY : Arg {
    ArgRotY(const Vector3f& at, float angle_) : Arg(at), angle(angle_) {}
    const char* getName() const override { return "ArgRotY"; }
    float angle;
};

struct ArgRotYScale : Arg {
    ArgRotYScale(const Vector3f& at, float angle_, float scale_) : Arg(at), angle(angle_), scale(scale_) {}
    const char* getName() const override { return "ArgRotYScale"; }
    float angle;
    float scale;
};

struct ArgDir : Arg {
    ArgDir(const Vector3f& at, const Vector3f& direction_) : Arg(at), direction(direction_) {}
    const char* getName() const override { return "ArgDir"; }
    Vector3f direction;
};

struct ArgPosPos : Arg {
    ArgPosPos(const Vector3f& a, const Vector3f& b) : Arg(a), first(a), second(b) {}
    const char* getName() const override { return "ArgPosPos"; }
    Vector3f first;
    Vector3f second;
};

struct ArgType : Arg {
    ArgType(const Vector3f& at, std::uint16_t type_) : Arg(at), type(type_) {}
    const char* getName() const override { return "ArgType"; }
    std::uint16_t type;
};

struct ArgPelType : Arg {
    ArgPelType(const Vector3f& at, std::int32_t type_) : Arg(at), pelletType(type_) {}
    const char* getName() const override { return "ArgPelType"; }
    std::int32_t pelletType;
};

struct ArgCursor : Arg {
    ArgCursor(const Vector3f& at, float radius_) : Arg(at), radius(radius_) {}
    const char* getName() const override { return "ArgCursor"; }
    float radius;
};

// A butterfly's kind (0-2).
struct ArgChou : Arg {
    ArgChou(const Vector3f& at, std::int32_t kind_) : Arg(at), kind(kind_) {}
    const char* getName() const override { return "ArgChou"; }
    std::int32_t kind;
};

// The size of an object's damage effect (0-2).
struct ArgKouhai : Arg {
    ArgKouhai(const Vector3f& at, std::uint32_t size_) : Arg(at), size(size_) {}
    const char* getName() const override { return "ArgKouhai"; }
    std::uint32_t size;
};

// A caterpillar's eating effect, kind 0 or 1.
struct ArgImoEat : Arg {
    ArgImoEat(const Vector3f& at, std::int32_t kind_) : Arg(at), kind(kind_) {}
    const char* getName() const override { return "ArgImoEat"; }
    std::int32_t kind;
};

// The height of the water surface the drool splashes on.
struct ArgKchYodare : Arg {
    ArgKchYodare(const Vector3f& at, float waterHeight_) : Arg(at), waterHeight(waterHeight_) {}
    const char* getName() const override { return "ArgKchYodare"; }
    float waterHeight;
};

// The electric vent's spark between its two poles.
struct ArgDenkiHiba : Arg {
    ArgDenkiHiba(const Vector3f& at, const Vector3f& a, const Vector3f& b, std::int32_t kind_)
        : Arg(at), pointA(a), pointB(b), kind(kind_) {}
    const char* getName() const override { return "ArgDenkiHiba"; }
    Vector3f pointA;
    Vector3f pointB;
    std::int32_t kind;
};

// The gas vent: outdoors or in a cave.
struct ArgGasuHiba : Arg {
    ArgGasuHiba(const Vector3f& at, std::uint8_t outdoor_) : Arg(at), outdoor(outdoor_) {}
    const char* getName() const override { return "ArgGasuHiba"; }
    std::uint8_t outdoor;
};

struct ArgPrmColor : Arg {
    ArgPrmColor(const Vector3f& at, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
        : Arg(at), color{r, g, b, a} {}
    const char* getName() const override { return "ArgPrmColor"; }
    std::uint8_t color[4];
};

// The spray's smoke: where it blows and which spray.
struct ArgDopingSmoke : Arg {
    ArgDopingSmoke(const Vector3f& at, const Vector3f& direction_, std::int16_t kind_)
        : Arg(at), direction(direction_), kind(kind_) {}
    const char* getName() const override { return "ArgDopingSmoke"; }
    Vector3f direction;
    std::int16_t kind;
};

// Stops the game ("Z2Assert", with the caller's file and line) unless the
// argument is of the kind named.
void checkArg(const Arg* arg, const char* kind, const char* file, int line);

} // namespace efx
