/*
 * Runs the audio thread and carries sound from the DSP frame to the host's output. Each output
 * request posts a message; the thread then interleaves a finished block from the ring, mixes the
 * next DSP frame into the place that became free, adds the optional hook's samples and pushes the
 * result. A DSP frame is cut into sub-frames, and between them port commands, registered callbacks
 * and voice updates run. The ring indices, levels, callbacks and thread pointer live in one shared
 * DriverState. startUp has to build the blocks, voices and channel pool before output begins.
 */
#include "QSystem/QAudio/QASDriver.h"

#include <cmath>
#include <new>
#include <utility>

#include "QSystem/QAudio/QASChannel.h"
#include "QSystem/QAudio/QASDsp.h"
#include "QSystem/QAudio/QASDspVoiceSlot.h"
#include "QSystem/QAudio/QASHost.h"
#include "QSystem/QAudio/QASKernel.h"
#include "QSystem/QAudio/QASMem.h"
#include "QSystem/QAudio/QASTaskThread.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRLog.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "pc_port/bramlow_stubs/os/os_stubs.h"
#include "pc_port/bramlow_stubs/os/os_thread.h"

namespace {

// A factor of 2.0 gives 32767, the largest level that still fits the int16_t volumes the channels
// compute from it.
constexpr float kLevelScale = 16383.5f;
constexpr uint16_t kLevelAtLoad = 12000;

enum ProfileMark : int {
    kMarkSubframe = 3,
    kMarkRequest = 4,
    kMarkHook = 5,
    kMarkMixing = 6,
    kMarkDspFrame = 7,
};

struct DriverState {
    int16_t* outputBlocks[QASDriver::kRing] = {};
    int16_t** dspBlocks = nullptr;
    // dspWrite is the block mixed last and dspRead the one played last. Starting at 2 and 0 lets
    // the first request move on to block 1, which is still silent, before any frame has been
    // mixed.
    int dspWrite = 2;
    int dspRead = 0;
    bool dspBusy = false;
    int outputIndex = 0;
    QASDriver::MixHook hook = nullptr;
    uint32_t mixMode = QASDriver::kMixDspBlock;
    int32_t outputMode = QASDriver::kStereo;
    uint16_t mixLevel = kLevelAtLoad;
    uint16_t dspPanLevel = kLevelAtLoad;
    QASCallbackMgr outputCallbacks;      // list 1: after every output request
    QASCallbackMgr subframeEndCallbacks; // list 2: end of every sub-frame
    QASCallbackMgr subframeCallbacks;    // list 3: middle of every sub-frame
    QASAudioThread* thread = nullptr;
    // A stop asked for on the audio thread itself (the shutdown fade's last
    // sub-frame): read by its loop once the message in hand is handled.
    bool stopAskedOnThread = false;
};

// Built on first use, so it is ready even for callers that run during static initialisation.
DriverState& driver() {
    static DriverState state;
    return state;
}

int nextIndex(int i) { return i + 1 == QASDriver::kRing ? 0 : i + 1; }

int16_t* newClearedBlock() {
    auto* block = static_cast<int16_t*>(QKRHeap::alloc(QASDriver::kBlockBytes, 32, QASKernel::getSystemHeap()));
    QASMem::clear(block, QASDriver::kBlockBytes);
    return block;
}

} // namespace

// ------------------------------------------------------------------ frame

void QASDriver::setupOutputBlocks(void (*requestCallback)()) {
    DriverState& d = driver();
    for (int16_t*& block : d.outputBlocks) block = newClearedBlock();
    d.dspBlocks = static_cast<int16_t**>(QKRHeap::alloc(sizeof(int16_t*) * kRing, 32, QASKernel::getSystemHeap()));
    for (int i = 0; i < kRing; ++i) d.dspBlocks[i] = newClearedBlock();
    d.dspWrite = 2;
    d.dspRead = 0;
    d.dspBusy = false;
    // The ring is complete before the request callback is registered, so a request never meets a
    // missing block.
    QASHost::initOutput();
    QASHost::registerRequestCallback(requestCallback);
}

void QASDriver::startOutput() { QASHost::startOutput(); }
void QASDriver::stopOutput() { QASHost::stopOutput(); }

void QASDriver::fillOutputBlock(int16_t* out, uint32_t frames) {
    DriverState& d = driver();
    const int next = nextIndex(d.dspRead);
    int16_t* block = d.dspBlocks[d.dspRead];
    // The reader stays out of the block at dspWrite and moves into it only after the writer has
    // gone on to another.
    if (next == d.dspWrite) {
        // No newer DSP block: hold each plane's last sample for a whole block.
        const int16_t right = block[frames - 1];
        const int16_t left = block[2 * frames - 1];
        for (uint32_t k = 0; k < frames; ++k) {
            block[k] = right;
            block[frames + k] = left;
        }
    } else {
        d.dspRead = next;
        block = d.dspBlocks[next];
    }
    // The right plane comes first in a DSP block and the left one second, while the output wants
    // left first, hence the swapped arguments.
    QASMem::interleave(block + frames, block, out, frames);
}

void QASDriver::runDspFrame() {
    DriverState& d = driver();
    const int next = nextIndex(d.dspWrite);
    // Going on would overwrite the block that is being played, so the frame is skipped and tried
    // again at the next request.
    if (next == d.dspRead) { // the output has not taken a block since the last frame
        d.dspBusy = false;
        return;
    }
    d.dspWrite = next;
    QASProfile::begin(kMarkDspFrame, "DSP-MAIN");
    int16_t* block = d.dspBlocks[next];
    // The end pointer spans both planes, 2 * kFrames samples; beginFrame() halves that to get the
    // samples per plane.
    QASDsp::beginFrame(kSubframes, block, block + 2 * kFrames);
    // serveOutputRequest() tests this flag, so a request served from within a frame would not
    // start a second one on the same ring.
    d.dspBusy = true;
    for (uint32_t i = 0; i < kSubframes; ++i) {
        QASHost::mixSubframe(i);
        // This runs after mixSubframe(i), so changes made by commands and callbacks come after
        // that call; those of the last round are left for the next frame.
        runSubframeWork();
    }
    d.dspBusy = false;
    QASProfile::end(kMarkDspFrame);
}

// Commands and the middle callbacks run before the voices update, so what they change is in place
// for this update, while the end callbacks find the voices already updated.
void QASDriver::runSubframeWork() {
    QASProfile::begin(kMarkSubframe, "SFR-UPDATE");
    QASPortCmd::execAllCommand();
    runSubframeCallbacks();
    QASDspVoiceSlot::updateAll();
    runSubframeEndCallbacks();
    QASProfile::end(kMarkSubframe);
}

void QASDriver::serveOutputRequest() {
    DriverState& d = driver();
    int16_t* out = d.outputBlocks[d.outputIndex];
    // Taking a block first advances dspRead and frees a place in the ring; in the opposite order
    // runDspFrame() could find the ring full and skip its frame.
    fillOutputBlock(out, kFrames);
    if (!d.dspBusy) runDspFrame();
    if (d.hook) {
        switch (d.mixMode) {
        case kMixMono: mixMono(out, kFrames, d.hook); break;
        case kMixMonoWide: mixMonoWide(out, kFrames, d.hook); break;
        case kMixDspBlock: mixDspBlock(out, kFrames, d.hook); break;
        // Any mode other than the three named ones is treated as interleaved stereo.
        default: mixStereo(out, kFrames, d.hook); break;
        }
    }
    handOverToCache(out);
    d.outputIndex = nextIndex(d.outputIndex);
    QASHost::pushBlock(out, kFrames);
}

// The finished block goes to the cache with interrupts off: a thread that
// holds the interrupt lock (the game's port writes, the stream manager) never
// sees the block half handed over.
void QASDriver::handOverToCache(int16_t* block) {
    PcInterruptsOff off;
    pc_cache_stub_c(block, kBlockBytes);
}

void QASDriver::runOutputCallbacks() { driver().outputCallbacks.callback(); }
void QASDriver::runSubframeCallbacks() { driver().subframeCallbacks.callback(); }
void QASDriver::runSubframeEndCallbacks() { driver().subframeEndCallbacks.callback(); }
bool QASDriver::registerSubframeCallback(Callback callback, void* userData) {
    return driver().subframeCallbacks.regist(callback, userData);
}
bool QASDriver::registerSubframeEndCallback(Callback callback, void* userData) {
    return driver().subframeEndCallbacks.regist(callback, userData);
}
bool QASDriver::registerOutputCallback(Callback callback, void* userData) {
    return driver().outputCallbacks.regist(callback, userData);
}
bool QASDriver::rejectCallback(Callback callback, void* userData) {
    DriverState& d = driver();
    // All three results are fetched before they are joined, because || would stop at the first
    // success and leave the callback registered in the other lists.
    const bool a = d.outputCallbacks.reject(callback, userData);
    const bool b = d.subframeEndCallbacks.reject(callback, userData);
    const bool c = d.subframeCallbacks.reject(callback, userData);
    return a || b || c;
}

int16_t* QASDriver::getOutputBlock(int index) { return driver().outputBlocks[index]; }
int16_t* QASDriver::getDspBlock(int index) { return driver().dspBlocks[index]; }
int QASDriver::getDspWriteIndex() { return driver().dspWrite; }
int QASDriver::getDspReadIndex() { return driver().dspRead; }
int QASDriver::getOutputIndex() { return driver().outputIndex; }

void QASDriver::resetForTests() { driver() = DriverState{}; }

// ----------------------------------------------------------------- mixing

int16_t QASDriver::saturate(int32_t sum) {
    if (sum < -32767) return -32768;
    if (sum >= 32767) return 32767;
    return int16_t(sum);
}

void QASDriver::setMixHook(MixHook hook, uint32_t mode) {
    driver().hook = hook;
    driver().mixMode = mode;
}

void QASDriver::mixMono(int16_t* out, uint32_t frames, MixHook hook) {
    QASProfile::begin(kMarkHook, "MONO-MIX");
    const int16_t* s = hook(frames);
    // The mark is closed before the null test, so an early return does not leave it open. A null
    // from the hook means nothing to add, and the output stays as it was.
    QASProfile::end(kMarkHook);
    if (!s) return;
    for (uint32_t k = 0; k < frames; ++k) {
        out[2 * k] = saturate(out[2 * k] + s[k]);
        out[2 * k + 1] = saturate(out[2 * k + 1] + s[k]);
    }
}

void QASDriver::mixMonoWide(int16_t* out, uint32_t frames, MixHook hook) {
    QASProfile::begin(kMarkHook, "MONO(W)-MIX");
    const int16_t* s = hook(frames);
    QASProfile::end(kMarkHook);
    if (!s) return;
    for (uint32_t k = 0; k < frames; ++k) {
        out[2 * k] = saturate(out[2 * k] + s[k]);
        // The right side gets the sample with its sign turned, so 1000 adds 1000 on the left and
        // -1000 on the right. Negating -32768 gives 32768, which only fits because the sum is an
        // int; saturate() brings it to 32767.
        out[2 * k + 1] = saturate(out[2 * k + 1] - s[k]);
    }
}

void QASDriver::mixDspBlock(int16_t* out, uint32_t frames, MixHook hook) {
    QASProfile::begin(kMarkHook, "DSPMIX");
    const int16_t* s = hook(frames);
    QASProfile::end(kMarkHook);
    if (!s) return;
    QASProfile::begin(kMarkMixing, "MIXING");
    for (uint32_t k = 0; k < frames; ++k) { // the left plane starts at 560 whatever the count
        out[2 * k] = saturate(out[2 * k] + s[kFrames + k]);
        out[2 * k + 1] = saturate(out[2 * k + 1] + s[k]);
    }
    QASProfile::end(kMarkMixing);
}

// The hook has to supply 2 * frames interleaved samples, twice as many as the mono mixers read.
void QASDriver::mixStereo(int16_t* out, uint32_t frames, MixHook hook) {
    const int16_t* s = hook(frames);
    if (!s) return;
    for (uint32_t k = 0; k < 2 * frames; ++k) out[k] = saturate(out[k] + s[k]);
}

// --------------------------------------------------------------- settings

void QASDriver::setOutputMode(int32_t mode) { driver().outputMode = mode; }

int32_t QASDriver::getOutputMode() {
    const int32_t mode = driver().outputMode;
    if (mode != kMono) return mode;
    // While the host reports recent spatial use, mono is passed off as stereo, so channels keep
    // computing pans. The stored mode is untouched and applies again as soon as the report ends.
    return QASHost::spatialRecent() ? kStereo : kMono;
}

// The fraction is cut off, so a level read back as a factor can be slightly lower: 0.5 is stored
// as 8191 and returns as about 0.49997.
uint16_t QASDriver::levelFromFactor(float factor) { return uint16_t(int32_t(factor * kLevelScale)); }

void QASDriver::setLevels(float mixFactor, float dspPanFactor, float gain) {
    driver().mixLevel = levelFromFactor(mixFactor);
    driver().dspPanLevel = levelFromFactor(dspPanFactor);
    QASDsp::setOutputGain(gain);
}

void QASDriver::setMixLevelAndGain(float mixFactor, float gain) {
    driver().mixLevel = levelFromFactor(mixFactor);
    QASDsp::setOutputGain(gain);
}

void QASDriver::setMixLevel(float factor) { driver().mixLevel = levelFromFactor(factor); }
void QASDriver::setDspPanLevel(float factor) { driver().dspPanLevel = levelFromFactor(factor); }
void QASDriver::setOutputGain(float gain) { QASDsp::setOutputGain(gain); }
uint16_t QASDriver::getMixLevel() { return driver().mixLevel; }
uint16_t QASDriver::getDspPanLevel() { return driver().dspPanLevel; }
float QASDriver::getMixLevelFactor() { return float(driver().mixLevel) / kLevelScale; }
float QASDriver::getDspPanLevelFactor() { return float(driver().dspPanLevel) / kLevelScale; }
float QASDriver::getOutputGain() { return QASDsp::getOutputGain(); }
int16_t QASDriver::getDSPLevel() { QKRUnimplemented("s16 QASDriver::getDSPLevel()"); }

// ----------------------------------------------------------------- pitch

float QASDriver::keyPitch(int key) {
    static const struct KeyTable {
        float ratio[128];
        KeyTable() {
            for (int k = 0; k < 128; ++k) ratio[k] = float(std::exp2((k - 60) / 12.0));
        }
    } table;
    return table.ratio[key < 0 ? 0 : key > 127 ? 127 : key];
}

// ----------------------------------------------------------- audio thread

QASAudioThread::QASAudioThread(QKRHeap* heap, uint32_t stackSize, int messageCount, int priority)
    : QKRThread(heap, stackSize, messageCount, priority) {}

QASAudioThread::~QASAudioThread() {
    QKRThread::stop();
    // The pointer is cleared only if it still names this object, so destroying an old thread does
    // not unregister a newer one.
    if (driver().thread == this) driver().thread = nullptr;
}

QASAudioThread* QASAudioThread::construct(int priority) {
    QKRHeap* heap = QASKernel::getSystemHeap();
    void* memory = QKRHeap::alloc(sizeof(QASAudioThread), 4, heap);
    auto* thread = new (memory) QASAudioThread(heap, kStackSize, kMessageCount, priority);
    // Registered before create() resumes the thread, so requests raised during its start-up
    // already find it.
    driver().thread = thread;
    return thread;
}

QASAudioThread* QASAudioThread::create(int priority) {
    QASAudioThread* thread = construct(priority);
    thread->resume();
    return thread;
}

QASAudioThread* QASAudioThread::get() { return driver().thread; }

// From another thread the stop goes to the front of the queue, waiting for
// room. On the audio thread itself nothing would ever make room in a full
// queue, so the loop is told directly and ends after the current message;
// and a thread that has ended (stopped by its own fade) receives nothing,
// while the output's requests may have filled its queue since.
void QASAudioThread::stop() {
    QASAudioThread* t = driver().thread;
    if (!t || pc_os_is_thread_terminated(t->getThreadRecord())) return;
    if (pc_os_get_current_thread() == t->getThreadRecord()) {
        driver().stopAskedOnThread = true;
        return;
    }
    pc_os_jam_message(t->getMessageQueue(), reinterpret_cast<pc_os_message>(kStop), kPcOsMessageBlock);
}

void QASAudioThread::outputRequestCallback() {
    // Ending and reopening the same mark makes it measure the time from one request to the next.
    QASProfile::end(kMarkRequest);
    QASProfile::begin(kMarkRequest, "UPDATE-DAC");
    if (QASAudioThread* t = driver().thread) // a full queue drops the request: the host asks again
        pc_os_send_message(t->getMessageQueue(), reinterpret_cast<pc_os_message>(kOutputRequest), 0);
}

// Output starts last because requests may follow at once, and serving them needs the ring, the
// voice records and the slot table. The pool is given sizeof(QASChannel) because its operator new
// does not check the size.
void QASAudioThread::startUp() {
    QASDriver::setupOutputBlocks(outputRequestCallback);
    QASDsp::bootOnce(dspMailCallback);
    QASDsp::setup();
    QASDspVoiceSlot::initTable();
    QASChannelPool::channels().addChunks(sizeof(QASChannel), QASChannelPool::kChannelCount);
    QASDriver::startOutput();
}

bool QASAudioThread::handleMessage(uintptr_t message) {
    switch (message) {
    case kOutputRequest:
        QASDriver::serveOutputRequest();
        QASDriver::runOutputCallbacks();
        // The request is finished, callbacks included, before the stop takes effect. The exchange
        // also clears the flag, so a thread created later does not end after its first request.
        return !std::exchange(driver().stopAskedOnThread, false);
    case kStop: return false;
    default: return true;
    }
}

void* QASAudioThread::run() {
    // Opened before startUp(), so the thread's heap scope covers the set-up as well as the message
    // loop.
    QKRThreadHeapScope heap(getHeap());
    startUp();
    while (handleMessage(reinterpret_cast<uintptr_t>(waitMessage()))) {}
    pc_os_exit_thread(nullptr);
    return nullptr;
}
