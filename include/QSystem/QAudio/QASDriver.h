// The audio thread and its DSP frame: each output request of the host hands
// over one block of 560 stereo frames and, when a DSP block is free, renders
// the next DSP frame in seven sub-frames, running the port commands, callback
// lists and voice slots between them. Also the output settings: mode, levels,
// gain and the optional mix hook.
#pragma once

#include <cstdint>

#include "QSystem/QKernel/QKRThread.h"

class QASCallbackMgr;

namespace QASProfile {
inline void begin(int, const char*) {}
inline void end(int) {}
} // namespace QASProfile

struct QASDriver {
    static constexpr uint32_t kFrames = 560;
    static constexpr uint32_t kSubframes = 7;
    static constexpr uint32_t kSubframeSamples = kFrames / kSubframes;
    static constexpr uint32_t kBlockBytes = kFrames * 4;
    static constexpr int kRing = 3;

    enum OutputMode : int32_t { kMono = 0, kStereo = 1, kSurround = 2 };
    enum MixMode : uint32_t { kMixMono = 0, kMixMonoWide = 1, kMixDspBlock = 2, kMixStereo = 3 };
    using MixHook = int16_t* (*)(uint32_t frames);
    using Callback = int32_t (*)(void* userData);

    static float getOutputRate() { return 32028.5f; }
    static uint32_t getSubframeCount() { return kSubframes; }
    // 2^((key - 60) / 12) from a table of the 128 keys; keys outside 0..127
    // take the nearest end.
    static float keyPitch(int key);

    static void setupOutputBlocks(void (*requestCallback)());
    static void startOutput();
    static void stopOutput();
    static void serveOutputRequest();
    static void handOverToCache(int16_t* block);
    static void fillOutputBlock(int16_t* block, uint32_t frames);
    static void runDspFrame();
    static void runSubframeWork();

    static void runOutputCallbacks();
    static void runSubframeCallbacks();
    static void runSubframeEndCallbacks();
    static bool registerSubframeCallback(Callback callback, void* userData);
    static bool registerSubframeEndCallback(Callback callback, void* userData);
    static bool registerOutputCallback(Callback callback, void* userData);
    static bool rejectCallback(Callback callback, void* userData);

    // Output settings.
    static void setMixHook(MixHook hook, uint32_t mode);
    static void mixMono(int16_t* out, uint32_t frames, MixHook hook);
    static void mixMonoWide(int16_t* out, uint32_t frames, MixHook hook);
    static void mixDspBlock(int16_t* out, uint32_t frames, MixHook hook);
    static void mixStereo(int16_t* out, uint32_t frames, MixHook hook);
    static void setOutputMode(int32_t mode);
    static int32_t getOutputMode();
    static void setLevels(float mixFactor, float dspPanFactor, float gain);
    static void setMixLevelAndGain(float mixFactor, float gain);
    static void setMixLevel(float factor);
    static void setDspPanLevel(float factor);
    static void setOutputGain(float gain);
    static uint16_t getMixLevel();
    static uint16_t getDspPanLevel();
    static float getMixLevelFactor();
    static float getDspPanLevelFactor();
    static float getOutputGain();
    [[noreturn]] static int16_t getDSPLevel();
    static uint16_t levelFromFactor(float factor);
    static int16_t saturate(int32_t sum);

    // For tests and the thread: the ring state and the blocks.
    static int16_t* getOutputBlock(int index);
    static int16_t* getDspBlock(int index);
    static int getDspWriteIndex();
    static int getDspReadIndex();
    static int getOutputIndex();
    static void resetForTests();
};

class QASAudioThread : public QKRThread {
public:
    enum Message : uintptr_t { kOutputRequest = 0, kStop = 2 };
    static constexpr uint32_t kStackSize = 4096;
    static constexpr int kMessageCount = 16;

    QASAudioThread(QKRHeap* heap, uint32_t stackSize, int messageCount, int priority);
    ~QASAudioThread() override;

    static QASAudioThread* create(int priority);
    // The thread kept but not yet resumed: create without the resume.
    static QASAudioThread* construct(int priority);
    static void stop();
    static void outputRequestCallback();
    static void dspMailCallback(void*) {}
    static QASAudioThread* get();

    // The start-up the thread body runs before its loop (blocks, DSP, voice
    // slots), and the loop's handling of one message; false ends the loop.
    static void startUp();
    static bool handleMessage(uintptr_t message);

    void* run() override;
};
