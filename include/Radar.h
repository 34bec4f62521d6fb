// The radar's objects that are no creature. The radar itself (its points and
// the manager) comes with the game sections.
#pragma once

#include "Game/TPositionObject.h"

// A fixed position: the map screen's test points when it runs without a game.
class DrDummy final : public Game::TPositionObject {
public:
    explicit DrDummy(const Vector3f& position_) : position(position_) {}
    Vector3f getPosition() override;

    Vector3f position;
};
