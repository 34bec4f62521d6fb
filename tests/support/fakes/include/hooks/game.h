// Fake of include/hooks/game.h: the save figures the test sets, and counts of
// the play-data calls.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "hooks/game.h"

namespace zbtest::fake::game {

struct Figures {
    bool gameSystem = true; // a game system exists (game_system_exists)
    GameSaveValues values;
    bool allStagesComplete = false; // game_play_common_all_complete's answer
    int writes = 0;
    int reads = 0;
    bool readAnswer = true; // what a play-data read answers
    int resets = 0;
    int restores = 0;
    int startupLoads = 0;
    int sectionsMade = 0; // game_make_section calls (each answers none)
    GameSectionKind lastSectionKind = GameSectionKind::Story;
    bool cutscenePlays = false;          // what game_cutscene_plays answers
    bool cutsceneSkipped = false;        // what game_cutscene_skipped answers
    bool cutsceneInPlayingState = false; // what game_cutscene_in_playing_state answers
    int messagePauses = 0;               // game_pause_for_message calls
    struct SuspendEnd {
        int amount;
        bool resume;
    };
    std::vector<SuspendEnd> messageSuspendEnds; // game_cutscene_end_message_suspend calls
    bool goldPod = false;                       // what game_message_pod_gold answers
    bool hasDayClock = false;                   // game_day_clock answers `dayClock`
    GameDayClock dayClock;
    bool hasPlayMoney = false; // game_play_money answers `playMoney`
    GamePlayMoney playMoney;
    bool captainControlled = true; // what game_captain_controlled answers
    // game_play_story_cutscene_once: the story flags it set (each plays
    // once) and the cutscenes it requested, one line each.
    std::vector<int> storyFlags;
    std::vector<std::string> storyCutscenes;
    int sectionMode = 0;      // what game_section_mode answers
    int bannerEnds = 0;       // game_on_banner_end calls
    int mainBgmStarts = 0;    // game_start_main_bgm calls
    int sectionHeaps = 0;     // game_section_heap_made calls
    bool captainAlive = true; // what game_captain_alive answers
    // The randomizer's: the debt parameter (none unless `hasDebt`) and the
    // game system's state.
    bool hasDebt = false;
    int debt = 0;
    RndGameState randomizerState;
    // The randomizer's slot catalog sources: the initial generator files
    // (replayed by `readInitgen`, which answers whether the course exists),
    // the cave files' treasures by file and the final boss's treasures.
    std::function<bool(const char* course)> readInitgen;
    struct Cave {
        int floors = 0;
        std::vector<RndCaveFind> finds;
    };
    std::map<std::string, Cave> caves;
    std::vector<const char*> finalBossTreasures;
    // The loaded cave floor the randomizer rewrites: what
    // game_randomizer_floor_read answers (false unless `hasFloor`) and what
    // game_randomizer_floor_write put back, with its count.
    bool hasFloor = false;
    RndFloorLists floor;
    int floorWrites = 0;
    // The randomizer's test keys: the field of Zibbis (born up to its
    // limit), the colours asked for, the treasure F6 finds, the cave
    // entrances, the floor's way down and the warps asked for.
    bool keysPlay = true;
    bool keysCaptain = true;
    int zibbiField = 0;
    int zibbiLimit = 100;
    std::vector<RndZibbiColour> birthColours;
    RndDebugSend sendAnswer = RndDebugSend::kNoTreasure;
    std::string sentName;
    int sends = 0;
    std::vector<RndDebugPlace> caveEntrances;
    RndDebugExit floorExit = RndDebugExit::kNone;
    RndDebugPlace floorExitPlace;
    std::vector<RndDebugPlace> warps;
};
Figures& game();

} // namespace zbtest::fake::game
