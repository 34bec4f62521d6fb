// The work search's world: Zibbis, pellets, enemies, items and flocks filed
// in one cell pyramid, fakes that answer what the test sets, and actions
// that write down the id and argument the brain starts them with. The fakes
// stand where the real pellet, enemy and item classes will come, so these
// tests can keep running on those.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Game/Sections/BaseGameSection.h"
#include "Game/CellPyramid.h"
#include "Game/Enemies/EnemyBase.h"
#include "tests/support/test_enemy.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemBarrel.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemBridge.h"
#include "Game/Items/ItemGate.h"
#include "Game/Items/ItemHoney.h"
#include "Game/Items/ItemPlant.h"
#include "Game/Items/ItemRock.h"
#include "Game/Items/ItemTreasure.h"
#include "Game/Items/ItemUjamushi.h"
#include "Game/Items/ItemWeed.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Map/flockMgr.h"
#include "brain_fixture.h"
#include "tests/support/cell_filing.h"

namespace worktest {

// A creature placed as a sphere: its centre and radius.
template <typename Base>
struct Placed : Base {
    Vector3f getPosition() override { return centre; }
    void getBoundingSphere(Sys::Sphere& out) override { out = Sys::Sphere(centre, radius); }
    bool inWater() override { return water; }

    Vector3f centre;
    float radius = 0.0f;
    bool water = false;
};

// An item whose work place lies `work` away from any Zibbi.
template <typename Base>
struct WorkItem : Placed<Base> {
    float getWorkDistance(Sys::Sphere&) override { return work; }
    float work = 0.0f;
};

struct FakePellet : Placed<Game::Pellet> {
    int16_t getFreeStickSlot() override { return freeSlot; }
    int getPelletColor() override { return colour; }
    int16_t freeSlot = 0;
    int colour = -1;
};

struct FakeEnemy : Placed<zbtest::TestEnemy> {
    FakeEnemy() { typeID = kTypeTeki; }
    int getEnemyTypeID() override { return enemyType; }
    bool isUnderground() override { return underground; }
    bool isAttackable() override { return attackable; }
    int enemyType = 1;
    bool underground = false;
    bool attackable = true;
};

// A bridge whose working side holds for the first `sideAnswers` questions.
struct FakeBridge : WorkItem<Game::ItemBridge::Item> {
    bool isWorkingSide(const Vector3f& at) override {
        askedAt.push_back(at);
        if (finished || sideAnswers <= 0) return false;
        --sideAnswers;
        return true;
    }
    int sideAnswers = 1000;
    bool finished = false;
    std::vector<Vector3f> askedAt;
};

struct Flock : Game::TFlockMgr<Game::TFlock> {};

// A weed patch or insect swarm owning a flock around `centre`.
template <typename Base>
struct FlockItem : Placed<Base> {
    FlockItem() { this->flockMgr = &flock; }
    Flock flock;
};

// An action that keeps what the brain started it with.
struct ArgRecorder : ZibbiAI::Action {
    ArgRecorder(Game::Zibbi* parent, int id_) : Action(parent), id(id_) { mName = "Recorder"; }

    void init(ZibbiAI::ActionArg* arg) override;
    int startResult() override { return answer; }
    int exec() override { return ZibbiAI::ACTEXEC_Continue; }

    int id;
    int answer = 1;
    int inits = 0;
    std::string argName;
    Game::Creature* target = nullptr;
    uintptr_t reserved = 0;
    bool leads = true;
    int16_t index = 0;
    uint64_t words = 1;
    float value = 1.0f;
};

inline void ArgRecorder::init(ZibbiAI::ActionArg* arg) {
    ++inits;
    argName = arg ? arg->getName() : "-";
    target = nullptr;
    if (auto* carry = dynamic_cast<ZibbiAI::ActTransportArg*>(arg)) {
        target = carry->pellet;
        index = carry->index;
        words = carry->word1 | carry->word2;
        value = carry->value;
    } else if (auto* attack = dynamic_cast<ZibbiAI::ActAttackArg*>(arg)) {
        target = attack->target;
        reserved = uintptr_t(attack->reserved);
    } else if (auto* gate = dynamic_cast<ZibbiAI::ActBreakGateArg*>(arg)) {
        target = gate->gate;
    } else if (auto* rock = dynamic_cast<ZibbiAI::ActBreakRockArg*>(arg)) {
        target = rock->rock;
    } else if (auto* crop = dynamic_cast<ZibbiAI::ActCropArg*>(arg)) {
        target = crop->target;
    } else if (auto* weed = dynamic_cast<ZibbiAI::ActWeedArg*>(arg)) {
        target = weed->weed;
    } else if (auto* bridge = dynamic_cast<ZibbiAI::ActBridgeArg*>(arg)) {
        target = bridge->bridge;
    } else if (auto* battle = dynamic_cast<ZibbiAI::ActBattleArg*>(arg)) {
        target = battle->opponent;
        leads = battle->leads;
    } else if (auto* creature = dynamic_cast<ZibbiAI::CreatureActionArg*>(arg)) {
        target = creature->creature;
    }
}

class WorkFixture : public braintest::ZibbiFixture {
protected:
    void SetUp() override {
        ZibbiFixture::SetUp();
        cells.emplace();
        Game::gameSystem = &system;
        Game::moviePlayer = &movies;
    }
    void TearDown() override {
        zibbis.clear();
        Game::moviePlayer = nullptr;
        Game::gameSystem = nullptr;
        cells.reset();
        ZibbiFixture::TearDown();
    }

    void setMode(int mode) { system.mMode = mode; }

    // Files a creature where the search finds it.
    void file(Game::Creature& c) { zbtest::fileInPyramid(cells->pyramid, c, 1.0f); }
    template <typename T>
    T& place(T& c, const Vector3f& centre, float radius = 0.0f) {
        c.centre = centre;
        c.radius = radius;
        c.setAlive(true);
        file(c);
        return c;
    }
    // A Zibbi of that kind born in WALK at the point, with recorders for
    // every work action and the free action, filed.
    Game::Zibbi& zibbi(const Vector3f& at, int kind = Game::Zibbi::Blue) {
        auto& z = *zibbis.emplace_back(std::make_unique<Game::Zibbi>());
        birth(z, kind);
        z.position = at;
        z.boundingSphere.center = at;
        for (int id = ZibbiAI::ACT_Free; id < ZibbiAI::ACT_COUNT; ++id) {
            if (id == ZibbiAI::ACT_Enter || id == ZibbiAI::ACT_Exit || id == ZibbiAI::ACT_Teki) continue;
            delete z.mBrain->mActions[id];
            z.mBrain->mActions[id] = new ArgRecorder(&z, id);
        }
        z.mBrain->mCurrentID = -1;
        file(z);
        return z;
    }
    static ArgRecorder* recorder(Game::Zibbi& z, int id) { return static_cast<ArgRecorder*>(z.mBrain->mActions[id]); }
    // The started action's recorder, or none when nothing runs.
    static ArgRecorder* started(Game::Zibbi& z) {
        int id = z.mBrain->getCurrActionID();
        if (id < 0) return nullptr;
        return dynamic_cast<ArgRecorder*>(z.mBrain->mActions[id]);
    }

    // Expects the running action to be `id`, started with that argument and
    // target; answers its recorder (none, with a failure, when none runs).
    static ArgRecorder* expectStarted(Game::Zibbi& z, int id, const char* argName, Game::Creature* target) {
        ArgRecorder* r = started(z);
        if (!r) {
            ADD_FAILURE() << "no action started, expected " << id;
            return nullptr;
        }
        EXPECT_EQ(r->id, id);
        EXPECT_EQ(r->argName, argName);
        EXPECT_EQ(r->target, target);
        return r;
    }

    // As expectStarted without the argument's name; id -1 expects nothing
    // to run.
    static ArgRecorder* expectStartedOrNone(Game::Zibbi& z, int id, Game::Creature* target) {
        ArgRecorder* r = started(z);
        if (id == -1) {
            EXPECT_EQ(r, nullptr);
            return nullptr;
        }
        if (!r) {
            ADD_FAILURE() << "no action started, expected " << id;
            return nullptr;
        }
        EXPECT_EQ(r->id, id);
        EXPECT_EQ(r->target, target);
        return r;
    }

    // Installed from set-up to tear-down.
    std::optional<zbtest::InstalledPyramid> cells;
    Game::BaseGameSection section;
    Game::GameSystem system{&section};
    Game::MoviePlayer movies;
    std::vector<std::unique_ptr<Game::Zibbi>> zibbis;
};

} // namespace worktest
