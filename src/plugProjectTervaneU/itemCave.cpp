#include "Game/ItemCave.h"

namespace Game::ItemCave {

Mgr* mgr = nullptr;

} // namespace Game::ItemCave
