// The VR controls' test bench: the scripted VR runtime, a recorder in place
// of the game and the neighbouring subsystems, and frame rows that say what
// each hand does at one frame time. One frame runs the play frame and then
// the pad fill, as the VR tick and the pad layer do.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pc_port/host/pc_pad.h"
#include "pc_port/vr/pcvr.h"

namespace zbtest::vrcontrols {

// What the recorder answers and what it was asked.
struct Recorder {
    int32_t gameMode = 2;
    int32_t captain = 0;
    int32_t contextAction = 0;
    int32_t skipState = 0;
    bool skipHold = false;
    bool cardShowing = false;
    bool settingsOpen = false;
    bool tabletop = false;
    bool tabletopSwarming = false;
    bool napping = false;
    // The game's hold record per hand (-1 none); take refuses a held hand.
    int32_t held[2] = {-1, -1};
    // The squad member the near-hand probe finds, when set.
    bool nearHand = false;
    float nearPoint[3] = {};
    float nearRadius = 0.0f;
    int settingsRequests = 0;
    int recenters = 0;
    int skipNotes = 0;
    std::vector<std::pair<int, int>> releases; // (hand, gently)
    std::vector<std::string> captures;
    struct Line {
        float from[3], to[3];
        uint32_t colour;
        float width;
    };
    std::vector<Line> lines;
    bool take(int hand, int colour);

    // The squad the hands take from and call: each Zibbi a body of stacked
    // spheres from its feet up (radius 2 units, 6 units tall).
    struct Zibbi {
        int colour;
        float pos[3];
    };
    std::vector<Zibbi> squad;
    struct TakeCall {
        int hand, mode;
        float grab[3];
        float radius, slack;
        int colour;
        float maxDistance, hopSpeed, hopLimit;
    };
    std::vector<TakeCall> takes;
    std::vector<float> quirkRadii;
    struct ThrowCall {
        int hand;
        float dirX, dirZ, distance;
        bool hasTarget;
        float target[3];
        float assist[4];
        float arc;
        bool preview;
    };
    std::vector<ThrowCall> throws;
    int32_t throwAnswer = 1;
    float flightTime = 1.0f;
    // The ground height below a point (flat at 0 unless a test sets it).
    std::function<float(float, float, float)> ground;
    int groundQueries = 0;
    bool lockOn = false;
    float lockPoint[3] = {};
    bool micHeard = false;
    int32_t micChoice = -1;
    bool dozebag = false;
    bool cameraHand[2] = {false, false};

    // Sprouts: a stem from the foot up to the leaf, 2 units a side.
    struct Sprout {
        float foot[3];
        float leafHeight;
        bool pluckable = true;
        float raised = 0.0f;
        bool plucked = false;
    };
    std::vector<Sprout> sprouts;
    bool pluckRefused = false;
    int pullCues = 0;
    // The step up's answer and its calls (hand, keep, radius).
    int32_t stepUpAnswer = 1;
    struct StepUpCall {
        int hand, keep;
        float radius;
    };
    std::vector<StepUpCall> stepUps;
    // Enemy bodies as spheres (x, y, z, radius); the punches asked.
    std::vector<std::array<float, 4>> enemies;
    struct PunchCall {
        float from[3], dir[3];
        float radius, length, stemMode, damage;
    };
    std::vector<PunchCall> punches;
    int32_t punchAnswer = 1; // a touched body's answer: 1 hit, 2 refused
};
Recorder& recorder();

// One hand at one frame.
struct HandRow {
    bool tracked = true;
    float trigger = 0.0f;
    bool grip = false;
    bool menu = false;
    bool second = false;
    bool click = false;
    float stickX = 0.0f, stickY = 0.0f;
};

struct FrameRow {
    double time;
    HandRow left;
    HandRow right;
};

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The frame state of the row (button edges against the last row), the
    // play frame, then one pad fill; pad 0 as the game reads it.
    pc_pad_status step(const FrameRow& row);
    // Runs every row and returns the pad of each.
    std::vector<pc_pad_status> run(const std::vector<FrameRow>& rows);
    // Both hands' controllers, e.g. "oculus_quest2_controller".
    void controllers(const char* left, const char* right);
    void touch() { controllers("oculus_quest2_controller_left", "oculus_quest2_controller_right"); }
    // The log since the last call (kept, and shown with a failure).
    std::string output();

    pcvr::VrSettings& settings();
    pcvr::FrameState& frame();

private:
    std::string seen_;
};

} // namespace zbtest::vrcontrols
