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

    // What the Zibbis' work search asks before taking a pellet up.
    bool isPickupBlocked() const { return mPickupDelay > 0.0f; }
    // The pellet's colour where it has one (number pellets, carcasses in
    // the versus battle), else -1.
    virtual int getPelletColor() { return -1; }
    int getPelletConfigMax() const { return mConfigMax; }
    int getPelletConfigMin() const { return mMinOverride > 0 ? mMinOverride : mConfigMin; }

    int mKind = 0;              // 1 carcass, 3 treasure, 4 item
    int mConfigMin = 1;         // the config's "min"
    int mConfigMax = 1;         // the config's "max"
    int mMinOverride = 0;       // the pellet's own minimum, when positive
    float mPickupDelay = 0.0f;  // seconds left of the pick-up delay (story mode)
    float mConfigHeight = 0.0f; // the config's "height"
    float mConfigRadius = 0.0f; // the config's "p_radius"
    float mSlotAngle = 0.0f;    // the turn of the slots round the pellet
    int mCarriers = 0;
    int mSlotChanges = 0;
    // The config's index, for the find-item cutscene flag of an item pellet.
    int getConfigIndex() const { return mConfigIndex; }
    int mConfigIndex = 0;
};

} // namespace Game
