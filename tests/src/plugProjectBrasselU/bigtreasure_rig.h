// A BigTreasure on its parameter set, a boss sound object and its thirty
// motions without files, a scripted random source, Zibbi and captain
// stand-ins filed in a cell pyramid, and the boss's joints, arms and
// antennae on a small synthesized model.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "CollInfo.h"
#include "Game/Fauna/BigTreasure.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "sysMath.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/boss_harness.h"
#include "tests/support/live_emitters.h"
#include "tests/support/model_file_writer.h"

namespace bttest {

namespace bt = Game::BigTreasure;

inline constexpr float kLife = 2000.0f;
inline constexpr int kAnimCount = 30;

// Draws answered from a list while it lasts, then from the game's source.
struct ScriptedRandom {
    ScriptedRandom() { bt::randomSource() = &next; }
    ~ScriptedRandom() {
        bt::randomSource() = &pc_rand;
        draws().clear();
    }
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;
    void push(std::initializer_list<int> values) { draws().insert(draws().end(), values); }
    static std::deque<int>& draws() {
        static std::deque<int> queued;
        return queued;
    }
    static int next() {
        if (draws().empty()) return pc_rand();
        const int r = draws().front();
        draws().pop_front();
        return r;
    }
};

struct Rig {
    Rig() {
        boss.parms = &parmSet;
        boss.soundObj = &sound;
        parmSet.general.life.value = kLife;
        // The motions carry no joint tracks: the model keeps its own pose.
        for (int i = 0; i < kAnimCount; ++i) anims.add(60)->calc = nullptr;
        boss.animator->setAnimMgr(&anims.mgr);
    }
    ~Rig() { boss.soundObj = nullptr; }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    void bear() {
        boss.onBirth(Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
        boss.init(nullptr);
        boss.life = kLife;
        boss.signals.clearLog();
    }
    void key(int type) {
        boss.animKeyEvent->type = type;
        boss.animKeyEvent->pending = 1;
    }
    // One update of the machine with that key event.
    void keyExec(int type) {
        key(type);
        boss.machine.exec(&boss);
        boss.animKeyEvent->pending = 0;
    }
    int state() { return boss.machine.getCurrID(&boss); }

    // The world's effects, made before the boss and gone after it.
    zbtest::effects::TestWorldEffects effects;
    zbtest::BossWorld world{zbtest::kFrame30};
    zbtest::Anims anims;
    bt::Parms parmSet;
    Game::EnemySoundObj sound{Game::EnemySoundObj::kBoss, nullptr};
    bt::Obj boss;
};

// A collision tree of one root and a part for each tag, for the damage and
// stickability tests.
struct PartTree {
    explicit PartTree(std::initializer_list<const char*> tags) {
        tree.root = new CollPart;
        for (const char* t : tags) {
            auto* part = new CollPart;
            part->tag = ID32(uint32_t(t[0]) << 24 | uint32_t(t[1]) << 16 | uint32_t(t[2]) << 8 | uint32_t(t[3]));
            part->radius = part->baseRadius = 20.0f;
            tree.root->add(part);
            parts.push_back(part);
        }
    }
    ~PartTree() {
        for (CollPart* p : parts) {
            p->removeFromParent();
            delete p;
        }
        delete tree.root;
        tree.root = nullptr;
    }
    PartTree(const PartTree&) = delete;
    PartTree& operator=(const PartTree&) = delete;
    CollPart* part(const char (&t)[5]) { return tree.getCollPart(makeID32(t)); }
    CollTree tree;
    std::vector<CollPart*> parts;
};

// The boss's joints: the root draws the model's shapes; below it each leg
// is three joints (hip 30 out and 60 up, knee 40 further and 30 up, foot 30
// further on the ground), then "kosi" 100 up, the five treasure joints, the
// four nozzles, the arms' and antennae's joints, all children of the root.
inline const std::vector<std::pair<const char*, Vector3f>>& bodyJoints() {
    static const std::vector<std::pair<const char*, Vector3f>> joints = {
        {"kosi", Vector3f(0, 100, 0)},
        {"zudarur_elec", Vector3f(-30, 140, 20)},
        {"zudarur_fire", Vector3f(30, 140, 20)},
        {"zudarur_gas", Vector3f(-30, 140, -20)},
        {"zudarur_water", Vector3f(30, 140, -20)},
        {"zudarur_wemsy", Vector3f(0, 150, 0)},
        {"zudarur_elec_eff", Vector3f(0, 120, 40)},
        {"zudarur_fire_eff", Vector3f(0, 110, 60)},
        {"zudarur_gas_eff", Vector3f(0, 130, 0)},
        {"zudarur_water_eff", Vector3f(0, 0, 60)},
        {"larm1", Vector3f(20, 100, 50)},
        {"larm2", Vector3f(30, 90, 70)},
        {"larm3", Vector3f(35, 80, 90)},
        {"rarm1", Vector3f(-20, 100, 50)},
        {"rarm2", Vector3f(-30, 90, 70)},
        {"rarm3", Vector3f(-35, 80, 90)},
        {"lantenna1", Vector3f(10, 130, 60)},
        {"lantenna2", Vector3f(15, 150, 80)},
        {"rantenna1", Vector3f(-10, 130, 60)},
        {"rantenna2", Vector3f(-15, 150, 80)},
    };
    return joints;
}

inline zbtest::ModelFileContents bigTreasureModel() {
    zbtest::ModelFileContents s = zbtest::oneTriangleModel();
    const size_t count = 13 + bodyJoints().size();
    s.joints.assign(count, zbtest::ModelJoint{});
    s.jointNames = {"root"};
    s.hierarchy = {{0x10, 0}, {1, 0}, {0x11, 0}, {1, 0}, {0x12, 0}, {2, 0}};
    const float angles[4] = {0.7853982f, -0.7853982f, 2.3561945f, -2.3561945f};
    for (int leg = 0; leg < 4; ++leg) {
        const float sx = tableSin(angles[leg]), cz = tableCos(angles[leg]);
        const float steps[3][2] = {{30.0f, 60.0f}, {40.0f, 30.0f}, {30.0f, -90.0f}};
        for (int j = 0; j < 3; ++j) {
            zbtest::ModelJoint& joint = s.joints[size_t(1 + leg * 3 + j)];
            joint.translation[0] = steps[j][0] * sx;
            joint.translation[1] = steps[j][1];
            joint.translation[2] = steps[j][0] * cz;
            s.jointNames.push_back(bt::kLegJoints[leg][j]);
        }
        const uint16_t first = uint16_t(1 + leg * 3);
        s.hierarchy.insert(
            s.hierarchy.end(),
            {{0x10, first}, {1, 0}, {0x10, uint16_t(first + 1)}, {1, 0}, {0x10, uint16_t(first + 2)}, {2, 0}, {2, 0}});
    }
    for (size_t i = 0; i < bodyJoints().size(); ++i) {
        zbtest::ModelJoint& joint = s.joints[13 + i];
        const Vector3f& at = bodyJoints()[i].second;
        joint.translation[0] = at.x;
        joint.translation[1] = at.y;
        joint.translation[2] = at.z;
        s.jointNames.push_back(bodyJoints()[i].first);
        s.hierarchy.push_back({0x10, uint16_t(13 + i)});
    }
    s.hierarchy.push_back({2, 0});
    for (uint16_t j = 1; j < uint16_t(count); ++j) s.drawMatrices.push_back({0, j});
    return s;
}

inline Q3DModelData* loadBigTreasureModel() {
    auto* bytes = new std::vector<uint8_t>(zbtest::buildModelFile(bigTreasureModel()).bytes);
    return Q3DModelLoader::load(bytes->data(), uint32_t(bytes->size()), 0x1240030u);
}

} // namespace bttest
