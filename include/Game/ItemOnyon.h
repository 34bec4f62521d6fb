// The onions and the ship, and their manager. Only the waypoints they stand
// on and the lookup by colour are here so far.
#pragma once

#include "Vector3.h"

namespace Game {

struct WayPoint;

class Onyon {
public:
    WayPoint* wayPoint = nullptr; // the waypoint it stands on
    Vector3f position;
};

namespace ItemOnyon {

class Mgr {
public:
    static constexpr int kOnyonCount = 3; // blue 0, red 1, yellow 2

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
