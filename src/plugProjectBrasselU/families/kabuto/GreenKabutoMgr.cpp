/*
 * Sets up the green walking kind's manager and gives it the green texture file.
 */
#include "Game/Fauna/Kabuto.h"

namespace Game::GreenKabuto {

Mgr::Mgr(int count, uint8_t viewCount_) : KindMgr(count, viewCount_, "グリーンカブトマネージャ") {}

void Mgr::loadTexData() {
    loadKindTexture("/enemy/data/Kabuto/babykabuto_green_s3tc.bti", "plugProjectBrasselU/GreenKabutoMgr");
}

} // namespace Game::GreenKabuto
