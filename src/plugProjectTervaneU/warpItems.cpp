/*
 * Helpers for items that open a way: they find a barrel standing over a spot, lift pellets off it,
 * play the movie of the way appearing and tell whether its opening is being skipped. Distances are
 * measured flat, so height plays no part in what counts as near.
 */
#include "Game/WarpItems.h"

#include <cmath>
#include <cstdint>

#include "Game/ItemBarrel.h"
#include "Game/MoviePlayer.h"
#include "Game/Pellet.h"
#include "Game/PelletMgr.h"
#include "Game/PlayData.h"
#include "ZSM/WorkItem.h"

namespace Game {

float flatDistance(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Gives the first living barrel within kLidReach in the manager's order, which need not be the
// nearest; null when there is none.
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
        // Measured to the pellet's edge, not its centre: at a reach of 60, a pellet 75 away with a
        // body radius of 20 counts, as 75 - 20 = 55.
        if (flatDistance(pellet->getPosition(), at) - pellet->mConfigBodyRadius >= reach) continue;
        Vector3f raised = pellet->getPosition();
        // The lift adds to the pellet's current height, so a second call raises it further.
        raised.y += lift;
        pellet->setPosition(raised, false);
        ++lifted;
    }
    return lifted;
}

namespace {
constexpr float kLiftReach = 60.0f;
constexpr float kLift = 120.0f;
constexpr uint32_t kOpenSystemSound = 0x181C;
} // namespace

void playAppearCutscene(BaseItem& way, const char* name, float faceDir) {
    if (!moviePlayer) return;
    MoviePlayArg arg(name, way.position, faceDir);
    if (PlayData::hasGlobal()) arg.course = playData().getCurrentCourse();
    moviePlayer->mTargetObject = &way;
    moviePlayer->play(arg);
}

// The pellets are lifted on each call, whether or not the movie is being skipped. The sound plays
// only on a skip, and only for a depth other than 0.
bool openingSkipped(const Vector3f& at, float depth) {
    liftPelletsAround(at, kLiftReach, kLift);
    if (!moviePlayer || !moviePlayer->isSkipping()) return false;
    if (depth != 0.0f) ZSM::playSystemSe(kOpenSystemSound);
    return true;
}

} // namespace Game
