// What the held, carried and walk-in states ask of the captain's play that
// comes with his control: until it lands, the control step steers nothing.
// The pellet view's birth stays unset until the pellets' side provides it.
#include "Game/Navi.h"
#include "Game/PelletView.h"

namespace Game {

PelletView::Birth PelletView::birth = nullptr;

void Navi::control() {}

} // namespace Game
