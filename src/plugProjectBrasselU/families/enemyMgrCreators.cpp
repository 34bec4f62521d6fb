/*
 * Calls the registration function of each enemy family, bosses first, so that a manager can later
 * be created from a type id alone. The work is done during static initialisation: the comma
 * expression that initialises the constant below makes the call and then yields true, so no other
 * code has to ask for it.
 */
#include "Game/Enemies/EnemyMgrCreators.h"

#include "Game/Fauna/Armor.h"
#include "Game/Fauna/Baby.h"
#include "Game/Fauna/Balloon.h"
#include "Game/Fauna/Bomb.h"
#include "Game/Fauna/Derede.h"
#include "Game/Bosses/BossMgrs.h"
#include "Game/Fauna/ElecBug.h"
#include "Game/Fauna/FireDerede.h"
#include "Game/Fauna/Frog.h"
#include "Game/Fauna/Fuefuki.h"
#include "Game/Fauna/Hana.h"
#include "Game/Fauna/Hiba.h"
#include "Game/Fauna/Imomushi.h"
#include "Game/Fauna/Kabuto.h"
#include "Game/Fauna/Koderede.h"
#include "Game/Fauna/Kogane.h"
#include "Game/Fauna/KumaDerede.h"
#include "Game/Fauna/KumaKoderede.h"
#include "Game/Fauna/Kurage.h"
#include "Game/Fauna/MiniHoudai.h"
#include "Game/Fauna/Pom.h"
#include "Game/Fauna/Qurione.h"
#include "Game/Fauna/Tadpole.h"
#include "Game/Fauna/Rock.h"
#include "Game/Fauna/Sarai.h"
#include "Game/Fauna/Sokkuri.h"
#include "Game/Fauna/Tank.h"
#include "Game/Fauna/Ujinko.h"
#include "Game/Fauna/Zudarur.h"

namespace Game {

// A new family needs both its header above and its call here; without the call its type ids have
// no creator. A namespace need not match a header's name: Floater, Vent, ZudarurBase and
// BridgeEater have no header of their own name in the list, so their declarations come in through
// others.
void registerEnemyMgrCreators() {
    registerBossMgrCreators();
    Kabuto::registerCreators();
    Frog::registerCreators();
    Floater::registerCreators();
    Vent::registerCreators();
    Kogane::registerCreators();
    ZudarurBase::registerCreators();
    Bomb::registerCreators();
    Tank::registerCreators();
    Rock::registerCreators();
    ElecBug::registerCreators();
    Qurione::registerCreators();
    Tadpole::registerCreators();
    Baby::registerCreators();
    Pom::registerCreators();
    Balloon::registerCreators();
    Sarai::registerCreators();
    Ujinko::registerCreators();
    DeredeBase::registerCreators();
    KoderedeBase::registerCreators();
    BridgeEater::registerCreators();
    Fuefuki::registerCreators();
    Sokkuri::registerCreators();
    Imomushi::registerCreators();
    FireDerede::registerCreators();
    Hana::registerCreators();
    KumaDerede::registerCreators();
    KumaKoderede::registerCreators();
    MiniHoudai::registerCreators();
}

namespace {

// The game program links every unit of the module whole, so this runs before
// main(), before any section creates its enemy managers. The creator table
// it writes is constant-initialised: no order among initialisers matters.
[[maybe_unused]] const bool kCreatorsEntered = (registerEnemyMgrCreators(), true);

} // namespace

} // namespace Game
