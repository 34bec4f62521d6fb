// Defined in src/plugProjectCorvaleU/enemy.
// The parameters every enemy species shares: the creature's movement group,
// a flag word the species set and test, and the general enemy group (life,
// radii, damage squash, movement, territory, sight, search, shake-off, attack,
// and the times of alert, petrification and earthquake stun). A species' set
// derives from it and reads its own group after these two.
#pragma once

#include <cstdint>

#include "Game/CreatureProperty.h"
#include "ID32.h"
#include "Parameters.h"

class QKRFileLoader;
class Stream;

namespace Game {

class EnemyParmsBase : public CreatureParms {
public:
    struct Parms : Parameters {
        Parms();

        Parm<float> fp00; // life
        Parm<float> fp27; // life gauge height
        Parm<float> fp31; // life recovery rate
        Parm<float> fp30; // alert life
        Parm<float> fp01; // map collision radius
        Parm<float> fp33; // radius for choosing map polygons
        Parm<float> fp34; // collision radius against Zibbis
        Parm<float> fp32; // LOD radius
        Parm<float> fp02; // damage squash, horizontal
        Parm<float> fp03; // damage squash, vertical
        Parm<float> fp04; // damage squash time
        Parm<float> fp05; // mass
        Parm<float> fp06; // speed
        Parm<float> fp08; // turning speed rate
        Parm<float> fp28; // maximum turning speed
        Parm<float> fp09; // territory radius
        Parm<float> fp10; // home range
        Parm<float> fp11; // private distance
        Parm<float> fp12; // sight distance
        Parm<float> fp25; // sight height
        Parm<float> fp13; // sight angle
        Parm<float> fp14; // search distance
        Parm<float> fp26; // search height
        Parm<float> fp15; // search angle
        Parm<float> fp17; // shake-off force
        Parm<float> fp18; // shake-off damage
        Parm<float> fp19; // shake-off range
        Parm<float> fp16; // shake-off rate
        Parm<float> fp20; // attackable range
        Parm<float> fp21; // attackable angle
        Parm<float> fp22; // attack hit range
        Parm<float> fp23; // attack hit angle
        Parm<float> fp24; // attack power
        Parm<float> fp29; // alert time
        Parm<float> fp35; // petrification time
        Parm<float> fp36; // hip-drop damage
        Parm<float> fp37; // earthquake stun chance
        Parm<float> fp38; // earthquake stun time
        Parm<int> ip01;   // shake-off hits A
        Parm<int> ip02;   // shake-off stuck count 1
        Parm<int> ip03;   // shake-off hits B
        Parm<int> ip04;   // shake-off stuck count 2
        Parm<int> ip05;   // shake-off hits C
        Parm<int> ip06;   // shake-off stuck count 3
        Parm<int> ip07;   // shake-off hits D
    };

    EnemyParmsBase() = default;

    // The creature group, then the general group.
    void read(Stream& stream) override;
    // As read, for a stream that may end early: false when a group was cut
    // short (the values read so far stay). A species set that appends a group
    // overrides it and reads its group after these two.
    virtual bool readChecked(Stream& stream);

    // Reads the file at `path` of the archive when it is there; false when it
    // is missing (the values stay). The read never goes past the file's
    // length: a cut or damaged file keeps what it gave, the rest stays at its
    // defaults, and one line names the file.
    bool loadFile(QKRFileLoader* archive, const char* path);

    // The low half of `bits` into the first half of the word, the high half
    // into the second.
    void setFlag(uint32_t bits);
    void resetFlag(uint32_t bits) { parmsFlags &= ~bits; }
    bool isFlag(uint32_t bits) const { return (parmsFlags & bits) != 0; }

    uint32_t parmsFlags = 0;
    Parms general;
};

} // namespace Game
