// What the Zibbi actions share: the work table row of a Zibbi, the distance
// on the ground, where it stands along a tube part, its scale, and the climb
// up or down an onyon's leg.
#pragma once

#include "CollInfo.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/ZibbiAI/ActClimb.h"
#include "Game/Navi/Navi.h"
#include "Game/Zibbi/Zibbi.h"
#include "Sys/Tube.h"
#include "aiRandom.h"
#include "sysMath.h"

namespace ZibbiAI {

// The work table counts a Zibbi under the captain it follows (-1: none).
inline int workLeader(const Game::Zibbi& zibbi) { return zibbi.mCaptain ? zibbi.mCaptain->mIndex : -1; }

// The distance in the ground plane (x, z), height aside; and the length of
// a difference there.
inline float horizontalDistance(const Vector3f& a, const Vector3f& b) { return distance2D(a.x, a.z, b.x, b.z); }
inline float horizontalLength(const Vector3f& d) { return fastSqrt(d.x * d.x + d.z * d.z); }

// 0 at the tube's start, 1 at its end; unbounded beyond them.
inline float ratioOnTube(CollPart* part, const Vector3f& point) {
    Sys::Tube tube;
    part->getTube(tube);
    return tube.getRatio(point);
}

// Sticks the Zibbi to the onyon's leg and climbs it in or out, with the
// climb's sound.
inline void climbOnyonLeg(Game::Zibbi& zibbi, ActClimb& climb, Game::Onyon* onyon, CollPart* leg, float speed,
                          bool towardsStart, uint32_t sound) {
    zibbi.startStick(onyon, leg);
    ClimbActionArg arg;
    arg.tube = leg;
    arg.speed = speed;
    arg.towardsStart = towardsStart ? 1 : 0;
    climb.init(&arg);
    zibbi.startContactSound(onyon, sound, false);
}

inline void setZibbiScale(Game::Zibbi& zibbi, float s) { zibbi.scale = Vector3f(s, s, s); }

// Over the first quarter of an onyon's leg from its start a Zibbi grows from
// nothing to its own size. It is set on every frame of the climb: one leaving
// reaches its own size on the frame it passes the quarter, not just short of
// it, and one entering that ends just past the start stays at nothing rather
// than turning inside out.
inline constexpr float kLegGrowRatio = 0.25f;
inline void scaleOnLeg(Game::Zibbi& zibbi, CollPart* leg) {
    float p = ratioOnTube(leg, zibbi.getPosition());
    if (p > kLegGrowRatio) p = kLegGrowRatio;
    if (p < 0.0f) p = 0.0f;
    setZibbiScale(zibbi, zibbi.getBaseScale() * (4.0f * p));
}

} // namespace ZibbiAI
