// The owners' answers to the walking body, until the Zibbi and the captain
// units give their own: nothing holds, boosts or carries a body, a Zibbi's
// fall call has no sound system to reach, and every captain is the first.
#include "Game/FakeZibbi.h"

namespace Game::moverOwners {

bool zibbisHeld() { return false; }
bool captainsHeld() { return false; }
bool zibbiBoosted(FakeZibbi&) { return false; }
void zibbiFallVoice(FakeZibbi&) {}
int captainIndex(FakeZibbi&) { return 0; }
bool captainPelletView(FakeZibbi&, Matrix34f&) { return false; }

} // namespace Game::moverOwners
