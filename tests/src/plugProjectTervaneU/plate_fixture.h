// Zibbis to put on a formation plate and listeners that write down every
// slot number the plate tells them.
#pragma once

#include <vector>

#include "Game/Zibbi/Zibbi.h"
#include "Game/Navi/gameCPlate.h"

namespace platetest {

struct Listener final : Game::SlotChangeListener {
    void onSlotChange(int newSlot) override { heard.push_back(newSlot); }
    std::vector<int> heard;
};

inline void dress(Game::Zibbi& z, int kind, int happa = 0, Vector3f position = {}) {
    z.mKind = uint8_t(kind);
    z.mHappa = uint8_t(happa);
    z.position = position;
}

} // namespace platetest
