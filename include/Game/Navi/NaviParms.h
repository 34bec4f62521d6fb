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

    Parm<float> p000;      // action radius
    Parm<float> p060;      // continuous pluck distance
    Parm<float> p062;      // pluck distance outside the Onion
    Parm<float> p001;      // whistle maximum radius
    Parm<float> p053;      // whistle minimum radius
    Parm<float> p002;      // whistle time to full radius
    Parm<float> p003;      // whistle circle fade time
    Parm<float> p004;      // move speed
    Parm<float> p056;      // run speed in good form
    Parm<float> p038;      // display scale
    Parm<float> p005;      // stick threshold 0
    Parm<float> p020;      // stick threshold 01
    Parm<float> p006;      // stick threshold 1
    Parm<float> p007;      // stick threshold 2
    Parm<float> p008;      // slip angle (degrees)
    Parm<float> p009;      // throw charge time limit
    Parm<float> p010;      // throw distance, maximum
    Parm<float> p011;      // throw distance, minimum
    Parm<float> p024;      // throw height, maximum
    Parm<float> p025;      // throw height, minimum
    Parm<float> p054;      // throw height of yellow Zibbis
    Parm<float> q000;      // throw height of black Zibbis
    Parm<float> q001;      // throw height of white Zibbis
    Parm<float> p026;      // landing time
    Parm<float> p037;      // reach for grabbing a Zibbi
    Parm<int> p042;        // pluck loop count
    Parm<float> p039;      // range in which Zibbis wait
    Parm<float> p040;      // range in which Zibbis change formation
    Parm<float> p021;      // collision size
    Parm<float> p041;      // ground collision size
    Parm<float> p022;      // inverse weight
    Parm<float> p023;      // aiming turn speed
    Parm<float> p031;      // total squashed time
    Parm<float> p032;      // flattened time
    Parm<float> p033;      // push start time
    Parm<float> p034;      // stick amount that starts a push
    Parm<float> p035;      // anti-shake angle
    Parm<float> p036;      // anti-shake size
    Parm<float> p048;      // cursor look time
    Parm<float> p049;      // seconds of rest before the squad grows bored
    Parm<float> p043;      // neutral stick: at most this long the stick is at rest
    Parm<float> p044;      // stick amount that moves the cursor
    Parm<float> p048Clamp; // p048 again: clamp stick (never read from a file)
    Parm<float> p045;      // cursor minimum radius
    Parm<float> p046;      // cursor maximum radius
    Parm<float> p047;      // cursor speed
    Parm<float> p050;      // life (full health)
    Parm<float> p051;      // attack power
    Parm<float> p052;      // attack range
    Parm<int> p055;        // cursor count
    Parm<int> p057;        // mushroom shake-off count
    Parm<int> p058;        // key presses while buried
    Parm<int> p059;        // count to get out when buried
    Parm<int> p061;        // close-camera zoom-out frames
    Parm<int> q002;        // formation maximum, level 0
    Parm<int> q003;        // formation maximum, level 1
    Parm<int> q004;        // formation maximum, level 2
    Parm<int> q005;        // formation maximum, level 3
    Parm<float> q006;      // dash boots speed
    Parm<float> q007;      // wide whistle radius
    Parm<float> q008;      // shield damage reduction rate
    Parm<int> q009;        // weight used on the seesaw
    Parm<float> q010;      // electric gate damage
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
