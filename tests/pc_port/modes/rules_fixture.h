// The run rules and the unlock cheats over a game of the test's own: a
// memory card that refuses a set number of deletions, a story with courses,
// Onions and Zibbis in plain arrays, a clock and keys the test moves.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hooks/modes.h"
#include "pc_port/modes/cheats.h"
#include "pc_port/modes/rules.h"
#include "pc_port/modes/speedrun.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/pc_port/modes/hooks/settings.h"
#include "tests/support/temp_dir.h"

// Runs the rules, the cheats and the speedrun state against a game made of plain values. SetUp
// puts one shared world back to its defaults, then hands the rules a table of small functions that
// read and write it. A test therefore arranges a situation by setting fields, and sees what the
// rules did by reading them back. TearDown ends any speedrun, then takes the folder and the table
// away before it resets the rules and cheats.
struct RulesWorld {
    // ---- the card ----
    int file = 1;
    bool cardMgr = true;
    int refusals = 0; // deletions refused before one is queued
    std::vector<int> deleteCalls;
    int waits = 0;
    // ---- the story ----
    bool story = true;
    bool playData = true;
    bool bothCaptains = true;
    bool coopTwoPlayers = false;
    int day = 1;
    bool courses[4] = {true, false, false, false};
    bool onions[3] = {false, false, false}; // by colour: blue, red, yellow
    std::vector<int> given;                 // the colours given, in order
    // ---- the creatures ----
    bool zibbiMgr = true;
    std::vector<RulesZibbi> zibbis;
    // ---- the platform ----
    uint32_t ticks = 5000;
    bool keys[512] = {};
    unsigned modifiers = 0;
};
// The table's entries are lambdas without captures, so they reach the test's state through this
// one static object, which every file including the header shares.
inline RulesWorld& world() {
    static RulesWorld w;
    return w;
}

class RulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        zbtest::fake::reset_all();
        world() = RulesWorld{};
        rules_reset();
        cheats_reset();
        // Built once for all tests and static, so its address outlives SetUp. The entries look at
        // world() when called, so a field changed in mid-test counts from the next call.
        static const RulesGameCalls calls = {
            .currentFile = [] { return world().file; },
            .cardMgrExists = [] { return world().cardMgr; },
            .deletePlayer =
                [](int slot) {
                    // The slot is noted before the refusal is decided: with refusals at 2, three
                    // calls return false, false, true and deleteCalls holds three slots.
                    world().deleteCalls.push_back(slot);
                    if (world().refusals <= 0) return true;
                    --world().refusals;
                    return false;
                },
            .waitBriefly = [] { ++world().waits; },
            .storyGame = [] { return world().story; },
            .playDataExists = [] { return world().playData; },
            .bothCaptainsInPlay = [] { return world().bothCaptains; },
            .coopTwoPlayers = [] { return world().coopTwoPlayers; },
            .day = [] { return world().day; },
            .courseOpen = [](int course) { return world().courses[course]; },
            .openCourse = [](int course) { world().courses[course] = true; },
            .onionFound = [](int colour) { return world().onions[colour]; },
            .giveOnion =
                [](int colour) {
                    world().onions[colour] = true;
                    world().given.push_back(colour);
                },
            .zibbiMgrExists = [] { return world().zibbiMgr; },
            .eachZibbi =
                [](RulesZibbiVisit visit, void* context) {
                    // A visitor must not add or remove Zibbis, as that would invalidate this loop
                    // over the vector.
                    for (const RulesZibbi& z : world().zibbis) visit(z, context);
                },
            .ticks = [] { return world().ticks; },
            .keyDown = [](int scancode) { return scancode >= 0 && scancode < 512 && world().keys[scancode]; },
            .modifiers = [] { return world().modifiers; },
        };
        rules_set_game_calls(&calls);
        speedrun_set_folder(dir.path().string().c_str());
    }
    void TearDown() override {
        // The speedrun is reset while its folder is still set; the folder goes after it.
        speedrun_reset_state(false);
        speedrun_set_folder(nullptr);
        rules_set_game_calls(nullptr);
        rules_reset();
        cheats_reset();
    }
    static zbtest::fake::modes::RulesSettings& settings() { return zbtest::fake::modes::rulesSettings(); }
    zbtest::TempDir dir;
};
