// VR audio's neighbours in the game program: which captain the headset
// player plays, so that 3D Sound leaves his own sounds where the player
// stands and counts the other captain's apart. The game program keeps this
// unit whole; tests, which link the module alone, keep the stand-in (no
// captain).
#include "Controller.h"
#include "Game/Navi.h"
#include "Game/NaviMgr.h"
#include "Game/hooks/coop.h"
#include "ZSM/ActorSound.h"
#include "pc_port/vr_audio/vr_audio.h"

namespace {

Game::Navi* captainAt(int index) {
    for (void* c = Game::naviMgr->getStart(); c != Game::naviMgr->getEnd(); c = Game::naviMgr->getNext(c))
        if (Game::naviMgr->get(c)->mIndex == index) return Game::naviMgr->get(c);
    return nullptr;
}

bool headsetPlays(Game::Navi& navi) {
    return navi.isAlive() && navi.mController && bw_coop_headset_owns_captain(navi.mController->getPort());
}

const void* soundsOf(Game::Navi* navi) {
    return navi && navi->soundObj ? navi->soundObj->getSoundObject().getOwnerRecord() : nullptr;
}

// Of the first two captains, the first alive one the headset player's
// controller steers; else the captain under control.
Game::Navi* ownCaptain() {
    for (int i = 0; i < Game::NaviMgr::kCaptainCount; ++i)
        if (Game::Navi* navi = captainAt(i); navi && headsetPlays(*navi)) return navi;
    return Game::naviMgr->getActiveNavi();
}

BwCaptainSounds captainSounds() {
    BwCaptainSounds out;
    if (!Game::naviMgr) return out;
    Game::Navi* own = ownCaptain();
    if (!own) return out;
    out.own = own->mIndex;
    out.ownSounds = soundsOf(own);
    Game::Navi* other = captainAt(own->mIndex == 0 ? 1 : 0);
    if (other && other != own) out.otherSounds = soundsOf(other);
    return out;
}

const bool g_audioCallsInstalled = [] {
    bw_audio_set_captain_lookup(captainSounds);
    return true;
}();

} // namespace
