// Houdai's manager: the common pattern with the species' own row.
#include "Game/Fauna/Houdai.h"

namespace Game::Houdai {

Mgr::Mgr(int count, uint8_t viewCount_) : BossKindMgr(*findBossKind(66), count, viewCount_) {
    name = "ホウダイマネージャ";
}

} // namespace Game::Houdai
