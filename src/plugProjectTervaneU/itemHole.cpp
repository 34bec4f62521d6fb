#include "Game/ItemHole.h"

namespace Game::ItemHole {

Mgr* mgr = nullptr;

} // namespace Game::ItemHole
