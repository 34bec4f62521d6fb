// The audio system's lower half built for one test on a fresh heap: the
// kernel with its command heap and auxiliary-RAM root, optionally the task
// thread, and everything torn down again so that the next test starts clean.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "QSystem/QAudio/QASBank.h"
#include "QSystem/QAudio/QASChannel.h"
#include "QSystem/QAudio/QASDriver.h"
#include "QSystem/QAudio/QASDsp.h"
#include "QSystem/QAudio/QASDspVoiceSlot.h"
#include "QSystem/QAudio/QASKernel.h"
#include "QSystem/QAudio/QASTaskThread.h"
#include "QSystem/QAudio/QASTrack.h"
#include "QSystem/QAudio/QASWaveBank.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"

namespace qastest {

// The root heap of the process. Its first child becomes the current and the
// system heap; it stays for the whole process, so that what the program
// allocates with plain new never lands in a heap a test tears down.
inline QKRExpHeap* processRoot() {
    static QKRExpHeap* root = [] {
        constexpr std::uint32_t kArena = 64u << 20;
        constexpr std::uint32_t kProcessHeap = 8u << 20;
        void* block = std::aligned_alloc(32, kArena);
        pc_os_set_arena_lo(block);
        pc_os_set_arena_hi(static_cast<char*>(block) + kArena);
        QKRExpHeap* made = QKRExpHeap::createRoot(false);
        QKRExpHeap::create(kProcessHeap, made, false);
        return made;
    }();
    return root;
}

enum class TaskThread { None, Started };

// The library's lower half back to nothing and its heap destroyed: the audio
// thread stopped, the kernel, driver, DSP, voice slots, wave banks and banks
// reset, and the channels and tracks that ran in the heap let go. The test
// fixtures and the fuzz harnesses end every run with it, after the
// interface's own resets.
inline void tearDownAudioLibrary(QKRExpHeap* heap) {
    if (QASAudioThread* t = QASAudioThread::get()) {
        QASAudioThread::stop();
        t->~QASAudioThread();
    }
    QASKernel::resetForTests();
    QASDriver::resetForTests();
    QASDsp::resetForTests();
    QASDspVoiceSlot::resetForTests();
    QASWaveBankMgr::resetForTests();
    QASChannelPool::channels().reset();
    QASTrack::resetPoolForTests();
    QASTrack::setSyncCallback(nullptr);
    QASBankMgr::resetForTests();
    heap->destroy();
}

inline constexpr std::uint32_t kTestAramSize = 0x100000;

class AudioKernel {
public:
    explicit AudioKernel(TaskThread task = TaskThread::None, std::uint32_t heapSize = 4u << 20) {
        heap = QKRExpHeap::create(heapSize, processRoot(), false);
        QASKernel::setup(heap, 8192);
        QASKernel::setupAramHeap(kQASAramStart, kTestAramSize);
        if (task == TaskThread::Started) QASKernel::createTaskThread(3, 128, 4096);
    }
    ~AudioKernel() { tearDownAudioLibrary(heap); }
    AudioKernel(const AudioKernel&) = delete;
    AudioKernel& operator=(const AudioKernel&) = delete;

    QKRExpHeap* heap = nullptr;
};

// The four effect lines on, each over `units` units of the system heap,
// mixing buses 0 and 1 back in at a quarter with one tap at half.
inline void turnOnEffectLines(std::uint32_t units) {
    for (int line = 0; line < QASDsp::kEffectLineCount; ++line) {
        auto* buffer =
            static_cast<int16_t*>(QKRHeap::alloc(units * QASDsp::kEffectBytesPerUnit, 32, QASKernel::getSystemHeap()));
        QASDsp::TEffectConfig config{};
        config.enable = 1;
        config.busA = 0;
        config.busB = 1;
        config.volumeA = config.volumeB = 0x2000;
        config.length = units;
        config.taps[0] = 0x4000;
        QASDsp::setEffectLine(line, buffer, &config);
    }
}

} // namespace qastest
