// Read most in src/plugProjectTervaneU/pellets.
// The part of a creature that can turn into a carried pellet: a dead enemy
// becomes a carcass, the captain lying down a load his Zibbis carry. The
// view births a pellet of the named kind and keeps it while it carries the
// body; the pellet asks the body for its model, for where on it its
// collision sphere sits and for its carry motions, and tells it when the
// pellet dies.
#pragma once

#include "Vector3.h"

struct Matrix34f;

namespace SysShape {
class Model;
}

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
    PelletView() = default;
    virtual ~PelletView() = default;
    PelletView(const PelletView&) = delete;
    PelletView& operator=(const PelletView&) = delete;

    // The pellet manager's birth of a body pellet; none when it cannot make
    // one (and while no pellet manager answers).
    using Birth = Creature* (*)(const PelletViewArg& arg);
    static Birth birth;

    // Without a birth (or a pellet from it) the view stays without a pellet
    // and without an owner. The body hears of its new pellet before it
    // learns whose body it is.
    Creature* becomePellet(const PelletViewArg& arg) {
        PelletViewArg mine = arg;
        mine.view = this;
        carrier = birth ? birth(mine) : nullptr;
        owner = nullptr;
        if (!carrier) return nullptr;
        viewOnBecomePellet();
        owner = arg.creature;
        return carrier;
    }
    Creature* getCarrier() const { return carrier; }
    void clearCarrier() { carrier = nullptr; }
    // The body's world matrix while a pellet carries it: the pellet's,
    // lowered by half its config's height at the pellet's model scale.
    // False, `out` untouched, while no pellet carries it.
    bool makeViewMatrix(Matrix34f& out);

    // The body's own scale, which a pellet drawn up into its goal shrinks
    // from: 1 unless the body's creature says otherwise (a captain, his
    // model's).
    virtual float viewGetBaseScale() { return baseScale; }
    // The model the body is drawn with, on which the pellet's collision
    // sphere rides; every kind of body gives its own.
    virtual SysShape::Model* viewGetShape() { return nullptr; }
    // Where on the body's model the collision sphere sits: a joint and an
    // offset from it.
    virtual int viewGetCollTreeJointIndex() { return 0; }
    virtual Vector3f viewGetCollTreeOffset() { return Vector3f(0.0f, 0.0f, 0.0f); }
    // A body pellet has no motions of its own: lifting it and putting it
    // down start and end the body's.
    virtual void viewStartCarryMotion() {}
    virtual void viewEndCarryMotion() {}
    virtual void viewOnBecomePellet() {}
    // The pellet is dead; it forgets the body, and the view forgets it,
    // once the body has heard.
    virtual void viewOnPelletKilled() {}

    Creature* carrier = nullptr;
    // The creature the body is (the enemy or the captain).
    Creature* owner = nullptr;
    float baseScale = 1.0f;
};

} // namespace Game
