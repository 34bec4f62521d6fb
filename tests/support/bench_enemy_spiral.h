// The field of the per-frame target searches' benchmarks: `count` enemies
// of one species manager (type `mgrType`) on a sunflower spiral (the k-th `spacing` × √k out,
// its height from `height`), a flat floor as the map, both installed for
// the whole run; `positions` lists where each stands for a linear-scan peer.
#pragma once

#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

#include "Game/Map/MapMgr.h"
#include "tests/support/enemy_lists.h"
#include "tests/support/map_grid_fixture.h"

namespace zbbench {

template <class Enemy>
struct EnemySpiral {
    static constexpr float kTurn = 2.3999631f;

    template <class Height>
    EnemySpiral(int count, float spacing, Height height, int mgrType = 5) {
        enemies.addMgr(mgrType);
        for (int i = 0; i < count; ++i) {
            Enemy& e = bodies.emplace_back();
            const float a = float(i) * kTurn, r = spacing * std::sqrt(float(i));
            const Vector3f at(std::sin(a) * r, height(i), std::cos(a) * r);
            e.position = at;
            e.baseMatrix.setTranslation(at);
            e.setAlive(true);
            enemies.add(0, &e);
            positions.push_back(at);
        }
        ground.readCollision(grid.data(), int(grid.size()));
        Game::mapMgr = &ground;
    }

    zbtest::EnemyLists enemies;
    std::deque<Enemy> bodies;
    std::vector<Vector3f> positions;
    std::vector<uint8_t> grid = zbtest::mapgrid::floorGrid();
    Game::ShapeMapMgr ground;
};

} // namespace zbbench
