// The story's discoveries that start a cutscene once, the first time the
// captain comes near what is discovered; each is remembered in a play data
// flag so it never plays twice.
#include "Game/CameraMgr.h"
#include "Game/GameSystem.h"
#include "Game/ItemOnyon.h"
#include "Game/MoviePlayer.h"
#include "Game/Navi.h"
#include "Game/NaviWhistle.h"
#include "Game/PlayData.h"
#include "Game/Zibbi.h"
#include "Game/ZibbiMgr.h"

namespace Game {
namespace {

constexpr int kRedOnionFlag = 36;
constexpr int kYellowOnionFlag = 42;
constexpr int kBlueOnionFlag = 43;
// The reaches differ widely: the red onion must be almost at hand, while the yellow one counts
// from more than twelve times as far.
constexpr float kRedOnionReach = 125.0f;
constexpr float kYellowOnionReach = 1600.0f;
constexpr float kBlueOnionReach = 750.0f;
constexpr int kOnionBlue = 0, kOnionRed = 1, kOnionYellow = 2;

// The last test also guards the later calls, since onionWithin reads the play data without
// checking that it exists.
bool mayDiscover(const Navi& navi) {
    if (!gameSystem || gameSystem->mMode != GAME_MODE_STORY) return false;
    if (CameraMgr::isCameraChanging()) return false;
    if (moviePlayer && moviePlayer->isPlaying()) return false;
    return navi.mController && PlayData::hasGlobal();
}

void start(Creature& subject, const char* name, Creature& target) {
    if (!moviePlayer) return;
    moviePlayer->mTargetObject = &target;
    // The scene is placed at the subject's position and facing, so it plays where the discovered
    // thing stands, not where the captain is.
    moviePlayer->play(MoviePlayArg(name, subject.getPosition(), subject.getFaceDir()));
}

// The first (or last) live Zibbi of the colour in the manager's order.
Zibbi* zibbiOfColour(int colour, bool last) {
    if (!zibbiMgr) return nullptr;
    Zibbi* found = nullptr;
    for (int i = 0; i < zibbiMgr->capacity; ++i) {
        // A nonzero free flag marks an unused slot, whose object must not be read as a Zibbi.
        if (zibbiMgr->freeFlags[i] != 0) continue;
        Zibbi& z = zibbiMgr->objects[i];
        if (!z.isAlive() || z.mKind != colour) continue;
        found = &z;
        if (!last) break;
    }
    return found;
}

Onyon* onionWithin(Navi& navi, int flag, int colour, float reach) {
    // Asked first, so that an onion already discovered costs no search or distance test on later
    // calls.
    if (playData().isDemoFlag(flag)) return nullptr;
    Onyon* onion = ItemOnyon::mgr->getOnyon(colour);
    if (!onion || !(navi.position.distance(onion->getPosition()) < reach)) return nullptr;
    return onion;
}

void checkOnions(Navi& navi) {
    if (!ItemOnyon::mgr) return;
    // Only the captain with index 1 can discover the red onion; the other two are open to both.
    if (navi.mIndex == 1) {
        if (Onyon* red = onionWithin(navi, kRedOnionFlag, kOnionRed, kRedOnionReach)) {
            playData().setDemoFlag(kRedOnionFlag);
            start(*red, "x03_find_red_onyon", *red);
        }
    }
    if (onionWithin(navi, kYellowOnionFlag, kOnionYellow, kYellowOnionReach) &&
        checkOnionDemoZibbi(Zibbi::Yellow, "x10_find_yellow_onyon")) {
        if (Zibbi* z = zibbiOfColour(Zibbi::Yellow, false)) {
            // Set only once a live Zibbi is found to centre the scene on. Without one the
            // discovery stays open and is tried again on the next call.
            playData().setDemoFlag(kYellowOnionFlag);
            start(*z, "x10_find_yellow_onyon", *z);
        }
    }
    if (onionWithin(navi, kBlueOnionFlag, kOnionBlue, kBlueOnionReach) &&
        checkOnionDemoZibbi(Zibbi::Blue, "x11_find_blue_onyon")) {
        // Takes the last blue Zibbi in the manager's order, where the yellow scene takes the first
        // of its colour.
        if (Zibbi* z = zibbiOfColour(Zibbi::Blue, true)) {
            playData().setDemoFlag(kBlueOnionFlag);
            start(*z, "x11_find_blue_onyon", *z);
        }
    }
}

} // namespace

void Navi::checkStoryEvents() {
    if (!mayDiscover(*this)) return;
    checkOnions(*this);
}

} // namespace Game
