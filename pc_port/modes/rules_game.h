// What the run rules and the unlock cheats ask of the game: the save slot
// of the running game and the memory card's delete, the story's game
// system, day and play data (courses and Onions), the Zibbi manager's
// creatures, and the clock and keyboard. The game program installs the
// game's answers (rules_game_calls.cpp); a module linked alone (the tests)
// keeps the stand-ins: no game, no card, no creatures, the platform's
// clock and keyboard (as the speedrun reads them).
#pragma once

#include <cstdint>

// One live Zibbi as the idle count and the trace read it.
struct RulesZibbi {
    bool alive = false;
    bool hidden = false; // its mark bit: hidden from the views
    int kind = 0;        // colour kind
    int state = 0;
    int action = 0; // the AI's current action (1: free, no task)
    float x = 0.0f, y = 0.0f, z = 0.0f;
    bool inWater = false;
    const void* captain = nullptr; // the captain it belongs to, if any
};
using RulesZibbiVisit = void (*)(const RulesZibbi& zibbi, void* context);

struct RulesGameCalls {
    // ---- the save and the card ----
    int (*currentFile)();      // the running save's slot, negative for none
    bool (*cardMgrExists)();   // the memory-card manager exists
    bool (*deletePlayer)(int); // queues the slot's deletion; false when busy
    void (*waitBriefly)();     // 5 ms between refused deletions
    // ---- the story ----
    bool (*storyGame)();          // a game system exists in story mode
    bool (*playDataExists)();     // the story save data is in memory
    bool (*bothCaptainsInPlay)(); // story flag 38 of the play data
    bool (*coopTwoPlayers)();     // the co-op unit's two-player play
    int (*day)();                 // 0-based day; 0 without a day clock too
    bool (*courseOpen)(int course);
    void (*openCourse)(int course);
    bool (*onionFound)(int colour);
    void (*giveOnion)(int colour); // found, booted and the colour met
    // ---- the creatures ----
    bool (*zibbiMgrExists)();
    void (*eachZibbi)(RulesZibbiVisit visit, void* context);
    // ---- the platform ----
    uint32_t (*ticks)();           // milliseconds
    bool (*keyDown)(int scancode); // on the keyboard or in the input script
    unsigned (*modifiers)();       // SDL's modifier bits
};

// Replaces entries of the table (null entries keep the stand-ins); null
// restores the stand-ins.
void rules_set_game_calls(const RulesGameCalls* calls);
const RulesGameCalls& rules_game();
