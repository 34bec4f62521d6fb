// The three placed environment sounds nearest to the active captain (in x
// and z), nearest first, of a scene's list: only these are started again.
#pragma once

#include <cstdint>
#include <memory>

#include "ZSSystem/EnvSe.h"

namespace ZSGame {
class EnvSe_Perspective;
}

namespace ZSM {

// The kind tag of the placed sounds the set chooses among.
inline constexpr uint32_t kPlacedEnvSeTag = ZSSystem::envSeTag("pers");

class EnvSeNearestSet {
public:
    static constexpr uint8_t kEntries = 3;
    // A sound this far or farther is never chosen.
    static constexpr float kFar = 10000.0f;

    explicit EnvSeNearestSet(ZSSystem::EnvSeMgr* list_) : list(list_) {}
    EnvSeNearestSet(const EnvSeNearestSet&) = delete;
    EnvSeNearestSet& operator=(const EnvSeNearestSet&) = delete;

    // At the scene's set-up, once its placed sounds are in the list: keeps
    // their places in an array of their number, which the frame then reads
    // instead of walking the list. The only allocation of the set.
    void gather();
    // Once a frame before the list's frame; nothing changes without an
    // active captain.
    void update();
    // The same choice from a given point.
    void updateFrom(float x, float z);
    bool contains(const ZSSystem::EnvSeBase* sound) const;

    ZSSystem::EnvSeMgr* list;
    uint8_t count = kEntries;
    ZSGame::EnvSe_Perspective* entries[kEntries] = {};
    float distances[kEntries] = {kFar, kFar, kFar};

private:
    struct PlacedAt {
        float x, z;
        ZSGame::EnvSe_Perspective* sound;
    };
    // Fills the gathered array again after the list changed, allocating
    // nothing: false when the placed sounds no longer fit it (the frame
    // walks the list then).
    bool refill();
    void chooseFromArray(float x, float z);
    void chooseFromList(float x, float z);

    std::unique_ptr<PlacedAt[]> placed;
    uint32_t placedCapacity = 0;
    uint32_t placedCount = 0;
    uint32_t placedRevision = 0;
    bool placedCurrent = false;
};

} // namespace ZSM
