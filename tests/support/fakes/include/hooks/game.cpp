/*
 * Replaces the game core's hooks with one shared record: queries answer from fields a test fills
 * in, and commands leave a count or append their arguments to a list. A few calls feed later
 * answers: a birth fills the field towards its limit, a story cutscene marks its flag as played,
 * and a floor write becomes what the next floor read hands out. Save figures, day clock, money and
 * floor reads answer false and leave the out parameter untouched when the test withholds them.
 */
#include "tests/support/fakes/include/hooks/game.h"

#include <cstdio>
#include <cstring>

#include "Game/GamePlayCommonData.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "Stream.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
Figures g_game;
const ResetRegistration g_reset([] { g_game = Figures{}; });
} // namespace
Figures& game() { return g_game; }
} // namespace zbtest::fake::game

using zbtest::fake::game::game;

bool game_save_values(GameSaveValues* out) {
    if (!game().gameSystem) return false;
    *out = game().values;
    return true;
}

void game_play_data_write(Stream&) { game().writes++; }
bool game_play_data_read(Stream&) {
    game().reads++;
    return game().readAnswer;
}
void game_play_data_reset() { game().resets++; }

// One integer is written and the read below takes one back, so a save and load through the same
// stream stay aligned for whatever follows.
void game_play_common_write(Game::GamePlayCommonData&, Stream& stream) { stream.writeInt(2); }
void game_play_common_read(Game::GamePlayCommonData&, Stream& stream) { stream.readInt(); }
void game_play_common_reset(Game::GamePlayCommonData& data) { data.clearAll(); }
bool game_play_common_all_complete(Game::GamePlayCommonData&) { return game().allStagesComplete; }

void game_restore_pending_play_common_data() { game().restores++; }
void game_load_startup_lists() { game().startupLoads++; }

Section* game_make_section(GameSectionKind kind, QKRHeap*) {
    game().sectionsMade++;
    game().lastSectionKind = kind;
    return nullptr;
}

bool game_cutscene_plays() { return game().cutscenePlays; }
bool game_cutscene_skipped() { return game().cutsceneSkipped; }
bool game_cutscene_in_playing_state() { return game().cutsceneInPlayingState; }
void game_pause_for_message() { ++game().messagePauses; }
void game_cutscene_end_message_suspend(int amount, bool resume) {
    game().messageSuspendEnds.push_back({amount, resume});
}
bool game_message_pod_gold() { return game().goldPod; }
bool game_day_clock(GameDayClock* out) {
    if (!game().hasDayClock) return false;
    *out = game().dayClock;
    return true;
}
bool game_play_money(GamePlayMoney* out) {
    if (!game().hasPlayMoney) return false;
    *out = game().playMoney;
    return true;
}
bool game_captain_controlled() { return game().captainControlled; }
bool game_system_exists() { return game().gameSystem; }
bool game_captain_alive() { return game().captainAlive; }
bool game_play_story_cutscene_once(int storyFlag, const char* movieName) {
    // A flag already in the list refuses the cutscene and records nothing, so a test can also put
    // a flag there beforehand to mark it as played.
    for (int set : game().storyFlags)
        if (set == storyFlag) return false;
    game().storyFlags.push_back(storyFlag);
    game().storyCutscenes.emplace_back(movieName);
    return true;
}
int game_section_mode() { return game().sectionMode; }
void game_on_banner_end() { ++game().bannerEnds; }
void game_start_main_bgm() { ++game().mainBgmStarts; }
void game_section_heap_made() { ++game().sectionHeaps; }

// Points at the record's own field, so a write through it shows up in game().debt; null unless
// hasDebt is set.
int* game_debt_parameter() { return game().hasDebt ? &game().debt : nullptr; }
RndGameState game_randomizer_state() { return game().randomizerState; }
bool game_rnd_debug_play() { return game().keysPlay; }
int game_rnd_debug_birth_zibbis(RndZibbiColour colour, int count) {
    // Without a captain the answer is -1 and the colour is not recorded, which differs from a full
    // field, where 0 are born but the colour is.
    if (!game().keysCaptain) return -1;
    game().birthColours.push_back(colour);
    const int room = game().zibbiLimit - game().zibbiField;
    // With a limit of 100 and 95 in the field, asking for 10 gives room for 5: 5 are born and the
    // field stands at 100.
    const int born = count < room ? count : room;
    game().zibbiField += born;
    return born;
}
RndDebugSend game_rnd_debug_send_nearest_treasure(char* name, int size) {
    ++game().sends;
    // A name longer than the buffer is cut to size - 1 characters and still terminated.
    std::snprintf(name, std::size_t(size), "%s", game().sentName.c_str());
    return game().sendAnswer;
}
int game_rnd_debug_cave_entrances(RndDebugPlace* out, int capacity) {
    int count = 0;
    for (const RndDebugPlace& place : game().caveEntrances)
        if (count < capacity) out[count++] = place;
    return count;
}
RndDebugExit game_rnd_debug_floor_exit(RndDebugPlace* place) {
    *place = game().floorExitPlace;
    return game().floorExit;
}
// The final boss's treasures (include/Game/hooks/plugProjectBrasselU.h) are
// faked here, beside the rest of the slot catalog's sources: the camera
// fakes of that header's own fake would pull the camera classes into every
// program of the randomizer.
int game_randomizer_final_boss_treasures(const char* const** names) {
    *names = game().finalBossTreasures.data();
    return int(game().finalBossTreasures.size());
}
void game_rnd_debug_warp_near(const RndDebugPlace& place) { game().warps.push_back(place); }
// An unset readInitgen answers false, as for a course that doesn't exist; calling an empty
// std::function would throw.
bool game_randomizer_read_initgen(const char* course) { return game().readInitgen && game().readInitgen(course); }
int game_randomizer_cave_treasures(const char* caveFile, RndCaveFind* out, int capacity, int* floors) {
    const auto found = game().caves.find(caveFile);
    if (found == game().caves.end()) return -1;
    const std::vector<RndCaveFind>& finds = found->second.finds;
    // Copies no more than the capacity, yet the full number is returned: 5 finds with a capacity
    // of 3 fill 3 entries and answer 5. Callers must bound their own loop.
    for (int i = 0; i < int(finds.size()) && i < capacity; ++i) out[i] = finds[std::size_t(i)];
    if (floors) *floors = found->second.floors;
    return int(finds.size());
}
bool game_randomizer_floor_read(Game::Cave::CaveInfo&, int, RndFloorLists& out) {
    if (!game().hasFloor) return false;
    out = game().floor;
    return true;
}
void game_randomizer_floor_write(Game::Cave::CaveInfo&, int, const RndFloorLists& lists) {
    // The lists replace the ones game_randomizer_floor_read returns, but hasFloor stays as it was,
    // so a write alone doesn't make reads succeed.
    game().floor = lists;
    ++game().floorWrites;
}
