// Fake of include/Game/hooks/modes.h: the record keys a test holds down and
// what the captain's frame handed the modes.
#pragma once

namespace zbtest::fake::game {

struct RecordKeys {
    bool ctrlDigit[10] = {}; // went down this frame, per digit
    bool f6 = false;         // held
    int hudToggles = 0;
    int actingPlayer = -1;
};
RecordKeys& recordKeys();

// The captains' model choice: the answers a test sets and what the manager
// set and remembered.
struct CaptainModels {
    int choice[2] = {0, 1};
    int current[2] = {0, 1};
    bool creature = false; // every index answers this
    float scale = 1.3f;
    int lightKind = 0;
    bool secondFamily[2] = {false, false};
    const void* remembered[2] = {}; // the body models
    int forgets = 0;
    unsigned char marker[2][3] = {{255, 0, 0}, {0, 0, 255}};
};
CaptainModels& captainModels();

// The Hard rule on the captain's damage.
struct CaptainDamageRule {
    bool hard = false;
};
CaptainDamageRule& captainDamageRule();

// The speedrun's requests a test makes; each is taken once.
struct SpeedrunRequests {
    bool pending[4] = {};
};
SpeedrunRequests& speedrunRequests();

} // namespace zbtest::fake::game
