/*
 * Defines the ItemHole and ItemCave manager pointers, both starting null.
 */
#include "Game/ItemCave.h"
#include "Game/ItemHole.h"

namespace Game {

ItemHole::Mgr* ItemHole::mgr = nullptr;
ItemCave::Mgr* ItemCave::mgr = nullptr;

} // namespace Game
