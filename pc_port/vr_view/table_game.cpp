// The tabletop's, the cave look's and the nap view's game questions and
// their stand-in answers: no captain, no map, nothing to act on, nobody
// napping, no Dozebag, no cave target, above ground, and the settings never
// saved. The game program installs its own
// answers (table_game_calls.cpp); tests install theirs.
#include "pc_port/vr_view/tabletop.h"

namespace {

bool noCaptain(TableCaptain*) { return false; }
float noGround(float, float, float) { return -1e9f; }
bool no() { return false; }
int noContacts(const float*, const float*, float (*)[3], int) { return 0; }
int nothingToDo() { return 0; }
int noNap(float*) { return 0; }
int noTarget(bool* valid, float*, float*) {
    *valid = false;
    return 0;
}
void nothing() {}
uint32_t noLoads() { return 0; }

TableGame tableGameStandins() {
    TableGame t{};
    t.captain = noCaptain;
    t.groundHeight = noGround;
    t.hasMap = no;
    t.mapLoads = noLoads;
    t.segmentContacts = noContacts;
    t.contextAction = nothingToDo;
    t.napState = noNap;
    t.hasDozebag = no;
    t.caveTarget = noTarget;
    t.markCavesSeen = nothing;
    t.inCave = no;
    t.saveSettings = nothing;
    return t;
}

struct TableGameState {
    TableGame table = tableGameStandins();
};
// Made at first use: the game's table is handed in from another unit's
// static initialiser, which may run before this unit's.
TableGameState& tableGame() {
    static TableGameState state;
    return state;
}

template <typename F>
void keep(F& entry, F given) {
    if (given) entry = given;
}

} // namespace

const TableGame& bw_table_game() { return tableGame().table; }

void bw_table_set_game(const TableGame* given) {
    TableGame& t = tableGame().table;
    t = tableGameStandins();
    if (!given) return;
    keep(t.captain, given->captain);
    keep(t.groundHeight, given->groundHeight);
    keep(t.hasMap, given->hasMap);
    keep(t.mapLoads, given->mapLoads);
    keep(t.segmentContacts, given->segmentContacts);
    keep(t.contextAction, given->contextAction);
    keep(t.napState, given->napState);
    keep(t.hasDozebag, given->hasDozebag);
    keep(t.caveTarget, given->caveTarget);
    keep(t.markCavesSeen, given->markCavesSeen);
    keep(t.inCave, given->inCave);
    keep(t.saveSettings, given->saveSettings);
}
