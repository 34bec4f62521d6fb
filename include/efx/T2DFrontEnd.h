// The menus' 2D effects on the screens' effect bases: the file select's copy
// streaks and bursts, the cursor sparkle of menus and dialogs, the counters'
// sparkle, the world map's rocket, Onion sparkle, new-area burst and shooting
// star, and the battle HUD's pick-up burst. Each class only writes what its
// argument carries (scale, colours, direction, end point) onto the emitters
// its base has just made; the owner gives the emitter ids.
#pragma once

#include <cstdint>

#include "Vector3.h"
#include "efx/efx2dBase.h"

namespace efx2d {

// Writes a uniform scale: global scale (s, s, s) and particle scale (s, s).
void setEmitterScale(QPABaseEmitter* emitter, float s);
// Red, green and blue of the environment colour; its alpha stays.
void setEmitterEnvColour(QPABaseEmitter* emitter, const std::uint8_t rgb[3]);

// The cursor sparkle that follows a screen position. At display rates above
// 59 Hz the resource's calmer emitter (id 1) plays, whatever the owner set.
class T2DCursor : public TChasePos {
public:
    static constexpr std::uint16_t kHighRateEmitterId = 1;
    explicit T2DCursor(const Vector2<float>* position = nullptr, std::uint16_t id = 0) : TChasePos(position, id) {}
    bool create(Arg* arg) override;

    float mScale = 1.0f;
};

// The sparkle the screens put on counters.
class T2DCountKira : public TForever {
public:
    explicit T2DCountKira(std::uint16_t id = 0) : TForever(id) {}
    bool create(Arg* arg) override;

    float mScale = 1.0f;
};

// The puff of smoke where something on a screen changes at once (a picture
// swapped for a new one, a name revealed, a completed category of the
// encyclopedia celebrated); a one-shot at the argument's position. Its
// emitter is the screens' own unless a screen names another (the world map
// plays it from its own archive).
class T2DChangesmoke : public TSimple1 {
public:
    static constexpr std::uint16_t kEmitterId = 7;
    T2DChangesmoke() { mEffectIds[0] = kEmitterId; }
};

// The battle HUD's pick-up burst; the argument is an `ArgScale`.
class T2DSensorGet_forVS : public TSimple2 {
public:
    bool create(Arg* arg) override;
};

namespace FileSelect {

// A streak from the start to the end of an `ArgFilecopy`, turned onto that
// line and scaled so that 200 units play the resource at its own size.
class T2DFilecopyBase : public TForever {
public:
    static constexpr float kNaturalLength = 200.0f;
    explicit T2DFilecopyBase(std::uint16_t id = 0) : TForever(id) {}
    bool create(Arg* arg) override;
};
// The streak between the plates and the one between their shadows.
class T2DFilecopy : public T2DFilecopyBase {
public:
    using T2DFilecopyBase::T2DFilecopyBase;
};
class T2DFilecopyM : public T2DFilecopyBase {
public:
    using T2DFilecopyBase::T2DFilecopyBase;
};

// One-shot bursts tinted by an `ArgColor`'s colour (the environment colour).
class T2DTintedBurst : public TSimple1 {
public:
    bool create(Arg* arg) override;
};
class T2DFilecopied : public T2DTintedBurst {};
class T2DFiledelete : public T2DTintedBurst {};
class T2DFiledeleteM : public T2DTintedBurst {};

} // namespace FileSelect

namespace WorldMap {

// A chase effect that remembers the emitter's local scale as its base, so
// that the map can scale it again and again.
class TChaseScaled : public TChasePosDir {
public:
    using TChasePosDir::TChasePosDir;
    bool create(Arg* arg) override;
    // Particle scale (s, s) and local scale = base x s, when the emitter lives.
    void setScale(float s);

    pc_vec3 mBaseScale = {1.0f, 1.0f, 1.0f};
};
class T2DRocketB : public TChaseScaled {
public:
    using TChaseScaled::TChaseScaled;
};
class T2DOnyonKira : public TChaseScaled {
public:
    using TChaseScaled::TChaseScaled;
};
// The rocket's glow: only the particles are scaled.
class T2DRocketGlow : public TChasePosDir {
public:
    using TChasePosDir::TChasePosDir;
    void setScale(float s);
};

// The map's flare and its shooting star: kept, following their anchors.
class T2DMapFlare : public TChasePos {
public:
    using TChasePos::TChasePos;
};
class T2DShstar1 : public TChasePos {
public:
    using TChasePos::TChasePos;
};

// The new-area burst (two emitters) and the shooting star (one), scaled by
// an `ArgScale`.
class T2DNewmap : public TSimple2 {
public:
    bool create(Arg* arg) override;
};
class T2DShstar2 : public TSimple1 {
public:
    bool create(Arg* arg) override;
};

// A one-shot aimed along an `ArgDirScale`'s direction and scaled by it.
class TSimple_ArgDirScale : public TSimple1 {
public:
    bool create(Arg* arg) override;
};
class T2DRocketA : public TSimple_ArgDirScale {};

} // namespace WorldMap

} // namespace efx2d
