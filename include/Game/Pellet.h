// A carried object. Only what a Zibbi walking to its carrying slots asks of
// it is here yet: its size from its config, how many carry it, the turn of
// its slots and how often carriers have changed slot.
#pragma once

#include "Game/Creature.h"

namespace Game {

class Pellet : public Creature {
public:
    static constexpr int kMaxSlotChanges = 10;

    Pellet() { typeID = kTypePellet; }

    int getCarriers() const { return mCarriers; }
    void onSlotStickStart(Creature*, int16_t) override { ++mCarriers; }
    void onSlotStickEnd(Creature*, int16_t) override {
        if (mCarriers > 0) --mCarriers;
    }
    void countSlotChange() {
        if (mSlotChanges < kMaxSlotChanges) ++mSlotChanges;
    }

    float mConfigHeight = 0.0f; // the config's "height"
    float mConfigRadius = 0.0f; // the config's "p_radius"
    float mSlotAngle = 0.0f;    // the turn of the slots round the pellet
    int mCarriers = 0;
    int mSlotChanges = 0;
};

} // namespace Game
