// What every boss species fixes about itself before any behaviour: its enemy
// type id, the flags its model data is loaded with, the kind of animator it
// holds, the share of an attack it takes while petrified, the scale of its
// landing smoke, and two framework hooks it leaves or empties. The boss
// managers, objects and the frame's tests read their row from here.
#pragma once

#include <cstdint>

namespace Game {

enum class BossAnimatorKind : uint8_t { Single, Blend };

struct BossKindInfo {
    const char* name; // the enemy information table's name of the type
    int32_t typeID;
    uint32_t loaderFlags;
    BossAnimatorKind animator;
    float stoneDamageScale;
    float downSmokeScale;
    // The framework's splash on entering and leaving water stays.
    bool waterSplash;
    // The framework's death path (not petrified) still leaves the carcass.
    bool deathPathCarcass;
};

inline constexpr BossKindInfo kBossKind[] = {
    {"BigFoot", 69, 0x21240030u, BossAnimatorKind::Single, 0.25f, 0.0f, false, false},
    {"BigTreasure", 73, 0x1240030u, BossAnimatorKind::Blend, 0.5f, 0.0f, false, false},
    {"Damagumo", 56, 0x21240030u, BossAnimatorKind::Single, 0.25f, 0.0f, false, false},
    {"DangoMushi", 94, 0x1240030u, BossAnimatorKind::Blend, 0.2f, 1.3f, true, true},
    {"Houdai", 66, 0x21240030u, BossAnimatorKind::Single, 0.25f, 0.0f, false, false},
    {"Queen", 30, 0x1240030u, BossAnimatorKind::Single, 0.25f, 0.0f, false, true},
    {"SnakeCrow", 34, 0x21240030u, BossAnimatorKind::Single, 0.25f, 0.0f, false, false},
    {"SnakeWhole", 70, 0x21240030u, BossAnimatorKind::Single, 0.25f, 0.9f, false, false},
};

// The row of a boss type; null for a type that is no boss.
inline constexpr const BossKindInfo* findBossKind(int typeID) {
    for (const BossKindInfo& row : kBossKind)
        if (row.typeID == typeID) return &row;
    return nullptr;
}

} // namespace Game
