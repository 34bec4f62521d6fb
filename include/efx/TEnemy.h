// The enemy effect log: starts and fades by effect id, which the tests of
// the enemy families read, and the named one-shot records of the families
// whose effects are not built yet. The effects every enemy shares are in
// efx/TEnemyGeneral.h.
#pragma once

#include "efx/Arg.h"
#include "efx/TEnemyGeneral.h"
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

// A one-shot of a family's own, logged by name and id.
struct TEnemyOneShot {
    TEnemyOneShot(const char* name_, int id_) : name(name_), id(id_) {}
    bool create(const Vector3f& position, float scale) {
        noteEnemyEffect(name, id, position, scale);
        return true;
    }
    const char* name;
    int id;
};

struct TEnemyTypeShot {
    TEnemyTypeShot(const char* name_, int id_) : name(name_), id(id_) {}
    bool create(const ArgEnemyType& arg) {
        noteEnemyEffect(name, id, arg.position, arg.scale);
        return true;
    }
    const char* name;
    int id;
};

} // namespace efx
