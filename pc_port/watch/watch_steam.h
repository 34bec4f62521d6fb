// On SteamOS the controllers only work when Steam starts the game: whether
// this run is on SteamOS without Steam's start (decided once), the note that
// tells the player how to start it from Steam, and the program's start-up
// hook of the wrist layer.
#pragma once

#include <string>

bool bw_watch_steam_start_needed();
// The note's title and body when the start from Steam is needed (null
// arguments are skipped); false, storing nothing, otherwise.
bool bw_watch_steam_start_note(std::string* title, std::string* body);
// Called once by the program's start-up; nothing to do there yet.
void bw_watch_start_hook();

// The decision's inputs (the environment by default) and a fresh decision
// (tests).
struct SteamStartEnv {
    const char* testSteamOs = nullptr; // BRIMWATER_TEST_STEAMOS
    const char* steamOs = nullptr;
    const char* steamDeck = nullptr;
    const char* steamGameId = nullptr;
    const char* steamAppId = nullptr;
};
bool bw_watch_steam_decide(const SteamStartEnv& env);
void bw_watch_steam_forget_for_tests();
