// Defined in src/plugProjectTervaneU/navi.
// The one parameter set both captains read: movement, whistle, throw, cursor,
// life and formation figures, with the walking body's groups in front. The
// captain manager builds it and reads "user/Yovan/zibbi/naviParms.txt" over
// it; values are kept as read, the ranges are descriptive only.
#pragma once

#include "Game/Zibbi/FakeZibbi.h"
#include "Parameters.h"

class Stream;

namespace Game {

// "Navi::Parms". The id p048 stands twice: a group read gives every stored
// p048 value to the first of them (the cursor look time), so the clamp stick
// always keeps its default.
struct NaviParmSet : Parameters {
    NaviParmSet();

    Parm<float> actionRadius;            // p000: action radius
    Parm<float> pluckChainRadius;        // p060: continuous pluck distance
    Parm<float> pluckOutsideOnionRadius; // p062: pluck distance outside the Onion
    Parm<float> whistleRadiusMax;        // p001: whistle maximum radius
    Parm<float> whistleRadiusMin;        // p053: whistle minimum radius
    Parm<float> whistleGrowTime;         // p002: whistle time to full radius
    Parm<float> whistleFadeTime;         // p003: whistle circle fade time
    Parm<float> moveSpeed;               // p004: move speed
    Parm<float> goodFormRunSpeed;        // p056: run speed in good form
    Parm<float> displayScale;            // p038: display scale
    Parm<float> stickThreshold0;         // p005: stick threshold 0
    Parm<float> stickThreshold01;        // p020: stick threshold 01
    Parm<float> stickThreshold1;         // p006: stick threshold 1
    Parm<float> stickThreshold2;         // p007: stick threshold 2
    Parm<float> slipAngle;               // p008: slip angle (degrees)
    Parm<float> throwChargeLimit;        // p009: throw charge time limit
    Parm<float> throwDistanceMax;        // p010: throw distance, maximum
    Parm<float> throwDistanceMin;        // p011: throw distance, minimum
    Parm<float> throwHeightMax;          // p024: throw height, maximum
    Parm<float> throwHeightMin;          // p025: throw height, minimum
    Parm<float> throwHeightYellow;       // p054: throw height of yellow Zibbis
    Parm<float> throwHeightBlack;        // q000: throw height of black Zibbis
    Parm<float> throwHeightWhite;        // q001: throw height of white Zibbis
    Parm<float> landingTime;             // p026: landing time
    Parm<float> grabReach;               // p037: reach for grabbing a Zibbi
    Parm<int> pluckLoopCount;            // p042: pluck loop count
    Parm<float> squadWaitRange;          // p039: range in which Zibbis wait
    Parm<float> squadReformRange;        // p040: range in which Zibbis change formation
    Parm<float> collSize;                // p021: collision size
    Parm<float> groundCollSize;          // p041: ground collision size
    Parm<float> inverseWeight;           // p022: inverse weight
    Parm<float> aimTurnSpeed;            // p023: aiming turn speed
    Parm<float> squashTotalTime;         // p031: total squashed time
    Parm<float> flattenTime;             // p032: flattened time
    Parm<float> pushStartTime;           // p033: push start time
    Parm<float> pushStickAmount;         // p034: stick amount that starts a push
    Parm<float> antiShakeAngle;          // p035: anti-shake angle
    Parm<float> antiShakeSize;           // p036: anti-shake size
    Parm<float> cursorLookTime;          // p048: cursor look time
    Parm<float> boredTime;               // p049: seconds of rest before the squad grows bored
    Parm<float> neutralStickTime;        // p043: neutral stick: at most this long the stick is at rest
    Parm<float> cursorStickAmount;       // p044: stick amount that moves the cursor
    Parm<float> p048Clamp;               // p048 again: clamp stick (never read from a file)
    Parm<float> cursorRadiusMin;         // p045: cursor minimum radius
    Parm<float> cursorRadiusMax;         // p046: cursor maximum radius
    Parm<float> cursorSpeed;             // p047: cursor speed
    Parm<float> life;                    // p050: life (full health)
    Parm<float> attackPower;             // p051: attack power
    Parm<float> attackRange;             // p052: attack range
    Parm<int> cursorCount;               // p055: cursor count
    Parm<int> mushroomShakeCount;        // p057: mushroom shake-off count
    Parm<int> buriedKeyPresses;          // p058: key presses while buried
    Parm<int> buriedEscapeCount;         // p059: count to get out when buried
    Parm<int> closeCameraZoomFrames;     // p061: close-camera zoom-out frames
    Parm<int> formationMax0;             // q002: formation maximum, level 0
    Parm<int> formationMax1;             // q003: formation maximum, level 1
    Parm<int> formationMax2;             // q004: formation maximum, level 2
    Parm<int> formationMax3;             // q005: formation maximum, level 3
    Parm<float> dashBootsSpeed;          // q006: dash boots speed
    Parm<float> wideWhistleRadius;       // q007: wide whistle radius
    Parm<float> shieldDamageRate;        // q008: shield damage reduction rate
    Parm<int> seesawWeight;              // q009: weight used on the seesaw
    Parm<float> elecGateDamage;          // q010: electric gate damage
};

class NaviParms : public FakeZibbiParms {
public:
    static constexpr const char* kPath = "user/Yovan/zibbi/naviParms.txt";

    // The built-in values, with the captain's own friction, facing
    // adjustment and acceleration in place of the shared creature values.
    NaviParms();

    // "Creature::Property", "FakeZibbi::Parms", then "Navi::Parms".
    void read(Stream& stream) override;
    // The same for a file that may be cut short: false when the stream ends
    // early; the values read until then are kept.
    bool readChecked(Stream& stream);

    // Reads the file at `path` over the set. A missing file keeps the
    // values and says nothing; a file that ends early keeps what it gave
    // and logs one line naming it. False when the file is missing.
    bool load(const char* path = kPath);

    NaviParmSet naviParms;
};

// The built-in set a captain reads until a manager hands him its own.
NaviParms& defaultNaviParms();

} // namespace Game
