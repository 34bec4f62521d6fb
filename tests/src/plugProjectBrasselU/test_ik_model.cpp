// A four-legged boss's model written by the model-file writer (a root and
// four legs of hip, knee and foot) walking with its legs solved inside the
// model's real joint calculation; the joint-based shadow placements on the
// same model; and a leg naming a joint the model lacks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Game/Bosses/IKLegSystem.h"
#include "Game/Bosses/JointShadowShapes.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "SysShape/Model.h"
#include "sysMath.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectBrasselU/ik_leg_rig.h"
#include "tests/support/model_file_writer.h"

namespace {

const char* const kLegNames[4][3] = {{"rfhip", "rfknee", "rffoot"},
                                     {"lfhip", "lfknee", "lffoot"},
                                     {"rhhip", "rhknee", "rhfoot"},
                                     {"lhhip", "lhknee", "lhfoot"}};

// The root draws the triangle; below it each leg is a chain of three joints
// placed as the rig places them: hip 30 out and 60 up, knee 40 further out
// and 30 up, foot 30 further out on the ground.
zbtest::ModelFileContents fourLeggedModel() {
    zbtest::ModelFileContents s = zbtest::oneTriangleModel();
    s.joints.assign(13, zbtest::ModelJoint{});
    s.jointNames = {"root"};
    s.hierarchy = {{0x10, 0}, {1, 0}, {0x11, 0}, {1, 0}, {0x12, 0}, {2, 0}};
    for (int leg = 0; leg < 4; ++leg) {
        const float a = iktest::kLegAngles[leg];
        const float sx = tableSin(a), cz = tableCos(a);
        const float steps[3][3] = {{30.0f, 60.0f, 0}, {40.0f, 30.0f, 0}, {30.0f, -90.0f, 0}};
        for (int j = 0; j < 3; ++j) {
            zbtest::ModelJoint& joint = s.joints[size_t(1 + leg * 3 + j)];
            joint.translation[0] = steps[j][0] * sx;
            joint.translation[1] = steps[j][1];
            joint.translation[2] = steps[j][0] * cz;
            s.jointNames.push_back(kLegNames[leg][j]);
        }
        const uint16_t first = uint16_t(1 + leg * 3);
        s.hierarchy.insert(
            s.hierarchy.end(),
            {{0x10, first}, {1, 0}, {0x10, uint16_t(first + 1)}, {1, 0}, {0x10, uint16_t(first + 2)}, {2, 0}, {2, 0}});
    }
    s.hierarchy.push_back({2, 0});
    for (uint16_t j = 1; j < 13; ++j) s.drawMatrices.push_back({0, j});
    return s;
}

Q3DModelData* loadFourLegged() {
    auto* bytes = new std::vector<uint8_t>(zbtest::buildModelFile(fourLeggedModel()).bytes);
    return Q3DModelLoader::load(bytes->data(), uint32_t(bytes->size()), 0x21240030u);
}

Vector3f translation(const pc_mtx34 m) { return Vector3f(m[0][3], m[1][3], m[2][3]); }

// A boss on the model: each frame the legs update, the body carries the
// model's base matrix, and the legs are solved in the joint calculation.
struct ModelBoss {
    explicit ModelBoss(SysShape::Model& model_) : model(model_), owner(66) {
        owner.position = Vector3f(0.0f, 0.0f, 0.0f);
        calc();
        legs.init(&owner, &feet);
        for (int i = 0; i < 4; ++i) legs.setLegJoints(&model, i, kLegNames[i][0], kLegNames[i][1], kLegNames[i][2]);
        installed = legs.setSolveJoint(&model, "root");
        legs.setParms(&parms);
        legs.start();
    }
    void calc() {
        pc_mtx34& base = model.q3dModel->baseMatrix;
        pc_mtx_rotate(base, 'y', owner.faceDir);
        base[0][3] = owner.position.x;
        base[1][3] = owner.position.y;
        base[2][3] = owner.position.z;
        Game::IKLegSystem::setCurrent(&legs);
        model.q3dModel->calc();
        Game::IKLegSystem::clearCurrent();
    }
    void frame() {
        legs.update();
        owner.position = Vector3f(legs.bodyPos.x, 0.0f, legs.bodyPos.z);
        owner.faceDir = legs.faceDir;
        calc();
        ++feet.frame;
    }

    SysShape::Model& model;
    zbtest::TestEnemy owner;
    zbtest::FootRecorder feet;
    Game::IKLegParms parms;
    Game::IKLegSystem legs;
    bool installed = false;
};

pc_mtx34& world(SysShape::Model& model, const char* name) { return *model.getJoint(name)->getWorldMatrix(); }

} // namespace

// The same two seconds of play at 30 and at 90 frames a second: a step
// lasts as long at both rates, within two frames of 1/30 s (a whole cycle
// differs more: each landing waits for the frame after the foot reaches the
// ground, up to a frame of 1/30 s per leg at the slower rate), and the solved
// legs keep their bone lengths with the feet where the steps put them.
TEST(IKLegModel, FourLegsWalkInTheJointCalculationAtBothRates) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        const float rates[2] = {zbtest::kFrame30, zbtest::kFrame90};
        float period[2] = {0, 0};
        for (int r = 0; r < 2; ++r) {
            zbtest::BossWorld bossWorld(rates[r]);
            Q3DModelData* data = loadFourLegged();
            HCHECK(data != nullptr);
            HCHECK_EQ(data->jointTree.jointCount, 13);
            SysShape::Model model(data, 0x20000, 1);
            ModelBoss boss(model);
            HCHECK(boss.installed);
            // Quicker steps than the default, so that a cycle and the next's
            // start fit in the two seconds.
            boss.parms.baseRate = 6.0f;
            const float upper = boss.legs.legs[0].upperLength, lower = boss.legs.legs[0].lowerLength;
            HCHECK(std::fabs(upper - 50.0f) < 1e-3f && std::fabs(lower - std::sqrt(900.0f + 8100.0f)) < 1e-2f);
            boss.legs.walkTarget = Vector3f(0.0f, 0.0f, 60.0f);
            boss.legs.startWalk();
            const int frames = r == 0 ? 60 : 180;
            float worst = 0.0f;
            for (int f = 0; f < frames; ++f) {
                boss.frame();
                for (int i = 0; i < 4; ++i) {
                    const Vector3f hip = translation(world(model, kLegNames[i][0]));
                    const Vector3f knee = translation(world(model, kLegNames[i][1]));
                    const Vector3f foot = translation(world(model, kLegNames[i][2]));
                    worst = std::fmax(worst, std::fabs(hip.distance(knee) - upper));
                    // A foot beyond the leg's reach is drawn where it is, the
                    // knee on the straight line: only reachable feet keep both.
                    if (boss.legs.legs[i].foot.distance(hip) < upper + lower - 0.01f)
                        worst = std::fmax(worst, std::fabs(knee.distance(foot) - lower));
                    HCHECK(foot == boss.legs.legs[i].foot);
                }
            }
            HCHECK(worst < 1e-2f);
            // The gait period: a leg's step from lifting to landing, the
            // mean of the four legs of the first cycle.
            float steps = 0.0f;
            for (int i = 0; i < 4; ++i) {
                const int up = boss.feet.frameOf("up" + std::to_string(i)),
                          down = boss.feet.frameOf("down" + std::to_string(i));
                HCHECK(up >= 0 && down > up);
                steps += float(down - up) * rates[r] / 4.0f;
            }
            period[r] = steps;
            const int first = boss.feet.frameOf("up0", 0), second = boss.feet.frameOf("up0", 1);
            HCHECK(first >= 0 && second > first);
            std::printf("at %.0f Hz: step %.3f s, cycle %.3f s\n", 1.0f / rates[r], double(steps),
                        double(float(second - first) * rates[r]));
            HCHECK(boss.legs.bodyPos.z > 20.0f);
        }
        HCHECK(std::fabs(period[0] - period[1]) <= 2.0f * zbtest::kFrame30);
    }));
}

TEST(IKLegModel, ALegNamingAMissingJointStaysOffAndNothingIsInstalled) {
    const zbtest::ChildResult result = heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        zbtest::BossWorld bossWorld(zbtest::kFrame30);
        SysShape::Model model(loadFourLegged(), 0x20000, 1);
        zbtest::TestEnemy owner(66);
        Game::IKLegSystem legs;
        Game::IKLegParms parms;
        legs.init(&owner, nullptr);
        HCHECK(legs.setLegJoints(&model, 0, "rfhip", "rfknee", "rffoot"));
        HCHECK(!legs.setLegJoints(&model, 1, "lfhip", "nosuchknee", "lffoot"));
        HCHECK(!legs.setSolveJoint(&model, "root"));
        HCHECK(model.getJoint("root")->q3dJoint->callback == nullptr);
        legs.setParms(&parms);
        legs.start();
        HCHECK(legs.legs[0].active && !legs.legs[1].active);
        legs.solveLegs(); // the leg without its knee writes nothing
        legs.walkTarget = Vector3f(0.0f, 0.0f, 50.0f);
        legs.startWalk();
        for (int i = 0; i < 5; ++i) legs.update();
        std::fflush(stdout);
    });
    EXPECT_CHILD_OK(result);
    const std::string line = "[IKLeg] Houdai: leg 1 has no joint \"nosuchknee\"\n";
    const size_t at = result.out.find(line);
    EXPECT_NE(at, std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("[IKLeg]", at + 1), std::string::npos) << "one line, and none for the solve joint";
}

#ifndef NDEBUG
TEST(IKLegModelDeathTest, ASecondSystemMadeCurrentWhileOneIsAsserts) {
    Game::IKLegSystem first, second;
    EXPECT_DEATH(
        {
            Game::IKLegSystem::setCurrent(&first);
            Game::IKLegSystem::setCurrent(&second);
        },
        "");
    Game::IKLegSystem::clearCurrent();
}
#endif

TEST(IKLegModel, JointShadowsFollowTheJoints) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        SysShape::Model model(loadFourLegged(), 0x20000, 1);
        model.q3dModel->calc();
        Game::ShadowShapeParms parms;
        parms.lightDir = Vector3f(0.0f, -1.0f, 0.0f);
        parms.width = 5.0f;
        parms.offsetX = 10.0f;
        SysShape::Joint* hip = model.getJoint("rfhip");
        const Vector3f at = translation(*hip->getWorldMatrix());
        Game::TubeShadowTransNode trans(1, hip);
        Vector3f start, end;
        trans.computeShadowMatrix(parms, start, end);
        HCHECK(start == at);
        // The hip's axes are the identity's: the offset point lies 10 along x.
        HCHECK(std::fabs(end.x - (at.x + 10.0f)) < 1e-4f && std::fabs(end.y - at.y) < 1e-4f);
        HCHECK(std::fabs(trans.mMatrix->m[0][0] - 5.0f) < 1e-4f);
        Game::TubeShadowSetNode set(1, model.getJoint("rfknee"));
        Vector3f next;
        set.computeShadowMatrix(parms, end, next);
        const Vector3f knee = translation(*model.getJoint("rfknee")->getWorldMatrix());
        HCHECK(std::fabs(next.x - (knee.x + 10.0f)) < 1e-4f);
        Game::SphereShadowNode sphere(1, hip);
        sphere.computeShadowMatrix(parms, at);
        HCHECK(std::fabs(sphere.mMatrix->m[1][1] + (at.y + 100.0f)) < 1e-4f);
        Game::TubeShadowPosNode pos(1, hip);
        pos.computeShadowMatrix(parms, Vector3f(0, 0, 0), Vector3f(0, 0, 8));
        HCHECK(std::fabs(pos.mMatrix->m[2][0] - 4.0f) < 1e-4f);
    }));
}
