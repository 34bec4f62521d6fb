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

// Births recorded while the pellet managers cannot take them yet, born
// together later.
struct PelletBirthBuffer {
    static constexpr int kGroups = 8;
    static constexpr int kPerGroup = 16;
    static constexpr int kCapacity = kGroups * kPerGroup;

    static int count;
    static PelletInitArg args[kGroups][kPerGroup];
};

} // namespace Game
