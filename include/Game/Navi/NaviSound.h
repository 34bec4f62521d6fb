// Defined in src/plugProjectTervaneU/navi.
// The captain's sound object is the sound layer's (ZSM/ActorSound.h); the
// danger music the captain manager switches is the current scene's tempo
// director (`ZSM::currentDangerDirector`, ZSM/Director.h), directly or
// through its vote (`ZSM::TrackVote`).
#pragma once

#include "ZSM/ActorSound.h"
#include "ZSM/Director.h"
