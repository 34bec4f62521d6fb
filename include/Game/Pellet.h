// A carried object (treasure, fruit, number pellet, carcass). What the Zibbis
// carrying it ask of it is here: its size from its config, its carrying slots
// on a circle round it, who carries it and with what power, where it must be
// brought and how it fares on the way. How it moves is its own; the carriers
// only claim a velocity on its carry target.
#pragma once

#include <cstdint>

#include "Game/Creature.h"
#include "Game/PelletCarryTarget.h"

namespace Game {

// Where the pellet must be brought now (an onyon, the ship or a treasure
// goal): the creature that takes it in, its waypoint and its kind field.
struct PelletGoal {
    Creature* creature = nullptr;
    int16_t wayPoint = -1;
    int kind = 0;
};

class Pellet : public Creature {
public:
    static constexpr int kMaxSlotChanges = 10;
    static constexpr int kColours = 7;
    // More carriers than any config takes.
    static constexpr int kMaxSlots = 128;
    // The top-slot query's answers.
    static constexpr int kTopSlotFree = 9999;
    static constexpr int kTopSlotTaken = -1;

    Pellet() { typeID = kTypePellet; }

    // --- carriers -------------------------------------------------------------
    int getCarriers() const { return mCarriers; }
    int getCarriers(int colour) const { return colour >= 0 && colour < kColours ? mColourCarriers[colour] : 0; }
    // Each carrier counts by its colour: a purple one 10, any other 1.
    int getTotalCarryPower() const;
    // The first Zibbi in the list of creatures stuck to the pellet; none
    // when no Zibbi is.
    Creature* getFirstZibbiSticker();
    void countSlotChange() {
        if (mSlotChanges < kMaxSlotChanges) ++mSlotChanges;
    }

    // --- slots: on a circle of "p_radius", slot k at 2 pi k / count plus the
    // slots' turn; as many as the config takes carriers ---------------------
    int getSlotCount() const;
    bool isSlotFree(int16_t slot) override;
    int16_t getFreeStickSlot() override;
    int16_t getNearFreeStickSlot(const Vector3f& from) override;
    // The free slot nearest (round the circle) to a random index.
    int16_t getRandomFreeStickSlot() override;
    void calcStickSlotGlobal(int16_t slot, Vector3f& out) override;
    void onSlotStickStart(Creature* carrier, int16_t slot) override;
    void onSlotStickEnd(Creature* carrier, int16_t slot) override;

    // --- config ---------------------------------------------------------------
    // What the Zibbis' work search asks before taking a pellet up.
    bool isPickupBlocked() const { return mPickupDelay > 0.0f; }
    // The pellet's colour where it has one (number pellets, carcasses in
    // the versus battle), else -1.
    virtual int getPelletColor() { return -1; }
    int getPelletConfigMax() const { return mConfigMax; }
    int getPelletConfigMin() const { return mMinOverride > 0 ? mMinOverride : mConfigMin; }
    const char* getConfigName() const { return mConfigName; }
    // The config's index, for the find-item cutscene flag of an item pellet.
    int getConfigIndex() const { return mConfigIndex; }
    float getPRadius() const { return mConfigRadius; }
    float getHeight() const { return mConfigHeight; }
    float getRadius() const { return mConfigBodyRadius; }

    // --- on the way -----------------------------------------------------------
    bool inWater() override { return mInWater; }
    bool isLifted() const { return mLifted; }
    bool isCarried() const { return mCarried; }
    bool isMoving() const { return mMoving; }
    Creature* getHolder() const { return mHolder; }
    virtual bool getCarryGoal(PelletGoal& out);
    // In the versus battle the pellet is told when its goal's kind changes.
    void setGoalKind(int kind);
    int getTopSlot() const { return mTopSlotTaken ? kTopSlotTaken : kTopSlotFree; }
    void resetStuckCounter() { mStuckCounter = 0; }
    void onCarryStart() override;
    void onCarryEnd(bool arrived) override;
    bool stimulate(Interaction& interaction) override;

    int mKind = 0;                  // 1 carcass, 3 treasure, 4 item
    int mConfigMin = 1;             // the config's "min"
    int mConfigMax = 1;             // the config's "max"
    int mMinOverride = 0;           // the pellet's own minimum, when positive
    float mPickupDelay = 0.0f;      // seconds left of the pick-up delay (story mode)
    float mConfigHeight = 0.0f;     // the config's "height"
    float mConfigRadius = 0.0f;     // the config's "p_radius"
    float mConfigBodyRadius = 0.0f; // the config's "radius"
    const char* mConfigName = "";
    float mSlotAngle = 0.0f; // the turn of the slots round the pellet
    int mCarriers = 0;
    int mColourCarriers[kColours] = {};
    int mSlotChanges = 0;
    Creature* mSlotOwners[kMaxSlots] = {};
    PelletCarryTarget mCarryTarget;
    PelletGoal mGoal;
    int mGoalKind = -1;
    int mGoalKindChanges = 0;    // told in the versus battle
    uint32_t mStuckCounter = 0;  // raised by the pellet while it cannot move
    Creature* mHolder = nullptr; // a captain holding it up, or none
    bool mInWater = false;
    bool mLifted = false;
    bool mCarried = false;
    bool mMoving = false;
    bool mTopSlotTaken = false;
    int mConfigIndex = 0;
    // Whether the pellet may be taken up at all (the lock-on's question).
    bool mPickable = true;
    bool isPickable() const { return mPickable; }
    // Whose body the pellet is: 0 the second captain's, 1 the first's, 2 no
    // captain's.
    uint8_t mCaptainBody = 2;
};

} // namespace Game
