// The sound layer's singletons a game section makes per stage, and the
// scene manager it asks to make, start and end its scene (include/ZSSystem/
// Scene.h) and the game scenes (include/ZSM/Scenes.h). The fader manager
// keeps the bosses that register with it and the track vote they cast.
#pragma once

#include "QSystem/QSupport/QSUPtrList.h"
#include "ZSM/Scenes.h"
#include "ZSSystem/Scene.h"

namespace ZSM {
class EnemyBoss;
class TrackVote;
} // namespace ZSM

namespace ZSM::BossBgmFader {

class Mgr {
public:
    Mgr() = default;
    Mgr(const Mgr&) = delete;
    Mgr& operator=(const Mgr&) = delete;
    // The bosses leave the list; the vote is its director manager's.
    ~Mgr();

    // A boss registers as it is built; its number is the count before it.
    void appendBoss(QSULink<EnemyBoss>* link) { bosses.append(link); }
    int bossCount() const { return int(bosses.getNumLinks()); }

    QSUList<EnemyBoss> bosses;
    TrackVote* vote = nullptr;
};

// Null outside a stage.
extern Mgr* mgr;

} // namespace ZSM::BossBgmFader

namespace ZSM {

// The cave scene's pair of system sounds faded in, counted.
void startFadeInPairSe();
int pairSeFadeIns();

// The captain variant of the main music (0 the first captain's, 1 the
// second's; 0 at start): the main music's swing off under the first, on
// under the second.
void setMainBgmFirstCaptain();
void setMainBgmSecondCaptain();
int mainBgmCaptain();
// Test-only: back to 0.
void resetMainBgmCaptainForTest();

} // namespace ZSM
