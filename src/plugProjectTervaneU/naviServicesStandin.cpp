// The pellet view's birth, which the captain lying as a pellet asks for his
// body: unset until the pellets' side provides it.
#include "Game/PelletView.h"

namespace Game {

PelletView::Birth PelletView::birth = nullptr;

} // namespace Game
