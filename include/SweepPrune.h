// The sweep-and-prune pass of the creatures' collision: each object of the
// pass lies in a cell object (a creature), and the pass's callback hands an
// overlapping pair to the first creature.
#pragma once

namespace Game {
class CellObject;
} // namespace Game

namespace SweepPrune {

class Object {
public:
    explicit Object(Game::CellObject* owner_ = nullptr) : owner(owner_) {}
    Game::CellObject* owner; // the creature the object lies in
};

class World {
public:
    class Callback {
    public:
        virtual void invoke(Object* a, Object* b) = 0;

    protected:
        ~Callback() = default;
    };
};

} // namespace SweepPrune

// Tells the first creature of an overlapping pair about the second.
class SweepCallback final : public SweepPrune::World::Callback {
public:
    void invoke(SweepPrune::Object* a, SweepPrune::Object* b) override;
};
