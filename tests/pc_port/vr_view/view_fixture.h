// The VR view's test bench: the scripted VR runtime (head and hand poses,
// settings, mapping, haptics), the comfort stand-in's record, and a small
// world in place of the game: a captain, flat ground with an optional step,
// walls standing across x, a roof, enemies with collision trees and the
// play cameras' listeners.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_cards/card_state.h"
#include "pc_port/vr_cards/comfort.h"
#include "pc_port/vr_view/view.h"
#include "pc_port/vr_view/view_game.h"
#include "pc_port/vr_view/view_state.h"
#include "tests/support/vr_runtime_fake.h"

namespace zbtest::vrview {

struct World {
    bool running = true;
    bool hasCaptain = true;
    bool hasMap = true;
    ViewCaptain captain{{100.0f, 0.0f, 200.0f}, 0.0f, 0, -1, false, true};
    float ground = 0.0f;
    // Ground rises by stepHeight for x above stepX.
    float stepX = 1e9f;
    float stepHeight = 0.0f;
    // A wall across x at wallX (none at 1e9).
    float wallX = 1e9f;
    // A roof over everything at roofY (none at 1e9).
    float roofY = 1e9f;
    std::vector<ViewEnemy> enemies;
    bool hasCamera = true;
    float cameraHeight = 300.0f;
    int enemyScans = 0;
    int lines = 0;
    int knockBacks = 0;
    float knock[2] = {0.0f, 0.0f};
    float cameraListener[2][3] = {{0, 0, 0}, {0, 0, 0}};
    int copies = 0;
    bool tabletop = false;
};
World& world();
ViewGame fakeGame();

// The head's pose: standing at (x, y, z) metres, turned by a heading
// (radians, about the vertical) and pitched (radians, up positive).
pcvr::Mat34 pose(float x, float y, float z, float heading = 0.0f, float pitch = 0.0f);

// A switch's case: in the parent, runs the current test in a fresh program
// with the variables set (every other switch of the view unset) and answers
// what it printed; in that child, runs the body, whose answer is its exit
// status, and answers "".
std::string runSwitchCase(const std::map<std::string, std::string>& env, const std::function<bool()>& body);

inline constexpr float kKestorUnits = 19.9f / 1.6f;

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    pcvr::FrameState& frame() { return zbtest::vrfake::runtime().frame; }
    pcvr::VrSettings& settings() { return zbtest::vrfake::runtime().settings; }
    pcvr::WorldMapping& mapping() { return zbtest::vrfake::runtime().mapping; }
    ComfortRecord& comfort() { return bw_comfort_record(); }
    void head(float x, float y, float z, float heading = 0.0f, float pitch = 0.0f) {
        frame().head.pose = pose(x, y, z, heading, pitch);
    }
    // The next headset frame: the play frame's mode, the VR update, one
    // play-camera call (its answer kept) and, when asked, a room step moving
    // the captain by what it asks (blocked: he stays).
    bool step(double dt = 1.0 / 90.0, bool roomStep = false, bool blocked = false);
    // The head's world position under the runtime's mapping.
    void headWorld(float out[3]);
    std::string output();

    float view_[3][4] = {};
    float fovy_ = 0.0f, aspect_ = 0.0f, near_ = 0.0f;
    std::string log_;
    bool capturing_ = false;
};

} // namespace zbtest::vrview
