// Honey drops: a Zibbi that touches one drinks it (its ABSORB state). What the
// Zibbis ask of a drop is here: whether it can be taken now, and its taken
// byte.
#pragma once

#include <vector>

#include "Game/itemMgr.h"

namespace Game {
namespace ItemHoney {

class Item : public BaseItem {
public:
    // The drop's states; kNoState until its machine starts.
    enum State { kNoState = -1, kFall, kBounce, kWait, kTouch, kShrink, kDemo };

    Item() : BaseItem(kTypeHoney) {}
    // A drop can be taken while it waits, is touched or shrinks; never while
    // it falls, bounces or plays its demo, nor without a state.
    bool canTake() const { return state == kWait || state == kTouch || state == kShrink; }

    int state = kNoState;
    uint8_t taken = 0;

    // What a captain who drinks it gains: 1 red (a spicy spray), 2 black.
    uint8_t kind = 1;
    bool isShrinking() const { return state == kShrink; }
};

// The section's drops in birth order; null where the section has none.
class Mgr : public PlainNodeItemMgr<Item, makeID32("mitu")> {
public:
    Mgr() : PlainNodeItemMgr("Honey") {}
    std::vector<Item*> items;
};
extern Mgr* mgr;

} // namespace ItemHoney
} // namespace Game
