// Fake of include/Game/hooks/modes.h: the record keys a test holds down and
// what the captain's frame handed the modes.
#pragma once

#include <utility>
#include <vector>

// The speedrun's requests the fake answers, by their index in `pending`.
enum SpeedrunRequest : int {
    kSpeedrunReset = 0,  // speedrun_take_reset
    kSpeedrunFinish = 1, // speedrun_debug_finish_requested
    kSpeedrunWarp = 2,   // speedrun_debug_to_cave_requested
    kSpeedrunDayEnd = 3, // speedrun_debug_day_end_requested
};

namespace zbtest::fake::game {

struct RecordKeys {
    bool ctrlDigit[10] = {}; // went down this frame, per digit
    bool f6 = false;         // held
    int hudToggles = 0;
    bool hudHidden = false;
    int actingPlayer = -1;
    bool coopCutscene = false; // as the movie player last told
};
RecordKeys& recordKeys();

// The captains' model choice: the answers a test sets and what the manager
// set and remembered.
struct CaptainModels {
    int choice[2] = {0, 1};
    int current[2] = {0, 1};
    bool creature = false; // every index answers this
    float scale = 1.3f;
    int effectPalette = 0;
    int animationSet[2] = {0, 0};
    const void* remembered[2] = {}; // the body models
    int forgets = 0;
    unsigned char cursor[2][3] = {{255, 0, 0}, {0, 0, 255}};
    // The light tint the second captain answers (none unless set).
    bool lightTinted = false;
    float lightTint[3] = {1, 1, 1};
    // Every row's colour and icon picture name (null: none).
    unsigned char colour[3] = {255, 255, 255};
    const char* icon = nullptr;
};
CaptainModels& captainModels();

// The Hard rule on the captain's damage and the enemies' life.
struct CaptainDamageRule {
    bool hard = false;
};
CaptainDamageRule& captainDamageRule();

// The speedrun's requests a test makes; each is taken once.
struct SpeedrunRequests {
    bool pending[4] = {}; // by SpeedrunRequest
    bool resetTaken = false;
    // The ending events as (category, day), and the debug keys' frames.
    std::vector<std::pair<int, int>> endings;
    int debugKeyFrames = 0;
};
SpeedrunRequests& speedrunRequests();

// The speedrun mode and run rules as the story's states see them: the answers
// a test sets and what the states asked.
struct StoryRun {
    bool challengeStart = false;
    bool challengeCategory = false;
    int resets = 0;
    int practiceDay = 0;
    bool pointsOn = false;
    // The stored point the read hands over (-1 bytes: none).
    std::vector<unsigned char> point;
    bool hasPoint = false;
    int writtenDay = -1;
    int writtenSize = 0;
    unsigned cavesSplit = 0;
    int dayEndSplits = 0;
    int dayEndCourse = -2;
    bool leaveCaveKey = false;
    bool permadeath = false;
    int saveDeletes = 0;
    int newRuns = 0;
    // The unlock cheats at the area select: its opens, and a list-again
    // request taken once.
    int areaSelectCheats = 0;
    bool areaRelist = false;
};
StoryRun& storyRun();

// What the two-player and challenge section's states told the speedrun.
struct VsRun {
    bool armed = false;
    std::vector<int> levelsStarted;
    // Each ended level: stage index, stage number, cleared, stages.
    std::vector<std::vector<int>> levelsDone;
    std::vector<int> treasuresLeft;
};
VsRun& vsRun();

} // namespace zbtest::fake::game
