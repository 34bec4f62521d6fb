// The movement values every item and enemy parameter object contains, and
// the parameter object of creatures without enemy parameters.
#pragma once

#include "ID32.h"
#include "Parameters.h"

class Stream;

namespace Game {

namespace CreatureProperty {

// Read by the owners' own movement code.
struct Property : Parameters {
    Property()
        : Parameters("Creature::Property"),
          friction(this, makeID32("s000"), "friction(not used)", 0.5f, 0.0f, 1.0f),
          wallReflection(this, makeID32("s001"), "wallReflection", 0.5f, 0.0f, 1.0f),
          faceDirAdjust(this, makeID32("s002"), "faceDirAdjust", 0.25f, 0.0f, 1.0f),
          accel(this, makeID32("s003"), "accel", 0.1f, 0.01f, 2.0f),
          bounceFactor(this, makeID32("s004"), "bounceFactor", 0.3f, 0.01f, 2.0f) {}

    Parm<float> friction;
    Parm<float> wallReflection;
    Parm<float> faceDirAdjust;
    Parm<float> accel;
    Parm<float> bounceFactor;
};

} // namespace CreatureProperty

class CreatureParms {
public:
    virtual ~CreatureParms() {}
    // Reads the contained set from the stream.
    virtual void read(Stream& stream) { property.read(stream); }

    CreatureProperty::Property property;
};

// The parameters of a kind whose file holds the kind's own set `Set` alone,
// without the creature property group: both reads go to that set.
template <typename Set>
struct OwnSetParms : CreatureParms {
    void read(Stream& stream) override { parms.read(stream); }
    bool readChecked(Stream& stream) { return parms.readChecked(stream); }

    Set parms;
};

} // namespace Game
