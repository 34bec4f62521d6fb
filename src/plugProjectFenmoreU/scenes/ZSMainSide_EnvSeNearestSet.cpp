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

namespace {

// The best three by squared distance (the root taken only for the three
// kept): a sound goes in before the first entry it is strictly nearer than,
// so of equal distances the earlier offered stays ahead.
struct NearestThree {
    static constexpr uint8_t kEntries = EnvSeNearestSet::kEntries;
    static constexpr float kFarSquared = EnvSeNearestSet::kFar * EnvSeNearestSet::kFar;
    float squared[kEntries] = {kFarSquared, kFarSquared, kFarSquared};
    ZSGame::EnvSe_Perspective* sounds[kEntries] = {};

    void offer(float dx, float dz, ZSGame::EnvSe_Perspective* sound) {
        const float d = dx * dx + dz * dz;
        if (!(d < squared[kEntries - 1])) return;
        int slot = kEntries - 1;
        while (slot > 0 && d < squared[slot - 1]) {
            squared[slot] = squared[slot - 1];
            sounds[slot] = sounds[slot - 1];
            --slot;
        }
        squared[slot] = d;
        sounds[slot] = sound;
    }
    void copyTo(EnvSeNearestSet& set) const {
        for (uint8_t i = 0; i < kEntries; ++i) {
            set.entries[i] = sounds[i];
            set.distances[i] = sounds[i] ? std::sqrt(squared[i]) : EnvSeNearestSet::kFar;
        }
    }
};

ZSGame::EnvSe_Perspective* asPlaced(ZSSystem::EnvSeBase* sound) {
    return sound->getKindTag() == kPlacedEnvSeTag ? static_cast<ZSGame::EnvSe_Perspective*>(sound) : nullptr;
}

template <typename F>
void forEachPlaced(ZSSystem::EnvSeMgr* list, F&& step) {
    for (QSULink<ZSSystem::EnvSeBase>* link = list ? list->list.getFirst() : nullptr; link; link = link->getNext())
        if (ZSGame::EnvSe_Perspective* sound = asPlaced(link->getObject())) step(*sound);
}

} // namespace

void EnvSeNearestSet::gather() {
    uint32_t found = 0;
    forEachPlaced(list, [&found](ZSGame::EnvSe_Perspective&) { ++found; });
    placed.reset(found ? new PlacedAt[found] : nullptr);
    placedCapacity = found;
    placedCurrent = refill();
}

// A placed sound's x and z stay as it was built (only its height follows
// the captain), so the array holds only while the list is unchanged.
bool EnvSeNearestSet::refill() {
    placedRevision = list ? list->revision : 0;
    placedCount = 0;
    bool fits = true;
    forEachPlaced(list, [this, &fits](ZSGame::EnvSe_Perspective& sound) {
        if (placedCount == placedCapacity) {
            fits = false;
            return;
        }
        placed[placedCount++] = PlacedAt{sound.position.x, sound.position.z, &sound};
    });
    return fits && placedCapacity != 0;
}

void EnvSeNearestSet::chooseFromArray(float x, float z) {
    NearestThree best;
    for (uint32_t i = 0; i < placedCount; ++i) best.offer(placed[i].x - x, placed[i].z - z, placed[i].sound);
    best.copyTo(*this);
}

void EnvSeNearestSet::chooseFromList(float x, float z) {
    NearestThree best;
    forEachPlaced(list, [&best, x, z](ZSGame::EnvSe_Perspective& sound) {
        best.offer(sound.position.x - x, sound.position.z - z, &sound);
    });
    best.copyTo(*this);
}

// Nothing is allocated here: the update runs every frame in whatever heap is
// current then, which may be full. A list grown past the gathered array is
// walked instead.
void EnvSeNearestSet::updateFrom(float x, float z) {
    if (placedCapacity != 0 && list && list->revision != placedRevision) placedCurrent = refill();
    if (placedCurrent)
        chooseFromArray(x, z);
    else
        chooseFromList(x, z);
}

bool EnvSeNearestSet::contains(const ZSSystem::EnvSeBase* sound) const {
    for (uint8_t i = 0; i < count && i < kEntries; ++i)
        if (entries[i] && entries[i] == sound) return true;
    return false;
}

} // namespace ZSM
