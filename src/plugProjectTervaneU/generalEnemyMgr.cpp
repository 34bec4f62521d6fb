/*
 * Translates between enemy names and ids by searching one shared table from its start, so the
 * first match wins. The table is the built-in one until setEnemyInfoTable replaces it.
 */
#include "Game/GeneralEnemyMgr.h"

#include <strings.h>

#include <cstring>

namespace Game {

namespace {

// Until the enemy framework brings its table of every kind, only the pellet
// plant is known by name.
constexpr EnemyInfo kBuiltInTable[] = {
    {"Pelplant", 0, GeneralEnemyMgr::kFlagCaveName},
};

struct TableState {
    const EnemyInfo* table = kBuiltInTable;
    int count = int(sizeof(kBuiltInTable) / sizeof(kBuiltInTable[0]));
} g_table;

} // namespace

GeneralEnemyMgr* generalEnemyMgr = nullptr;

int GeneralEnemyMgr::getEnemyID(const char* name, int mask) {
    for (int i = 0; i < g_table.count; ++i) {
        const EnemyInfo& info = g_table.table[i];
        // One shared flag is enough, and a mask of 0 finds nothing. Case is ignored here, while
        // isEnemyInfoName wants the exact case and ignores the flags.
        if ((info.mFlags & mask) && strcasecmp(info.mName, name) == 0) return info.mId;
    }
    return -1;
}

const char* GeneralEnemyMgr::getEnemyName(int id, int mask) {
    for (int i = 0; i < g_table.count; ++i) {
        const EnemyInfo& info = g_table.table[i];
        if ((info.mFlags & mask) && info.mId == id) return info.mName;
    }
    return nullptr;
}

bool GeneralEnemyMgr::isEnemyInfoName(const char* name) {
    for (int i = 0; i < g_table.count; ++i)
        if (std::strcmp(g_table.table[i].mName, name) == 0) return true;
    return false;
}

void GeneralEnemyMgr::setEnemyInfoTable(const EnemyInfo* table, int count) {
    // The table is not copied, so it must live as long as it is in use. Null brings the built-in
    // one back.
    g_table = table ? TableState{table, count} : TableState{};
}

} // namespace Game
