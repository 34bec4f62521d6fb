// What the captain's control, whistle, reach and following ask about the
// world around him: the other captain and the first captain's equipment.
#pragma once

#include <vector>

#include "Controller.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Navi/gameCPlate.h"
#include "Game/hooks/coop.h"
#include "Game/Zibbi/Zibbi.h"
#include "pc_port/host/pc_input.h"

namespace Game::navi_peers {

// The other captain's slot while it is in use; none without the manager.
inline Navi* otherCaptain(const Navi& navi) {
    const int index = 1 - (navi.mIndex & 1);
    if (!naviMgr || index >= naviMgr->capacity || naviMgr->freeFlags[index] != 0) return nullptr;
    return naviMgr->getAt(index);
}

// The player steering him: 1 on port 1, else 0.
inline int playerOf(const Navi& navi) { return navi.mController && navi.mController->getPort() == 1 ? 1 : 0; }

// The keyboard-and-mouse player's captain: his pad is port 1 exactly when
// player 2 has the keyboard.
inline bool isMousePlayer(const Navi& navi) {
    return navi.mController && navi.mController->getPort() == (pc_input_is_player2_on_keyboard() ? 1 : 0);
}

// The headset player plays through this captain's controller.
inline bool headsetOwns(const Navi& navi) {
    return navi.mController && bw_coop_headset_owns_captain(navi.mController->getPort());
}

// A member of his plate that is a Zibbi; none for other members.
inline Zibbi* asSquadZibbi(Creature* member) {
    return member && member->isZibbi() ? static_cast<Zibbi*>(member) : nullptr;
}

// The Zibbis of his plate in slot order, listed before any of them is told
// something that may move it out of its slot.
inline std::vector<Zibbi*> squadZibbis(const Navi& navi) {
    std::vector<Zibbi*> squad;
    for (int i = 0; navi.mPlate && i < navi.mPlate->mUsed; ++i)
        if (Zibbi* zibbi = asSquadZibbi(navi.mPlate->mSlots[i].creature)) squad.push_back(zibbi);
    return squad;
}

inline bool ownsItem(int item) { return PlayData::hasGlobal() && playData().mKestorData.hasItem(item); }

// His walking speed: the dash boots' (equipment item 7) once they are owned.
constexpr int kDashBootsItem = 7;
inline float walkSpeed(const NaviParmSet& p) {
    return ownsItem(kDashBootsItem) ? p.dashBootsSpeed.value : p.moveSpeed.value;
}

// A Zibbi walking in a squad whose state lets it be thrown.
inline bool readyToThrow(Zibbi& zibbi) { return zibbi.getStateID() == Zibbi::kStateWalk && zibbi.isThrowable(); }

} // namespace Game::navi_peers
