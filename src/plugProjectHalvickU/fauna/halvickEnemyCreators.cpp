// The species of this module enter their managers' creators with the general
// enemy manager before main(), as the families' creators do: the game
// program links every unit whole, and the creator table is
// constant-initialised, so no order among initialisers matters.
#include "Game/Fauna/BlackMan.h"
#include "Game/Fauna/Egg.h"
#include "Game/Fauna/Jigumo.h"
#include "Game/Fauna/KingDerede.h"
#include "Game/Fauna/Miulin.h"
#include "Game/Fauna/Nest.h"
#include "Game/Fauna/PanModoki.h"
#include "Game/Fauna/plantsMgr.h"
#include "Game/Fauna/ShijimiChou.h"
#include "Game/Fauna/TamagoMushi.h"
#include "Game/Fauna/Tyre.h"
#include "Game/Fauna/UmiMushi.h"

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
