// The onions and the ship, and their manager. An onyon is an item with a
// collision tree: three leg tubes (leg1-leg3) the Zibbis climb and three feet
// (fot1-fot3) they walk to; the ship (kind 4) has an entry point the Zibbis
// jump into instead. Taking a Zibbi in counts it into the onyon's stock by
// colour and head stage.
#pragma once

#include <cmath>

#include "Game/itemMgr.h"
#include "Game/ZibbiContainer.h"
#include "Vector3.h"

class CollPart;

namespace Game {

class Navi;
struct WayPoint;
class Zibbi;

class Onyon : public BaseItem {
public:
    // Kinds 0-2 are the onions' colours; the ship is kind 4.
    static constexpr int kKindShip = 4;
    static constexpr int kLegCount = 3;

    Onyon() : BaseItem(kTypeOnyon) {}
    bool isShip() const { return kind == kKindShip; }
    // The leg tube and the foot of index 0-2 in the collision tree; none
    // without a tree or such a part.
    CollPart* getLeg(int index);
    CollPart* getFoot(int index);
    // Where a Zibbi jumps into the ship (a joint of the ship's model).
    virtual Vector3f getEntryPoint() { return entryPoint; }
    // Counts the Zibbi into the stock by colour and head stage, then kills it.
    virtual void takeIn(Zibbi* zibbi);

    WayPoint* wayPoint = nullptr; // the waypoint it stands on
    int kind = 0;
    Vector3f entryPoint;
    ZibbiContainer stock;

    // Its facing, which puts the ship's reach point ahead of it.
    float faceDir = 0.0f;
    float getFaceDir() override { return faceDir; }
    // Where a captain walks to and is in reach of: the Onion's position, or
    // 135 ahead of the ship along its facing; in reach below 30 units on the
    // ground plane.
    static constexpr float kReachSquared = 900.0f;
    static constexpr float kShipReachAhead = 135.0f;
    Vector3f getReachPoint() {
        if (!isShip()) return position;
        const float facing = getFaceDir();
        return position + Vector3f(std::sin(facing), 0.0f, std::cos(facing)) * kShipReachAhead;
    }
    bool isCaptainInReach(const Vector3f& point) {
        const Vector3f at = getReachPoint();
        const float dx = point.x - at.x, dz = point.z - at.z;
        return dx * dx + dz * dz < kReachSquared;
    }
    void setCaptainNear(bool near) { captainNear = near; }
    bool captainNear = false;
    // The Zibbis of each colour the menu ordered out, not yet out, and the
    // captain they come out for.
    static constexpr int kColours = 7;
    int pendingExit[kColours] = {};
    Navi* receivingNavi = nullptr;
    void addPendingExit(int colour, int count) { pendingExit[colour] += count; }
};

namespace ItemOnyon {

// The least manager yet: slots for the onyons a test or the captain's code
// puts there; nothing is loaded or made for a generator.
class Mgr : public BaseItemMgr {
public:
    static constexpr int kOnyonCount = 3; // blue 0, red 1, yellow 2

    Mgr() { mName = "Onyon"; }
    void setupDependencies() override {}
    uint32_t getItemID() override { return makeID32("onyn"); }
    BaseItem* birthFromGenerator(Vector3f&, Vector3f&, GenItemParm*) override { return nullptr; }

    // The onion of colour 0-2, null when it is not born; any other colour
    // stops the program ("illegal onyon index %d").
    Onyon* getOnyon(int colour);

    Onyon* onyons[kOnyonCount] = {nullptr, nullptr, nullptr};
    Onyon* ship = nullptr;
    // The pods of a cave floor: the pod manager's first slot, and one per
    // captain.
    static constexpr int kPodCount = 2;
    Onyon* firstPodSlot = nullptr;
    Onyon* pods[kPodCount] = {nullptr, nullptr};
};

// The section's manager; null outside a game section.
extern Mgr* mgr;

} // namespace ItemOnyon
} // namespace Game
