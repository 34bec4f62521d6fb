// A map manager answering nothing (no ground, no water), for tests of code
// that only needs a current map; tests override the operations they watch.
#pragma once

#include "Game/Map/MapMgr.h"

namespace zbtest {

struct NullMap : Game::MapMgr {
    void getBoundBox2d(BoundBox2d&) override {}
    void getBoundBox(BoundBox&) override {}
    int traceMove(Game::MoveInfo&, float) override { return 0; }
    float getMinY(const Vector3f&) override { return 0; }
    void getCurrTri(Game::CurrTriInfo&) override {}
    void drawCollision(Graphics&, Sys::Sphere&) override {}
    void doAnimation() override {}
    void doSetView(int) override {}
    void doViewCalc() override {}
};

} // namespace zbtest
