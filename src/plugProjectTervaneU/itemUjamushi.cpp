#include "Game/ItemUjamushi.h"

namespace Game {
namespace ItemUjamushi {

pc_mtx34* Item::DummyShape::getMatrix(int) { return matrix; }

} // namespace ItemUjamushi
} // namespace Game
