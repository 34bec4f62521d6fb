// The story's progress as the achievements read it from the game's play
// data, installed when the game program starts. The program keeps this unit
// whole; tests, which link the module alone, keep no reader (no story) or
// set their own.
#include "Game/GameSystem.h"
#include "Game/PlayData/PlayData.h"
#include "pc_port/modes/achievements.h"

namespace {

bool story_runs() {
    return Game::PlayData::hasGlobal() && Game::gameSystem && Game::gameSystem->mMode == Game::GAME_MODE_STORY;
}

// Courses 1..3; a course list without one (a test boot's short list) has it
// closed, as the play data asserts on an index past its list.
void read_courses(const Game::PlayData& p, AchProgress* out) {
    for (int k = 0; k < 3; ++k) out->courseOpen[k] = k + 1 < p.courseCount() && p.courseOpen(k + 1);
}

const bool g_reader_installed = [] {
    ach_set_progress_reader(ach_read_play_data);
    return true;
}();

} // namespace

bool ach_read_play_data(AchProgress* out) {
    if (!story_runs()) return false;
    const Game::PlayData& p = Game::playData();
    for (int colour = 0; colour < 5; ++colour) out->met[colour] = p.hasMeetZibbi(colour);
    read_courses(p, out);
    out->paidBack = p.mMoney;
    out->debtRepaid = (p.mClearFlags & Game::PlayData::kDebtRepaid) != 0;
    out->treasures = p.mFirstMemory ? p.mFirstMemory->countCollected() : 0;
    out->allTreasures = (p.mClearFlags & Game::PlayData::kFinalEnding) != 0;
    out->spray[0] = p.hasDope(0);
    out->spray[1] = p.hasDope(1);
    return true;
}
