/*
 * Makes the managers for the three vent species and signs them up with the general enemy manager,
 * which can then ask createMgr for one by type id. The electric vent also registers a generator of
 * its own.
 */
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Enemies/GenObjectEnemy.h"
#include "Game/Fauna/Hiba.h"

namespace Game::Vent {

EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    switch (typeID) {
    case Hiba::kType: return new Mgr<Hiba::Obj, Hiba::kType>(count, views, "ヒバマネージャ");
    case GasHiba::kType: return new Mgr<GasHiba::Obj, GasHiba::kType>(count, views, "ガスヒバマネージャ");
    case ElecHiba::kType: return new ElecHiba::Mgr(count, views, "電撃ヒバマネージャ");
    // An id that is not a vent's yields null instead of a manager.
    default: return nullptr;
    }
}

void registerCreators() {
    for (int type : {Hiba::kType, GasHiba::kType, ElecHiba::kType})
        GeneralEnemyMgr::registerMgrCreator(type, createMgr);
    // The pole pair's distance comes with its generator entry.
    GenObjectEnemy::registerSpeciesGenerator(ElecHiba::kType,
                                             []() -> EnemyGeneratorBase* { return new ElecHiba::Generator; });
}

} // namespace Game::Vent
