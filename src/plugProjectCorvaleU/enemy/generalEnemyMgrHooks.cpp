// The enemy framework's answers to the creatures, Zibbis and captains below
// it.
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyInfo.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/hooks/plugProjectCorvaleU.h"

// Forwards plain function calls to the general enemy manager and the enemy table. The walk and the
// collection go through the manager's nodes and find nobody while there is no manager; the table
// lookups never touch it.
bool game_enemy_mgr_exists() { return Game::generalEnemyMgr != nullptr; }

// False comes back only when a visitAlive call returns false, which leaves the later nodes
// unvisited. No manager, or no node of the type, still counts as a completed walk.
bool game_enemies_walk(int mgrType, GameEnemyVisit visit, void* context) {
    Game::GeneralEnemyMgr* enemies = Game::generalEnemyMgr;
    if (!enemies) return true;
    for (CNode* node = enemies->mgrNodes.child; node; node = node->next) {
        auto* mgrNode = static_cast<Game::EnemyMgrNode*>(node);
        if (mgrType != -1 && mgrNode->typeID != mgrType) continue;
        if (!mgrNode->mgr->visitAlive([&](Game::EnemyBase& enemy) { return visit(enemy, context); })) return false;
    }
    return true;
}

int game_enemies_collect(Game::Creature** out, int capacity) {
    Game::GeneralEnemyMgr* enemies = Game::generalEnemyMgr;
    int count = 0;
    if (!enemies) return count;
    for (CNode* node = enemies->mgrNodes.child; node; node = node->next)
        static_cast<Game::EnemyMgrNode*>(node)->mgr->visitAlive([&](Game::EnemyBase& enemy) {
            // Counting goes on past the capacity: with room for 2 and 5 visited, out gets 2
            // entries and 5 is returned, so a caller must not read that many.
            if (count < capacity) out[count] = &enemy;
            ++count;
            return true;
        });
    return count;
}

int game_enemy_info_id(const char* name, int mask) { return Game::EnemyInfoFunc::getEnemyID(name, mask); }

const char* game_enemy_info_name(int typeID, int mask) { return Game::EnemyInfoFunc::getEnemyNameById(typeID, mask); }

bool game_enemy_info_has_name(const char* name) { return Game::EnemyInfoFunc::isEnemyInfoName(name); }
