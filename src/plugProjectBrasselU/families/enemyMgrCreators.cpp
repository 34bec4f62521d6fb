#include "Game/EnemyMgrCreators.h"

#include "Game/Armor.h"
#include "Game/Baby.h"
#include "Game/Balloon.h"
#include "Game/Bomb.h"
#include "Game/Derede.h"
#include "Game/BossMgrs.h"
#include "Game/ElecBug.h"
#include "Game/FireDerede.h"
#include "Game/Frog.h"
#include "Game/Fuefuki.h"
#include "Game/Hana.h"
#include "Game/Hiba.h"
#include "Game/Imomushi.h"
#include "Game/Kabuto.h"
#include "Game/Koderede.h"
#include "Game/Kogane.h"
#include "Game/KumaDerede.h"
#include "Game/KumaKoderede.h"
#include "Game/Kurage.h"
#include "Game/MiniHoudai.h"
#include "Game/Pom.h"
#include "Game/Qurione.h"
#include "Game/Tadpole.h"
#include "Game/Rock.h"
#include "Game/Sarai.h"
#include "Game/Sokkuri.h"
#include "Game/Tank.h"
#include "Game/Ujinko.h"
#include "Game/Zudarur.h"

namespace Game {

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
