// The rules of the encyclopedia viewer's specimens and picture that need no
// world: where a group of creatures stands in its disc, which kinds bring
// butterflies or carrots, the picture's size from the frame buffer, the sky
// glow's level and passes.
#pragma once

#include <cstdint>

#include "Color4.h"
#include "Vector3.h"

namespace Game {
struct PelletConfig;
}

namespace Game::IllustratedBook {

// The number of treasure entries: the treasure pellet list, then the item
// list (0 before the pellet lists exist).
int getTreasureEntryCount();
// Entry i below the treasure list's count is treasure i, else item i - count.
// False outside the entries.
bool splitTreasureIndex(int entry, int& kind, int& index);
// The pellet configuration of an entry; null outside the entries.
PelletConfig* getTreasureConfig(int entry);

// An entry's camera as the area's parameters give it (angle in degrees).
struct CameraSetting {
    float radius = 350.0f;
    float height = 500.0f;
    float heightMin = 0.0f;
    float heightMax = 700.0f;
    Vector3f offset{0.0f, 0.0f, 0.0f};
    float fov = 30.0f;
    float fovMin = 0.1f;
    float fovMax = 90.0f;
    float angle = 0.0f;
};

// What the viewer's jobs take of one creature or treasure entry: its
// position (index above 9 read as 0), the treasure's offset, the creature
// group's count, range and spacing, and the camera.
struct EntrySetting {
    Vector3f position{0.0f, 0.0f, 0.0f};
    Vector3f firstPosition{0.0f, 0.0f, 0.0f}; // the area's position 0
    Vector3f offset{0.0f, 0.0f, 0.0f};
    int count = 1;
    float range = 0.0f;
    float spacing = 35.0f;
    CameraSetting camera;
};

// The current sky top, sky bottom and glow colours.
struct SkyColours {
    Color4 top{0, 0, 0, 255};
    Color4 bottom{0, 0, 0, 255};
    Color4 glow{0, 0, 0, 0};
};

// The creature kinds of the general enemy manager: type ids 0..101.
constexpr int kCreatureKindCount = 102;

// Creature kinds with extras.
constexpr int kKindPelplant = 0;
constexpr int kKindShijimiChou = 77; // the butterflies of a swarm
constexpr int kSwarmSize = 5;
constexpr int kCarrotDrops = 10;
// More defeated than this, and a Derede of any colour brings its swarm.
constexpr int kSwarmDefeatedAbove = 16;
constexpr int kMaxSpecimenPellets = 200;

bool bringsButterflies(int kind, int defeated);
// UjiA, UjiB, Tobi, SnakeCrow and SnakeWhole eat carrots dropped round them.
bool dropsCarrots(int kind);

// Offsets of n creatures (at most 255) in a disc of that range round their
// position: the first at the centre, the others at random, then pushed apart
// to the spacing over five passes (coinciding ones get no push); each
// offset's y is the ground under it (0 without a map).
void placeInDisc(int n, float range, float spacing, Vector3f* out);

// Stops the game ("too many pellet\n") when a specimen holds more pellets
// than its list has room for.
void checkSpecimenPellets(int count);

// The picture rectangle from the frame buffer's width: 3/4 of it wide and
// 3/5 of that high, each snapped to a multiple of 4.
void captureSize(int frameWidth, int& width, int& height);

// The glow's wanted level from the view direction's y: it rises as the camera
// looks up, from about 15 degrees down for creatures (20 for treasures).
float glowTarget(float viewDirY, bool treasures);

struct GlowPass {
    int index;   // 1..4
    float shift; // texture-coordinate shift of its four quads
    uint8_t alpha;
};
// The passes drawn at a glow level: pass i covers the level's share past
// (i - 1) / 4, each fading the alpha further. Returns how many were filled.
int glowPasses(float glowLevel, uint8_t alpha, GlowPass out[4]);

} // namespace Game::IllustratedBook
