// Read most in src/plugProjectBrasselU/bosses.
// Conditions of the searches over Zibbis. Each test runs left to right and
// stops at the first that fails.
#pragma once

#include "Condition.h"
#include "Game/Zibbi/Zibbi.h"

// Accepts every Zibbi but the Gloamlet kind.
class ZibbiCond_ExceptDeredeZibbet final : public Condition<Game::Zibbi> {
public:
    bool satisfy(Game::Zibbi* zibbi) override { return zibbi->mKind != Game::Zibbi::Gloamlet; }
};

namespace Game {

// Alive, available and not held in any creature's mouth.
class ConditionNotStickSlot final : public Condition<Zibbi> {
public:
    bool satisfy(Zibbi* zibbi) override { return zibbi->isAlive() && zibbi->isAvailable() && !zibbi->isStickToMouth(); }
};

// Alive, available and not stuck to `client`.
class ConditionNotStickClient final : public Condition<Zibbi> {
public:
    explicit ConditionNotStickClient(Creature* client_) : client(client_) {}

    bool satisfy(Zibbi* zibbi) override {
        return zibbi->isAlive() && zibbi->isAvailable() && zibbi->stickTarget != client;
    }

    Creature* client;
};

// Alive, available, not stuck to `client` and, when there is an item, not
// stuck to the item either.
class ConditionNotStickClientAndItem final : public Condition<Zibbi> {
public:
    ConditionNotStickClientAndItem(Creature* client_, Creature* item_) : client(client_), item(item_) {}

    bool satisfy(Zibbi* zibbi) override {
        return zibbi->isAlive() && zibbi->isAvailable() && zibbi->stickTarget != client &&
               (!item || zibbi->stickTarget != item);
    }

    Creature* client;
    Creature* item;
};

} // namespace Game
