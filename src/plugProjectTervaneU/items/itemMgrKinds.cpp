// The globals of the kinds whose managers are the least ones yet, and the
// gate managers' globals.
#include <cmath>

#include "Game/ItemBarrel.h"
#include "Game/ItemGate.h"
#include "Game/ItemPlant.h"
#include "Game/ItemRock.h"
#include "Game/ItemTreasure.h"
#include "Game/ItemUjamushi.h"
#include "Game/ItemWeed.h"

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
