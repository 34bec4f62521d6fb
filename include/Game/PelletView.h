// The part of a creature that can turn into a carried pellet: the captain
// lying down becomes a load his Zibbis carry. The view births a pellet of the
// named kind and keeps it while it carries the body.
#pragma once

#include "Vector3.h"

struct Matrix34f;

namespace Game {

class Creature;

class PelletView;

struct PelletViewArg {
    const char* name = nullptr;
    Vector3f position;
    Matrix34f* matrix = nullptr;
    Creature* creature = nullptr;
    Vector3f scale{1.0f, 1.0f, 1.0f};
    // The view asking, which the pellet carries as its body; `becomePellet`
    // fills it in.
    PelletView* view = nullptr;
};

class PelletView {
public:
    // The pellet manager's birth of a body pellet; none when it cannot make
    // one (and while no pellet manager answers).
    using Birth = Creature* (*)(const PelletViewArg& arg);
    static Birth birth;

    // Without a birth (or a pellet from it) the view stays without a pellet
    // and without an owner.
    void becomePellet(const PelletViewArg& arg) {
        PelletViewArg mine = arg;
        mine.view = this;
        carrier = birth ? birth(mine) : nullptr;
        owner = carrier ? arg.creature : nullptr;
    }
    Creature* getCarrier() const { return carrier; }
    void clearCarrier() { carrier = nullptr; }
    // The body's own scale, which a pellet drawn up into its goal shrinks
    // from: 1 unless the body's creature says otherwise (a captain, his
    // model's).
    float viewGetBaseScale() const { return baseScale; }

    Creature* carrier = nullptr;
    // The creature the body is (the enemy or the captain).
    Creature* owner = nullptr;
    float baseScale = 1.0f;
};

} // namespace Game
