// Defined in src/plugProjectCorvaleU/enemy.
// The dust of a large walking enemy's feet: each foot entry follows a joint
// of the enemy's model with the sole some way below it, and raises one puff
// each time the sole comes down through the ground, none in water. The
// enemy asks for the update every frame from its damage animation.
#pragma once

#include <cstdint>

#include "Vector3.h"

struct Matrix34f;

namespace SysShape {
class Model;
}
namespace Game {
class EnemyBase;
}

namespace WalkSmokeEffect {

struct Effect {
    // On (or under) the ground: the foot must rise before it raises dust again.
    bool landed = false;
    Matrix34f* jointMtx = nullptr;
    float soleOffset = 0.0f;
    Vector3f lastPos{0.0f, 0.0f, 0.0f};

    void update(Game::EnemyBase& enemy);
};

class Mgr {
public:
    static constexpr const char* kSource = "src/plugProjectCorvaleU/walkSmokeEffect";

    Mgr() = default;
    ~Mgr() { delete[] effects; }
    Mgr(const Mgr&) = delete;
    Mgr& operator=(const Mgr&) = delete;

    // n new entries; a second call stops the program ("second alloc").
    void alloc(int n);
    // Binds the entry to the model's joint, landed where the joint is now.
    void setup(int index, SysShape::Model* model, const char* jointName, float soleOffset);
    void update(Game::EnemyBase* enemy);

    int32_t count = 0;
    Effect* effects = nullptr;
};

} // namespace WalkSmokeEffect
