#include "Game/ItemHoney.h"

namespace Game::ItemHoney {

Mgr* mgr = nullptr;

} // namespace Game::ItemHoney
