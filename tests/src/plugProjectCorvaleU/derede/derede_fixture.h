// The Derede families' tests: a beast of either family with its parameter
// set, an animation list holding every index its states start (long enough
// for the sleep's frame 70), frames stepped with key events as the animator
// delivers them; prey that stands where told; a Zibbi pool; a creature
// pyramid; a model with the families' joints; a colour's texture file.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Game/CellPyramid.h"
#include "Game/Fauna/Derede.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Fauna/Koderede.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "QSystem/Q3D/Q3DTexture.h"
#include "SysShape/Model.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/boss_harness.h"
#include "tests/support/captain_pool.h"
#include "tests/support/test_enemy.h"

namespace deredetest {

struct DeredeAnims {
    DeredeAnims() {
        for (int i = 0; i < 9; ++i) anims.add(180, {{20, 2}});
    }
    zbtest::Anims anims;
};

template <class Species, class SpeciesParms>
struct TestBeast : DeredeAnims, Species {
    TestBeast() {
        this->parms = &parmSet;
        this->soundObj = &sound;
        this->properAnimator.getAnimator().manager = &anims.mgr;
    }
    ~TestBeast() override { this->soundObj = nullptr; }
    void bear(const Vector3f& at = Vector3f(0.0f, 0.0f, 0.0f)) {
        this->onBirth(at, 0.0f);
        this->init(nullptr);
    }
    // One frame, with the key event of that type arriving in it (-1: none).
    void frame(int key = -1) {
        if (key >= 0) this->onKeyEvent(zbtest::keyEvent(key));
        this->doUpdate();
        this->animKeyEvent->pending = 0;
    }
    int state() { return this->getStateID(); }

    SpeciesParms parmSet;
    Game::EnemySoundObj sound{Game::EnemySoundObj::kBase, nullptr};
};

using TestRed = TestBeast<Game::Derede::Obj, Game::DeredeBase::Parms>;
using TestBlue = TestBeast<Game::BlueDerede::Obj, Game::DeredeBase::Parms>;
using TestYellow = TestBeast<Game::YellowDerede::Obj, Game::DeredeBase::Parms>;
using TestSmall = TestBeast<Game::Koderede::Obj, Game::KoderedeBase::Parms>;
using TestCatfish = TestBeast<Game::Catfish::Obj, Game::KoderedeBase::Parms>;

// A living captain or Zibbi standing where told.
struct Prey : Game::Creature {
    Prey(int kind, const Vector3f& at_) : at(at_) {
        typeID = int16_t(kind);
        flags |= kFlagAlive;
    }
    Vector3f getPosition() override { return at; }
    void getBoundingSphere(Sys::Sphere& out) override { out = Sys::Sphere(at, 5.0f); }
    Vector3f at;
};

// A Zibbi pool of `n`, all born.
struct Zibbis {
    explicit Zibbis(int n) : pool(n) {
        Game::zibbiMgr = &pool;
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        for (int i = 0; i < n; ++i)
            if (Game::Zibbi* z = pool.birth(nullptr)) all.push_back(z);
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
    }
    ~Zibbis() { Game::zibbiMgr = nullptr; }
    Game::ZibbiMgr pool;
    std::vector<Game::Zibbi*> all;
};

// A creature pyramid over the test's ground and prey filed into it.
struct Pyramid {
    Pyramid() {
        Game::cellPyramidResetForTest();
        pyramid.create(Rectf(-1000.0f, -1000.0f, 1000.0f, 1000.0f), 50.0f);
        Game::cellPyramid = &pyramid;
    }
    ~Pyramid() { Game::cellPyramid = nullptr; }
    Prey& add(int kind, const Vector3f& at) {
        bodies.push_back(std::make_unique<Prey>(kind, at));
        bodies.back()->updateCell();
        return *bodies.back();
    }
    Game::CellPyramid pyramid;
    std::vector<std::unique_ptr<Prey>> bodies;
};

// A model with the joints both families read, each placed where told.
struct JointedModel {
    enum Kind { kWhole, kWithoutJaw, kWithoutBody };
    explicit JointedModel(Kind kind = kWhole) {
        std::vector<std::string> names = {"root", "ago",  "kamu1", "kamu2", "kamu3", "kamu4", "kamu5",
                                          "kamu", "asiL", "asiR",  "head",  "body",  "kosi"};
        if (kind == kWithoutJaw) names[1] = "agoX";
        if (kind == kWithoutBody) names[11] = "bodyX";
        zbtest::ModelFileContents s = gcutest::rootWithJoints(int(names.size()) - 1);
        s.jointNames = names;
        model = std::make_unique<SysShape::Model>(gcutest::loadModelData(s), 0, 1);
    }
    void place(const char* joint, const Vector3f& at) {
        pc_mtx34& m = *model->getMatrix(model->getJointIndex(joint));
        m[0][3] = at.x;
        m[1][3] = at.y;
        m[2][3] = at.z;
    }
    std::unique_ptr<SysShape::Model> model;
};

// A colour's texture file as a manager loads it: its header, big-endian,
// then 4 x 4 of one RGB565 colour right behind it (offset 32).
inline uint8_t* colourTexture(uint16_t colour) {
    auto* bytes = new uint8_t[64]();
    bytes[0] = 4; // RGB565
    bytes[3] = 4; // width
    bytes[5] = 4; // height
    bytes[31] = 32;
    for (int i = 0; i < 16; ++i) {
        bytes[32 + 2 * i] = uint8_t(colour >> 8);
        bytes[33 + 2 * i] = uint8_t(colour);
    }
    return bytes;
}

// The first texel an image header (in host order) points at.
inline uint16_t firstTexel(const Q3DTexHeader* header) {
    int32_t offset;
    std::memcpy(&offset, reinterpret_cast<const uint8_t*>(header) + 28, 4);
    const uint8_t* image = reinterpret_cast<const uint8_t*>(header) + offset;
    return uint16_t(image[0] << 8 | image[1]);
}

} // namespace deredetest
