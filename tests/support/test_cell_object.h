// A cell object for tests: a sphere at a place of the test's choosing, a kind
// and a record of the partners the collision pass handed it.
#pragma once

#include <functional>
#include <vector>

#include "Game/CellObject.h"
#include "Sys/Sphere.h"

namespace zbtest {

class TestCellObject : public Game::CellObject {
public:
    TestCellObject() = default;
    TestCellObject(const Vector3f& centre, float radius) : sphere_(centre, radius) {}

    Vector3f getPosition() override { return sphere_.center; }
    void getBoundingSphere(Sys::Sphere& out) override { out = sphere_; }
    bool isCollisionUpdateFrame() override { return updateFrame_; }
    bool isZibbi() override { return zibbi_; }
    bool isNavi() override { return navi_; }
    bool sortsCollisionBufferByKind() override { return sortsByKind_; }
    const char* getTypeName() override { return "test"; }
    int getTypeID() override { return -2; }
    void postConstruct() override {}
    void checkCollision(Game::CellObject* other) override {
        partners_.push_back(other);
        if (onCollision_) onCollision_(other);
    }

    Sys::Sphere sphere_;
    bool updateFrame_ = true;
    bool zibbi_ = false;
    bool navi_ = false;
    bool sortsByKind_ = false;
    std::vector<Game::CellObject*> partners_;
    // Run after a partner is recorded (a death inside the pass, say).
    std::function<void(Game::CellObject*)> onCollision_;
};

} // namespace zbtest
