// The sound-system object and its factory steps: the parameters the sound
// layer runs the audio library with, and the system sounds.
#include <cstdio>
#include <new>

#include "QSystem/QAudio/QAIGlobalParameter.h"
#include "QSystem/QAudio/QAISeManager.h"
#include "QSystem/QAudio/QASDriver.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "ZSSystem/SysIF.h"
#include "pc_port/bramlow_stubs/os_interrupt.h"

namespace {

struct SysState {
    ZSSystem::SysIF* instance = nullptr;
    ZSSystem::SysIF::SeFactory seFactory = nullptr;
};
SysState sSys;

// The sound layer's own levels: mix, DSP pan level and gain.
constexpr float kMixLevel = 0.9f;
constexpr float kDspPanLevel = 0.9f;
constexpr float kOutputGain = 3.9f;

} // namespace

namespace ZSSystem {

SysIF* SysIF::get() { return sSys.instance && sSys.instance->ready ? sSys.instance : nullptr; }

void SysIF::setSeFactory(SeFactory factory) { sSys.seFactory = factory; }

void SysIF::resetForTests() { sSys = SysState{}; }

QAISe* SysIF::newSe() {
    if (sSys.seFactory)
        if (QAISe* se = sSys.seFactory()) return se;
    return QAIBasic::newSe();
}

void SysIF::applySoundLayerParameters() {
    QAIGlobalParameter::setParamCameraCount(2);
    QAIGlobalParameter::setParamTrackCount(231);
    QAIGlobalParameter::setParamSeqSlotCount(5);
    QAIGlobalParameter::setParamStayBufferCount(1);
    QAIGlobalParameter::setParamStayHeapSize(0xF000);
    QAIGlobalParameter::setParamAutoBufferCount(3);
    QAIGlobalParameter::setParamAutoBufferSize(41727);
    QAIGlobalParameter::setParamVolumeNearDistance(120.0f);
    QAIGlobalParameter::setParamVolumeFloor(0.0f);
    QAIGlobalParameter::setParamDistanceMoveTime(5);
    QAIGlobalParameter::setParamSeqArchiveName("Seq.arc");
    QAIGlobalParameter::setParamInitFileName("ZSGame.aaf");
    QAIGlobalParameter::setParamUnreadCountA(10);
}

SysIF* SysIF::create(QKRHeap* heap, void* initData, uint32_t size) {
    if (sSys.instance) return sSys.instance;
    void* block = QKRHeap::alloc(sizeof(SysIF), 4, heap);
    if (!block) return nullptr;
    auto* sys = new (block) SysIF();
    applySoundLayerParameters();
    QAIGlobalParameter::setParamInitDataPointer(initData, size);
    // The sound layer's scenes, which would start the effect sequence
    // themselves, are not built: the library's own init-finished hook starts
    // it, as its other default hooks register the banks and load the waves.
    sys->setupAudioSystem(heap, kAudioMemorySize);
    sys->initInterface();
    QASDriver::setLevels(kMixLevel, kDspPanLevel, kOutputGain);
    if (!sys->isInitialised()) return nullptr;
    std::printf("[PC Port] Audio: ZSM/QAI sound system created\n");
    {
        PcInterruptsOff lock;
        sSys.instance = sys;
    }
    sys->ready = true;
    return sys;
}

void SysIF::exec() {
    if (!ready) return;
    processFrame();
}

void SysIF::stopAllSound() { startShutdownFade(kResetFadeFrames, AudioThreadAtEnd::Stop); }

QAISound* SysIF::playSystemSe(uint32_t id, uint32_t value) {
    SysIF* sys = get();
    if (!sys) return nullptr;
    QAISound* handle = id <= 0x3FFFFFFF ? QAISeManager::anyHandle() : nullptr;
    const QAISoundInfo* info = QAISoundTable::getInfoPointer(id);
    if (!info) return nullptr;
    sys->startSe(id, &handle, nullptr, value, QAISound::kAllCameras, info);
    QAISound* const sound = handle;
    if (!sound || sound == QAISeManager::anyHandle()) return nullptr;
    sound->releaseHolder();
    return sound;
}

void SysIF::startSystemSe(uint32_t id, QAISound** handle, uint32_t value) {
    SysIF* sys = get();
    if (!sys) return;
    if (const QAISoundInfo* info = QAISoundTable::getInfoPointer(id))
        sys->startSound(id, handle, nullptr, value, QAISound::kAllCameras, info);
}

} // namespace ZSSystem
