// The base of every item (gates, bridges, plants, the onions' and the ship's
// parts). Only what the Zibbis' work asks of an item is here yet: the
// direction in which a Zibbi walks to reach the item's work place.
#pragma once

#include "Game/Creature.h"
#include "Sys/Sphere.h"

namespace Game {

class BaseItem : public Creature {
public:
    // Whether a direction was given: writes the direction in which a Zibbi at
    // `sphere` walks to reach the work place. The default gives none (leaves
    // `direction` as it was) and answers true.
    virtual bool getVectorField(Sys::Sphere& sphere, Vector3f& direction) {
        (void)sphere;
        (void)direction;
        return true;
    }
    // The distance from the sphere to the work place.
    virtual float getWorkDistance(Sys::Sphere& sphere) {
        (void)sphere;
        return 0.0f;
    }
};

} // namespace Game
