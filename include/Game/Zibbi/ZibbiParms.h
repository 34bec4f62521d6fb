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

    Parm<float> walkSpeed;    // p000: walking speed
    Parm<float> runSpeed;     // p001: running speed
    Parm<float> flowerSpeed;  // p054: flower Zibbi speed; also labelled "花ジッビスピード"
    Parm<float> budSpeed;     // p065: bud speed
    Parm<float> displayScale; // p038: Zibbi display scale; also labelled "ジッビ表示スケール"
    Parm<float> life;         // p003: standard life
    Parm<float> tallLife;     // p010: life of the tall kind
    Parm<float> fatLife;      // p011: life of the fat kind
    Parm<float> attackBlue;   // p004: attack power, blue
    Parm<float> attackRed;    // p012: attack power, red
    Parm<float> attackYellow; // p013: attack power, yellow
    Parm<float> attackBlack;  // P003: attack power, black
    Parm<float> attackWhite;  // P004: attack power, white
    Parm<int> budEnergy;      // p005: energy count needed for a bud
    Parm<int> flowerEnergy;   // p006: energy count needed for a flower
    Parm<float> normalScale;  // p007: scale of the normal Zibbi; also labelled "ノーマルジッビのスケール"
    Parm<float> tallScale;    // p008: scale of the tall Zibbi; also labelled "のっぽジッビのスケール"
    Parm<float> fatScale; // p009: scale of the chubby Zibbi; also labelled "ふとっちょジッビのスケール"
    Parm<float> squashTotalTime;    // p014: total squashed time
    Parm<float> flattenTime;        // p015: flattened time
    Parm<float> waveTime;           // p016: wave time
    Parm<float> waveAttackRange;    // p037: wave attack range
    Parm<float> stepMotionSpeed;    // p017: speed at which the step-in-place motion starts
    Parm<float> walkMotionSpeed;    // p018: speed at which the walk motion starts
    Parm<float> runMotionSpeed;     // p019: speed at which the run motion starts
    Parm<float> fleeMotionSpeed;    // p020: speed at which the flee motion starts
    Parm<float> walkFramesMin;      // p021: walk motion playback frames (min)
    Parm<float> walkFramesMax;      // p022: walk motion playback frames (max)
    Parm<float> runFramesMin;       // p023: run motion playback frames (min)
    Parm<float> runFramesMax;       // p024: run motion playback frames (max)
    Parm<float> fleeFramesMin;      // p025: flee motion playback frames (min)
    Parm<float> fleeFramesMax;      // p026: flee motion playback frames (max)
    Parm<float> hitSizeMin;         // p027: hit size (min)
    Parm<float> hitSizeMax;         // p034: hit size (max)
    Parm<float> inverseWeight;      // p028: inverse of the weight
    Parm<float> groundHitSize;      // p039: ground hit size
    Parm<float> whiteDistance;      // p029: white distance
    Parm<float> grayDistance;       // p030: gray distance
    Parm<float> lostTime;           // p031: time until lost
    Parm<float> freeWhiteDistance;  // p032: white distance (free)
    Parm<float> freeGrayDistance;   // p033: gray distance (free)
    Parm<float> pushMovingWallTime; // p035: time until pushing a wall starts (moving wall)
    Parm<float> pushFixedWallTime;  // p036: time until pushing a wall starts (fixed wall)
    Parm<float> freeTime;           // p040: time until becoming free
    Parm<float> enemySearchArea;    // p041: enemy search area
    Parm<float> pelletSearchArea;   // p042: pellet search area
    Parm<float> farmRockSearchArea; // P010: farming rock search area
    Parm<float>
        gateSearchArea; // P011: labelled a farming rock search area, as P010; the work search offers gates within it
    Parm<float> bridgeSearchArea;    // P012: bridge search area
    Parm<float> breakRockSearchArea; // P013: breakable rock search area
    Parm<float> buriedSearchArea;    // P014: buried find search area
    Parm<float> farmPlantSearchArea; // P015: farming plant search area
    Parm<float> flickGetUpMax;       // p043: longest time before getting up after a flick
    Parm<float> flickGetUpMin;       // p074: shortest time before getting up after a flick
    Parm<float> leafToBudTime;       // p044: time from leaf to bud (seconds)
    Parm<float> budToFlowerTime;     // p045: time from bud to flower (seconds)
    Parm<float> flowerToSeedTime;    // p046: time from flower to seed (seconds)
    Parm<float> seedToLeafTime;      // p047: time from seed to leaf (seconds)
    Parm<float> flowerGravityRate;   // p048: gravity rate of a flower Zibbi; also labelled "花ジッビ重力率"
    Parm<float> seedRiseTime;        // p049: seed rise time (seconds)
    Parm<float> sproutTime;          // p050: sprouting time (seconds)
    Parm<float> growTime;            // p051: growing time (seconds)
    Parm<float> wiltTime;            // p052: wilting time (seconds)
    Parm<float> rebirthTime;         // p053: rebirth time (seconds)
    Parm<float> fireDeathTime;       // p055: time until death when wrapped in fire
    Parm<float>
        flowerSeedRebirthChance; // p056: chance that a flower Zibbi is reborn as a seed; also labelled "花ジッビが種として再生する確率"
    Parm<float> bombFuseTime;           // p057: time until the explosion
    Parm<float> bombRange;              // p058: bomb effect range
    Parm<float> bombDamageGate;         // p059: bomb damage, gate
    Parm<float> bombDamageCaptain;      // p075: bomb damage, captain
    Parm<float> bombDamageEnemy;        // p076: bomb damage, enemy
    Parm<float> bombDamageZibbi;        // p077: bomb damage, Zibbi
    Parm<float> sunsetSafeRange;        // p060: sunset survival range
    Parm<float> formationStartDistance; // p061: formation start distance
    Parm<int> drownFrames;              // p062: drowning frames
    Parm<int> drownFramesSpread;        // p063: drowning frames (spread)
    Parm<float> pushGiveUpTime;         // p064: time until pushing a wall is given up
    Parm<float> bombSearchDistance;     // p066: bomb search distance
    Parm<float> bombThrowMin;           // p067: bomb throw (min)
    Parm<float> bombThrowMax;           // p068: bomb throw (max)
    Parm<float> bombPlaceFleeTime;      // p069: bomb place-and-flee time
    Parm<float> bombThrowSpeed;         // p070: bomb throwing speed
    Parm<float> bombWarnRange;          // p071: bomb warning range
    Parm<float> bombInterval;           // p072: bomb interval time
    Parm<float> bombSetDistance;        // p073: bomb setting distance
    Parm<float> newColourScale;         // P000: scale of the new colours
    Parm<float> speedFactorWhite;       // P001: speed factor, white
    Parm<float> speedFactorBlack;       // P002: speed factor, black
    Parm<float> carryBlack;             // P005: carrying ability, black
    Parm<float> carryWhite;             // P006: carrying ability, white
    Parm<float> carryBonusBud;          // P020: carrying bonus, bud
    Parm<float> carryBonusFlower;       // P021: carrying bonus, flower
    Parm<float> carryFastFactor; // P018: carrying maximum factor: the share of the run speed for the fastest carry
    Parm<float> carrySlowFactor; // P019: carrying maximum factor: the share of the run speed for the slowest carry
    Parm<float> dopeDuration;    // P007: doping duration
    Parm<float> dopeAttack;      // P008: doped Zibbi attack; also labelled "ドーピングジッビ 攻撃"
    Parm<float> dopeSpeed;       // P009: doped Zibbi speed; also labelled "ドーピングジッビ スピード"
    Parm<float> jellyDigestTime; // P016: jellyfish digestion time
    Parm<float> thudRadius;      // P017: thud radius
    Parm<float> blackHipDamage;  // P022: black hip attack damage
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
