/*
 * Sets up the buried kind's manager and gives it the green texture file.
 */
#include "Game/Fauna/Kabuto.h"

namespace Game::FixKabuto {

Mgr::Mgr(int count, uint8_t viewCount_) : KindMgr(count, viewCount_, "固定カブトマネージャ") {}

void Mgr::loadTexData() {
    loadKindTexture("/enemy/data/Kabuto/babykabuto_green_s3tc.bti", "plugProjectBrasselU/FixKabutoMgr");
}

} // namespace Game::FixKabuto
