/*
 * Gives the shared KindMgr its name for this kind and the texture to load.
 */
#include "Game/Fauna/Kabuto.h"

namespace Game::RedKabuto {

Mgr::Mgr(int count, uint8_t viewCount_) : KindMgr(count, viewCount_, "レッドカブトマネージャ") {}

void Mgr::loadTexData() {
    loadKindTexture("/enemy/data/Rkabuto/babykabuto_red_s3tc.bti", "plugProjectBrasselU/RedKabutoMgr");
}

} // namespace Game::RedKabuto
