#include "Game/Enemies/EnemyMgrCreators.h"

#include "Game/Species/Armor.h"
#include "Game/Species/Baby.h"
#include "Game/Species/Balloon.h"
#include "Game/Species/Bomb.h"
#include "Game/Species/Derede.h"
#include "Game/Bosses/BossMgrs.h"
#include "Game/Species/ElecBug.h"
#include "Game/Species/FireDerede.h"
#include "Game/Species/Frog.h"
#include "Game/Species/Fuefuki.h"
#include "Game/Species/Hana.h"
#include "Game/Species/Hiba.h"
#include "Game/Species/Imomushi.h"
#include "Game/Species/Kabuto.h"
#include "Game/Species/Koderede.h"
#include "Game/Species/Kogane.h"
#include "Game/Species/KumaDerede.h"
#include "Game/Species/KumaKoderede.h"
#include "Game/Species/Kurage.h"
#include "Game/Species/MiniHoudai.h"
#include "Game/Species/Pom.h"
#include "Game/Species/Qurione.h"
#include "Game/Species/Tadpole.h"
#include "Game/Species/Rock.h"
#include "Game/Species/Sarai.h"
#include "Game/Species/Sokkuri.h"
#include "Game/Species/Tank.h"
#include "Game/Species/Ujinko.h"
#include "Game/Species/Zudarur.h"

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
