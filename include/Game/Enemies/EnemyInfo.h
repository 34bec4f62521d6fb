// Defined in src/plugProjectCorvaleU/enemy.
// The enemy info table: the game's constant list of enemy types. For each
// type id it names the type (also its data folder), the type whose manager
// holds its enemies, its kind flags, the folders it borrows data from, what
// each of its enemies brings along, its size class and what an idle captain
// makes of it. Nothing here is read from a file.
#pragma once

#include <cstdint>

namespace Game {

// The seven kinds of data a species reads, in the order of a row's sources.
enum EnemyFileKind : int {
    kEnemyFileModel = 0,
    kEnemyFileAnim = 1,
    kEnemyFileAnimList = 2,
    kEnemyFileTexture = 3,
    kEnemyFileParms = 4,
    kEnemyFileColl = 5,
    kEnemyFileStone = 6,
    kEnemyFileKindCount = 7,
};

// Kind flags of a row.
enum EnemyInfoFlag : uint16_t {
    kEnemyInfoOwnMgr = 0x1,     // the type has a manager of its own
    kEnemyInfoPlaceable = 0x2,  // every type that can be placed has this and the next
    kEnemyInfoListed = 0x4,     // the mask cave lists and the randomizer look types up with
    kEnemyInfoDayEnd = 0x10,    // placed at sunset, and killed before it
    kEnemyInfoDayEndOne = 0x20, // sunset: one enemy at the centre
    kEnemyInfoDayEndEdge = 0x40,
    kEnemyInfoDayEndRing = 0x80, // sunset: a ring of 2 to 4
    kEnemyInfoSmall = 0x100,     // carried by some kinds; nothing tests it
    kEnemyInfoNoStats = 0x200,   // its enemies do not count in the play data's statistics
    kEnemyInfoAny = 0xffff,
};

// What an idle captain with no player does about an enemy of the type near
// him: nothing (plants, stones, hazards and the like), turns to watch it,
// or walks round it (the small harmless runners he may look over closely).
enum EnemyIdleLook : uint8_t {
    kIdleIgnored = 0,
    kIdleWatched = 1,
    kIdleCircled = 2,
};

struct EnemyInfo {
    const char* name;
    int8_t id;
    int8_t mgrID; // -1: the type has its own manager
    uint8_t members;
    uint16_t flags;
    // Per file kind, the type whose data is used; "" means the type's own.
    const char* sources[kEnemyFileKindCount];
    int32_t spawnID; // -1: brings nothing
    int32_t spawnCount;
    int32_t sizeClass;
    EnemyIdleLook idleLook;
};

namespace EnemyInfoFunc {

constexpr int kRowCount = 100;

// The whole table, in table order (kRowCount rows).
const EnemyInfo* table();

// Each look-up takes the first row, in table order, whose id (or name)
// matches and whose flags share a bit with the mask.
const EnemyInfo* getEnemyInfo(int typeID, int mask);
const char* getEnemyNameById(int typeID, int mask);
// The folder of the type's animation sounds. An id without a row answers ""
// and logs one line.
const char* getEnemyResName(int typeID, int mask);
int getEnemyMember(int typeID, int mask);
// Ignoring letter case. A name without a row answers -1 and logs one line.
int getEnemyID(const char* name, int mask);
// The type itself when it has a manager of its own, else its managing type;
// -1 when no row has the id.
int getEnemyMgrID(int typeID);
// Whether some row (any flags) has exactly this name.
bool isEnemyInfoName(const char* name);
// The folder the type reads that kind of data from: the row's source when it
// names one, else the type's own name; null when no row has the id.
const char* getSourceName(int typeID, int fileKind);

} // namespace EnemyInfoFunc

} // namespace Game
