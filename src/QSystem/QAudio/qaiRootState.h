// The interface root's module state, shared by the root and its set-up.
#pragma once

#include <atomic>
#include <cstdint>

#include "QSystem/QAudio/QAIBasic.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

class QKRHeap;
class QKRArchive;

struct QAIRootState {
    static constexpr uint32_t kTraceCapacity = 4096;

    QAIBasic* instance = nullptr;
    // The heap given to the audio system's set-up, and where the interface
    // allocates (a heap of its own, or the same).
    QKRHeap* rootHeap = nullptr;
    QKRHeap* interfaceHeap = nullptr;
    uint8_t outputMode = 0;
    std::atomic<uint8_t> shutdown{QAIBasic::kRunning};
    std::atomic<uint32_t> endFrame{0};
    float savedGain = 0.0f, savedPan = 0.0f, gainStep = 0.0f, panStep = 0.0f;
    bool stopThread = false;
    // The sequences were stopped once the fade let every voice go.
    bool sequencesStopped = false;
    uint32_t trace[kTraceCapacity] = {};
    uint32_t traceCount = 0;
    QKRArchive* sequenceArchive = nullptr;
    pc_vec3 defaultPosition = {0.0f, 0.0f, -50.0f};
    pc_mtx34 defaultView = {};

    QAIBasic::ListHandler bankListHandler;
    QAIBasic::ListHandler waveListHandler;
    QAIBasic::Hook initDataEndHook;
    QAIBasic::Hook userInitHook;
    QAIBasic::Hook frameHook;
    QAIBasic::Hook initFinishedHook = QAIBasic::defaultInitFinished;
    uint32_t bankListPosition = 0;
    uint32_t waveListPosition = 0;
    uint32_t waveListCount = 0;

    // The effect lines of the init data.
    bool haveDspLines = false;
    uint8_t dspSceneCount = 0;
    uint32_t* dspLengths = nullptr;
    int16_t** dspBuffers = nullptr;
    uint32_t pendingLengths[QAIBasic::kEffectLines] = {};
    QAIDspEffectLine dspLines[QAIBasic::kEffectLines] = {};
    void* streamNameTable = nullptr;
    uint32_t streamNameTableSize = 0;
    void** streamNameRecord = nullptr;

    QAIRootState();
};

QAIRootState& qaiRoot();
