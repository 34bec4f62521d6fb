/*
 * Lists creature and captain effects as fixed rows, each giving an effect's name, the base it is
 * built on, its emitter ids, how many there are and the kind of argument it takes. Nothing here
 * makes an effect: callers either walk the whole table through a span or look up one row by name.
 * The table is constant and lives as long as the program, so the spans and row pointers handed out
 * stay valid.
 */
#include <cstring>

#include "efx/CreatureEffectCatalogue.h"

namespace efx {

namespace {

// The number after the ids must match the list, as {118, 119} goes with 2, so change both
// together. It need not agree with the digit in the base's name: TDopingSmoke pairs TSimple1 with
// four ids. An id may stand in several rows; 82 serves both TEnemyDead and TEnemyDead_ArgScale,
// which differ in their argument kind.
constexpr CreatureEffectEntry kEntries[] = {
    // The Zibbi effect manager's shared emitters.
    {"TZbkEffectMgr chase",
     "TOneEmitterChasePos",
     {362, 363, 365, 361, 364, 641, 347, 375, 368, 369, 338, 380, 381, 353, 354, 366, 376},
     17,
     "Arg"},
    {"TZbkEffectMgr queued",
     "TZbkOneEmitterSimple",
     {340, 341, 343, 339, 342, 328, 329, 357, 358, 359, 360, 334, 335, 348,
      349, 378, 379, 345, 346, 336, 355, 377, 344, 337, 126, 658, 659},
     27,
     "Arg"},
    // Zibbis and sprouts.
    {"TZbkNageBlur", "TChaseMtx", {372, 370, 371, 373, 374}, 5, "ArgType"},
    {"TZbkMoeA", "TChasePos", {367}, 1, "Arg"},
    {"TZbkBlackDown", "TChasePos", {330}, 1, "Arg"},
    {"TZbkGlow1", "TChasePos", {350}, 1, "Arg"},
    {"TZbkAp", "TSimple2", {326, 327}, 2, "Arg"},
    {"TZbkBlackDrop", "TSimple3", {331, 332, 333}, 3, "Arg"},
    {"TZbkInstick", "TSimple1", {356}, 1, "Arg"},
    {"TZbkGlow2", "TSimple2", {351, 352}, 2, "Arg"},
    {"TGate1Attack", "TSimple2", {118, 119}, 2, "Arg"},
    {"TGate2Attack", "TSimple2", {122, 123}, 2, "Arg"},
    {"TBridgeAttack", "TSimple1", {16}, 1, "Arg"},
    {"TStoneAttack", "TSimple1", {431}, 1, "Arg"},
    {"ZibbiDamage", "TSimple1", {328}, 1, "Arg"},
    {"TZbkAttackDP", "TSimple1", {329}, 1, "Arg"},
    {"TZbkKanden", "TSimple3", {357, 358, 359}, 3, "Arg"},
    {"TZibbuBomb", "TSimple1", {629}, 1, "Arg"},
    {"TZibbuDead", "TSimple1", {630}, 1, "Arg"},
    {"TZbkDiveB", "TSimple1", {346}, 1, "Arg"},
    {"TWeedPull", "TSimple3", {485, 326, 327}, 3, "Arg"},
    {"TWatage", "TSimple1", {484}, 1, "Arg"},
    // Every enemy.
    {"TEnemyPiyo", "TChasePos", {657}, 1, "ArgEnemyType"},
    {"TEnemyDead", "TSimple1", {82}, 1, "ArgEnemyType"},
    {"TEnemyDead_ArgScale", "TSimple1", {82}, 1, "ArgScale"},
    {"TEnemyApsmokeS", "TSimple1", {688}, 1, "ArgScale"},
    {"TEnemyApsmokeM", "TSimple1", {687}, 1, "ArgScale"},
    {"TEnemyBombS", "TSimple4", {78, 79, 80, 81}, 4, "ArgScale"},
    {"TEnemyBombM", "TSimple4", {74, 75, 76, 77}, 4, "ArgScale"},
    {"TEnemyWalkSmokeS", "TSimple1", {89}, 1, "Arg"},
    {"TEnemyWalkSmokeM", "TSimple1", {90}, 1, "ArgScale"},
    {"TEnemyHamonM", "TChasePos", {87}, 1, "ArgScale"},
    {"TEnemyHamonMInd", "TChasePos", {88}, 1, "ArgScale"},
    {"TEnemyPoisonL", "TSimple1", {558}, 1, "ArgScale"},
    {"TEnemyPoisonS", "TSimple1", {559}, 1, "ArgScale"},
    {"TSekikaLOn", "TSimple1", {428}, 1, "ArgScale"},
    {"TSekikaSOn", "TSimple1", {430}, 1, "ArgScale"},
    {"TSekikaLOff", "TSimple1", {427}, 1, "ArgScale"},
    {"TSekikaSOff", "TSimple1", {429}, 1, "ArgScale"},
    {"TEnemyDownSmoke", "TSimple1", {83}, 1, "Arg"},
    {"TEnemyDownWat", "TSimple3", {84, 85, 86}, 3, "ArgScale"},
    {"TEnemyDive", "TSimple2", {345, 346}, 2, "ArgScale"},
    // Captains.
    {"TFueactCircle", "TBase", {105}, 1, "Arg"},
    {"TFueactBiri1", "TSync", {103}, 1, "Arg"},
    {"TFueactBiri2", "TSync", {104}, 1, "Arg"},
    {"TCursor", "TBase", {25, 26, 27, 106}, 4, "ArgCursor"},
    {"TKestoLight", "TChaseMtx2", {291, 294, 222, 225}, 4, "Arg"},
    {"TKestoLightAct", "TChaseMtx2", {292, 293, 223, 224}, 4, "Arg"},
    {"TKestodamage", "TChaseMtxT2", {289, 290}, 2, "Arg"},
    {"TKestopunch", "TSimple1", {621}, 1, "Arg"},
    {"TDopingSmoke", "TSimple1", {69, 67, 690, 68}, 4, "ArgDopingSmoke"},
};

} // namespace

std::span<const CreatureEffectEntry> creatureEffectCatalogue() { return kEntries; }

// Compares whole names, case included, from the top, so the first match wins and "TEnemyDead" does
// not find "TEnemyDead_ArgScale". The name must not be null, since strcmp reads it; an unknown
// name gives null, which callers have to test.
const CreatureEffectEntry* findCreatureEffect(const char* name) {
    for (const CreatureEffectEntry& e : kEntries)
        if (std::strcmp(e.name, name) == 0) return &e;
    return nullptr;
}

} // namespace efx
