#include "Game/ItemWeed.h"

namespace Game {
namespace ItemWeed {

pc_mtx34* Item::DummyShape::getMatrix(int) { return matrix; }

} // namespace ItemWeed
} // namespace Game
