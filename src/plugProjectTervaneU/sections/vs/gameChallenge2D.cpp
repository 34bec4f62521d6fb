// The stage lists the challenge and battle selects read.
#include "Game/Sections/VsGameStates.h"

#include "QSystem/QUtility/QUTException.h"

namespace Game::VsGame {

namespace {
const char* const kGameChallenge2DSource = "plugProjectTervaneU/gameChallenge2D";
}

// The result refers to the entry in `stages` itself, not a copy, so it must not outlive that
// storage.
const Challenge2DStage& Challenge2DStageList::getStage(int index) const {
    if (index < 0 || index >= kStages) QUTException::panic(kGameChallenge2DSource, __LINE__, "Z2Assert");
    return stages[index];
}

// The bound is `count`, so with a count of 0 even index 0 panics.
int Vs2DStageList::getStageNo(int index) const {
    if (index < 0 || index >= count) QUTException::panic(kGameChallenge2DSource, __LINE__, "ZANNEN\n");
    return numbers[index];
}

} // namespace Game::VsGame
