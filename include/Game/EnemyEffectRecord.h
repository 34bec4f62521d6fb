// The species effects whose particle classes are not made yet (the
// Deredes' sleep bubble and electric glow): the species keeps one record per
// effect and asks of it what it would ask of the effect (made, faded, killed,
// drawn or not, its alpha and scale), and the effect log counts every request
// by the effect's name, so that the logs and the species' tests see them.
#pragma once

#include <cstdint>

#include "Vector3.h"

struct Matrix34f;

namespace Game {

class EnemyEffectRecord {
public:
    static constexpr int kMaxEmitters = 3;

    // The effect's name and its emitters' effect ids (up to three; 0 ends).
    EnemyEffectRecord(const char* name_, int id0, int id1 = 0, int id2 = 0);

    // The matrix the emitters follow; none leaves them where they were made.
    void setMtxPtr(const Matrix34f* matrix) { follows = matrix; }
    // The emitters, once: a second create while they run makes none.
    void create();
    void fade();
    void forceKill();
    void setDraw(bool on) { drawn = on; }
    void setAlpha(uint8_t value) { alpha = value; }
    void setScale(float value) { scale = value; }
    bool isRunning() const { return running; }
    int emitterCount() const;

    const char* name;
    int ids[kMaxEmitters] = {};
    const Matrix34f* follows = nullptr;
    bool running = false;
    bool drawn = true;
    uint8_t alpha = 255;
    float scale = 1.0f;
};

namespace EnemyEffectLog {

// A one-time effect at a place: counted under its name and said once a run
// ("[Effect] <name> (<id>)").
void play(const char* name, int id, const Vector3f& at);
// Counted under the name (the records' create, fade and kill count too).
void count(const char* name);
// How often the effect was asked for since the last reset.
int countOf(const char* name);
// Test-only: every count back to 0.
void resetForTest();

} // namespace EnemyEffectLog

} // namespace Game
