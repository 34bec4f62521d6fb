// Species managers over enemies a test or benchmark owns, hung under a
// general enemy manager that is the section's (`Game::generalEnemyMgr`)
// while the object lives. The enemies listed are marked alive, as a birth
// leaves them, so that the managers' walks take them. Needs the enemy
// framework linked (src/plugProjectCorvaleU).
#pragma once

#include <deque>
#include <initializer_list>
#include <vector>

#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/GeneralEnemyMgr.h"

namespace zbtest {

class EnemyLists {
public:
    EnemyLists() { Game::generalEnemyMgr = &general_; }
    ~EnemyLists() { Game::generalEnemyMgr = nullptr; }
    EnemyLists(const EnemyLists&) = delete;
    EnemyLists& operator=(const EnemyLists&) = delete;

    // A manager of that managing type over the enemies; answers its index.
    int addMgr(int mgrType, std::initializer_list<Game::EnemyBase*> enemies = {}) {
        ListMgr& mgr = mgrs_.emplace_back();
        for (Game::EnemyBase* enemy : enemies) mgr.add(enemy);
        general_.mgrNodes.add(&nodes_.emplace_back(mgrType, "list", &mgr));
        return int(mgrs_.size()) - 1;
    }
    void add(int mgrIndex, Game::EnemyBase* enemy) { mgrs_[size_t(mgrIndex)].add(enemy); }
    // The manager no longer holds it (nothing else changes on the enemy).
    void remove(int mgrIndex, Game::EnemyBase* enemy) { mgrs_[size_t(mgrIndex)].remove(enemy); }
    void clear(int mgrIndex) { mgrs_[size_t(mgrIndex)].clear(); }

    Game::GeneralEnemyMgr& general() { return general_; }

private:
    class ListMgr final : public Game::EnemyMgrBase {
    public:
        ListMgr() : EnemyMgrBase(0, 1) {}
        void createObj(int) override {}
        Game::EnemyBase* getEnemy(int index) override { return enemies_[size_t(index)]; }
        void add(Game::EnemyBase* enemy) {
            enemy->statusFlags |= Game::EnemyBase::Alive;
            enemies_.push_back(enemy);
            resize();
        }
        void remove(Game::EnemyBase* enemy) {
            std::erase(enemies_, enemy);
            resize();
        }
        void clear() {
            enemies_.clear();
            resize();
        }

    private:
        // The table handed over again each time the list changes (it may
        // move), as a game manager's table reads.
        void resize() {
            maxObjects = numObjects = int32_t(enemies_.size());
            useEntries(enemies_.data());
        }
        std::vector<Game::EnemyBase*> enemies_;
    };

    Game::GeneralEnemyMgr general_;
    std::deque<ListMgr> mgrs_;
    std::deque<Game::EnemyMgrNode> nodes_;
};

} // namespace zbtest
