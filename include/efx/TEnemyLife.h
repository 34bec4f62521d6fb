// The effects of an enemy's life and death: the appear smoke, the stun
// stars, the death burst, the pop of a carcass, the poison of a white
// Zibbi and the dust of a footfall. Like the other enemy effects they are written into the effect log
// until the particles come.
#pragma once

#include "efx/Arg.h"
#include "efx/TEnemy.h"

namespace efx {

struct TEnemyTypeShot {
    TEnemyTypeShot(const char* name_, int id_) : name(name_), id(id_) {}
    bool create(const ArgEnemyType& arg) {
        noteEnemyEffect(name, id, arg.position, arg.scale);
        return true;
    }
    const char* name;
    int id;
};

// Ids without a particle of their own yet are logged by name only (-1).
struct TEnemyApsmoke : TEnemyTypeShot {
    TEnemyApsmoke() : TEnemyTypeShot("TEnemyApsmoke", -1) {}
};
struct TEnemyDead : TEnemyTypeShot {
    TEnemyDead() : TEnemyTypeShot("TEnemyDead", 82) {}
};
struct TEnemyBomb : TEnemyTypeShot {
    TEnemyBomb() : TEnemyTypeShot("TEnemyBomb", -1) {}
};
// The dust of a walking enemy's footfall.
struct TEnemyWalkSmoke : TEnemyTypeShot {
    TEnemyWalkSmoke() : TEnemyTypeShot("TEnemyWalkSmoke", -1) {}
};
struct TEnemyPoisonL : TEnemyOneShot {
    TEnemyPoisonL() : TEnemyOneShot("TEnemyPoisonL", 558) {}
};
struct TEnemyPoisonS : TEnemyOneShot {
    TEnemyPoisonS() : TEnemyOneShot("TEnemyPoisonS", 559) {}
};

// The stun stars over a stunned enemy, following a point.
class TEnemyPiyo {
public:
    static constexpr int kID = 657;
    explicit TEnemyPiyo(int id_ = kID) : id(id_) {}
    void create(const ArgEnemyType& arg) {
        live = true;
        noteEnemyEffect("TEnemyPiyo", id, arg.position, arg.scale);
    }
    void follow(Vector3f* point) { target = point; }
    void fade() {
        if (live) noteEnemyEffectFade(id);
        live = false;
    }
    int id;
    Vector3f* target = nullptr;
    bool live = false;
};

} // namespace efx
