// Fake of include/Game/hooks/plugProjectBrasselU.h: what the room map asked
// of the cave floor generator, and what the fake hands over instead (a test
// sets `setupRooms` to play the generator's side).
#pragma once

#include <functional>

#include "Camera.h"
#include "Vector3.h"

namespace Game {
class CaveFloorReceiver;
namespace Cave {
class FloorInfo;
} // namespace Cave
} // namespace Game

namespace zbtest::fake::game {

struct CaveGen {
    int creates = 0;
    int setups = 0;
    int binds = 0;
    int destroys = 0;
    // The radar's reveals (the first positions kept) and draws.
    static constexpr int kRevealsKept = 8;
    int reveals = 0;
    Vector3f revealed[kRevealsKept] = {};
    int radarDraws = 0;
    int unitCount = -1;
    Game::Cave::FloorInfo* floor = nullptr;
    bool lastFloor = false;
    std::function<void(Game::CaveFloorReceiver&)> create;     // after the counts; may be empty
    std::function<void(Game::CaveFloorReceiver&)> setupRooms; // may be empty
    // The last edit map asked for (empty when none) and its entry. A plain
    // buffer: a string's members here would be taken by the test framework's
    // own references and drag this whole file into every program.
    char editPath[96] = {};
    int editNumber = -3;
};
CaveGen& caveGen();

// A play camera as the fake makes it: a plain view keeping what the camera
// manager asked of it.
struct PlayCameraFake : LookAtCamera {
    void* captain = nullptr;
    void* parms = nullptr;
    void* shakes = nullptr;
    int changes = 0;
    bool changing = false;
    bool shaking = false;
    bool control = true;
    float angle = 0.0f;
    int lastShakeType = -1;
    float lastShakeStrength = 0.0f;
    int shakeCount = 0;
    int placesTaken = 0;
    int parmSet = -1; // the special set last asked for
    int restores = 0;
    int resets = 0;
};

} // namespace zbtest::fake::game
