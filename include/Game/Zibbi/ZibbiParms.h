// Defined in src/plugProjectTervaneU/zibbi.
// The one parameter set every Zibbi reads: speeds, lives, attack and carry
// figures, search areas, growth, bomb and dope timings, and the mover's
// walk-motion figures. The Zibbi manager builds it and reads
// "user/Yovan/zibbi/zibbiParms.txt" over it; without the file the built-in
// values stay.
#pragma once

#include "Game/Zibbi/FakeZibbi.h"
#include "Parameters.h"

class Stream;

namespace Game {

// The group "Zibbi::Parms", in the order a written file lists it. Values
// are kept as read: the ranges are descriptive only.
struct ZibbiParmSet : Parameters {
    ZibbiParmSet();

    Parm<float> p000; // walking speed
    Parm<float> p001; // running speed
    Parm<float> p054; // flower Zibbi speed; also labelled "花ジッビスピード"
    Parm<float> p065; // bud speed
    Parm<float> p038; // Zibbi display scale; also labelled "ジッビ表示スケール"
    Parm<float> p003; // standard life
    Parm<float> p010; // life of the tall kind
    Parm<float> p011; // life of the fat kind
    Parm<float> p004; // attack power, blue
    Parm<float> p012; // attack power, red
    Parm<float> p013; // attack power, yellow
    Parm<float> P003; // attack power, black
    Parm<float> P004; // attack power, white
    Parm<int> p005;   // energy count needed for a bud
    Parm<int> p006;   // energy count needed for a flower
    Parm<float> p007; // scale of the normal Zibbi; also labelled "ノーマルジッビのスケール"
    Parm<float> p008; // scale of the tall Zibbi; also labelled "のっぽジッビのスケール"
    Parm<float> p009; // scale of the chubby Zibbi; also labelled "ふとっちょジッビのスケール"
    Parm<float> p014; // total squashed time
    Parm<float> p015; // flattened time
    Parm<float> p016; // wave time
    Parm<float> p037; // wave attack range
    Parm<float> p017; // speed at which the step-in-place motion starts
    Parm<float> p018; // speed at which the walk motion starts
    Parm<float> p019; // speed at which the run motion starts
    Parm<float> p020; // speed at which the flee motion starts
    Parm<float> p021; // walk motion playback frames (min)
    Parm<float> p022; // walk motion playback frames (max)
    Parm<float> p023; // run motion playback frames (min)
    Parm<float> p024; // run motion playback frames (max)
    Parm<float> p025; // flee motion playback frames (min)
    Parm<float> p026; // flee motion playback frames (max)
    Parm<float> p027; // hit size (min)
    Parm<float> p034; // hit size (max)
    Parm<float> p028; // inverse of the weight
    Parm<float> p039; // ground hit size
    Parm<float> p029; // white distance
    Parm<float> p030; // gray distance
    Parm<float> p031; // time until lost
    Parm<float> p032; // white distance (free)
    Parm<float> p033; // gray distance (free)
    Parm<float> p035; // time until pushing a wall starts (moving wall)
    Parm<float> p036; // time until pushing a wall starts (fixed wall)
    Parm<float> p040; // time until becoming free
    Parm<float> p041; // enemy search area
    Parm<float> p042; // pellet search area
    Parm<float> P010; // farming rock search area
    Parm<float> P011; // farming rock search area
    Parm<float> P012; // bridge search area
    Parm<float> P013; // breakable rock search area
    Parm<float> P014; // buried find search area
    Parm<float> P015; // farming plant search area
    Parm<float> p043; // longest time before getting up after a flick
    Parm<float> p074; // shortest time before getting up after a flick
    Parm<float> p044; // time from leaf to bud (seconds)
    Parm<float> p045; // time from bud to flower (seconds)
    Parm<float> p046; // time from flower to seed (seconds)
    Parm<float> p047; // time from seed to leaf (seconds)
    Parm<float> p048; // gravity rate of a flower Zibbi; also labelled "花ジッビ重力率"
    Parm<float> p049; // seed rise time (seconds)
    Parm<float> p050; // sprouting time (seconds)
    Parm<float> p051; // growing time (seconds)
    Parm<float> p052; // wilting time (seconds)
    Parm<float> p053; // rebirth time (seconds)
    Parm<float> p055; // time until death when wrapped in fire
    Parm<float> p056; // chance that a flower Zibbi is reborn as a seed; also labelled "花ジッビが種として再生する確率"
    Parm<float> p057; // time until the explosion
    Parm<float> p058; // bomb effect range
    Parm<float> p059; // bomb damage, gate
    Parm<float> p075; // bomb damage, captain
    Parm<float> p076; // bomb damage, enemy
    Parm<float> p077; // bomb damage, Zibbi
    Parm<float> p060; // sunset survival range
    Parm<float> p061; // formation start distance
    Parm<int> p062;   // drowning frames
    Parm<int> p063;   // drowning frames (spread)
    Parm<float> p064; // time until pushing a wall is given up
    Parm<float> p066; // bomb search distance
    Parm<float> p067; // bomb throw (min)
    Parm<float> p068; // bomb throw (max)
    Parm<float> p069; // bomb place-and-flee time
    Parm<float> p070; // bomb throwing speed
    Parm<float> p071; // bomb warning range
    Parm<float> p072; // bomb interval time
    Parm<float> p073; // bomb setting distance
    Parm<float> P000; // scale of the new colours
    Parm<float> P001; // speed factor, white
    Parm<float> P002; // speed factor, black
    Parm<float> P005; // carrying ability, black
    Parm<float> P006; // carrying ability, white
    Parm<float> P020; // carrying bonus, bud
    Parm<float> P021; // carrying bonus, flower
    Parm<float> P018; // carrying maximum factor
    Parm<float> P019; // carrying maximum factor
    Parm<float> P007; // doping duration
    Parm<float> P008; // doped Zibbi attack; also labelled "ドーピングジッビ 攻撃"
    Parm<float> P009; // doped Zibbi speed; also labelled "ドーピングジッビ スピード"
    Parm<float> P016; // jellyfish digestion time
    Parm<float> P017; // thud radius
    Parm<float> P022; // black hip attack damage
};

class ZibbiParms : public FakeZibbiParms {
public:
    static constexpr const char* kPath = "user/Yovan/zibbi/zibbiParms.txt";

    // The built-in values, with the Zibbi's own friction, facing adjustment
    // and acceleration in place of the shared creature values.
    ZibbiParms();

    // "Creature::Property", "FakeZibbi::Parms", then "Zibbi::Parms".
    void read(Stream& stream) override;
    // The same for a file that may be cut short: false when the stream ends
    // early; the values read until then are kept.
    bool readChecked(Stream& stream);

    // Reads the file at `path` over the set. A missing file keeps the
    // values and says nothing; a file that ends early keeps what it gave
    // and logs one line naming it. False when the file is missing.
    bool load(const char* path = kPath);

    ZibbiParmSet zibbiParms;
};

} // namespace Game
