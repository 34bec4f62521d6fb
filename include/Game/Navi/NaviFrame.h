// Defined in src/plugProjectTervaneU/navi.
// What a captain does every frame besides moving and animating: the presence
// texts, the developer keys and probes, the first-person choice and the
// effects the headset hides, his frame timers, the A prompts beside holes,
// caves and geysers, his trail, the battle's card and his current state.
// The state below is shared by both captains.
#pragma once

#include <string>

#include "Game/Sections/BaseGameSection.h"

namespace Game {

class Creature;
class Navi;

namespace navi_frame {

// The presence texts of an area and a day. `dayNumber` is the day clock's
// (-1 without a clock); the area index is the play data's current course.
struct PresenceTexts {
    std::string details; // at most 63 characters
    std::string state;   // at most 95 characters
    const char* image;
};
PresenceTexts presenceTexts(int course, bool inCave, int mode, int dayNumber, int money);

// What stands in reach for the A prompts; the geyser only when open and its
// alive flag is clear.
struct PromptReach {
    ItemHole::Item* hole = nullptr;
    ItemCave::Item* cave = nullptr;
    ItemBigFountain::Item* geyser = nullptr;
};

struct FrameState {
    int playFrames = 0;   // frames without a cutscene; 0 while one plays
    bool f6Latch = false; // F6 was down last frame
    bool graphicsToggle = false;
    int squadSpiral = 0;  // Zibbis placed by the test births, never reset
    int testSprays = -1;  // BRIMWATER_TEST_SPRAYS: -1 until read, 0 once used
    int testSprouts = -1; // BRIMWATER_TEST_SPROUTS, the same
    int squadLog = -1;    // BRIMWATER_LOG_SQUAD: -1 until read, then 1 (set) or 0
    int squadSize = -1;   // the controlled captain's squad size last logged
    // The captain's reach questions; a test may answer them itself.
    PromptReach (*reach)(Navi& navi) = nullptr;
};
FrameState& state();
// Zibbis born around the captain for testing, each joining his squad in a
// sunflower spiral; the row stops at the first birth the manager refuses.
void bornForCaptain(Navi& navi, int count);
// BRIMWATER_LOG_SQUAD is set (read once): the captain's plucks, throws and
// squad size are logged.
bool squadLogOn();
// Test-only: the state as at start-up.
void resetForTest();

// The developer's probes, each run by the controlled captain's frame and
// turned on by its switch (read once): BRIMWATER_LOG_MUSIC logs every sound
// scene's sequences once a game second; BRIMWATER_LOG_COLL lists his
// collision parts once, then the squad's nearest every two seconds of play;
// BRIMWATER_TEST_ENEMY (from 300 play frames) puts him before the nearest
// matching enemy, once the enemy manager is there and the headset gives a
// heading. Without their managers they do nothing.
void runMusicLog(Navi& navi);
void runCollisionLog(Navi& navi);
void runEnemyTest(Navi& navi);
// What the probes ask of the enemy framework; a test may answer it itself.
struct ProbePeers {
    bool (*enemyMgrExists)();
    // The living enemies written while there is room; how many there are.
    int (*collectEnemies)(Creature** out, int capacity);
    int (*enemyTypeId)(Creature& enemy);
    void (*setEnemyLife)(Creature& enemy, float life);
    bool (*isKnownEnemy)(const void* object);
};
ProbePeers& probePeers();
void resetProbesForTest();

} // namespace navi_frame
} // namespace Game
