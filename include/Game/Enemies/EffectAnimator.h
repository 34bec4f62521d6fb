// Defined in src/plugProjectCorvaleU/enemy.
// Keyed curves over an animation's frames that drive an effect's values:
// the yellow Derede's effect follows the animation it plays with the
// vibration, bristle and length of its two emitters.
#pragma once

#include "CNode.h"

namespace efx {
struct TKederedeTest;
}

namespace EffectAnimator {

// The effect the curves drive: the yellow Derede's glow, whose two rays take
// the values (a ray that is not there is skipped). The vibration spreads a
// ray's particles, the bristle sends them out from its centre, the length
// stretches them.
struct Effect {
    efx::TKederedeTest* glow = nullptr;

    void setVibration(float v);
    void setBristle(float v);
    void setLength(float v);
};

// A key: a time in animation frames and a value; a curve is an array of
// them in ascending time, ended by a key of negative time.
struct Key {
    float time;
    float value;
};

class Obj : public CNode {
public:
    Obj() { name = "effectObj"; }

    // Keeps the curve and counts its keys up to the negative time.
    void setKeys(const Key* keys);
    // The curve's value at `time`. Past the last key the last key's value
    // holds (a creature's motion may run longer than its curve), said once.
    float getValue(float time) const;
    virtual void animate(Effect&, float) {}

    const Key* keys = nullptr;
    int keyCount = 0;
};

class VibrationObj : public Obj {
public:
    void animate(Effect& effect, float time) override { effect.setVibration(getValue(time)); }
};
class BristleObj : public Obj {
public:
    void animate(Effect& effect, float time) override { effect.setBristle(getValue(time)); }
};
class LengthObj : public Obj {
public:
    void animate(Effect& effect, float time) override { effect.setLength(getValue(time)); }
};

// Each child of the group animates the effect, in order.
void animateGroup(CNode& group, Effect& effect, float time);

// One group (vibration, bristle, length) per animation index of the yellow
// Derede; null for an animation without curves.
class Mgr {
public:
    static constexpr int kIndices = 9;

    void create();
    void clear() { groups = nullptr; }
    // Index 9 or more stops the program; an index without curves sets
    // vibration 0, bristle 0.25 and length 1.
    void animate(int index, Effect& effect, float time);
    // The last key's time of the index's curves, which a caller keeps its
    // time within; without curves (or without the table) there is no end.
    float curveEnd(int index) const;

    CNode** groups = nullptr;
};

} // namespace EffectAnimator
