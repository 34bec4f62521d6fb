#include "Game/ItemTreasure.h"

namespace Game {
namespace ItemTreasure {

pc_mtx34* Item::DummyShape::getMatrix(int) { return matrix; }

} // namespace ItemTreasure
} // namespace Game
