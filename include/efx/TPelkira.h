// The number pellets' glitter, kept by each pellet. No particle library
// exists yet: the effect keeps what it follows and how it was last started.
// Apart from the pellets' one-shots (efx/TPellet.h) so that the pellet
// kinds' header brings no effect argument of its own.
#pragma once

#include "Vector3.h"
#include "efx/Arg.h"

namespace efx {

// Where a pellet's glitter restarts and the pellet's size (its config index).

// A number pellet's kept glitter (emitter 690), following the pellet's
// position.
class TPelkira_ver01 {
public:
    static constexpr int kEmitter = 690;
    void setPosPtr(const Vector3f* position) { followed = position; }
    bool create(const ArgPelType& arg) {
        created = true;
        ++starts;
        lastPosition = arg.position;
        lastType = arg.pelletType;
        return true;
    }
    void fade() { created = false; }
    void forceKill() { created = false; }

    const Vector3f* followed = nullptr;
    bool created = false;
    int starts = 0;
    Vector3f lastPosition{0.0f, 0.0f, 0.0f};
    int lastType = -1;
};

} // namespace efx
