// The globals of the kinds whose managers are the least ones yet, and the
// gate managers' globals.
#include <cmath>

#include "Game/Items/ItemBarrel.h"
#include "Game/Items/ItemGate.h"
#include "Game/Items/ItemPlant.h"
#include "Game/Items/ItemRock.h"
#include "Game/Items/ItemTreasure.h"
#include "Game/Items/ItemUjamushi.h"
#include "Game/Items/ItemWeed.h"

namespace Game {

ItemBarrel::Mgr* ItemBarrel::mgr = nullptr;
ItemRock::Mgr* ItemRock::mgr = nullptr;
ItemTreasure::Mgr* ItemTreasure::mgr = nullptr;

ItemGateMgr* itemGateMgr = nullptr;
ItemDengekiGate::Mgr* ItemDengekiGate::mgr = nullptr;

float generatorFaceDir(const Vector3f& rotation) {
    constexpr float kTwoPi = 6.2831855f;
    float a = std::fmod(rotation.y, kTwoPi);
    if (a < 0.0f) a += kTwoPi;
    return a;
}

} // namespace Game
