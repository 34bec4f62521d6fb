// The captain's effect bundle, as far as the captain drives it so far: its
// flag word (bit 0 in water, bit 1 light on, bit 31 suspended by a
// cutscene, with the word it saved), the surface height of the water he is
// in, the light kind of his model, and counters of what was faded, started
// and killed. No effect is ever made.
#pragma once

#include <cstdint>

namespace efx {

class TNaviEffect {
public:
    static constexpr uint32_t kWater = 0x1;
    static constexpr uint32_t kLight = 0x2;
    static constexpr uint32_t kSuspended = 0x80000000u;

    // A cutscene takes the effects: the word is kept once and only the
    // suspended bit stays; the light groups go at once, the rest fades.
    void suspend() {
        if (flags & kSuspended) return;
        savedFlags = flags;
        flags = kSuspended;
        ++lightGroupKills;
        fadeLights();
        ++rippleFades;
        fadeCursor();
    }
    // The kept word returns; the ripples and the antenna light restart when
    // it had them (the light only when allowed).
    void resume(bool lightAllowed = true) {
        if (!(flags & kSuspended)) return;
        flags = savedFlags & ~kSuspended;
        if (flags & kWater) ++rippleStarts;
        if ((flags & kLight) && lightAllowed) ++lightStarts;
    }
    void enterWater(float surface) {
        surfaceY = surface;
        flags |= kWater;
    }
    void leaveWater() {
        flags &= ~kWater;
        ++rippleFades;
    }
    void setLightKind(int kind) { lightKind = kind; }
    void createLight() {
        flags |= kLight;
        ++lightStarts;
    }
    void killLight() {
        flags &= ~kLight;
        ++lightFades;
    }
    // The antenna light and the active light.
    void fadeLights() { lightFades += 2; }
    // The cursor and the whistle.
    void fadeCursor() { cursorFades += 2; }
    // A cutscene starts: the active light, the cursor and the whistle fade.
    void fadeForMovie() {
        ++activeLightFades;
        fadeCursor();
    }
    // Every effect of his goes at once: the ripples, the antenna and
    // active lights, the cursor and the whistle, the whistle rings and the
    // effects chasing him. The flag word stays: he is still in the water
    // he was in, and his light is still his to have.
    void removeAll() {
        ++rippleFades;
        fadeLights();
        fadeCursor();
        ++ringKills;
        ++chaseKills;
    }
    void update() { ++frames; }

    uint32_t flags = 0;
    uint32_t savedFlags = 0;
    float surfaceY = 0.0f;
    int lightKind = 0;
    int lightGroupKills = 0;
    int lightFades = 0;
    int activeLightFades = 0;
    int lightStarts = 0;
    int cursorFades = 0;
    int rippleFades = 0;
    int rippleStarts = 0;
    int splashes = 0;
    int ringKills = 0;
    int chaseKills = 0;
    int frames = 0;
};

} // namespace efx
