// The sound-system object and its factory steps: the parameters the sound
// layer runs the audio library with, the sound frame, the reset's fade, the
// volumes and the system sounds.
#include <new>

#include "QSystem/QAudio/QAIGlobalParameter.h"
#include "QSystem/QAudio/QAISeManager.h"
#include "QSystem/QAudio/QASDriver.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "ZSGame/SeMgr.h"
#include "ZSSystem/BankMgr.h"
#include "ZSSystem/BgmTask.h"
#include "ZSSystem/Scene.h"
#include "ZSSystem/Seq.h"
#include "ZSSystem/SysIF.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"

namespace {

struct SysState {
    ZSSystem::SysIF* instance = nullptr;
    ZSSystem::SysIF* constructed = nullptr;
    ZSSystem::SysIF::SeFactory seFactory = nullptr;
};
SysState sSys;

// The sound layer's own levels: mix, DSP pan level and gain.
constexpr float kMixLevel = 0.9f;
constexpr float kDspPanLevel = 0.9f;
constexpr float kOutputGain = 3.9f;

constexpr const char* kZSSystemIFSource = "src/plugProjectFenmoreU/ZSSystemIF";
constexpr const char* kZSSystemIFGameHeader = "include/ZSSystem/ZSGame";
constexpr const char* kZSSystemIFSceneHeader = "include/ZSSystem/ZSScene";
constexpr const char* kZSSystemIFAssert = "Z2Assert";

ZSSystem::SceneMgr& needSceneMgr() {
    if (!ZSSystem::sceneMgr) QUTException::panic(kZSSystemIFGameHeader, 467, kZSSystemIFAssert);
    return *ZSSystem::sceneMgr;
}

// The effect sequence is the root scene's: it starts itself once the root
// has loaded it, so the library starts none at its initialisation.
void clearEffectSequenceHandle() { QAISeManager::seSequenceHandle() = nullptr; }

template <class Sound>
Sound* newSoundOnInterfaceHeap() {
    void* block = QAIBasic::allocInterface(sizeof(Sound), 32);
    return block ? new (block) Sound() : nullptr;
}

// The user's volume of one playing sound, through the setter of its kind.
void moveUserVolume(QAISound* sound, float volume) {
    if (sound) sound->setVolume(volume, ZSSystem::SysIF::kVolumeMoveFrames, ZSSystem::SysIF::kSlotUserVolume);
}

} // namespace

namespace ZSGame {
SeMgr* seMgr = nullptr;
}

namespace ZSSystem {

SysIF::SysIF() { pc_os_init_mutex(&stateLock); }

SysIF* SysIF::get() {
    SysIF* sys;
    {
        PcInterruptsOff lock;
        sys = sSys.instance;
    }
    return sys && sys->isReady() ? sys : nullptr;
}

bool SysIF::isReady() {
    pc_os_lock_mutex(&stateLock);
    const bool on = ready == 1;
    pc_os_unlock_mutex(&stateLock);
    return on;
}

void SysIF::setReady() {
    pc_os_lock_mutex(&stateLock);
    ready = 1;
    pc_os_unlock_mutex(&stateLock);
}

void SysIF::setSeFactory(SeFactory factory) { sSys.seFactory = factory; }

void SysIF::resetForTests() {
    sSys = SysState{};
    BankMgr::deleteInstance();
    ZSSystem::sceneMgr = nullptr;
    ZSGame::seMgr = nullptr;
}

QAISequence* SysIF::newSequence() { return newSoundOnInterfaceHeap<SeqSound>(); }
QAIStream* SysIF::newStream() { return newSoundOnInterfaceHeap<StreamSound>(); }

QAISe* SysIF::newSe() {
    if (sSys.seFactory)
        if (QAISe* se = sSys.seFactory()) return se;
    return QAIBasic::newSe();
}

// In the order the library reads them: file names, listeners, tracks,
// sequence slots and objects, the sequence buffer pool and cache.
void SysIF::applySoundLayerParameters() {
    QAIGlobalParameter::setParamInitFileName("ZSGame.aaf");
    QAIGlobalParameter::setParamSeqArchiveName("Seq.arc");
    QAIGlobalParameter::setParamCameraCount(2);
    QAIGlobalParameter::setParamTrackCount(231);
    QAIGlobalParameter::setParamSeqSlotCount(5);
    QAIGlobalParameter::setParamUnreadCountA(10);
    QAIGlobalParameter::setParamStayHeapSize(0xF000);
    QAIGlobalParameter::setParamAutoBufferCount(3);
    QAIGlobalParameter::setParamAutoBufferSize(41727);
    QAIGlobalParameter::setParamStayBufferCount(1);
    QAIGlobalParameter::setParamDistanceMoveTime(5);
}

SysIF* SysIF::construct(const Setup& setup) {
    if (!setup.audioHeap) QUTException::panic(kZSSystemIFSource, 141, kZSSystemIFAssert);
    if (setup.driverSize == 0) QUTException::panic(kZSSystemIFSource, 142, kZSSystemIFAssert);
    auto* sys = new SysIF();
    sSys.constructed = sys;
    // The bank-random fades move one randomizer, made with the first system
    // and kept for the run.
    makeInstRand();
    QAIGlobalParameter::setParamInitDataPointer(setup.soundData, setup.soundDataSize, setup.soundDataName);
    // The sound data's banks and wave banks are the bank manager's: the
    // scenes' wave loaders bring their waves in.
    BankMgr::newInstance()->installHooks();
    QAIBasic::setInitFinishedHook(clearEffectSequenceHandle);
    // Every sequence plays from the buffer its scene loaded it into.
    QAIBasic::setSequenceRequestCallback(SeqHeap::requestCallback);
    sys->setupAudioSystem(setup.audioHeap, setup.driverSize);
    sys->initInterface();
    QASDriver::setLevels(kMixLevel, kDspPanLevel, kOutputGain);
    return sys->isInitialised() ? sys : nullptr;
}

bool SysIF::constructed() { return sSys.constructed != nullptr; }

void SysIF::publish() {
    setReady();
    PcInterruptsOff lock;
    sSys.instance = this;
}

void SysIF::exec() {
    if (!isReady()) return;
    needSceneMgr().exec();
    if (!ZSGame::seMgr) QUTException::panic(kZSSystemIFGameHeader, 567, kZSSystemIFAssert);
    for (ZSGame::SeDelayChecker& checker : ZSGame::seMgr->delayCheckers) checker.exec();
    processFrame();
}

void SysIF::stopAllSound() {
    SceneMgr& mgr = needSceneMgr();
    if (!mgr.root) QUTException::panic(kZSSystemIFSource, 183, kZSSystemIFAssert);
    for (Scene* scene = mgr.root; scene; scene = scene->child) scene->stopAllSeq(kResetSeqFadeFrames);
    startShutdownFade(kResetFadeFrames, AudioThreadAtEnd::Stop);
}

void SysIF::setSeVolume(float volume) {
    seVolume = volume;
    SceneMgr* mgr = ZSSystem::sceneMgr;
    if (!mgr || !mgr->root) return;
    if (SeqBase* effects = mgr->root->seqMgr.getFirstSeq()) moveUserVolume(effects->sound(), volume);
}

// Only the current scene's sequences move; deeper scenes and later starts
// take the stored volume when they start.
void SysIF::setBgmVolume(float volume) {
    bgmVolume = volume;
    SceneMgr* mgr = ZSSystem::sceneMgr;
    if (!mgr) return;
    if (!mgr->root) QUTException::panic(kZSSystemIFSceneHeader, 199, kZSSystemIFAssert);
    Scene* current = mgr->root->child;
    if (!current) return;
    for (QSULink<SeqBase>* link = current->seqMgr.getFirst(); link; link = link->getNext())
        moveUserVolume(link->getObject()->sound(), volume);
}

QAISound* SysIF::playSystemSe(uint32_t id, uint32_t value) {
    SysIF* sys = get();
    if (!sys) return nullptr;
    QAISound* handle = id <= kLastEffectId ? QAISeManager::anyHandle() : nullptr;
    const QAISoundInfo* info = QAISoundTable::getInfoPointer(id);
    if (!info) return nullptr;
    sys->startSe(id, &handle, nullptr, value, kNonPositional, info);
    QAISound* const sound = handle;
    if (!sound || sound == QAISeManager::anyHandle()) return nullptr;
    sound->releaseHolder();
    return sound;
}

void SysIF::startSystemSe(uint32_t id, QAISound** handle, uint32_t value) {
    SysIF* sys = get();
    if (!sys) return;
    if (const QAISoundInfo* info = QAISoundTable::getInfoPointer(id))
        sys->startSound(id, handle, nullptr, value, kNonPositional, info);
}

} // namespace ZSSystem
