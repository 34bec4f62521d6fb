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

        Parm<float> life;             // fp00: life
        Parm<float> lifeGaugeHeight;  // fp27: life gauge height
        Parm<float> lifeRecoveryRate; // fp31: life recovery rate
        Parm<float> alertLife;        // fp30: alert life
        Parm<float> mapCollRadius;    // fp01: map collision radius
        Parm<float> mapPolygonRadius; // fp33: radius for choosing map polygons
        Parm<float> zibbiCollRadius;  // fp34: collision radius against Zibbis
        Parm<float> lodRadius;        // fp32: LOD radius
        Parm<float> squashHorizontal; // fp02: damage squash, horizontal
        Parm<float> squashVertical;   // fp03: damage squash, vertical
        Parm<float> squashTime;       // fp04: damage squash time
        Parm<float> mass;             // fp05: mass
        Parm<float> moveSpeed;        // fp06: speed
        Parm<float> turnSpeedRate;    // fp08: turning speed rate
        Parm<float> turnSpeedMax;     // fp28: maximum turning speed
        Parm<float> territoryRadius;  // fp09: territory radius
        Parm<float> homeRadius;       // fp10: home range
        Parm<float> privateRadius;    // fp11: private distance
        Parm<float> sightRadius;      // fp12: sight distance
        Parm<float> sightHeight;      // fp25: sight height
        Parm<float> sightAngle;       // fp13: sight angle
        Parm<float> searchRadius;     // fp14: search distance
        Parm<float> searchHeight;     // fp26: search height
        Parm<float> searchAngle;      // fp15: search angle
        Parm<float> shakeForce;       // fp17: shake-off force
        Parm<float> shakeDamage;      // fp18: shake-off damage
        Parm<float> shakeRange;       // fp19: shake-off range
        Parm<float> shakeRate;        // fp16: shake-off rate
        Parm<float> attackRange;      // fp20: attackable range
        Parm<float> attackAngle;      // fp21: attackable angle
        Parm<float> attackHitRange;   // fp22: attack hit range
        Parm<float> attackHitAngle;   // fp23: attack hit angle
        Parm<float> attackPower;      // fp24: attack power
        Parm<float> alertTime;        // fp29: alert time
        Parm<float> petrifyTime;      // fp35: petrification time
        Parm<float> hipDropDamage;    // fp36: hip-drop damage
        Parm<float> quakeStunChance;  // fp37: earthquake stun chance
        Parm<float> quakeStunTime;    // fp38: earthquake stun time
        Parm<int> shakeHitsA;         // ip01: shake-off hits A
        Parm<int> shakeStuckCount1;   // ip02: shake-off stuck count 1
        Parm<int> shakeHitsB;         // ip03: shake-off hits B
        Parm<int> shakeStuckCount2;   // ip04: shake-off stuck count 2
        Parm<int> shakeHitsC;         // ip05: shake-off hits C
        Parm<int> shakeStuckCount3;   // ip06: shake-off stuck count 3
        Parm<int> shakeHitsD;         // ip07: shake-off hits D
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
