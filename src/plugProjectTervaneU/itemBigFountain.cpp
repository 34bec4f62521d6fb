/*
 * Defines the ItemBigFountain manager pointer, which starts out null.
 */
#include "Game/ItemBigFountain.h"

namespace Game::ItemBigFountain {

Mgr* mgr = nullptr;

} // namespace Game::ItemBigFountain
