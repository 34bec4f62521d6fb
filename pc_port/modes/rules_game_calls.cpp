// The game's answers to the run rules and the unlock cheats (rules_game.h)
// in the game program: the running save's slot and the memory card's
// delete, the story's game system, day clock and play data, and the Zibbi
// manager's creatures. The program keeps this unit whole; tests, which link
// the module alone, keep the stand-ins.
#include <chrono>
#include <thread>

#include "Game/PlayData/CommonSaveData.h"
#include "Game/GameSystem.h"
#include "Game/PlayData/MemoryCard.h"
#include "Game/PlayData/PlayData.h"
#include "Game/TimeMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "System.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"
#include "pc_port/modes/rules_game.h"

// The co-op unit's two-player play (its stand-in answers until it is built).
bool bw_coop_two_players();

namespace {

constexpr int kBothCaptainsFlag = 38; // the story flag set once both captains are in play

int current_file() {
    Game::CommonSaveData* common = sys ? sys->getCommonSaveData() : nullptr;
    return common ? int(static_cast<signed char>(common->currentFile)) : -1;
}
bool card_mgr_exists() { return sys && sys->cardMgr; }
bool delete_player(int slot) { return sys->cardMgr->commandDeletePlayer(slot); }
void wait_briefly() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

bool story_game() { return Game::gameSystem && Game::gameSystem->isStoryMode(); }
bool play_data_exists() { return Game::PlayData::hasGlobal(); }
bool both_captains_in_play() { return Game::playData().isDemoFlag(kBothCaptainsFlag); }
int day() {
    Game::TimeMgr* clock = Game::gameSystem ? Game::gameSystem->mTimeMgr : nullptr;
    return clock ? clock->mDayCount : 0;
}
// A course beyond the loaded list counts as open: there is nothing to open.
bool course_open(int course) {
    const Game::PlayData& data = Game::playData();
    return course >= data.courseCount() || data.courseOpen(course);
}
void open_course(int course) { Game::playData().openCourse(course); }
bool onion_found(int colour) { return Game::playData().hasContainer(colour); }
void give_onion(int colour) {
    Game::PlayData& data = Game::playData();
    data.setContainer(colour);
    data.setBootContainer(colour);
    data.setMeetZibbi(colour);
}

bool zibbi_mgr_exists() { return Game::zibbiMgr != nullptr; }
void each_zibbi(RulesZibbiVisit visit, void* context) {
    Game::ZibbiMgr* mgr = Game::zibbiMgr;
    if (!mgr) return;
    for (void* at = mgr->getStart(); at != mgr->getEnd(); at = mgr->getNext(at)) {
        Game::Zibbi* z = mgr->getObject(at);
        if (!z) continue;
        RulesZibbi facts;
        facts.alive = z->isAlive();
        facts.hidden = z->isMarked();
        facts.kind = z->mKind;
        facts.state = int(z->getStateID());
        facts.action = z->getCurrActionID();
        const Vector3f position = z->getPosition();
        facts.x = position.x;
        facts.y = position.y;
        facts.z = position.z;
        facts.inWater = z->waterBox != nullptr;
        facts.captain = z->mCaptain;
        visit(facts, context);
    }
}

const bool g_rules_game_calls_installed = [] {
    RulesGameCalls c{};
    c.currentFile = current_file;
    c.cardMgrExists = card_mgr_exists;
    c.deletePlayer = delete_player;
    c.waitBriefly = wait_briefly;
    c.storyGame = story_game;
    c.playDataExists = play_data_exists;
    c.bothCaptainsInPlay = both_captains_in_play;
    c.coopTwoPlayers = bw_coop_two_players;
    c.day = day;
    c.courseOpen = course_open;
    c.openCourse = open_course;
    c.onionFound = onion_found;
    c.giveOnion = give_onion;
    c.zibbiMgrExists = zibbi_mgr_exists;
    c.eachZibbi = each_zibbi;
    // The cheats' polls and counts go by the play clock: in a run whose game
    // time goes by frames, a second of them is a second of the game's, not of
    // the machine's, or a run that plays fast ends before its first poll.
    c.ticks = pc_os_play_millis;
    rules_set_game_calls(&c);
    return true;
}();

} // namespace
