// The owners' answers to the walking body, until the Zibbi and the captain
// units give their own: no captain is held, nothing boosts a Zibbi and a
// Zibbi's fall call has no sound system to reach. The Zibbi manager answers
// for its hold flag (zibbiMgrServices.cpp). A captain is known by his own
// index, and one lying as a pellet follows it through his pellet view.
#include "Game/Zibbi/FakeZibbi.h"
#include "Game/Navi/Navi.h"

namespace Game::moverOwners {

bool captainsHeld() { return false; }
bool zibbiBoosted(FakeZibbi&) { return false; }
void zibbiFallVoice(FakeZibbi&) {}
// A walker that only calls itself a captain counts as the first.
int captainIndex(FakeZibbi& captain) {
    auto* navi = dynamic_cast<Navi*>(&captain);
    return navi ? navi->mIndex : 0;
}
// Asked for captains only: while lying as a pellet he is drawn where it is.
// A walker that only calls itself a captain has no pellet view.
bool captainPelletView(FakeZibbi& captain, Matrix34f& out) {
    auto* navi = dynamic_cast<Navi*>(&captain);
    return navi && navi->pelletView.makeViewMatrix(out);
}

} // namespace Game::moverOwners
