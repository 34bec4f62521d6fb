// The captain's sprays: how many of each kind he holds and what a used one
// does. In two-player battle each captain holds his own; otherwise both
// share the play data's.
#include "Delegate.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/CellPyramid.h"
#include "Game/GameMessage.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Navi/Navi.h"
#include "Game/PlayData/PlayData.h"
#include "QSystem/QUtility/QUTException.h"
#include "naviPeers.h"

namespace Game {

namespace {

constexpr int kNaviSprayBitter = 1;
// The bitter spray reaches the objects filed this near its target point.
constexpr float kBitterReach = 140.0f;

bool ownSprays() { return gameSystemMode() == GAME_MODE_VERSUS; }

// A kind other than spicy or bitter names no count: the game stops, as the
// play data does for its own.
int32_t& battleSprays(Navi& navi, int kind) {
    if (kind < 0 || kind > 1) QUTException::panic("src/plugProjectTervaneU/navi", __LINE__, "Z2Assert");
    return navi.vsSprays[kind];
}

} // namespace

bool Navi::hasDope(int kind) { return ownSprays() ? battleSprays(*this, kind) > 0 : playData().hasDope(kind); }

int Navi::getDopeCount(int kind) { return ownSprays() ? battleSprays(*this, kind) : playData().getDopeCount(kind); }

void Navi::useDope(int kind) {
    if (ownSprays()) {
        --battleSprays(*this, kind);
    } else {
        playData().useDope(kind);
    }
}

// The battle's section hears of every spray a captain gets, before he holds
// it.
void Navi::addDope(int kind) {
    if (!ownSprays()) {
        playData().addDope(kind);
        return;
    }
    int32_t& count = battleSprays(*this, kind);
    GameMessageVsGetDoping message(mIndex, kind);
    if (gameSystem && gameSystem->mSection) gameSystem->mSection->sendMessage(message);
    ++count;
}

// The spray point moves with the cursor, half a cursor step in front of him.
// Platforms and map rooms share the cell pyramid but take no sprays: only
// creatures are offered one.
void Navi::bitterSprayHit(CellObject* object) {
    auto* creature = dynamic_cast<Creature*>(object);
    if (!creature) return;
    const Vector3f p = position;
    Vector3f dir = cursor.position - p;
    dir.normalise();
    const Vector3f sprayPoint = p + dir * 50.0f;
    if (creature->getPosition().distance(sprayPoint) > kBitterReach) return;
    InteractDope dope(this, kNaviSprayBitter);
    creature->stimulate(dope);
}

// The spicy spray reaches his squad's Zibbis, listed first: a sprayed Zibbi
// may leave the plate.
void Navi::applyDope(int kind, const Vector3f& where) {
    if (kind == kNaviSprayBitter) {
        if (!cellPyramid) return;
        Delegate1<Navi, CellObject*> hit(this, &Navi::bitterSprayHit);
        cellPyramid->forEachObject(Sys::Sphere(where, kBitterReach), hit);
        return;
    }
    for (Zibbi* zibbi : navi_peers::squadZibbis(*this)) {
        InteractDope dope(this, kind);
        zibbi->stimulate(dope);
    }
}

} // namespace Game
