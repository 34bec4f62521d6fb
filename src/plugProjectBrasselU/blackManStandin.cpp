// The Drench Phantom's species is not built yet, and with it no cave knows
// its final floor: never the final floor.
#include "Game/BlackMan.h"

namespace Game {
namespace BlackMan {

bool isFinalFloor() { return false; }

} // namespace BlackMan
} // namespace Game
