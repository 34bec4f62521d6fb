// Fake of include/Game/hooks/plugProjectCorvaleU.h: how often the map handed
// the light manager a light file, and the answer it gets; the enemies the
// species managers hold and the enemy info rows the name look-ups answer
// from.
#pragma once

#include <vector>

namespace Game {
class EnemyBase;
}

namespace zbtest::fake::game {

struct Lights {
    int loads = 0;
    bool accept = true;
};
Lights& lights();

struct EnemyInfoRow {
    const char* name;
    int id;
    int flags;
};

struct Enemies {
    // Each manager's enemies in its own order (every one is walked), and
    // each manager's type; a manager past the end of `types` has none.
    std::vector<std::vector<Game::EnemyBase*>> managers;
    std::vector<int> types;
    std::vector<EnemyInfoRow> table;
};
Enemies& enemies();

} // namespace zbtest::fake::game
