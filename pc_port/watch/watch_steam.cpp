/*
 * Decides whether the game runs on SteamOS without having been started by Steam, and supplies the
 * note for that case. The environment is read on the first question, the answer is kept for the
 * rest of the run, and the note asks through the same function. The decision itself works only on
 * the values handed to it, so it can be tried without touching the environment.
 */
#include "pc_port/watch/watch_steam.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc_port/bramlow_stubs/env_switch.h"

namespace {

constexpr PcEnvValue kTestSteamOs("BRIMWATER_TEST_STEAMOS");
// Steam's own id of the client itself: a game started that way was not
// started as a game of the library.
constexpr const char* kSteamClientId = "250820";

int g_steamStartNeeded = -1; // -1 undecided; main thread only

bool filled(const char* v) { return v && *v; }
bool isExactly(const char* v, const char* text) { return v && std::strcmp(v, text) == 0; }

bool onSteamOs(const SteamStartEnv& env) {
    // A filled test value overrides both real variables: "0" means not SteamOS, anything else
    // means SteamOS.
    if (filled(env.testSteamOs)) return !isExactly(env.testSteamOs, "0");
    return isExactly(env.steamOs, "1") || isExactly(env.steamDeck, "1");
}

bool startedBySteam(const SteamStartEnv& env) {
    // An empty game id counts as missing, so the app id gets its turn.
    const char* id = filled(env.steamGameId) ? env.steamGameId : env.steamAppId;
    return filled(id) && !isExactly(id, "0") && !isExactly(id, kSteamClientId);
}

} // namespace

bool bw_watch_steam_decide(const SteamStartEnv& env) {
    // Other systems leave here, before anything is logged.
    if (!onSteamOs(env)) return false;
    const bool bySteam = startedBySteam(env);
    std::printf("[SteamOS] %s\n",
                bySteam ? "started from Steam"
                        : "started outside Steam: its controllers need Steam's start (the box, the card)");
    std::fflush(stdout);
    return !bySteam;
}

bool bw_watch_steam_start_needed() {
    if (g_steamStartNeeded < 0) {
        SteamStartEnv env;
        env.testSteamOs = kTestSteamOs.text();
        env.steamOs = std::getenv("SteamOS");
        env.steamDeck = std::getenv("SteamDeck");
        env.steamGameId = std::getenv("SteamGameId");
        env.steamAppId = std::getenv("SteamAppId");
        g_steamStartNeeded = bw_watch_steam_decide(env) ? 1 : 0;
    }
    return g_steamStartNeeded == 1;
}

bool bw_watch_steam_start_note(std::string* title, std::string* body) {
    if (!bw_watch_steam_start_needed()) return false;
    if (title) *title = "Start Project Brimwater 2 from Steam";
    if (body)
        *body =
            "On SteamOS the controllers\nonly work when Steam starts\nthe game. Quit, add zibbet2_pc\nto Steam, then "
            "start it\nfrom your Steam library.";
    return true;
}

void bw_watch_start_hook() {}

// The next question reads the environment again.
void bw_watch_steam_forget_for_tests() { g_steamStartNeeded = -1; }
