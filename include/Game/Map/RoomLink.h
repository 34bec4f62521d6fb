// Read most in src/plugProjectBrasselU/randmap.
// How a generated floor's rooms join: one record per door of a placed unit,
// handed by the cave generator to the room map.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Game/NodeTree.h"

namespace Game {

// A root RoomLink holds one child per door of its room.
class RoomLink : public CNode {
public:
    RoomLink() { name = "RoomLink"; }
    ~RoomLink() override { deleteChildren(*this); }

    int16_t mDoorIndex = -1;
    int16_t mLinkedDoorIndex = -1;
    // Position of the linked room among the placed rooms; -1 for an open door.
    int16_t mLinkedNodeIndex = -1;
};

} // namespace Game
