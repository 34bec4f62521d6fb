// The species of this module enter their managers' creators with the general
// enemy manager before main(), as the families' creators do: the game
// program links every unit whole, and the creator table is
// constant-initialised, so no order among initialisers matters.
#include "Game/BlackMan.h"
#include "Game/Egg.h"
#include "Game/Jigumo.h"
#include "Game/KingDerede.h"
#include "Game/Miulin.h"
#include "Game/Nest.h"
#include "Game/PanModoki.h"
#include "Game/plantsMgr.h"
#include "Game/ShijimiChou.h"
#include "Game/TamagoMushi.h"
#include "Game/Tyre.h"
#include "Game/UmiMushi.h"

namespace Game {
namespace {

[[maybe_unused]] const bool kHalvickCreatorsEntered =
    (PanModokiBase::registerCreators(), KingDerede::registerCreators(), ShijimiChou::registerCreators(),
     TamagoMushi::registerCreators(), Egg::registerCreators(), true);
[[maybe_unused]] const bool kNestCreatorsEntered = (Nest::registerCreators(), true);
[[maybe_unused]] const bool kJigumoCreatorsEntered = (Jigumo::registerCreators(), true);
[[maybe_unused]] const bool kMiulinCreatorsEntered = (Miulin::registerCreators(), true);
[[maybe_unused]] const bool kPlantCreatorsEntered = (Plants::registerCreators(), true);
[[maybe_unused]] const bool kRiderCreatorsEntered = (BlackMan::registerCreators(), Tyre::registerCreators(), true);
[[maybe_unused]] const bool kUmiMushiCreatorsEntered = (UmiMushi::registerCreators(), true);

} // namespace
} // namespace Game
