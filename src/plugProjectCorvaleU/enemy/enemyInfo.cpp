/*
 * Answers questions about enemy types from one constant table that is never written. getEnemyInfo
 * scans for the first row with a given id that shares a bit with the caller's mask, and the name,
 * folder, member and source queries build on it. The searches by name and for a manager id walk
 * the table themselves. There is no set-up and no order of calls to keep, and the pointers handed
 * out stay valid for the whole run. A miss looks different from query to query: a null pointer, an
 * empty string, 0, -1 or false.
 */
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
     4,
     kIdleIgnored},
    {"Koderede", 1, -1, 1, 0x117, {"", "", "", "", "", "", ""}, -1, 0, 1, kIdleWatched},
    {"BlueKoderede",
     44,
     -1,
     1,
     0x117,
     {"Koderede", "Koderede", "Koderede", "", "", "Koderede", "Koderede"},
     -1,
     0,
     1,
     kIdleWatched},
    {"YellowKoderede",
     45,
     -1,
     1,
     0x117,
     {"Koderede", "Koderede", "Koderede", "", "", "Koderede", "Koderede"},
     -1,
     0,
     1,
     kIdleWatched},
    {"KumaKoderede", 76, -1, 1, 0x117, {"", "Koderede", "Koderede", "", "", "Koderede", ""}, -1, 0, 1, kIdleWatched},
    {"Derede", 2, -1, 1, 0x97, {"", "", "", "", "", "", ""}, -1, 0, 2, kIdleWatched},
    {"BlueDerede", 42, -1, 1, 0x97, {"Derede", "Derede", "Derede", "", "", "Derede", "Derede"}, -1, 0, 2, kIdleWatched},
    {"YellowDerede",
     43,
     -1,
     1,
     0x97,
     {"Derede", "Derede", "Derede", "", "", "Derede", "Derede"},
     -1,
     0,
     2,
     kIdleWatched},
    {"Pom", 82, -1, 1, 0x1, {"Pom", "Pom", "Pom", "Pom", "Pom", "Pom", "Pom"}, -1, 0, 4, kIdleIgnored},
    {"BluePom", 3, 82, 1, 0x6, {"Pom", "Pom", "Pom", "Pom", "Pom", "Pom", "Pom"}, -1, 0, 4, kIdleIgnored},
    {"RedPom", 4, 82, 1, 0x6, {"Pom", "Pom", "Pom", "Pom", "Pom", "Pom", "Pom"}, -1, 0, 4, kIdleIgnored},
    {"YellowPom", 5, 82, 1, 0x6, {"Pom", "Pom", "Pom", "Pom", "Pom", "Pom", "Pom"}, -1, 0, 4, kIdleIgnored},
    {"BlackPom", 6, 82, 1, 0x6, {"Pom", "Pom", "Pom", "Pom", "Pom", "Pom", "Pom"}, -1, 0, 4, kIdleIgnored},
    {"WhitePom", 7, 82, 1, 0x6, {"Pom", "Pom", "Pom", "Pom", "Pom", "Pom", "Pom"}, -1, 0, 4, kIdleIgnored},
    {"RandPom", 8, 82, 1, 0x6, {"Pom", "Pom", "Pom", "Pom", "Pom", "Pom", "Pom"}, -1, 0, 4, kIdleIgnored},
    {"Kogane", 9, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 4, kIdleCircled},
    {"Wealthy", 10, -1, 1, 0x7, {"Kogane", "Kogane", "Kogane", "", "", "Kogane", "Kogane"}, -1, 0, 4, kIdleCircled},
    {"Fart", 11, -1, 1, 0x7, {"Kogane", "Kogane", "Kogane", "", "", "Kogane", "Kogane"}, -1, 0, 4, kIdleCircled},
    {"Frog", 17, -1, 1, 0x97, {"", "", "", "", "", "", ""}, -1, 0, 2, kIdleWatched},
    {"MaroFrog", 18, -1, 1, 0x97, {"", "", "", "", "", "", ""}, -1, 0, 2, kIdleWatched},
    {"UjiA", 12, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 0, kIdleWatched},
    {"UjiB", 13, -1, 1, 0x117, {"", "UjiA", "", "", "", "", ""}, -1, 0, 0, kIdleWatched},
    {"Armor", 15, -1, 1, 0x97, {"", "", "", "", "", "", ""}, -1, 0, 2, kIdleWatched},
    {"Tobi", 14, -1, 1, 0x117, {"", "", "", "", "", "", ""}, -1, 0, 0, kIdleWatched},
    {"Imomushi", 65, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 0, kIdleWatched},
    {"Qurione", 16, -1, 1, 0x7, {"", "", "", "", "", "", ""}, 37, 1, 4, kIdleWatched},
    {"Rock", 19, -1, 1, 0x207, {"", "", "", "", "", "", ""}, -1, 0, 4, kIdleIgnored},
    {"Stone", 74, 19, 1, 0x206, {"Rock", "Rock", "Rock", "Rock", "Rock", "Rock", "Rock"}, -1, 0, 4, kIdleIgnored},
    {"Kabuto", 75, -1, 1, 0x97, {"", "", "", "", "", "", ""}, 74, 5, 1, kIdleWatched},
    {"Rkabuto", 95, -1, 1, 0x97, {"Kabuto", "Kabuto", "Kabuto", "", "", "Kabuto", "Kabuto"}, 74, 5, 1, kIdleWatched},
    {"Fkabuto", 96, -1, 1, 0x97, {"Kabuto", "Kabuto", "Kabuto", "", "", "Kabuto", "Kabuto"}, 74, 5, 1, kIdleWatched},
    {"Hiba", 20, -1, 1, 0x207, {"", "", "", "", "", "", ""}, -1, 0, 4, kIdleIgnored},
    {"GasHiba", 21, -1, 1, 0x207, {"", "", "", "", "", "", ""}, -1, 0, 4, kIdleIgnored},
    {"ElecHiba", 22, -1, 2, 0x207, {"", "", "", "", "", "", ""}, -1, 0, 4, kIdleIgnored},
    {"Sarai", 23, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 2, kIdleWatched},
    {"Demon", 32, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 2, kIdleWatched},
    {"BombSarai", 58, -1, 1, 0x7, {"", "", "", "", "", "", ""}, 36, 2, 2, kIdleWatched},
    {"Tank", 24, -1, 1, 0x97, {"", "", "", "", "", "", ""}, -1, 0, 2, kIdleWatched},
    {"Wtank", 25, -1, 1, 0x97, {"Tank", "Tank", "Tank", "", "", "Tank", "Tank"}, -1, 0, 2, kIdleWatched},
    {"Catfish", 26, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 1, kIdleWatched},
    {"Tadpole", 27, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 0, kIdleWatched},
    {"ElecBug", 28, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 1, kIdleWatched},
    {"Mar", 29, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 2, kIdleWatched},
    {"Hanachirashi", 55, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 2, kIdleWatched},
    {"Kurage", 57, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 1, kIdleWatched},
    {"OniKurage", 72, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 2, kIdleWatched},
    {"Queen", 30, -1, 1, 0x7, {"", "", "", "", "", "", ""}, 31, 50, 7, kIdleWatched},
    {"Baby", 31, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 0, kIdleWatched},
    {"FireDerede", 33, -1, 1, 0x97, {"", "", "", "", "", "", ""}, -1, 0, 2, kIdleWatched},
    {"Hana", 84, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 2, kIdleWatched},
    {"KumaDerede", 35, -1, 1, 0x97, {"", "Derede", "", "", "", "", ""}, -1, 0, 2, kIdleWatched},
    {"LeafDerede", 67, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 2, kIdleWatched},
    {"SnakeCrow", 34, -1, 1, 0x37, {"", "", "", "", "", "", ""}, -1, 0, 7, kIdleWatched},
    {"SnakeWhole", 70, -1, 1, 0x37, {"", "", "", "", "", "", ""}, -1, 0, 7, kIdleWatched},
    {"Bomb", 36, -1, 1, 0x207, {"", "", "", "", "", "", ""}, -1, 0, 4, kIdleIgnored},
    {"Egg", 37, -1, 1, 0x207, {"", "", "", "", "", "", ""}, 68, 10, 4, kIdleIgnored},
    {"PanModoki", 38, -1, 1, 0x7, {"", "", "", "", "", "", ""}, 83, 1, 4, kIdleWatched},
    {"OoPanModoki", 40, -1, 1, 0x7, {"", "", "", "", "", "", ""}, 83, 1, 4, kIdleWatched},
    {"PanHouse", 83, -1, 1, 0x207, {"", "", "", "", "", "", ""}, -1, 0, 4, kIdleIgnored},
    {"Fuefuki", 41, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 2, kIdleWatched},
    {"Tanpopo", 46, -1, 1, 0x7, {"", "", "", "", "", "", ""}, 77, 5, 4, kIdleIgnored},
    {"Watage", 81, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 4, kIdleIgnored},
    {"Clover", 47, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 4, kIdleIgnored},
    {"HikariKinoko", 48, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 4, kIdleIgnored},
    {"Ooinu_s", 49, -1, 1, 0x207, {"", "", "", "", "", "", ""}, -1, 0, 4, kIdleWatched},
    {"KareOoinu_s", 91, -1, 1, 0x207, {"", "", "", "", "", "", ""}, -1, 0, 4, kIdleWatched},
    {"Ooinu_l", 50, -1, 1, 0x7, {"", "", "", "", "", "", ""}, 77, 5, 4, kIdleWatched},
    {"KareOoinu_l", 92, -1, 1, 0x207, {"", "", "", "", "", "", ""}, -1, 0, 4, kIdleWatched},
    {"Wakame_s", 51, -1, 1, 0x207, {"", "", "", "", "", "", ""}, -1, 0, 4, kIdleWatched},
    {"Wakame_l", 52, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 4, kIdleWatched},
    {"Tukushi", 80, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 4, kIdleIgnored},
    {"DaiodoRed", 85, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 4, kIdleIgnored},
    {"DaiodoGreen", 86, -1, 1, 0x207, {"", "", "", "", "", "", ""}, -1, 0, 4, kIdleIgnored},
    {"Magaret", 87, -1, 1, 0x7, {"", "", "", "", "", "", ""}, 77, 5, 4, kIdleIgnored},
    {"Nekojarashi", 88, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 4, kIdleIgnored},
    {"Chiyogami", 89, -1, 1, 0x207, {"", "", "", "", "", "", ""}, -1, 0, 4, kIdleIgnored},
    {"Zenmai", 90, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 4, kIdleIgnored},
    {"KingDerede", 53, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 7, kIdleWatched},
    {"Miulin", 54, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 2, kIdleWatched},
    {"Damagumo", 56, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 7, kIdleWatched},
    {"BigFoot", 69, -1, 1, 0x7, {"", "", "", "", "", "", ""}, 68, 30, 7, kIdleWatched},
    {"Houdai", 66, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 7, kIdleWatched},
    {"FireZudarur", 59, -1, 1, 0x7, {"", "", "Zudarur", "", "", "Zudarur", "Zudarur"}, -1, 0, 1, kIdleWatched},
    {"WaterZudarur",
     60,
     -1,
     1,
     0x7,
     {"FireZudarur", "FireZudarur", "Zudarur", "", "", "Zudarur", "Zudarur"},
     -1,
     0,
     1,
     kIdleWatched},
    {"GasZudarur",
     61,
     -1,
     1,
     0x7,
     {"FireZudarur", "FireZudarur", "Zudarur", "", "", "Zudarur", "Zudarur"},
     -1,
     0,
     1,
     kIdleWatched},
    {"ElecZudarur",
     62,
     -1,
     1,
     0x7,
     {"FireZudarur", "FireZudarur", "Zudarur", "", "", "Zudarur", "Zudarur"},
     -1,
     0,
     1,
     kIdleWatched},
    {"Jigumo", 63, -1, 1, 0x7, {"", "", "", "", "", "", ""}, 83, 1, 2, kIdleWatched},
    {"TamagoMushi", 68, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 0, kIdleCircled},
    {"UmiMushiBase",
     100,
     -1,
     1,
     0x1,
     {"UmiMushi", "UmiMushi", "UmiMushi", "UmiMushi", "UmiMushi", "UmiMushi", "UmiMushi"},
     -1,
     0,
     7,
     kIdleWatched},
    {"UmiMushi",
     71,
     100,
     1,
     0x6,
     {"UmiMushi", "UmiMushi", "UmiMushi", "UmiMushi", "UmiMushi", "UmiMushi", "UmiMushi"},
     -1,
     0,
     7,
     kIdleWatched},
    {"UmiMushiBlind",
     101,
     100,
     1,
     0x6,
     {"UmiMushi", "UmiMushi", "UmiMushi", "UmiMushi", "UmiMushi", "UmiMushi", "UmiMushi"},
     -1,
     0,
     2,
     kIdleWatched},
    {"BigTreasure", 73, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 8, kIdleWatched},
    {"ShijimiChou", 77, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 4, kIdleWatched},
    {"MiniHoudai", 78, -1, 1, 0x97, {"", "", "", "", "", "", ""}, -1, 0, 1, kIdleWatched},
    {"FminiHoudai",
     97,
     -1,
     1,
     0x97,
     {"MiniHoudai", "MiniHoudai", "MiniHoudai", "", "", "MiniHoudai", "MiniHoudai"},
     -1,
     0,
     1,
     kIdleWatched},
    {"Sokkuri", 79, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 0, kIdleWatched},
    {"BombZudarur",
     93,
     -1,
     1,
     0x7,
     {"FireZudarur", "FireZudarur", "Zudarur", "", "", "Zudarur", "Zudarur"},
     36,
     1,
     1,
     kIdleWatched},
    {"BlackMan", 99, -1, 1, 0x7, {"", "", "", "", "", "", ""}, 98, 1, 7, kIdleWatched},
    {"Tyre", 98, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 4, kIdleIgnored},
    {"DangoMushi", 94, -1, 1, 0x7, {"", "", "", "", "", "", ""}, -1, 0, 7, kIdleWatched},
};

static_assert(sizeof(kTable) / sizeof(kTable[0]) == EnemyInfoFunc::kRowCount);

// The animation-sound folders the treasure carriers share, and the two ids
// without a row that borrow PanHouse's.
constexpr int kFirstZudarur = 59;
// The range includes both ends, so 59 to 62 covers the Fire, Water, Gas and Elec rows. BombZudarur
// has id 93, lies outside the range and gets its folder through its own row.
constexpr int kLastZudarur = 62;
// Neither 39 nor 64 is the id of a row: the table has 38 and 40, and 63 and 65, but nothing
// between them. A plain look-up of either id would therefore miss.
constexpr int kUnusedIdA = 39;
constexpr int kUnusedIdB = 64;
// This has to stay equal to the id in the PanHouse row. If the two drift apart, the ids without a
// row end in the miss branch of getEnemyResName and get an empty folder.
constexpr int kPanHouse = 83;

// One shared bit is enough; the row need not carry the whole mask. A mask of 0x6 accepts rows with
// 0x7 or 0x6 but turns away Pom and UmiMushiBase, which have only 0x1. A mask of 0 accepts no row
// at all.
bool matches(const EnemyInfo& row, int mask) { return (row.flags & mask) != 0; }

} // namespace

namespace EnemyInfoFunc {

// The pointer leads to the first of kRowCount rows in table order. That order does not follow the
// ids (id 82 is in the ninth row), so the result must not be indexed with a type id.
const EnemyInfo* table() { return kTable; }

// The id and the mask must both fit, so a null answer can mean an unknown id or a known id whose
// flags share no bit with the mask. Id 82 with mask 0x6 gives null, for example, although Pom has
// a row. Callers have to be ready for null.
const EnemyInfo* getEnemyInfo(int typeID, int mask) {
    // A linear scan is needed because a row's place says nothing about its id. The ids in the
    // table are all different, so at most one row can answer here.
    for (const EnemyInfo& row : kTable)
        if (row.id == typeID && matches(row, mask)) return &row;
    // Unlike the folder and name searches, this miss prints nothing; each caller picks its own
    // fallback.
    return nullptr;
}

// Gives the row's own name, not the name of the type whose files it borrows; BluePom answers
// "BluePom" here while getSourceName answers "Pom". The text belongs to the table and must not be
// freed.
const char* getEnemyNameById(int typeID, int mask) {
    const EnemyInfo* row = getEnemyInfo(typeID, mask);
    // A miss gives null here, where getEnemyResName gives an empty string, so the result needs a
    // test before it is used as text.
    return row ? row->name : nullptr;
}

// Every caller passes table ids; an id without a row answers an empty folder
// rather than reading outside the table.
const char* getEnemyResName(int typeID, int mask) {
    // These four ids are answered before any look-up, so the mask has no say over them and their
    // rows are not read.
    if (typeID >= kFirstZudarur && typeID <= kLastZudarur) return "Zudarur";
    // The id is replaced before the look-up, so the mask is tested against PanHouse's flags. If
    // that look-up misses, the message below reports 83 and not the id the caller passed.
    if (typeID == kUnusedIdA || typeID == kUnusedIdB) typeID = kPanHouse;
    const EnemyInfo* row = getEnemyInfo(typeID, mask);
    // Reached for an id without a row and also for a row that the mask shuts out. The empty string
    // spares the caller a null test but still has to be recognised as no folder.
    if (!row) {
        std::printf("[Enemy] no enemy info for type %d: no sound folder\n", typeID);
        return "";
    }
    const char* source = row->sources[kEnemyFileAnim];
    // An empty source entry means that the type has files under its own name. The test reads the
    // first character, so entries must be empty strings and never null.
    return source[0] ? source : row->name;
}

// Only a miss is turned into 0 here; otherwise the row's figure is passed on as it stands. The
// mask can cause that 0 too, even for an id that is in the table.
int getEnemyMember(int typeID, int mask) {
    const EnemyInfo* row = getEnemyInfo(typeID, mask);
    return row ? row->members : 0;
}

// The reverse of getEnemyNameById, ignoring case: with a mask that fits, "pom" and "Pom" both give
// 82. The whole name has to agree, so "Pom" does not find "BluePom". The name must not be null,
// since it goes straight to strcasecmp and into the message.
int getEnemyID(const char* name, int mask) {
    for (const EnemyInfo& row : kTable)
        if (matches(row, mask) && strcasecmp(row.name, name) == 0) return row.id;
    std::printf("[Enemy] no enemy info named \"%s\"\n", name);
    // Id 0 belongs to Pelplant, so 0 could not stand for a miss; callers must compare with -1
    // rather than test for zero.
    return -1;
}

// Takes no mask, so a row is found by its id alone. A row flagged as having its own manager
// answers with the id that was asked for; any other answers with the manager id stored in the row.
int getEnemyMgrID(int typeID) {
    for (const EnemyInfo& row : kTable)
        if (row.id == typeID) return (row.flags & kEnemyInfoOwnMgr) ? typeID : row.mgrID;
    // A row without the own-manager flag may itself store -1, so this value does not prove that
    // the id is unknown.
    return -1;
}

// Stricter than getEnemyID about spelling and looser about flags: case counts and no mask is
// applied. "pom" is not a name here, though getEnemyID can find it. A miss prints nothing, which
// suits a mere question.
bool isEnemyInfoName(const char* name) {
    for (const EnemyInfo& row : kTable)
        if (std::strcmp(row.name, name) == 0) return true;
    return false;
}

// Works for one kind of file at a time, since a type may borrow some kinds and own the rest. UjiB
// (13) gives "UjiA" for kind 1 and "UjiB" for kind 0. The special folders of getEnemyResName play
// no part here, so ids 39 and 64 give null.
const char* getSourceName(int typeID, int fileKind) {
    const EnemyInfo* row = getEnemyInfo(typeID, kEnemyInfoAny);
    if (!row) return nullptr;
    // The kind is used as an index without a range check, so the caller must keep it within the
    // seven entries, 0 to 6.
    const char* source = row->sources[fileKind];
    return source[0] ? source : row->name;
}

} // namespace EnemyInfoFunc

} // namespace Game
