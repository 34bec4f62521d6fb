// The overworld's fertile-ground patches. Only what the map's loading gives
// them is here so far: the farm model resources of the course.
#pragma once

namespace Game::Farm {

class FarmMgr {
public:
    static constexpr int kMaxModels = 10; // "farm_1.bmd" to "farm_10.bmd"

    explicit FarmMgr(int flags);

    // Keeps the resource; past the last place the model is ignored.
    void addFarmModel(void* resource);
    int modelCount() const { return count; }

    int flags;
    int count = 0;
    void* models[kMaxModels] = {};
};

// The current overworld's manager, set by the map's loading; null in caves
// and outside game sections.
extern FarmMgr* farmMgr;

} // namespace Game::Farm
