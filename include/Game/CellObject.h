// What lies in the cell pyramid: a creature with its sweep-and-prune object.
// The pyramid and the collision pass come with the creature core; this is the
// part the pair callback reaches.
#pragma once

#include "SweepPrune.h"

namespace Game {

class CellObject {
public:
    CellObject() : sweepObject(this) {}
    virtual ~CellObject() {}
    // Told of another cell object that overlaps this one in the pass; nothing
    // by default.
    virtual void onSweepPair(CellObject*) {}

    SweepPrune::Object sweepObject;
};

} // namespace Game
