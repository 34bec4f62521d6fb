#include "Game/WarpItems.h"

#include <cmath>

#include "Game/ItemBarrel.h"
#include "Game/Pellet.h"
#include "Game/PelletMgr.h"

namespace Game {

float flatDistance(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

BaseItem* findBarrelLid(const Vector3f& at) {
    ItemBarrel::Mgr* barrels = ItemBarrel::mgr;
    if (!barrels) return nullptr;
    for (void* c = barrels->getStart(); c != barrels->getEnd(); c = barrels->getNext(c)) {
        BaseItem* barrel = barrels->getObject(c);
        if (barrel && barrel->isAlive() && flatDistance(barrel->position, at) < kLidReach) return barrel;
    }
    return nullptr;
}

int liftPelletsAround(const Vector3f& at, float reach, float lift) {
    int lifted = 0;
    for (PelletIterator it; !it.isDone(); it.next()) {
        Pellet* pellet = *it;
        if (!pellet->isPickable() || !pellet->isAlive()) continue;
        if (flatDistance(pellet->getPosition(), at) - pellet->mConfigBodyRadius >= reach) continue;
        Vector3f raised = pellet->getPosition();
        raised.y += lift;
        pellet->setPosition(raised, false);
        ++lifted;
    }
    return lifted;
}

} // namespace Game
