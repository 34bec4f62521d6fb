// The per-Zibbi effect set, as far as the Zibbi drives it so far: its flag
// word (bit 0 light, bit 1 dope glow, 0x20 in water), the water box it
// remembers, the places it follows, and the word a cutscene keeps aside. No effect is ever made; the stick
// attack's hits are written into the effect log.
#pragma once

#include <cstdint>

#include "Vector3.h"
#include "efx/TSimple.h"

namespace Game {
class WaterBox;
}

namespace efx {

class TZbkEffect {
public:
    void init() { mFlags = 0; }
    void kill() { mFlags = 0; }
    void update() {}
    void setFollow(const Vector3f* top, const Vector3f* base, int kind) {
        mHappaTop = top;
        mHappaBase = base;
        mKind = kind;
    }
    void setKind(int kind) { mKind = kind; }
    void setWaterBox(Game::WaterBox* box) { mWaterBox = box; }
    void lightOn() {}
    void lightOff() {}
    void dopeGlowOn() {}
    void dopeGlowOff() {}
    void rippleOn() {}
    void rippleOff() {}
    void splash() {}
    void death(const Vector3f&, int) {}
    // A stick attack's hits: the electric hit, digging, a blocked hit.
    void createElectricHit(const Vector3f& at) { noteEffect("electricHit", at); }
    void createDig(const Vector3f& at) { noteEffect("dig", at); }
    void createBlockedHit(const Vector3f& at) { noteEffect("blockedHit", at); }

    uint32_t mFlags = 0;
    int mKind = -1;
    Game::WaterBox* mWaterBox = nullptr;
    const Vector3f* mHappaTop = nullptr;
    const Vector3f* mHappaBase = nullptr;
    // The lingering effects of a fire, closed in this order; the burnt-out
    // one (flag 4) leaves its 60-frame timer running. No one-shot is made.
    static constexpr uint32_t kLingerFlags[3] = {0x4, 0x10, 0x8};
    static constexpr uint16_t kBurntFrames = 60;
    // The fire a panicking Zibbi wears, the first of the lingering effects.
    static constexpr uint32_t kFire = 0x4;
    void putOutFire() {
        for (uint32_t flag : kLingerFlags) {
            if (!(mFlags & flag)) continue;
            mFlags &= ~flag;
            if (flag == 0x4) mBurntTimer = kBurntFrames;
        }
    }
    void lightFire() { mFlags |= kFire; }
    bool onFire() const { return (mFlags & kFire) != 0; }
    uint16_t mBurntTimer = 0;

    // A cutscene's stop of every effect: the word is kept aside (once: a
    // suspended set has bit 31 set), and the owned effects are killed.
    static constexpr uint32_t kSuspended = 0x80000000u;
    bool isSuspended() const { return (mFlags & kSuspended) != 0; }
    void suspend() {
        if (isSuspended()) return;
        mKeptFlags = mFlags;
        mFlags = kSuspended;
    }
    // The kept word back, and every effect of bits 0-5 started again (bit
    // 4's at the second place; bits 0 and 1 share one pair), each noted in
    // the effect log as "restart" at its place.
    void resume(const Vector3f& at, const Vector3f& second) {
        if (!isSuspended()) return;
        mFlags = mKeptFlags & ~kSuspended;
        if (mFlags & 0x3) noteEffect("restart", at);
        for (uint32_t bit = 2; bit < 6; ++bit)
            if (mFlags & (1u << bit)) noteEffect("restart", bit == 4 ? second : at);
    }
    uint32_t mKeptFlags = 0;
    // The running marks of the bubble and the gas a panicking Zibbi wears.
    bool mBubbleOn = false;
    bool mGasOn = false;
};

} // namespace efx
