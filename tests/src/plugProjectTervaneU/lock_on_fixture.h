// The world the captain locks on in: enemies in one species manager of the
// general enemy manager, item lists, a flat ground at height 0, a pool of
// squad Zibbis whose attack starts are written down, and the lock-on's
// presses and settings answered by the test.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "tests/support/enemy_lists.h"
#include "Game/Items/LockableItems.h"
#include "Game/Navi/NaviLockOn.h"
#include "Game/Pellets/Pellet.h"
#include "Game/ScopeTimer.h"
#include "pc_port/settings/file/settings_store.h"
#include "tests/src/plugProjectTervaneU/enemy_fixture.h"
#include "tests/src/plugProjectTervaneU/navi_play_fixture.h"
#include "tests/support/null_map.h"

namespace lockontest {

// One flag per player for each button; a test sets a flag to make the next question about that
// press come out true.
struct Presses {
    bool lock[2] = {};
    bool swarm[2] = {};
};
// A static inside an inline function is one object for the whole program, so the test and the
// callbacks below see the same flags.
inline Presses& presses() {
    static Presses p;
    return p;
}
// Reading a press also clears it, so one set flag answers true once and then false. The mask keeps
// the index in 0 to 1: player 2 would read slot 0.
inline bool takeLock(int player) { return std::exchange(presses().lock[player & 1], false); }
inline bool takeSwarm(int player) { return std::exchange(presses().swarm[player & 1], false); }

struct AttackStart {
    Game::Zibbi* zibbi;
    Game::Creature* target;
};

// Formation until an attack starts; the attack writes down its target.
struct ActionRecorder : ZibbiAI::Action {
    ActionRecorder(Game::Zibbi* parent, std::vector<AttackStart>* log_) : Action(parent), log(log_) {}
    void init(ZibbiAI::ActionArg* arg) override {
        // A null log also guards the argument: formation is started with a null argument, and the
        // cast result is read only when there is a log.
        if (log) log->push_back({mParent, static_cast<ZibbiAI::ActAttackArg*>(arg)->target});
    }
    int exec() override { return ZibbiAI::ACTEXEC_Continue; }
    std::vector<AttackStart>* log;
};

class LockOnWorld : public naviplay::NaviPlay {
protected:
    void SetUp() override {
        NaviPlay::SetUp();
        Game::lock_on::resetForTest();
        Game::lock_on::clearRecords();
        // The lock-on asks these functions for its presses, so no controller input is needed.
        Game::lock_on::inputs().takeLockPress = takeLock;
        Game::lock_on::inputs().takeSwarmPress = takeSwarm;
        presses() = {};
        quickThrowLaserPartsStats.resetForTest();
        settings_apply_load_defaults(settings_store);
        enemies = std::make_unique<zbtest::EnemyLists>();
        // Species 5 matches the default kind of enemy(), which adds to the manager at index 0.
        enemies->addMgr(5);
        Game::lockableItems = &items;
        Game::mapMgr = &ground;
        pool = std::make_unique<Game::ZibbiMgr>(8);
        Game::zibbiMgr = pool.get();
        first->position = Vector3f(0, 0, 0);
        first->whistle.offset = Vector3f(0, 0, 0);
    }
    void TearDown() override {
        // Each global is cleared before the object behind it is freed or goes away with the
        // fixture, so none is left dangling for the next test.
        Game::zibbiMgr = nullptr;
        pool.reset();
        Game::mapMgr = nullptr;
        Game::lockableItems = nullptr;
        enemies.reset();
        settings_apply_load_defaults(settings_store);
        Game::lock_on::resetForTest();
        NaviPlay::TearDown();
    }

    enemytest::FakeEnemy& enemy(const Vector3f& at, int kind = 5, float radius = 15.0f) {
        // A deque keeps references valid when it grows at the end, so the pointers in the lists
        // and the references handed to tests survive later calls.
        auto& e = fakeEnemies.emplace_back(kind, radius);
        e.putAt(at);
        e.setAlive(true);
        enemies->add(0, &e);
        return e;
    }
    Game::Pellet& pellet(const Vector3f& at) {
        auto& p = pellets.emplace_back();
        // The position is written twice, to the matrix and to the field, so that both agree
        // whichever one is read.
        p.baseMatrix.setTranslation(at);
        p.mPosition = at;
        p.setAlive(true);
        items.pellets.push_back(&p);
        return p;
    }
    // A squad member of `leader` in formation, its attack recorded.
    Game::Zibbi& member(Game::Navi& leader, const Vector3f& at) {
        // The birth mode is a static shared by all managers, so it is changed for this one birth
        // and then set to limited. The result is dereferenced at once, so the birth must succeed.
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        Game::Zibbi& z = *pool->birth(nullptr);
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        zbtest::giveMotions(z, Game::FakeZibbi::animMgr);
        z.setPosition(at, false);
        z.mCaptain = &leader;
        for (int id : {ZibbiAI::ACT_Formation, ZibbiAI::ACT_Attack}) {
            // The brain's own action is deleted before its slot is overwritten. Only the attack
            // slot gets the log, and both are swapped before the start below, so that formation
            // already runs the recorder.
            delete z.mBrain->mActions[id];
            z.mBrain->mActions[id] = new ActionRecorder(&z, id == ZibbiAI::ACT_Attack ? &attacks : nullptr);
        }
        z.mBrain->start(ZibbiAI::ACT_Formation, nullptr);
        return z;
    }
    Game::NaviLockOn& record(int index) { return Game::lock_on::state().records[index]; }
    void frame(Game::Navi* navi = nullptr) { Game::Navi::updateLockOn(navi ? navi : first); }

    std::unique_ptr<zbtest::EnemyLists> enemies;
    Game::LockableItems items;
    zbtest::NullMap ground;
    std::unique_ptr<Game::ZibbiMgr> pool;
    std::deque<enemytest::FakeEnemy> fakeEnemies;
    std::deque<Game::Pellet> pellets;
    std::deque<Game::ItemDownFloor::Item> floors;
    std::vector<AttackStart> attacks;
};

} // namespace lockontest
