// The wave loader of a sound scene: each area asks the audio library to load
// one wave group into the audio memory, and a completion queued behind the
// library's own load on its task thread marks the area loaded and counts the
// load off. An area that goes while its load is in flight (or is loaded
// anew) gives that load up: the completion then only frees its record, and
// the group it brings is erased, so nothing touches a freed area or keeps
// audio memory nobody owns.
#include "ZSSystem/WaveLoader.h"

#include <cstdio>
#include <new>

#include "QSystem/QAudio/QASKernel.h"
#include "QSystem/QAudio/QASTaskThread.h"
#include "QSystem/QAudio/QASWaveBank.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "ZSSystem/Scene.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"

namespace ZSSystem {

// One load in flight: what it loads, and the area waiting for it (null once
// the area has given it up). On the system heap, from its tail.
struct WaveLoadRequest {
    uint16_t waveBank;
    uint16_t waveGroup;
    WaveScene::WaveArea* area;
};

namespace {

constexpr const char* kZSWaveSceneSource = "src/plugProjectFenmoreU/ZSWaveScene";
constexpr const char* kZSWaveSceneAssert = "Z2Assert";
constexpr int kZSWaveSceneRequestAlignment = -4; // negative: from the tail

void waveSceneCheckArea(int index) {
    if (index < 0 || index >= WaveScene::kAreas) QUTException::panic(kZSWaveSceneSource, 197, kZSWaveSceneAssert);
}

void waveSceneCountOff(LoadCounter* counter) {
    if (counter) counter->done();
}

bool waveSceneAskLibrary(uint16_t bank, uint16_t group, int32_t mode) {
    if (mode == WaveScene::WaveArea::kNormalLoad) return QASWaveBankMgr::loadWave(bank, group, nullptr);
    return QASWaveBankMgr::loadWaveTail(bank, group, nullptr);
}

WaveLoadRequest* waveSceneNewRequest(uint16_t bank, uint16_t group, WaveScene::WaveArea* area) {
    void* block = QKRHeap::alloc(sizeof(WaveLoadRequest), kZSWaveSceneRequestAlignment, QKRHeap::getSystemHeap());
    return block ? new (block) WaveLoadRequest{bank, group, area} : nullptr;
}

void waveSceneFreeRequest(WaveLoadRequest* request) { QKRHeap::free(request, nullptr); }

// On the library's task thread, after the library's own load of the group.
void waveSceneOnLoaded(void* argument) {
    auto* request = static_cast<WaveLoadRequest*>(argument);
    LoadCounter* counter = nullptr;
    {
        PcInterruptsOff off;
        if (WaveScene::WaveArea* area = request->area) {
            area->waveBank = request->waveBank;
            area->waveGroup = request->waveGroup;
            area->state = WaveScene::WaveArea::kLoaded;
            area->pending = nullptr;
            counter = area->loads;
        }
    }
    waveSceneCountOff(counter);
    waveSceneFreeRequest(request);
}

bool waveSceneQueueCompletion(WaveLoadRequest* request) {
    QASTaskThread* thread = QASKernel::getTaskThread();
    return thread && thread->sendCmdMsg(waveSceneOnLoaded, request);
}

} // namespace

// ------------------------------------------------------------------ areas

WaveScene::WaveArea::~WaveArea() {
    giveUpPending();
    const int32_t now = stateNow();
    if (now == kLoaded)
        eraseLoaded();
    else if (now != kEmpty && now != kLoading)
        QUTException::panic(kZSWaveSceneSource, 259, kZSWaveSceneAssert);
}

void WaveScene::WaveArea::eraseLoaded() {
    if (!QASWaveBankMgr::eraseWave(waveBank, waveGroup))
        QUTException::panic(kZSWaveSceneSource, 255, kZSWaveSceneAssert);
    setState(kEmpty);
}

// The state is written by the task thread's completion too.
int32_t WaveScene::WaveArea::stateNow() const {
    PcInterruptsOff off;
    return state;
}

void WaveScene::WaveArea::setState(int32_t next) {
    PcInterruptsOff off;
    state = next;
}

// The load in flight, if any, no longer reaches this area; the group it
// brings belongs to nobody and is erased, and its count is balanced.
void WaveScene::WaveArea::giveUpPending() {
    uint16_t bank = 0;
    uint16_t group = 0;
    LoadCounter* counter = nullptr;
    {
        PcInterruptsOff off;
        if (!pending) return;
        bank = pending->waveBank;
        group = pending->waveGroup;
        pending->area = nullptr;
        pending = nullptr;
        counter = loads;
        loads = nullptr;
    }
    QASWaveBankMgr::eraseWave(bank, group);
    waveSceneCountOff(counter);
}

void WaveScene::WaveArea::load(uint16_t bank, uint16_t group, LoadCounter* counter) {
    const int32_t now = stateNow();
    if (now == kLoaded)
        eraseLoaded();
    else if (now != kEmpty && now != kLoading)
        QUTException::panic(kZSWaveSceneSource, 259, kZSWaveSceneAssert);

    if (counter) counter->add();
    setState(kLoading);
    if (!waveSceneAskLibrary(bank, group, loadMode)) {
        setState(kEmpty);
        waveSceneCountOff(counter);
        return;
    }
    giveUpPending();
    WaveLoadRequest* request = waveSceneNewRequest(bank, group, this);
    if (request) {
        PcInterruptsOff off;
        loads = counter;
        pending = request;
    }
    if (request && waveSceneQueueCompletion(request)) return;

    // Nothing will ever complete this load: the area must not wait for it.
    std::printf("[PC Port] Audio: wave group %u of bank %u loads without a completion; area left empty\n",
                unsigned(group), unsigned(bank));
    {
        PcInterruptsOff off;
        pending = nullptr;
        loads = nullptr;
        state = kEmpty;
    }
    if (request) waveSceneFreeRequest(request);
    QASWaveBankMgr::eraseWave(bank, group);
    waveSceneCountOff(counter);
}

// ------------------------------------------------------------------ scene

void WaveScene::loadArea(uint16_t bank, uint16_t group, int index, LoadCounter* counter) {
    waveSceneCheckArea(index);
    areas[index].load(bank, group, counter);
}

// ----------------------------------------------------------------- loader

void WaveLoader::loadArea(LoadCounter& loads, int area) {
    waveSceneCheckArea(area);
    if (numbers[area] == kNoWave) return;
    scene.loadArea(kWaveBank, numbers[area], area, &loads);
}

} // namespace ZSSystem
