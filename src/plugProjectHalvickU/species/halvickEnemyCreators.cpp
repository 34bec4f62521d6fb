// The species of this module enter their managers' creators with the general
// enemy manager before main(), as the families' creators do: the game
// program links every unit whole, and the creator table is
// constant-initialised, so no order among initialisers matters.
#include "Game/Species/BlackMan.h"
#include "Game/Species/Egg.h"
#include "Game/Species/Jigumo.h"
#include "Game/Species/KingDerede.h"
#include "Game/Species/Miulin.h"
#include "Game/Species/Nest.h"
#include "Game/Species/PanModoki.h"
#include "Game/Species/plantsMgr.h"
#include "Game/Species/ShijimiChou.h"
#include "Game/Species/TamagoMushi.h"
#include "Game/Species/Tyre.h"
#include "Game/Species/UmiMushi.h"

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
