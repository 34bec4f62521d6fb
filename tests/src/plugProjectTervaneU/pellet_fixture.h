// A pellet for the carrying tests: the pellet's own movement is not built
// yet, so this one simply goes where its carry target asks while it is
// carried, and writes down the carry starts, ends and what sucked it in.
// Beside it a route world: a route read from its text and a path finder
// over it, installed as the game's for the test.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Interaction.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Map/WayPoint.h"
#include "Game/Map/pathfinder.h"
#include "Stream.h"
#include "tests/support/route_file_writer.h"

namespace carrytest {

// The creature a pellet is brought to (an onyon's stand-in).
struct Goal : Game::Creature {
    Goal() { flags = kFlagsAtBirth; }
    Vector3f getGoalPos() override { return goalPos; }
    Vector3f goalPos;
};

struct FakePellet : Game::Pellet {
    FakePellet() {
        flags = kFlagsAtBirth;
        mConfigRadius = 10.0f;
        mConfigBodyRadius = 10.0f;
        mConfigMin = 1;
        mConfigMax = 4;
        mConfigName = "fake_pellet";
    }

    // One frame of the pellet's own movement.
    void step(float frameTime) {
        mCarryTarget.update(frameTime);
        if (!mCarried) return;
        setPosition(getPosition() + mCarryTarget.currentVelocity() * frameTime, true);
    }
    void place(const Vector3f& at) { setPosition(at, true); }
    void headFor(Goal& goal, int16_t wayPoint, int kind = 1) {
        mGoal.creature = &goal;
        mGoal.wayPoint = wayPoint;
        mGoal.kind = kind;
    }
    void onCarryStart() override {
        ++carryStarts;
        Pellet::onCarryStart();
    }
    void onCarryEnd(bool arrived) override {
        carryEnds.push_back(arrived);
        Pellet::onCarryEnd(arrived);
    }
    bool stimulate(Game::Interaction& interaction) override {
        if (dynamic_cast<Game::InteractSuck*>(&interaction)) suckedBy = interaction.mCreature;
        return Pellet::stimulate(interaction);
    }

    int carryStarts = 0;
    std::vector<bool> carryEnds;
    Game::Creature* suckedBy = nullptr;
};

// The one config a test's pellets are born from, at index `index`.
struct ConfigKeeper final : Game::PelletKeeper {
    bool findConfig(const char* name, Found& out) override {
        out.parms = &parms;
        out.name = name;
        out.index = index;
        return true;
    }
    // Births `pellet` from the config and puts it at `at`.
    void birth(Game::Pellet& pellet, const char* name, const Vector3f& at) {
        pellet.mMgr = this;
        Game::PelletInitArg arg;
        arg.name = name;
        pellet.init(&arg);
        pellet.setPosition(at, false);
    }
    Game::PelletParms parms;
    int index = 0;
};

// Reads the route's records into the manager.
inline bool loadRoute(Game::RouteMgr& mgr, const std::vector<zbtest::RouteRecord>& records) {
    std::string text = zbtest::routeFile(records);
    std::vector<char> bytes(text.begin(), text.end());
    RamStream stream(bytes.data(), int(bytes.size()));
    stream.mode = STREAM_MODE_TEXT;
    stream.tabDepth = 0;
    return mgr.read(stream);
}

// A route over a flat course read from its text, and the path finder with
// `contexts` searches over it, both the game's while the world lives.
struct RouteWorld {
    explicit RouteWorld(const std::vector<zbtest::RouteRecord>& records, int contexts = 4) {
        loaded = loadRoute(routes, records);
        finder.create(contexts, &routes);
        Game::pathfinder = &finder;
    }
    ~RouteWorld() {
        Game::pathfinder = nullptr;
        Game::Pathfinder::routeMgr = nullptr;
    }
    RouteWorld(const RouteWorld&) = delete;
    RouteWorld& operator=(const RouteWorld&) = delete;

    Game::WayPoint* at(int i) { return routes.getWayPoint(int16_t(i)); }
    // The flags the running search of `handle` was started with.
    int flagsOf(int32_t handle) {
        for (int i = 0; i < finder.numContexts; ++i)
            if (finder.contexts[i].handle == uint32_t(handle) && handle != 0) return finder.contexts[i].flags;
        return -1;
    }

    Game::GameRouteMgr routes;
    Game::Pathfinder finder;
    bool loaded = false;
};

// Three waypoints along +x, 200 apart, each of radius 40, linked both ways:
// the course the carrying tests walk.
inline std::vector<zbtest::RouteRecord> straightRoute() {
    return {{0, {1}, 0, 0, 0, 40}, {1, {0, 2}, 200, 0, 0, 40}, {2, {1}, 400, 0, 0, 40}};
}

} // namespace carrytest
