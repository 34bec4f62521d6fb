// Fakes of what the gate, rock, bridge, weed, rescue and enemy-following
// actions work on: a stand-in for the stick attack that keeps how it was
// started, an item whose direction field refuses, a flock of plain members
// or rooted weeds, an enemy with a footmark trail, a route to load, and a
// Zibbi body model with a right hand.
#pragma once

#include <string>
#include <vector>

#include "Game/Footmarks.h"
#include "Game/Interaction.h"
#include "Game/Map/WayPoint.h"
#include "Game/ZibbiAI/StickWork.h"
#include "Game/Map/flockMgr.h"
#include "Game/Map/seaMgr.h"
#include "enemy_fixture.h"
#include "tests/support/null_map.h"
#include "zibbi_model.h"

namespace itemtest {

// Stands in for the stick attack: keeps the argument of every start and
// answers what the test sets.
struct StickAttackProbe final : ZibbiAI::Action {
    explicit StickAttackProbe(Game::Zibbi* zibbi) : Action(zibbi) {}
    void init(ZibbiAI::ActionArg* arg) override { starts.push_back(*static_cast<ZibbiAI::StickAttackActionArg*>(arg)); }
    int exec() override {
        ++execs;
        return result;
    }
    void cleanup() override { ++cleanups; }

    std::vector<ZibbiAI::StickAttackActionArg> starts;
    int result = ZibbiAI::ACTEXEC_Continue;
    int execs = 0;
    int cleanups = 0;
};

// Puts a probe in place of the work action's stick attack.
inline StickAttackProbe* probeStickAttack(ZibbiAI::StickWorkAction& action) {
    delete action.mStickAttack;
    auto* probe = new StickAttackProbe(action.mParent);
    action.mStickAttack = probe;
    return probe;
}

// An item of kind T whose direction field gives none, so the Zibbi's walk
// along it fails.
template <typename T>
struct NoField final : T {
    bool getVectorField(Sys::Sphere&, Vector3f&) override { return false; }
};

// Water wherever the Zibbi is told it is.
struct AnyWater final : Game::WaterBox {
    float getSeaLevel() override { return 0; }
    float* getSeaHeightPtr() override { return &level; }
    bool update() override { return false; }
    float level = 0;
};

// A flock member: a rooted weed answers the kind query; any hit destroys it.
struct Member final : Game::TFlock {
    bool askKind() override { return rooted; }
    float getSize() override { return size; }
    bool damage(float amount) override {
        hits.push_back(amount);
        return true;
    }
    bool rooted = false;
    float size = 0;
    std::vector<float> hits;
};

struct Flock final : Game::TFlockMgr<Member> {
    Flock(const std::vector<Vector3f>& places, bool rooted, float size = 0) {
        alloc(int(places.size()));
        for (const Vector3f& p : places) {
            Member* m = birth();
            m->position = p;
            m->rooted = rooted;
            m->size = size;
        }
    }
    ~Flock() override {
        delete[] objects;
        delete[] freeFlags;
    }
    Flock(const Flock&) = delete;
    Flock& operator=(const Flock&) = delete;
};

// An enemy of the given kind that leaves a trail and counts the spell's
// timer resets it is sent.
struct TrailEnemy final : enemytest::FakeEnemy {
    explicit TrailEnemy(int kind_ = -1) : FakeEnemy(kind_) { trail.alloc(16); }
    Game::Footmarks* getFootmarks() override { return &trail; }
    bool stimulate(Game::Interaction& interaction) override {
        if (dynamic_cast<Game::InteractFuefukiTimerReset*>(&interaction)) ++timerResets;
        return FakeEnemy::stimulate(interaction);
    }
    Game::Footmarks trail;
    int timerResets = 0;
};

// The Zibbi's body model with its right hand as joint 4.
inline zbtest::ModelFileContents zibbiModelWithHand() {
    zbtest::ModelFileContents s = gcutest::rootWithJoints(4);
    s.jointNames = {"root", "happajnt1", "happajnt3", "headjnt", "rhandjnt"};
    return s;
}
constexpr int kHandJoint = 4;

} // namespace itemtest
