// A fake Zibbi world behind the quirks' link: Zibbis (squads and idle ones)
// at set distances and angles from the player's head, the captain's status,
// a scripted VR frame, the settings and the menu, and a record of what the
// quirks asked of the game (holds let go, sounds, warps). The animation
// layer is the real one, on its own fake game, which gets the same Zibbis.
#pragma once

#include <string>
#include <vector>

#include "pc_port/quirks/core/quirk_state.h"
#include "tests/pc_port/quirks/anims_fake_game.h"

namespace zbtest {

struct FakeQuirkWorld {
    std::vector<Game::BwNearbyZibbi> zibbis;
    bool vrActive = true, inPlay = true, menuOpen = false;
    QuirkVrFrame frame{};
    float unitsPerMetre = 15.625f;
    QuirkSettings settings{true, true, true, true, true, true, 1.0f};
    bool statusValid = true;
    Game::BwPlayerStatus status{};
    int inHand[2] = {-1, -1};
    const char* shipRefusal = nullptr;
    bool warpWorks = true;
    int stage = 1;
    uint64_t clockNs = 0;
    // What the quirks did.
    std::vector<int> holdsReleased;
    int allHoldsReleased = 0;
    std::vector<std::pair<int, uint32_t>> sounds;
    int warps = 0, fades = 0;
    struct Buzz {
        int hand;
        float seconds, hertz, amplitude;
    };
    std::vector<Buzz> buzzes;
    // The creatures last handed over as kept apart from the captain (and
    // the count passed), and how often the list was handed over.
    std::vector<int> collisionSkips;
    int collisionSkipCount = 0, collisionSkipCalls = 0;
    uint32_t captainSkips = 0, pushes = 0, pullOutSkips = 0;
    struct PointEvent {
        float x, y, z;
        int what; // the sound or the effect kind
    };
    std::vector<PointEvent> soundsAt, effectsAt;
    int day = 0;
    bool cave = false;
    std::vector<int> walkUpsStopped;
    int activeCaptain = 0;
    bool tabletop = false;
    // The plant a hand touches (null: none) and each rustle asked for
    // (`what` 1 for a punch).
    const char* plantName = nullptr;
    std::vector<PointEvent> rustles;
    // The Zibbis called into the squad, and whether they join.
    std::vector<int> recruited;
    bool recruitWorks = true;
    // Each walk-up to a hand asked for, and the game's answer to one asked
    // to go (0 cannot, 1 walking, 2 there).
    struct WalkUp {
        int hand, creature;
        bool go;
        float x, z;
    };
    std::vector<WalkUp> walkUps;
    int walkUpAnswer = 1;
    // The game's own animations asked for, and whether the creature takes one.
    std::vector<std::pair<int, int>> gameAnimations;
    bool gameAnimationTaken = false;
    // The stage's stamp, the treasures brought home, the sun light (none
    // unless set) and the hour of day.
    uint32_t populationStamp = 1;
    int treasures = 0;
    bool sunShines = false;
    pcvr::Vec3 sun = {0.0f, 0.0f, 0.0f};
    float hour = -1.0f;
    // Spicy sprays used, and whether the captain can spray.
    int spraysUsed = 0;
    bool sprayWorks = true;
    // The test placings asked for: a creature (or -1 for the captain, -2
    // for a sprout, `what` its kind) and where.
    struct Placing {
        int creature, what;
        float x, z;
    };
    std::vector<Placing> placings;
    // A flower (family 0: none): its blossom and foot.
    int flowerKind = 0;
    float flower[6] = {};
    // The hand camera out (its pose in world units, lens and selfie flag)
    // and the last photo (id -1: none yet; its pose and age in seconds).
    bool cameraOut = false, cameraSelfie = false;
    float cameraPose[3][4] = {};
    float cameraLens = 60.0f;
    int shotId = -1;
    float shotPose[3][4] = {};
    float shotAge = 0.0f;
};

FakeQuirkWorld& fakeQuirkWorld();
const QuirksGame* fakeQuirksLink();

// A free Zibbi of the role (1 squad, 2 idle) `metres` from the head along
// the angle in degrees (0 straight ahead, +z), its head point 3 units up.
Game::BwNearbyZibbi& addQuirkZibbi(int index, float metres, float degrees, int role = 1, int colour = 0);
// Fresh quirks and animation layer on the fake world with the given
// switches set for their first read.
void freshQuirks(std::initializer_list<std::pair<const char*, const char*>> switches = {});
// Fresh quirks with three of the squad ahead: Zibbet 1 straight in the gaze
// 2 m away, 2 and 3 at 40 degrees either side, 2.5 and 3 m away (of those
// the farther is nearer the level gaze).
void freshQuirksWithThreeAhead(std::initializer_list<std::pair<const char*, const char*>> switches = {});
// One driver frame at time t (dt 1/90): the head at (0, 20, 0) looking
// along +z unless the frame was set otherwise.
void quirkFrame(double t);
// How often `part` stands in `text`.
int quirkCountOf(const std::string& text, const std::string& part);

} // namespace zbtest
