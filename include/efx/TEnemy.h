// The effects of the enemy framework: the landing smoke, the water splash,
// the ripple that follows an enemy in water and the stone shell's grow and
// burst. No particle is made yet: every start is written into the effect log
// by class name, and counted by effect id, which the enemies' tests read.
#pragma once

#include "efx/TSimple.h"

namespace efx {

// Starts of the enemy effects by id (ids below kMaxEnemyEffectID).
constexpr int kMaxEnemyEffectID = 1024;
struct EnemyEffectLog {
    int starts[kMaxEnemyEffectID] = {};
    int fades[kMaxEnemyEffectID] = {};
    int lastID = -1;
    float lastScale = 0.0f;
    Vector3f lastPosition;
};
EnemyEffectLog& enemyEffectLog();
void noteEnemyEffect(const char* name, int id, const Vector3f& position, float scale);
void noteEnemyEffectFade(int id);
// An empty log. Tests only.
void resetEnemyEffectLogForTest();

// A one-shot enemy effect at a position with a scale.
struct TEnemyOneShot {
    TEnemyOneShot(const char* name_, int id_) : name(name_), id(id_) {}
    bool create(const Vector3f& position, float scale) {
        noteEnemyEffect(name, id, position, scale);
        return true;
    }
    const char* name;
    int id;
};

struct TEnemyDownSmoke : TEnemyOneShot {
    TEnemyDownSmoke() : TEnemyOneShot("TEnemyDownSmoke", 83) {}
};
// The splash of three emitters (84, 85, 86), logged by its first.
struct TEnemyDownWat : TEnemyOneShot {
    TEnemyDownWat() : TEnemyOneShot("TEnemyDownWat", 84) {}
};
struct TSekikaLOn : TEnemyOneShot {
    TSekikaLOn() : TEnemyOneShot("TSekikaLOn", 428) {}
};
struct TSekikaSOn : TEnemyOneShot {
    TSekikaSOn() : TEnemyOneShot("TSekikaSOn", 430) {}
};
struct TSekikaLOff : TEnemyOneShot {
    TSekikaLOff() : TEnemyOneShot("TSekikaLOff", 427) {}
};
struct TSekikaSOff : TEnemyOneShot {
    TSekikaSOff() : TEnemyOneShot("TSekikaSOff", 429) {}
};

// The ripple of two emitters (87 and 88) that follows a position on the
// water surface; logged by its first.
class TEnemyHamon {
public:
    static constexpr int kID = 87;
    static constexpr int kIndirectID = 88;
    void create(const Vector3f& at, int enemyType, float scale) {
        position = at;
        type = enemyType;
        live = true;
        noteEnemyEffect("TEnemyHamon", kID, at, scale);
    }
    void fade() {
        if (live) noteEnemyEffectFade(kID);
        live = false;
    }
    void forceKill() { live = false; }
    // On the surface below `at` while the enemy is under it by less than
    // its type's depth; the depth table comes with the particles.
    void update(const Vector3f& at, float surface) { position = Vector3f(at.x, surface, at.z); }

    Vector3f position;
    int type = -1;
    bool live = false;
};

} // namespace efx
