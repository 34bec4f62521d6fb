// The sound layer's singletons a game section makes per stage, and the
// scene manager it asks to make, start and end its scene (include/ZSSystem/
// Scene.h) and the game scenes (include/ZSM/Scenes.h); the boss music
// fader is include/ZSM/BossBgmFader.h.
#pragma once

#include "QSystem/QSupport/QSUPtrList.h"
#include "ZSM/BossBgmFader.h"
#include "ZSM/Scenes.h"
#include "ZSSystem/Scene.h"

namespace ZSM {

// The cave scene's pair of system sounds swept into the surround (on a
// cave floor's scene only), counted.
void startFadeInPairSe();
int pairSeFadeIns();

// The captain variant of the main music (0 the first captain's, 1 the
// second's; 0 at start): while the current scene's main music is a jump
// music that plays, its swing goes off under the first, on under the
// second; any other music has no variant and keeps its beat.
void setMainBgmFirstCaptain();
void setMainBgmSecondCaptain();
int mainBgmCaptain();
// Test-only: back to 0.
void resetMainBgmCaptainForTest();

} // namespace ZSM
