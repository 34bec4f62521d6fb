// Defined in src/plugProjectBrasselU/families.
// How the bridge-eaters walk onto a bridge and chew it: the nearest bridge
// in the territory and a random place across it, the way there (beside the
// bridge, to the centre of its start line, onto the built end), and the
// bite. The species differ only in the constants record; the walk steers
// by the family's turn (fp08, at most fp28) at fp06.
#pragma once

#include "Vector3.h"

namespace Game {

class EnemyBase;

namespace ItemBridge {
class Item;
}

namespace BridgeWalk {

struct Constants {
    float margin;      // taken from the bridge's width for the place across it
    float gap;         // between the bridge's edge and the side approach point
    float sideBack;    // the side approach point lies this far before the start
    float topBackMany; // the top point lies this far back with two or more stages built
    float topBackFew;  // and this far with at most one
    float topArrive2;  // the top walk reports arrival below this squared distance while walking
    int moveSide;      // the species' state ids of the three moves
    int moveCentre;
    int moveTop;
};

// The small burrowers' walk (the Ujinko and the Tobi).
inline constexpr Constants kSmallBurrower{20.0f, 20.0f, 20.0f, 20.0f, 0.0f, 250.0f, 6, 7, 8};

// One walker's bridge: none while it has not found one.
struct Walk {
    ItemBridge::Item* bridge = nullptr;
    float lateralOffset = 0.0f;
    float sideOffset = 0.0f;
};

// The bridge whose start is nearest on the ground and nearer than
// `territory`, with a random place across it in [-(w - m) / 2, (w - m) / 2).
void findNearestBridge(Walk& walk, EnemyBase& enemy, float territory, const Constants& c);
// A bridge is chosen and has at least one built stage.
bool hasBuiltStages(const Walk& walk);
// Which of the three moves brings the walker onto the bridge from here.
int chooseApproach(Walk& walk, EnemyBase& enemy, const Constants& c);
// Each steers toward its point and answers whether it has arrived.
bool moveAlongSide(Walk& walk, EnemyBase& enemy, const Constants& c);
bool moveToCentre(Walk& walk, EnemyBase& enemy, const Constants& c);
bool moveToTop(Walk& walk, EnemyBase& enemy, const Constants& c);
// A bite of `power` on the bridge's last built stage.
void biteBridge(Walk& walk, EnemyBase& enemy, float power);
// Turns toward the point by the family's turn and sets the target velocity
// along the new facing at `speed`.
void steerToward(EnemyBase& enemy, const Vector3f& point, float speed);

} // namespace BridgeWalk

} // namespace Game
