// The rows the day and cave result screens list: the result pictures of the
// treasure and item lists and one result entry per kind, the creature
// remains lumped into one, on the heap current when they are made.
#pragma once

#include <vector>

#include "Game/ResultTexMgr.h"
#include "Screen/DispMembers.h"

namespace Game {

class KindCounter;

struct ResultRows {
    // The pictures, on the current heap, and an empty list. Without the
    // resource manager (the tools) there are no pictures and the rows take
    // none.
    void make();
    // The rows and pictures forgotten: they go with the heap they were made
    // on.
    void reset();
    // One row per kind of the list (treasures or items, a pellet list kind)
    // brought (`counts`) or lost (`lost`, may be null); the rows added.
    int addKinds(int listKind, const KindCounter& counts, const KindCounter* lost);
    // One row for all remains when any were brought: the remains' picture,
    // no name, the value of one -1; `lost` is passed on as its mark.
    int addRemains(const KindCounter& carcasses, bool lost);

    ResultTexMgr::Mgr* textures = nullptr;
    DNode root;
};

// The screens' copy of the result list, in its order.
std::vector<wn::Screen::CaveResultRow> screenRows(const DNode& root);
// Frees the copy's storage, while the heap it was made on still stands:
// emptied but kept, it would be freed by the next result's copy into
// whatever that day's heap has put there since.
void releaseScreenRows(std::vector<wn::Screen::CaveResultRow>& rows);

} // namespace Game
