// The boards both info-board benchmarks draw: 200 life gauges at half life
// over enemies in a row and 64 carry-count pop-ups settled after their
// rise, before one view, with the pie rim's unit points made once for the
// peers as the gauges make them.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "CarryInfoMgr.h"
#include "FrameTiming.h"
#include "Graphics.h"
#include "LifeGaugeMgr.h"
#include "Matrix34f.h"
#include "Viewport.h"

namespace infoboards {

constexpr int kGauges = 200;
constexpr int kPopUps = 64;
constexpr int kFullPie = 32;
constexpr int kSegments = 16; // half of 32

struct Enemy : Game::Creature {
    explicit Enemy(float x) : at(x, 20.0f, 0.0f) {}
    void getLifeGaugeParam(Game::LifeGaugeParam& out) override { out = Game::LifeGaugeParam{at, 0.5f, 10.0f, true}; }
    Vector3f at;
};

struct Carried final : CarryInfoOwner {
    explicit Carried(float x) : at(x, 0.0f, 50.0f) {}
    void getCarryInfoParam(CarryInfoParam& p) override {
        p.position = at;
        p.firstCount = 12;
        p.secondCount = 3;
    }
    Vector3f at;
};

struct Field {
    Field() : popUps(kPopUps) {
        frame_timing::setForTest(1.0f, true);
        for (int i = 0; i < kGauges; i++) {
            enemies.push_back(std::make_unique<Enemy>(float(i)));
            gauges.regist(enemies.back().get());
            gauges.activate(enemies.back().get(), 0.5f);
        }
        gauges.update();
        for (int i = 0; i < kPopUps; i++) {
            carried.push_back(std::make_unique<Carried>(float(i)));
            popUps.appear(carried.back().get());
        }
        for (int i = 0; i < 60; i++) popUps.update();
        view.setTranslation({10, -5, -200});
        *viewport.defaultMatrix = view;
        gfx.currentViewport = &viewport;
        // The peers take the rim's unit points made once, as the gauges do.
        for (int i = 0; i <= kFullPie; i++) {
            const float a = -1.5707964f - 6.2831855f * float(i) / 32.0f;
            rim[i][0] = std::cos(a);
            rim[i][1] = std::sin(a);
        }
    }
    LifeGaugeMgr gauges;
    CarryInfoMgr popUps;
    std::vector<std::unique_ptr<Enemy>> enemies;
    std::vector<std::unique_ptr<Carried>> carried;
    Matrix34f view;
    Viewport viewport;
    Graphics gfx;
    float rim[kFullPie + 1][2];
};

inline Field& field() {
    static Field f;
    return f;
}

} // namespace infoboards
