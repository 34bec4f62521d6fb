// The stand-ins of the game's answers (rules_game.h): no game is running, so
// no save, card, story or creature answers; the clock and keyboard are the
// platform's, as the speedrun reads them (the input script holds keys too).
#include "pc_port/modes/rules_game.h"

#include <SDL.h>

#include "pc_port/modes/speedrun.h"

namespace {

int no_file() { return -1; }
bool no() { return false; }
// Shared by deletePlayer, courseOpen and onionFound: with no game, a deletion is never queued and
// no course or Onion counts as held.
bool refuse(int) { return false; }
void nothing() {}
int first_day() { return 0; }
void leave(int) {}
void no_zibbis(RulesZibbiVisit, void*) {}
// The defaults are looked up on each call, which keeps the table below a compile-time constant.
uint32_t platform_ticks() { return speedrun_platform_defaults().ticks(); }
bool platform_key_down(int scancode) { return speedrun_platform_defaults().keyDown(scancode); }
unsigned sdl_modifiers() { return unsigned(SDL_GetModState()); }

constexpr RulesGameCalls kStandins = {
    .currentFile = no_file,
    .cardMgrExists = no,
    .deletePlayer = refuse,
    .waitBriefly = nothing,
    .storyGame = no,
    .playDataExists = no,
    .bothCaptainsInPlay = no,
    .coopTwoPlayers = no,
    .day = first_day,
    .courseOpen = refuse,
    .openCourse = leave,
    .onionFound = refuse,
    .giveOnion = leave,
    .zibbiMgrExists = no,
    .eachZibbi = no_zibbis,
    .ticks = platform_ticks,
    .keyDown = platform_key_down,
    .modifiers = sdl_modifiers,
};

// Constant-initialized, so a table installed by another unit's static initializer can't be
// overwritten later by this line.
RulesGameCalls g_calls = kStandins;

// Both arguments must have the same pointer type, so an entry with another signature doesn't
// compile.
template <typename F>
void take(F& to, F from) {
    if (from) to = from;
}

} // namespace

const RulesGameCalls& rules_game() { return g_calls; }

void rules_set_game_calls(const RulesGameCalls* c) {
    // Starting over drops earlier installs: a table with only day, then one with only ticks,
    // leaves day answering 0.
    g_calls = kStandins;
    if (!c) return;
    // The pointers are copied, so the caller's table may be a local. A new field needs its own
    // line here or its installed answer is ignored.
    take(g_calls.currentFile, c->currentFile);
    take(g_calls.cardMgrExists, c->cardMgrExists);
    take(g_calls.deletePlayer, c->deletePlayer);
    take(g_calls.waitBriefly, c->waitBriefly);
    take(g_calls.storyGame, c->storyGame);
    take(g_calls.playDataExists, c->playDataExists);
    take(g_calls.bothCaptainsInPlay, c->bothCaptainsInPlay);
    take(g_calls.coopTwoPlayers, c->coopTwoPlayers);
    take(g_calls.day, c->day);
    take(g_calls.courseOpen, c->courseOpen);
    take(g_calls.openCourse, c->openCourse);
    take(g_calls.onionFound, c->onionFound);
    take(g_calls.giveOnion, c->giveOnion);
    take(g_calls.zibbiMgrExists, c->zibbiMgrExists);
    take(g_calls.eachZibbi, c->eachZibbi);
    take(g_calls.ticks, c->ticks);
    // The game's table leaves this and modifiers null, so both stay with the platform's keyboard.
    take(g_calls.keyDown, c->keyDown);
    take(g_calls.modifiers, c->modifiers);
}
