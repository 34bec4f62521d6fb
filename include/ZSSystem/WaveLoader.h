// The wave data a sound scene needs: up to two wave groups of wave bank 0,
// named by the scene's wave numbers (255: none), loaded into the audio memory
// through the audio library while the scene lives and erased when it goes.
#pragma once

#include <cstdint>

#include "QSystem/QKernel/QKRDisposer.h"

namespace ZSSystem {

class LoadCounter;
struct WaveLoadRequest;

// Two areas, each holding at most one wave group in the audio memory.
class WaveScene : public QKRDisposer {
public:
    static constexpr int kAreas = 2;

    class WaveArea {
    public:
        enum State : int32_t { kEmpty = 0, kLoading = 1, kLoaded = 2 };
        // Which of the library's two wave loads places the group.
        enum LoadMode : int32_t { kNormalLoad = 0, kSecondLoad = 1 };

        WaveArea() = default;
        // A loaded group is erased; a load still in flight is given up.
        virtual ~WaveArea();
        WaveArea(const WaveArea&) = delete;
        WaveArea& operator=(const WaveArea&) = delete;

        // Erases the group held now, then asks the library for the group
        // of the bank; the counter (null allowed) holds one until the load
        // has completed or been refused.
        void load(uint16_t bank, uint16_t group, LoadCounter* counter);

        LoadCounter* loads = nullptr;
        uint16_t waveBank = 0;
        uint16_t waveGroup = 0;
        int32_t loadMode = kNormalLoad;
        int32_t state = kEmpty;
        // The request whose completion is still to come; null when none.
        WaveLoadRequest* pending = nullptr;

    private:
        void eraseLoaded();
        void giveUpPending();
        int32_t stateNow() const;
        void setState(int32_t next);
    };

    WaveScene() = default;
    ~WaveScene() override = default;

    // `index` must be 0 or 1.
    void loadArea(uint16_t bank, uint16_t group, int index, LoadCounter* counter);

    WaveArea areas[kAreas];
};

class WaveLoader {
public:
    static constexpr uint8_t kNoWave = 255;
    static constexpr int kAreas = WaveScene::kAreas;
    // The bank every scene's groups come from.
    static constexpr uint16_t kWaveBank = 0;

    WaveLoader(uint8_t first, uint8_t second) : numbers{first, second} {}
    virtual ~WaveLoader() = default;
    WaveLoader(const WaveLoader&) = delete;
    WaveLoader& operator=(const WaveLoader&) = delete;

    // Starts the load of the area's group into that area when it names one;
    // the counter holds one for each load in flight.
    virtual void loadArea(LoadCounter& loads, int area);

    uint8_t numbers[kAreas];
    WaveScene scene;
};

} // namespace ZSSystem
