// The environment sounds a scene of play gets: per area, cave floor or
// challenge which sounds exist, where and how they sweep; the placed sound
// that follows the captain's height and is heard in a ring around its place
// while it is among the three nearest; and the pollution sound that ducks
// under the boss music.
#pragma once

#include <cstdint>

#include "ZSGame/EnvSe.h"

namespace ZSM {

class Scene_Game;

// Where a placed sound is heard: rising from 0 at r1 to the top at r2,
// flat to r3, falling to 0 at r0. Clamped to [0, top], so that no ring gives
// a negative volume below r1 or beyond r0.
struct EnvSeRing {
    float r0 = 0.0f;
    float r1 = 0.0f;
    float r2 = 0.0f;
    float r3 = 0.0f;
    float top = 1.0f;

    float volumeAt(float d) const;
};

class EnvSe_Perspective_AvoidY : public ZSGame::EnvSe_Perspective {
public:
    static constexpr float kAvoidHeight = 400.0f;

    EnvSe_Perspective_AvoidY(uint32_t id, float volume, const pc_vec3& at, float avoidHeight_);
    QAISound* play() override;
    uint32_t getKindTag() const override { return ZSSystem::envSeTag("pers"); }

    float avoidHeight;
    EnvSeRing ring;

private:
    // The sound is heard from its own place.
    QAIOwnerObject ownPlace;
};

class FakePollutinParent {};

class Env_Pollutin : public FakePollutinParent, public ZSGame::EnvSe_AutoPan {
public:
    static constexpr uint32_t kLeftId = 12409;
    static constexpr uint32_t kRightId = 12410;
    // Under the boss music at full volume.
    static constexpr float kDuckedVolume = 0.28f;

    Env_Pollutin(uint32_t soundId, float startPan, float startSurround);
    QAISound* play() override;
    uint32_t getKindTag() const override { return ZSSystem::envSeTag("poll"); }

    float duckFactor = 1.0f;
};

class EnvSeObjBuilder : public ZSGame::Builder_EvnSe_Perspective {
public:
    using Builder_EvnSe_Perspective::Builder_EvnSe_Perspective;
    void onCreate(ZSGame::EnvSe_Perspective* sound) override;
    ZSGame::EnvSe_Perspective* newEnvSe(uint32_t id, float volume, const pc_vec3& at) override;

    EnvSeRing ring;
};

// The ids a cave floor places, in order (at most three).
struct CaveFloorIds {
    uint32_t ids[3];
    int count;
};
CaveFloorIds caveFloorEnvSeIds(uint8_t floorNumber);

// Called as a scene of play is made: the scene takes the list (and for the
// grids the nearest set) it builds.
void setupEnvSe(Scene_Game& scene);

} // namespace ZSM
