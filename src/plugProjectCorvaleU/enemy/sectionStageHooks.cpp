// What the section asks of this module for one stage: the enemy framework's
// managers, made in the stage's heap by the memory set-up and forgotten
// before that heap goes (which takes their memory along), their overlays in
// a viewport, and the light manager's fog around the section's passes.
#include "CNode.h"
#include "CarryInfoMgr.h"
#include "Game/GameLightMgr.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/MadeManagers.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "LifeGaugeMgr.h"

void game_life_gauge_mgr_create() {
    auto* gauges = new LifeGaugeMgr();
    gauges->loadResource();
    Game::madeManagers::note("LifeGaugeMgr");
}

void game_carry_info_mgr_create(int popUps) {
    auto* popUpMgr = new CarryInfoMgr(popUps);
    popUpMgr->loadResource();
    Game::madeManagers::note("CarryInfoMgr");
}

void game_general_enemy_mgr_create(CNode* hioRoot) {
    Game::generalEnemyMgr = new Game::GeneralEnemyMgr();
    if (Game::gameSystem) Game::gameSystem->addObjectMgr(Game::generalEnemyMgr);
    if (hioRoot) hioRoot->add(Game::generalEnemyMgr);
}

// Only the pointers go: the objects die with the heap, never one by one.
void game_stage_enemy_mgrs_release() {
    if (Game::GeneralEnemyMgr* enemies = Game::generalEnemyMgr) {
        enemies->removeFromParent();
        if (Game::gameSystem) Game::gameSystem->detachObjectMgr(enemies);
    }
    Game::generalEnemyMgr = nullptr;
    lifeGaugeMgr = nullptr;
    carryInfoMgr = nullptr;
}

void game_stage_enemy_heap_create(uint8_t viewCount) {
    Game::GeneralEnemyMgr* enemies = Game::generalEnemyMgr;
    if (!enemies) return;
    enemies->createEnemyMgrs(viewCount, -1);
    enemies->setupTypeResources();
}

void game_stage_overlays_update() {
    if (lifeGaugeMgr) lifeGaugeMgr->update();
    if (carryInfoMgr) carryInfoMgr->update();
}

void game_stage_overlays_draw(Graphics& g) {
    if (lifeGaugeMgr) lifeGaugeMgr->draw(g);
    if (carryInfoMgr) carryInfoMgr->draw(g);
}

void game_light_fog_set(Game::GameLightMgr& lights, Graphics& g) { lights.mFog.set(g); }
void game_light_fog_off(Game::GameLightMgr& lights) { lights.mFog.off(); }
