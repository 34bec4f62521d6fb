/*
 * Tells the first object's owner about the pair, passing null for a missing partner.
 */
#include "Game/CellObject.h"
#include "SweepPrune.h"

void SweepCallback::invoke(SweepPrune::Object* a, SweepPrune::Object* b) {
    Game::CellObject* first = a ? a->owner : nullptr;
    Game::CellObject* second = b ? b->owner : nullptr;
    if (first) first->onSweepPair(second);
}
