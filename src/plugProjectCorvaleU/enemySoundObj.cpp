/*
 * Chooses the kind of sound object for an enemy type: the special ids are matched first, and the
 * rest go by size class. The result is a new object, or null for a class without one, such as the
 * -1 of a negative type id.
 */
#include "Game/EnemySoundObj.h"

#include "Game/EnemyBase.h"
#include "enemyBaseInfo.h"
#include "pc_port/bramlow_stubs/os_report.h"

namespace Game {

namespace {

// The two Derede types with a sound object of their own.
constexpr int kSpecialDeredeTypes[] = {35, 33};

} // namespace

EnemySoundObj* createEnemySoundObj(int typeID, Vector3f* position) {
    for (int special : kSpecialDeredeTypes)
        if (typeID == special) return new EnemySoundObj(EnemySoundObj::kSpecialDerede, position);
    const int sizeClass = enemySizeClass(typeID);
    switch (sizeClass) {
    case 0: return new EnemySoundObj(EnemySoundObj::kHekoi, position);
    case 1: return new EnemySoundObj(EnemySoundObj::kBase, position);
    case 2: return new EnemySoundObj(EnemySoundObj::kBig, position);
    case 4: return new EnemySoundObj(EnemySoundObj::kNotAggressive, position);
    case 7: return new EnemySoundObj(EnemySoundObj::kBoss, position);
    case 8: return new EnemySoundObj(EnemySoundObj::kBigBoss, position);
    case 3:
    // Should the panic return, control falls into the default and the result is null.
    case 6: OSPanic(EnemyBase::kSource, 4392, "abolished type\n");
    default: return nullptr;
    }
}

} // namespace Game
