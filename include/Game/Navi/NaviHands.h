// Defined in src/plugProjectTervaneU/navi/hands.
// The tracked hands of headset play on the captain's side: holding squad
// Zibbis, setting them down, throwing them by swing and following each throw
// and hand pluck until it lands. The VR play step calls these on the main
// thread; the Zibbi states, the squad and the captain's own code ask the
// held queries. Every record is process-wide and dies with the stage.
#pragma once

#include <cstdint>

#include "Vector3.h"

namespace Game {
class Navi;
class Zibbi;
} // namespace Game

// What the VR layer's aim-assist setting gives a throw.
struct BwAssistParms {
    float cone = 0.0f; // degrees; 0 or less: no assist
    float along = 0.0f;
    float pull = 0.0f;
    float weightScale = 0.0f;
};

// What a throw call answers, zeroed first by every call.
struct BwThrowPlan {
    Vector3f aim;
    float flightTime = 0.0f;
    float assistTurn = 0.0f;   // degrees
    float assistWeight = 0.0f; // above 0 when the assist acted
    Vector3f start;
    float apexOverStart = 0.0f;
};

// The hand takes what it touches (kind 1) or calls a squad Zibbi (kind 2):
// the Zibbi's colour, or -1 with nothing changed.
int bw_hands_take(int hand, int kind, const Vector3f& handPoint, const Vector3f& reachPoint, float reach, float margin,
                  int colour, float searchRadius, float hopSpeed, float hopHeightLimit, float* hopDuration,
                  float* distance);
// The Zibbi the hand would take now, remembered as its candidate.
bool bw_hands_find_touch_candidate(int hand, const Vector3f& handPoint, float reach, float margin, Vector3f* candidate);
// The colour the hand holds, -1 when none (the record is then cleared).
int bw_hands_held_colour(int hand);
// The same for the throwing hand of the VR settings when `hand` is -1.
int bw_hands_held_colour_main(int hand);
// True while the hands place the held Zibbi themselves this frame.
bool bw_hands_update_held(Game::Zibbi* zibbi);
void bw_hands_release(int hand, int gently);
// True while the Zibbi is in a hand or being set down from one.
bool bw_hands_is_held(Game::Zibbi* zibbi);
// Once per VR frame: timers, records the game took, flight and pluck lines.
void bw_hands_frame(float frameTime);
// Clears every record when the stage changed since the last call.
void bw_hands_check_stage();
// A release point moved back onto the captain's side of a wall.
Vector3f bw_hands_keep_on_this_side(Game::Navi* navi, const Vector3f& point);

// Plans the swing throw from the hand, and throws unless `planOnly`: 1 when
// the hand holds a throwable Zibbi, else 0 with the plan zeroed.
int bw_hands_throw(int hand, float dirX, float dirZ, float distance, const Vector3f* target,
                   const BwAssistParms& assist, float apexFactor, bool planOnly, BwThrowPlan* plan);
// Follows a Zibbi plucked by hand until it lands: the record's index.
int bw_hands_track_pluck(Game::Zibbi* zibbi, const Vector3f& sprout, float handX, float handZ);

// Test-only: every record, counter and switch as at the start of a run.
void bw_hands_reset_for_test();
