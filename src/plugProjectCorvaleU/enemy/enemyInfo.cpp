#include "Game/Enemies/EnemyInfo.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

namespace Game {

namespace {

// In table order; a look-up takes the first matching row, so the order is
// part of the answers (Pom before its colours, UmiMushiBase before its kinds).
constexpr EnemyInfo kTable[EnemyInfoFunc::kRowCount] = {
    {"Pelplant",
     0,
     -1,
     1,
     0x7,
     {"Pelplant", "Pelplant", "Pelplant", "Pelplant", "Pelplant", "Pelplant", "Pelplant"},
     -1,
     0,
     4},
    {"Koderede", 1, -1, 1, 0x117, {"", "", "", "", "", "", ""}, -1, 0, 1},
    {"BlueKoderede", 44, -1, 1, 0x117, {"Koderede", "Koderede", "Koderede", "", "", "Koderede", "Koderede"}, -1, 0, 1},
    {"YellowKoderede",
     45,
     -1,
     1,
     0x117,
     {"Koderede", "Koderede", "Koderede", "", "", "Koderede", "Koderede"},
     -1,
     0,
     1},
    {"KumaKoderede", 76, -1, 1, 0x117, {"", "Koderede", "Koderede", "", "", "Koderede", ""}, -1, 0, 1},
    {"Derede", 2, -1, 1, 0x97, {"", "", "", "", "", "", ""}, -1, 0, 2},
    {"BlueDerede", 42, -1, 1, 0x97, {"Derede", "Derede", "Derede", "", "", "Derede", "Derede"}, -1, 0, 2},
    {"YellowDerede", 43, -1, 1, 0x97, {"Derede", "Derede", "Derede", "", "", "Derede", "Derede"}, -1, 0, 2},
    {"Pom", 82, -1, 1, 0x1, {"Pom", "Pom", "Pom", "Pom", "Pom", "Pom", "Pom"}, -1, 0, 4},
    {"BluePom", 3, 82, 1, 0x6, {"Pom", "Pom", "Pom", "Pom", "Pom", "Pom", "Pom"}, -1, 0, 4},
    {"RedPom", 4, 82, 1, 0x6, {"Pom", "Pom", "Pom", "Pom", "Pom", "Pom", "Pom"}, -1, 0, 4},
    {"YellowPom", 5, 82, 1, 0x6, {"Pom", "Pom", "Pom", "Pom", "Pom", "Pom", "Pom"}, -1, 0, 4},
    {"BlackPom", 6, 82, 1, 0x6, {"Pom", "Pom", "Pom", "Pom", "Pom", "Pom", "Pom"}, -1, 0, 4},
    {"WhitePom", 7, 82, 1, 0x6, {"Pom", "Pom", "Pom", "Pom", "Pom", "Pom", "Pom"}, -1, 0, 4},
    {"RandPom", 8, 82, 1, 0x6, {"Pom", "Pom", "Pom", "Pom", "Pom", "Pom", "Pom"}, -1, 0, 4},
    {"Kogane", 9, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 4},
    {"Wealthy", 10, -1, 1, 0x7, {"Kogane", "Kogane", "Kogane", "", "", "Kogane", "Kogane"}, -1, 0, 4},
    {"Fart", 11, -1, 1, 0x7, {"Kogane", "Kogane", "Kogane", "", "", "Kogane", "Kogane"}, -1, 0, 4},
    {"Frog", 17, -1, 1, 0x97, {"", "", "", "", "", "", ""}, -1, 0, 2},
    {"MaroFrog", 18, -1, 1, 0x97, {"", "", "", "", "", "", ""}, -1, 0, 2},
    {"UjiA", 12, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 0},
    {"UjiB", 13, -1, 1, 0x117, {"", "UjiA", "", "", "", "", ""}, -1, 0, 0},
    {"Armor", 15, -1, 1, 0x97, {"", "", "", "", "", "", ""}, -1, 0, 2},
    {"Tobi", 14, -1, 1, 0x117, {"", "", "", "", "", "", ""}, -1, 0, 0},
    {"Imomushi", 65, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 0},
    {"Qurione", 16, -1, 1, 0x7, {"", "", "", "", "", "", ""}, 37, 1, 4},
    {"Rock", 19, -1, 1, 0x207, {"", "", "", "", "", "", ""}, -1, 0, 4},
    {"Stone", 74, 19, 1, 0x206, {"Rock", "Rock", "Rock", "Rock", "Rock", "Rock", "Rock"}, -1, 0, 4},
    {"Kabuto", 75, -1, 1, 0x97, {"", "", "", "", "", "", ""}, 74, 5, 1},
    {"Rkabuto", 95, -1, 1, 0x97, {"Kabuto", "Kabuto", "Kabuto", "", "", "Kabuto", "Kabuto"}, 74, 5, 1},
    {"Fkabuto", 96, -1, 1, 0x97, {"Kabuto", "Kabuto", "Kabuto", "", "", "Kabuto", "Kabuto"}, 74, 5, 1},
    {"Hiba", 20, -1, 1, 0x207, {"", "", "", "", "", "", ""}, -1, 0, 4},
    {"GasHiba", 21, -1, 1, 0x207, {"", "", "", "", "", "", ""}, -1, 0, 4},
    {"ElecHiba", 22, -1, 2, 0x207, {"", "", "", "", "", "", ""}, -1, 0, 4},
    {"Sarai", 23, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 2},
    {"Demon", 32, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 2},
    {"BombSarai", 58, -1, 1, 0x7, {"", "", "", "", "", "", ""}, 36, 2, 2},
    {"Tank", 24, -1, 1, 0x97, {"", "", "", "", "", "", ""}, -1, 0, 2},
    {"Wtank", 25, -1, 1, 0x97, {"Tank", "Tank", "Tank", "", "", "Tank", "Tank"}, -1, 0, 2},
    {"Catfish", 26, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 1},
    {"Tadpole", 27, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 0},
    {"ElecBug", 28, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 1},
    {"Mar", 29, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 2},
    {"Hanachirashi", 55, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 2},
    {"Kurage", 57, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 1},
    {"OniKurage", 72, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 2},
    {"Queen", 30, -1, 1, 0x7, {"", "", "", "", "", "", ""}, 31, 50, 7},
    {"Baby", 31, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 0},
    {"FireDerede", 33, -1, 1, 0x97, {"", "", "", "", "", "", ""}, -1, 0, 2},
    {"Hana", 84, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 2},
    {"KumaDerede", 35, -1, 1, 0x97, {"", "Derede", "", "", "", "", ""}, -1, 0, 2},
    {"LeafDerede", 67, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 2},
    {"SnakeCrow", 34, -1, 1, 0x37, {"", "", "", "", "", "", ""}, -1, 0, 7},
    {"SnakeWhole", 70, -1, 1, 0x37, {"", "", "", "", "", "", ""}, -1, 0, 7},
    {"Bomb", 36, -1, 1, 0x207, {"", "", "", "", "", "", ""}, -1, 0, 4},
    {"Egg", 37, -1, 1, 0x207, {"", "", "", "", "", "", ""}, 68, 10, 4},
    {"PanModoki", 38, -1, 1, 0x7, {"", "", "", "", "", "", ""}, 83, 1, 4},
    {"OoPanModoki", 40, -1, 1, 0x7, {"", "", "", "", "", "", ""}, 83, 1, 4},
    {"PanHouse", 83, -1, 1, 0x207, {"", "", "", "", "", "", ""}, -1, 0, 4},
    {"Fuefuki", 41, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 2},
    {"Tanpopo", 46, -1, 1, 0x7, {"", "", "", "", "", "", ""}, 77, 5, 4},
    {"Watage", 81, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 4},
    {"Clover", 47, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 4},
    {"HikariKinoko", 48, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 4},
    {"Ooinu_s", 49, -1, 1, 0x207, {"", "", "", "", "", "", ""}, -1, 0, 4},
    {"KareOoinu_s", 91, -1, 1, 0x207, {"", "", "", "", "", "", ""}, -1, 0, 4},
    {"Ooinu_l", 50, -1, 1, 0x7, {"", "", "", "", "", "", ""}, 77, 5, 4},
    {"KareOoinu_l", 92, -1, 1, 0x207, {"", "", "", "", "", "", ""}, -1, 0, 4},
    {"Wakame_s", 51, -1, 1, 0x207, {"", "", "", "", "", "", ""}, -1, 0, 4},
    {"Wakame_l", 52, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 4},
    {"Tukushi", 80, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 4},
    {"DaiodoRed", 85, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 4},
    {"DaiodoGreen", 86, -1, 1, 0x207, {"", "", "", "", "", "", ""}, -1, 0, 4},
    {"Magaret", 87, -1, 1, 0x7, {"", "", "", "", "", "", ""}, 77, 5, 4},
    {"Nekojarashi", 88, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 4},
    {"Chiyogami", 89, -1, 1, 0x207, {"", "", "", "", "", "", ""}, -1, 0, 4},
    {"Zenmai", 90, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 4},
    {"KingDerede", 53, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 7},
    {"Miulin", 54, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 2},
    {"Damagumo", 56, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 7},
    {"BigFoot", 69, -1, 1, 0x7, {"", "", "", "", "", "", ""}, 68, 30, 7},
    {"Houdai", 66, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 7},
    {"FireZudarur", 59, -1, 1, 0x7, {"", "", "Zudarur", "", "", "Zudarur", "Zudarur"}, -1, 0, 1},
    {"WaterZudarur", 60, -1, 1, 0x7, {"FireZudarur", "FireZudarur", "Zudarur", "", "", "Zudarur", "Zudarur"}, -1, 0, 1},
    {"GasZudarur", 61, -1, 1, 0x7, {"FireZudarur", "FireZudarur", "Zudarur", "", "", "Zudarur", "Zudarur"}, -1, 0, 1},
    {"ElecZudarur", 62, -1, 1, 0x7, {"FireZudarur", "FireZudarur", "Zudarur", "", "", "Zudarur", "Zudarur"}, -1, 0, 1},
    {"Jigumo", 63, -1, 1, 0x7, {"", "", "", "", "", "", ""}, 83, 1, 2},
    {"TamagoMushi", 68, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 0},
    {"UmiMushiBase",
     100,
     -1,
     1,
     0x1,
     {"UmiMushi", "UmiMushi", "UmiMushi", "UmiMushi", "UmiMushi", "UmiMushi", "UmiMushi"},
     -1,
     0,
     7},
    {"UmiMushi",
     71,
     100,
     1,
     0x6,
     {"UmiMushi", "UmiMushi", "UmiMushi", "UmiMushi", "UmiMushi", "UmiMushi", "UmiMushi"},
     -1,
     0,
     7},
    {"UmiMushiBlind",
     101,
     100,
     1,
     0x6,
     {"UmiMushi", "UmiMushi", "UmiMushi", "UmiMushi", "UmiMushi", "UmiMushi", "UmiMushi"},
     -1,
     0,
     2},
    {"BigTreasure", 73, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 8},
    {"ShijimiChou", 77, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 4},
    {"MiniHoudai", 78, -1, 1, 0x97, {"", "", "", "", "", "", ""}, -1, 0, 1},
    {"FminiHoudai",
     97,
     -1,
     1,
     0x97,
     {"MiniHoudai", "MiniHoudai", "MiniHoudai", "", "", "MiniHoudai", "MiniHoudai"},
     -1,
     0,
     1},
    {"Sokkuri", 79, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 0},
    {"BombZudarur", 93, -1, 1, 0x7, {"FireZudarur", "FireZudarur", "Zudarur", "", "", "Zudarur", "Zudarur"}, 36, 1, 1},
    {"BlackMan", 99, -1, 1, 0x7, {"", "", "", "", "", "", ""}, 98, 1, 7},
    {"Tyre", 98, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 4},
    {"DangoMushi", 94, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 7},
};

static_assert(sizeof(kTable) / sizeof(kTable[0]) == EnemyInfoFunc::kRowCount);

// The animation-sound folders the treasure carriers share, and the two ids
// without a row that borrow PanHouse's.
constexpr int kFirstZudarur = 59;
constexpr int kLastZudarur = 62;
constexpr int kUnusedIdA = 39;
constexpr int kUnusedIdB = 64;
constexpr int kPanHouse = 83;

bool matches(const EnemyInfo& row, int mask) { return (row.flags & mask) != 0; }

} // namespace

namespace EnemyInfoFunc {

const EnemyInfo* table() { return kTable; }

const EnemyInfo* getEnemyInfo(int typeID, int mask) {
    for (const EnemyInfo& row : kTable)
        if (row.id == typeID && matches(row, mask)) return &row;
    return nullptr;
}

const char* getEnemyNameById(int typeID, int mask) {
    const EnemyInfo* row = getEnemyInfo(typeID, mask);
    return row ? row->name : nullptr;
}

// Every caller passes table ids; an id without a row answers an empty folder
// rather than reading outside the table.
const char* getEnemyResName(int typeID, int mask) {
    if (typeID >= kFirstZudarur && typeID <= kLastZudarur) return "Zudarur";
    if (typeID == kUnusedIdA || typeID == kUnusedIdB) typeID = kPanHouse;
    const EnemyInfo* row = getEnemyInfo(typeID, mask);
    if (!row) {
        std::printf("[Enemy] no enemy info for type %d: no sound folder\n", typeID);
        return "";
    }
    const char* source = row->sources[kEnemyFileAnim];
    return source[0] ? source : row->name;
}

int getEnemyMember(int typeID, int mask) {
    const EnemyInfo* row = getEnemyInfo(typeID, mask);
    return row ? row->members : 0;
}

int getEnemyID(const char* name, int mask) {
    for (const EnemyInfo& row : kTable)
        if (matches(row, mask) && strcasecmp(row.name, name) == 0) return row.id;
    std::printf("[Enemy] no enemy info named \"%s\"\n", name);
    return -1;
}

int getEnemyMgrID(int typeID) {
    for (const EnemyInfo& row : kTable)
        if (row.id == typeID) return (row.flags & kEnemyInfoOwnMgr) ? typeID : row.mgrID;
    return -1;
}

bool isEnemyInfoName(const char* name) {
    for (const EnemyInfo& row : kTable)
        if (std::strcmp(row.name, name) == 0) return true;
    return false;
}

const char* getSourceName(int typeID, int fileKind) {
    const EnemyInfo* row = getEnemyInfo(typeID, kEnemyInfoAny);
    if (!row) return nullptr;
    const char* source = row->sources[fileKind];
    return source[0] ? source : row->name;
}

} // namespace EnemyInfoFunc

} // namespace Game
