// The test boot's felling (test_boot_fell.h).
#include "pc_port/automation/test_boot_fell.h"

#include "CNode.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyInfo.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "pc_port/automation/test_boot.h"

namespace {

// Fells the live enemies of a chosen type once per stage by giving each one damage far above its
// life. The per-frame step reads its switches once into g_fell, waits for the stage's clock, and
// remembers the stage it has served, so later frames there do nothing.
constexpr int kNoType = -1;
constexpr int kNoStage = -1;
// More than any life: the damage a difficulty setting scales still fells.
constexpr float kFellingDamage = 1.0e9f;

struct FellState {
    bool read = false;
    int type = kNoType;
    float at = 10.0f;
    int felledStage = kNoStage;
};

FellState g_fell;

void readSwitches() {
    if (g_fell.read) return;
    g_fell.read = true;
    g_fell.type = test_boot_env_integer("BRIMWATER_FELL", kNoType);
    g_fell.at = test_boot_env_decimal("BRIMWATER_FELL_AT", 10.0f);
}

void fell(Game::EnemyBase& enemy) {
    const int type = enemy.getEnemyTypeID();
    enemy.addDamage(kFellingDamage, 0.0f);
    // The newline comes in as an argument; test_boot_log adds none.
    test_boot_log("[Brimwater] test fell: %s (type %d) at (%.0f %.0f %.0f) takes its whole life%c",
                  Game::EnemyInfoFunc::getEnemyNameById(type, Game::kEnemyInfoAny), type, double(enemy.position.x),
                  double(enemy.position.y), double(enemy.position.z), '\n');
}

} // namespace

int test_boot_fell_enemies(int type) {
    if (!Game::generalEnemyMgr) return 0;
    int felled = 0;
    for (CNode* node = Game::generalEnemyMgr->mgrNodes.child; node; node = node->next) {
        Game::EnemyMgrBase& species = *static_cast<Game::EnemyMgrNode*>(node)->mgr;
        species.visitAlive([&](Game::EnemyBase& enemy) {
            // Answering true lets the visit go on, so an enemy of another type is passed over and
            // does not end the search.
            if (enemy.getEnemyTypeID() != type) return true;
            fell(enemy);
            ++felled;
            return true;
        });
    }
    return felled;
}

void test_boot_fell_step(float stageClock, int stageKey) {
    readSwitches();
    if (g_fell.type == kNoType || stageClock < g_fell.at || g_fell.felledStage == stageKey) return;
    // The stage is marked only after a hit: if none of the type lives at 10 s, the next frame
    // walks the managers again.
    if (test_boot_fell_enemies(g_fell.type) > 0) g_fell.felledStage = stageKey;
}

void test_boot_fell_reset_for_tests() { g_fell = FellState{}; }
