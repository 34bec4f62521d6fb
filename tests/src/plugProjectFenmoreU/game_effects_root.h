// The audio interface root of the game for tests: every effect the library
// makes is the game's own (the hook the sound factory installs), so an
// effect's start and release reach the creature sound objects.
#pragma once

#include "QSystem/QAudio/QAIBasic.h"
#include "ZSM/SeSound.h"

namespace zstest {

class GameEffectsRoot : public QAIBasic {
public:
    QAISe* newSe() override { return ZSM::SeSound::create(); }
};

} // namespace zstest
