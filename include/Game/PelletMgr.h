// The pellet managers' look-ups by name, over the pellet config lists in the
// managers' order (number pellets, carcasses, fruit, treasures, items).
#pragma once

#include "Game/ItemGate.h" // the gate kinds by name (ItemGateMgr::getGateKind)

namespace Game {

class PelletMgr {
public:
    // The first config whose name begins with `name`: its index with the
    // manager's kind in the top byte; -1 when none does.
    static int getConfigIndexByName(const char* name);
    // Kind * 256 + index of the config of exactly that name; 0 when no list
    // has it.
    static int getCodeByName(const char* name);
};

} // namespace Game
