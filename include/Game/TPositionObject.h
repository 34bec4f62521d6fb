// Anything with a place in the world that others ask for: the radar's points,
// the cell pyramid's objects.
#pragma once

#include "Vector3.h"

namespace Game {

class TPositionObject {
public:
    virtual Vector3f getPosition() = 0;

protected:
    ~TPositionObject() = default;
};

} // namespace Game
