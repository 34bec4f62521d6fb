// Read most in src/plugProjectTervaneU/pellets.
// The birth argument of every pellet, and the buffer of births that wait for
// their pellet kind managers.
#pragma once

#include <cstdint>

#include "Game/Creature.h"

namespace Game {

class PelletView;

class PelletInitArg : public CreatureInitArg {
public:
    static constexpr uint8_t kNoKind = 255;

    constexpr PelletInitArg() = default;
    const char* getName() override { return "PelletInitArg"; }

    uint8_t flag = 1;           // always 1 in this system
    const char* name = nullptr; // config name
    int32_t colour = 0;         // number pellets 0-2
    int32_t configIndex = 0;    // index in the kind's list (resolved again by name at birth)
    int16_t stateSelector = 0;  // 0 normal, 1 appear, 2 scale appear, 3 encyclopedia
    uint8_t kind = kNoKind;     // manager kind 0-4
    uint8_t skipUnique = 0;     // birth even if a unique treasure is already collected
    PelletView* body = nullptr; // the body to carry, or none
    uint8_t modelSupplied = 0;  // the pellet already has its model
    uint8_t limitToMap = 0;     // carry minimum bounded by the Zibbis on the map
    uint8_t reserved = 0;
    uint8_t reuse = 0;    // take a pellet the birth buffer prepared
    int32_t minimum = -1; // carry minimum override; -1 none
    int32_t maximum = -1; // carriers override; -1 none
};

// A number pellet of a value (1, 5, 10, 20; any other reads as 1) and colour.
class PelletNumberInitArg : public PelletInitArg {
public:
    PelletNumberInitArg(int value, int colour);
};

// The config an index code names (kind << 24 | config index), of a random
// colour 0-2. The pellet manager must exist.
class PelletIndexInitArg : public PelletInitArg {
public:
    explicit PelletIndexInitArg(int indexCode);
};

// Treasures and equipment that enemies carry, prepared before play: each
// entry is born once resources are loaded, killed at once and its slot kept
// reserved, so that the enemy's drop later finds its pellet with a model.
struct PelletBirthBuffer {
    static constexpr int kCapacity = 128;

    // Only kinds 3 and 4 are kept; a 129th entry stops the program.
    static void add(const PelletInitArg& arg);
    static void birthAll();
    // Test-only: forgets every entry.
    static void clear() { count = 0; }

    static int count;
    static PelletInitArg entries[kCapacity];
};

} // namespace Game
