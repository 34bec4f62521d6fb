// The nearest placed environment sounds to the active captain.
#include <cmath>

#include "ZSGame/EnvSe.h"
#include "ZSM/EnvSeNearestSet.h"
#include "ZSSystem/hooks/game.h"

namespace ZSM {

void EnvSeNearestSet::update() {
    const ZSCaptainPlace captain = zs_game_active_captain();
    if (!captain.present) return;
    updateFrom(captain.x, captain.z);
}

// One walk of the list keeps the best three in order, by squared distance
// (the root taken only for the three kept): a placed sound goes in before
// the first entry it is strictly nearer than, so of equal distances the
// earlier in the list stays ahead. Nothing is allocated: the update runs
// every frame in whatever heap is current then, which may be full.
void EnvSeNearestSet::updateFrom(float x, float z) {
    constexpr float kFarSquared = kFar * kFar;
    float squared[kEntries] = {kFarSquared, kFarSquared, kFarSquared};
    for (uint8_t i = 0; i < kEntries; ++i) entries[i] = nullptr;
    for (QSULink<ZSSystem::EnvSeBase>* link = list ? list->list.getFirst() : nullptr; link; link = link->getNext()) {
        ZSSystem::EnvSeBase* sound = link->getObject();
        if (sound->getKindTag() != kPlacedEnvSeTag) continue;
        const pc_vec3& at = static_cast<ZSGame::EnvSe_Perspective*>(sound)->position;
        const float dx = at.x - x;
        const float dz = at.z - z;
        const float d = dx * dx + dz * dz;
        if (!(d < squared[kEntries - 1])) continue;
        int slot = kEntries - 1;
        while (slot > 0 && d < squared[slot - 1]) {
            squared[slot] = squared[slot - 1];
            entries[slot] = entries[slot - 1];
            --slot;
        }
        squared[slot] = d;
        entries[slot] = static_cast<ZSGame::EnvSe_Perspective*>(sound);
    }
    for (uint8_t i = 0; i < kEntries; ++i) distances[i] = entries[i] ? std::sqrt(squared[i]) : kFar;
}

bool EnvSeNearestSet::contains(const ZSSystem::EnvSeBase* sound) const {
    for (uint8_t i = 0; i < count && i < kEntries; ++i)
        if (entries[i] && entries[i] == sound) return true;
    return false;
}

} // namespace ZSM
