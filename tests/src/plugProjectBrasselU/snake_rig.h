// The snakes' joints on a small synthesized model: the root draws the
// triangle; below it the body "bodyjnt2" to "bodyjnt8" 30 apart ahead and
// rising, then the head "kutijnt1" with the three mouth joints, and beside
// the body the whole-body snake's foot and leg joints. Also the steps of
// surfacing and diving and the ground breaks each makes.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "QSystem/Q3D/Q3DModelLoader.h"
#include "Vector3.h"
#include "tests/support/live_emitters.h"
#include "tests/support/model_file_writer.h"

namespace snaketest {

inline constexpr const char* kBody[7] = {"bodyjnt2", "bodyjnt3", "bodyjnt4", "bodyjnt5",
                                         "bodyjnt6", "bodyjnt7", "bodyjnt8"};

inline zbtest::ModelFileContents snakeModel() {
    zbtest::ModelFileContents s = zbtest::oneTriangleModel();
    s.jointNames = {"root"};
    s.joints.assign(15, zbtest::ModelJoint{});
    s.hierarchy = {{0x10, 0}, {1, 0}, {0x11, 0}, {1, 0}, {0x12, 0}, {2, 0}};
    // The body chain: each joint 30 ahead (+z) and 10 up from the last.
    for (uint16_t i = 0; i < 7; ++i) {
        s.joints[size_t(1 + i)].translation[2] = 30.0f;
        s.joints[size_t(1 + i)].translation[1] = i == 0 ? 40.0f : 10.0f;
        s.jointNames.push_back(kBody[i]);
        s.hierarchy.push_back({0x10, uint16_t(1 + i)});
        s.hierarchy.push_back({1, 0});
    }
    s.joints[8].translation[2] = 30.0f;
    s.jointNames.push_back("kutijnt1");
    s.hierarchy.push_back({0x10, 8});
    s.hierarchy.push_back({1, 0});
    const char* mouth[3] = {"kamujnt1", "kamujnt2", "kamujnt3"};
    for (uint16_t i = 0; i < 3; ++i) {
        s.joints[size_t(9 + i)].translation[2] = 10.0f + 5.0f * float(i);
        s.jointNames.push_back(mouth[i]);
        s.hierarchy.push_back({0x10, uint16_t(9 + i)});
    }
    for (int i = 0; i < 8; ++i) s.hierarchy.push_back({2, 0});
    const char* legs[3] = {"foot_joint1", "leg_joint2", "leg_joint1"};
    for (uint16_t i = 0; i < 3; ++i) {
        s.joints[size_t(12 + i)].translation[1] = 10.0f + 20.0f * float(i);
        s.joints[size_t(12 + i)].translation[2] = -20.0f + 10.0f * float(i);
        s.jointNames.push_back(legs[i]);
        s.hierarchy.push_back({0x10, uint16_t(12 + i)});
    }
    s.hierarchy.push_back({2, 0});
    for (uint16_t j = 1; j < 15; ++j) s.drawMatrices.push_back({0, j});
    return s;
}

inline Q3DModelData* loadSnakeModel() {
    auto* bytes = new std::vector<uint8_t>(zbtest::buildModelFile(snakeModel()).bytes);
    return Q3DModelLoader::load(bytes->data(), uint32_t(bytes->size()), 0x21240030u);
}

// One step of a snake's surfacing or dive: the state it enters, the key
// event then handed over (-1: only the entry), and the length in frames of
// the ground break that step makes (0: none).
struct GroundBreakStep {
    const char* name;
    int state;
    int key;
    int32_t frames;
};

// The ground-break emitters 160 to 163 once each at the point, all with that
// length; none of them when the step makes none.
inline void expectGroundBreak(const GroundBreakStep& step, const Vector3f& at) {
    for (uint16_t id : {160, 161, 162, 163}) {
        EXPECT_EQ(zbtest::effects::liveWithId(id), step.frames != 0 ? 1 : 0) << step.name << " " << id;
        if (step.frames != 0) {
            EXPECT_EQ(zbtest::effects::maxFrameOfLive(id), step.frames) << step.name << " " << id;
        }
    }
    EXPECT_TRUE(zbtest::effects::allLiveAt(at)) << step.name;
}

// Runs each step on a fresh manager: into its state (on entering, unless
// the state is already current), then its key.
template <class Rig>
void runGroundBreakSteps(Rig& rig, const GroundBreakStep* steps, size_t count) {
    zbtest::effects::TestWorldEffects effects;
    for (size_t i = 0; i < count; ++i) {
        const GroundBreakStep& step = steps[i];
        effects.clear();
        if (rig.state() != step.state)
            rig.boss.machine.transit(&rig.boss, static_cast<decltype(rig.boss.getStateID())>(step.state), nullptr);
        if (step.key >= 0) {
            effects.clear();
            rig.frame(step.key);
        }
        expectGroundBreak(step, rig.boss.position);
    }
}

} // namespace snaketest
