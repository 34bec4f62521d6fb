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

void EnvSeNearestSet::gatherPlaced() {
    placed.clear();
    for (QSULink<ZSSystem::EnvSeBase>* link = list->list.getFirst(); link; link = link->getNext()) {
        ZSSystem::EnvSeBase* sound = link->getObject();
        if (sound->getKindTag() == kPlacedEnvSeTag) placed.push_back(static_cast<ZSGame::EnvSe_Perspective*>(sound));
    }
    placedRevision = list->revision;
    gathered = true;
}

// One walk keeps the best three in order, by squared distance (the root
// taken only for the three kept): a sound goes in before the first entry it
// is strictly nearer than, so of equal distances the earlier in the list
// stays ahead.
void EnvSeNearestSet::updateFrom(float x, float z) {
    constexpr float kFarSquared = kFar * kFar;
    float squared[kEntries] = {kFarSquared, kFarSquared, kFarSquared};
    for (uint8_t i = 0; i < kEntries; ++i) entries[i] = nullptr;
    if (list && (!gathered || placedRevision != list->revision)) gatherPlaced();
    if (!list) placed.clear();
    for (ZSGame::EnvSe_Perspective* sound : placed) {
        const float dx = sound->position.x - x;
        const float dz = sound->position.z - z;
        const float d = dx * dx + dz * dz;
        if (!(d < squared[kEntries - 1])) continue;
        int at = kEntries - 1;
        while (at > 0 && d < squared[at - 1]) {
            squared[at] = squared[at - 1];
            entries[at] = entries[at - 1];
            --at;
        }
        squared[at] = d;
        entries[at] = sound;
    }
    for (uint8_t i = 0; i < kEntries; ++i) distances[i] = entries[i] ? std::sqrt(squared[i]) : kFar;
}

bool EnvSeNearestSet::contains(const ZSSystem::EnvSeBase* sound) const {
    for (uint8_t i = 0; i < count && i < kEntries; ++i)
        if (entries[i] && entries[i] == sound) return true;
    return false;
}

} // namespace ZSM
