// The owners' answers to the walking body, until the Zibbi and the captain
// units give their own: no captain is held, nothing boosts or carries a body,
// a Zibbi's fall call has no sound system to reach, and every captain is the
// first. The Zibbi manager answers for its hold flag (zibbiMgrServices.cpp).
#include "Game/FakeZibbi.h"

namespace Game::moverOwners {

bool captainsHeld() { return false; }
bool zibbiBoosted(FakeZibbi&) { return false; }
void zibbiFallVoice(FakeZibbi&) {}
int captainIndex(FakeZibbi&) { return 0; }
bool captainPelletView(FakeZibbi&, Matrix34f&) { return false; }

} // namespace Game::moverOwners
