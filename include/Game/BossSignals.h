// What a boss shows and plays besides its model, kept as records: each
// effect by its class and particle ids with where it sits and whether it
// runs, and each sound, music request, track vote and showing in the order
// asked (the calls of the boss's sound object, include/Game/BossFrame.h,
// make these records as they ask).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "Vector3.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

namespace Game {

// One effect object: started, faded, hidden or shown, chasing a point or two.
struct BossEffect {
    const char* className = "";
    int ids[4] = {-1, -1, -1, -1};
    const Vector3f* chase = nullptr;
    const Vector3f* chaseEnd = nullptr;
    // A joint's world matrix the effect follows whole (place and axes).
    const pc_mtx34* chaseMtx = nullptr;
    bool running = false;
    bool hidden = false;
    int starts = 0;
    float scale = 1.0f;

    void start() {
        running = true;
        ++starts;
    }
    void fade() { running = false; }
};

struct BossSignals {
    struct Positional {
        uint32_t id;
        Vector3f at;
    };
    struct OneShot {
        const char* className;
        int firstId;
        Vector3f at;
    };

    BossEffect* add(const char* className, std::initializer_list<int> ids) {
        effects.push_back(new BossEffect);
        BossEffect* effect = effects.back();
        effect->className = className;
        int i = 0;
        for (int id : ids) effect->ids[i++] = id;
        return effect;
    }
    ~BossSignals() {
        for (BossEffect* effect : effects) delete effect;
    }
    void hideAll() {
        for (BossEffect* effect : effects) effect->hidden = true;
    }
    void showAll() {
        for (BossEffect* effect : effects) effect->hidden = false;
    }
    void clearLog() {
        sounds.clear();
        positional.clear();
        bgmRequests.clear();
        faderVotes.clear();
        appear.clear();
        oneShots.clear();
    }

    std::vector<BossEffect*> effects;
    std::vector<uint32_t> sounds;
    std::vector<Positional> positional;
    std::vector<int> bgmRequests;
    std::vector<bool> faderVotes;
    std::vector<bool> appear;
    std::vector<OneShot> oneShots;
    // The water splash's moving parameter 0, once it was set.
    float splashParam = -1.0f;
};

} // namespace Game
