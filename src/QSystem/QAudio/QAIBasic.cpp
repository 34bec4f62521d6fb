// The interface root: start-up order, sound starts by id, the per-frame
// work and the shutdown fade.
#include "QSystem/QAudio/QAIBasic.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "QSystem/QAudio/QAIBankWave.h"
#include "QSystem/QAudio/QAIGlobalParameter.h"
#include "QSystem/QAudio/QAISeManager.h"
#include "QSystem/QAudio/QAISeqManager.h"
#include "QSystem/QAudio/QAIStreamMgr.h"
#include "QSystem/QAudio/QAITrackPortArgs.h"
#include "QSystem/QAudio/QASDriver.h"
#include "QSystem/QAudio/QASDsp.h"
#include "QSystem/QAudio/QASDspVoiceSlot.h"
#include "QSystem/QAudio/QASHost.h"
#include "QSystem/QAudio/QASKernel.h"
#include "QSystem/QAudio/QASTrack.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "qaiRootState.h"

namespace {

constexpr uint32_t kTraceCapacity = QAIRootState::kTraceCapacity;
// A requested fade is raised to at least this many frames, so that the point four frames before
// its end still lies after the frame in which the fade was asked for.
constexpr uint32_t kFadeFloor = 5;
// Counted back from the fade's end frame: at this distance the voices are let go, and at the end
// frame itself the fade is finished. It must stay below kFadeFloor, or the shortest fade would
// stop the sounds on its first sub-frame.
constexpr uint32_t kLastStepsBeforeEnd = 4;

// Outside the root state: the interface's reset must not drop it.
struct StartCounterState {
    // Atomic, so that one thread can set or clear the counter while another starts a sound. Null
    // means that nothing is counted.
    std::atomic<QAIBasic::StartCounter> counter{nullptr};
};
// constinit has the null start value in place before any code runs, so a sound started from a
// static initialiser already reads a valid pointer.
constinit StartCounterState gStartCounter;

void countStart(uint32_t id) {
    // The pointer is loaded once into a local, so a counter cleared between the test and the call
    // cannot turn it into a call through null. The acquire pairs with the release in
    // setStartCounter.
    if (QAIBasic::StartCounter counter = gStartCounter.counter.load(std::memory_order_acquire)) counter(id);
}

bool audioDisabled() {
    // The environment is read on the first call only, and later changes have no effect. Presence
    // is what counts: a variable set to 0 still disables the audio.
    static const bool off = std::getenv("ZIBBET_AUDIO_DISABLE") != nullptr;
    return off;
}

bool soundTraceOn() {
    static const bool on = std::getenv("ZIBBET_SOUND_TRACE") != nullptr;
    return on;
}

void traceStart(uint32_t id, const QAISoundInfo* info) {
    // Two separate outputs: this one is looked up anew on each call and logs every start, while
    // the one below logs the first start of each id.
    if (std::getenv("ZIBBET_AUDIO_LOG"))
        std::fprintf(stderr, "[qaudio] startSound id=%08x type=%08x info=%p\n", id, QAISoundId::kindOf(id),
                     static_cast<const void*>(info));
    if (!soundTraceOn()) return;
    QAIRootState& r = qaiRoot();
    if (std::find(r.trace, r.trace + r.traceCount, id) != r.trace + r.traceCount) return;
    // Once the table is full, further new ids go unreported; without the return they would be
    // written past the array's end.
    if (r.traceCount >= kTraceCapacity) return;
    r.trace[r.traceCount++] = id;
    // The inner division gives milliseconds, which the division by 1000 turns into seconds: 1234
    // ms is printed as 1.23s.
    const double seconds = double(pc_os_get_time() / (pc_os_bus_clock / 4000)) / 1000.0;
    std::fprintf(stderr, "[sound] t=%.2fs id=%08x vol=%u pitch=%.3f prio=%u\n", seconds, id,
                 info ? unsigned(info->volume) : 0u, info ? double(info->pitch) : 0.0,
                 info ? unsigned(info->priority) : 0u);
}

// The five outer values of an effect track from its slot record.
void applySlotRecord(QASTrack* track, uint8_t outputMode) {
    if (!track->ext) return;
    // The low byte of the track id selects the record, so an id that ends in 0x12 reads record 18.
    const QAISeSlotRecord& r = QAISeManager::slotRecord(track->trackId & 0xFF);
    track->ext->setParam(QASTrackExt::kVolume, r.volume);
    track->ext->setParam(QASTrackExt::kPan, r.pan);
    track->ext->setParam(QASTrackExt::kPitch, r.pitch);
    track->ext->setParam(QASTrackExt::kEffectSend, r.effectSend);
    // Output mode 2 is the one that setParamSoundOutputMode maps to surround. In the other modes
    // the outer value is forced to 0, whatever the record holds.
    track->ext->setParam(QASTrackExt::kSurround, outputMode == 2 ? r.surround : 0.0f);
}

// A child track opened by a sequence: its port arguments are attached with
// the sequence's mask, once, for the first slot that plays it.
void attachOpenedTrack(QASTrack* track) {
    for (uint32_t i = 0; i < QAISeManager::sequenceSlotCount(); ++i) {
        QAISeqSlot* slot = QAISeManager::sequenceSlot(i);
        if (!slot || !slot->sequence || !track->parent) continue;
        // With this id bit set, the sequence's playing tracks sit two levels below its root, so
        // the track to compare with the root is the grandparent instead of the parent.
        const bool twoLevel = (slot->sequence->id & QAISoundId::kRestartOrTwoLevel) != 0;
        QASTrack* owner = twoLevel ? track->parent->parent : track->parent;
        // A null owner is refused before the comparison, since it would otherwise match a slot
        // whose root track is null.
        if (!owner || owner != slot->rootTrack()) continue;
        const uint32_t nibble = track->trackId >> 28;
        // The top four bits of the track id tell how many low bits hold the number: 0x10000003
        // gives 3, 0x20000012 gives 18, and any other form gives 0.
        const uint32_t number = nibble == 1 ? (track->trackId & 0xF) : nibble == 2 ? (track->trackId & 0xFF) : 0;
        // Bits 8 to 23 of the info flags are the mask, so flags of 0x00ABCD00 give 0xABCD.
        const uint32_t mask = (slot->sequence->getInfoFlags() >> 8) & 0xFFFF;
        QAITrackPortArgs::attach(slot, slot->rootTrack(), number, mask);
        // Numbers up to 255 can occur, but shifting 1u by 32 or more is undefined. Such tracks are
        // attached without being recorded in the set.
        if (number < 32) slot->attachedTracks |= 1u << number;
        return;
    }
}

void releaseRunningVoices() {
    if (!QASDsp::getVoices()) return; // the audio thread never set its voices up
    for (int i = 0; i < QASDspVoiceSlot::kSlotCount; ++i) {
        QASDspVoiceSlot* slot = QASDspVoiceSlot::getSlot(i);
        if (slot && slot->getStatus() == QASDspVoiceSlot::kRunning) slot->release();
    }
}

// What the fade does four frames before its end: every voice let go and
// every sound stopped.
void stopEverything() {
    QAIRootState& r = qaiRoot();
    // This runs on the audio thread, from shutdownFadeCallback. The voices are released first, and
    // only then are the effect buffers zeroed.
    releaseRunningVoices();
    if (r.instance) r.instance->clearDspEffectBuffers();
    // Stored last and with release order: when processFrame loads this state on the main thread
    // and begins to stop the sequences, the voices have already been let go.
    r.shutdown.store(QAIBasic::kSoundsStopped, std::memory_order_release);
}

char* joinInRootHeap(const char* a, const char* b) {
    // The extra byte is for the closing zero: "ab" and "cde" need 6 bytes. The block is not freed
    // here, because the joined path takes the place of a parameter that outlives the call.
    const size_t length = std::strlen(a) + std::strlen(b) + 1;
    auto* block = static_cast<char*>(QKRHeap::alloc(uint32_t(length), 4, qaiRoot().rootHeap));
    if (!block) return nullptr;
    std::snprintf(block, length, "%s%s", a, b);
    return block;
}

} // namespace

QAIRootState& qaiRoot() {
    // Built on first use, so the state is ready even for code that runs before main, and its
    // constructor puts the default handlers and hooks in place.
    static QAIRootState state;
    return state;
}

void qaiStoreOutputMode(uint8_t mode) { qaiRoot().outputMode = mode; }
void qaiStoreInitMode(uint8_t mode) {
    // The start mode lives in the interface object, so an interface must exist before this call
    // for the mode to take hold.
    if (QAIBasic* basic = qaiRoot().instance) basic->initMode = mode;
}

QAIBasic::QAIBasic() {
    // Clears the low five flag bits and keeps the upper three.
    flags = uint8_t(flags & 0xE0);
    QAIRootState& r = qaiRoot();
    r.instance = this;
    // The audio system's heap, as far as it exists yet.
    r.rootHeap = QASKernel::getSystemHeap();
    // Until makeInterfaceHeap runs, interface allocations come from the root heap. Both pointers
    // may still be null here; setupAudioSystem fills them in.
    r.interfaceHeap = r.rootHeap;
}

QAIBasic::~QAIBasic() {
    QAIRootState& r = qaiRoot();
    // Only the registered interface clears the pointer, so destroying an older one leaves a newer
    // one registered.
    if (r.instance == this) r.instance = nullptr;
}

QAIBasic* QAIBasic::get() { return qaiRoot().instance; }

QKRHeap* QAIBasic::getInterfaceHeap() {
    QAIRootState& r = qaiRoot();
    return r.interfaceHeap ? r.interfaceHeap : r.rootHeap;
}

void* QAIBasic::allocInterface(uint32_t size, int alignment) {
    QKRHeap* heap = getInterfaceHeap();
    // The current heap serves while the audio heaps do not exist yet. With no heap at all the
    // result is null, so each caller has to test it.
    if (!heap) heap = QKRHeap::getCurrentHeap();
    return heap ? QKRHeap::alloc(size, alignment, heap) : nullptr;
}

uint8_t QAIBasic::getOutputMode() const { return qaiRoot().outputMode; }

// ---- Factories and defaults ----

QAISequence* QAIBasic::newSequence() {
    void* block = allocInterface(sizeof(QAISequence), 32);
    // The null test must come before the placement new, which would otherwise construct an object
    // at address zero. The caller gets the null instead.
    return block ? new (block) QAISequence() : nullptr;
}
QAISe* QAIBasic::newSe() {
    void* block = allocInterface(sizeof(QAISe), 32);
    return block ? new (block) QAISe() : nullptr;
}
QAIStream* QAIBasic::newStream() {
    void* block = allocInterface(sizeof(QAIStream), 32);
    return block ? new (block) QAIStream() : nullptr;
}

void QAIBasic::setInitialParameters(QAISound* sound) {
    const QAISoundInfo* info = sound->info;
    if (!info) return;
    // Each of these low bits lets one table value through. A value whose bit is clear is not set,
    // so the sound keeps what it already has.
    const uint8_t kind = QAISoundTable::getKindFlags(sound->id) & 0xF;
    // Volume and effect send are bytes in the table and are converted by qaiFromByte; the pitch is
    // passed on as it stands.
    if (kind & QAIKindFlag::kApplyVolume) sound->setVolume(qaiFromByte(info->volume), 0, QAISound::kSlotInfo);
    if (kind & QAIKindFlag::kApplyEffectSend)
        sound->setEffectSend(qaiFromByte(info->effectSend), 0, QAISound::kSlotInfo);
    if (kind & QAIKindFlag::kApplyPitch) sound->setPitch(info->pitch, 0, QAISound::kSlotInfo);
}

void QAIBasic::setTrackCallback() { QASTrack::setSyncCallback(defaultTrackCallback); }

uint16_t QAIBasic::defaultTrackCallback(QASTrack* track, uint16_t command) {
    if (!track) return 0;
    // Command 0 reports a newly opened child track, 1 asks for an effect track's outer values and
    // 127 clears port 0. Other commands are ignored, and the answer is 0 in every case.
    switch (command) {
    case 1: applySlotRecord(track, qaiRoot().outputMode); break;
    case 127: track->writePortAt(0, 0); break;
    case 0: attachOpenedTrack(track); break;
    default: break;
    }
    return 0;
}

// ---- Start-up ----

void QAIBasic::setupAudioSystem(QKRHeap* systemHeap, uint32_t audioMemorySize) {
    const QAIParameters& p = QAIGlobalParameter::values();
    QAIRootState& r = qaiRoot();
    QASKernel::setup(systemHeap, 8192);
    // Fetched again after the kernel's set-up, because the constructor may have stored the pointer
    // before the heap existed. An interface heap that is already set is kept.
    r.rootHeap = QASKernel::getSystemHeap();
    if (!r.interfaceHeap) r.interfaceHeap = r.rootHeap;
    QASKernel::setupAramHeap(kQASAramStart, audioMemorySize);
    QASTrack::newPool(p.TrackCount);
    QASKernel::createTaskThread(p.TaskThreadPriority, 128, 4096);
    QASAudioThread::create(p.AudioThreadPriority);
    setTrackCallback();
    QASDriver::setMixLevelAndGain(p.MixLevel, p.OutputGain);
    // startShutdownFade acts only from kRunning, so this store is also what permits another fade
    // after a finished one.
    r.shutdown.store(kRunning, std::memory_order_release);
}

void QAIBasic::makeInterfaceHeap() {
    QAIRootState& r = qaiRoot();
    const uint32_t size = QAIGlobalParameter::values().InterfaceHeapSize;
    if (size != 0 && r.rootHeap) {
        heap = QKRSolidHeap::create(size, r.rootHeap, false);
        // A size of 0 means no separate heap, and a failed creation ends the same way: interface
        // allocations go to the root heap.
        r.interfaceHeap = heap ? heap : r.rootHeap;
        return;
    }
    r.interfaceHeap = r.rootHeap;
}

void QAIBasic::prefixResourcePaths() {
    QAIParameters& p = QAIGlobalParameter::values();
    if (!p.AudioResPath) return;
    // Each path is replaced only if its join succeeded, so a failed allocation leaves the old path
    // in use. A second run would add the prefix twice, as in "audio/audio/bank/", so this belongs
    // once in a set-up.
    if (char* bank = joinInRootHeap(p.AudioResPath, p.BankPath)) p.BankPath = bank;
    if (char* stream = joinInRootHeap(p.AudioResPath, p.StreamPath)) p.StreamPath = stream;
}

QKRArchive* QAIBasic::getSequenceArchive() {
    QAIRootState& r = qaiRoot();
    if (r.sequenceArchive) return r.sequenceArchive;
    const QAIParameters& p = QAIGlobalParameter::values();
    char path[256];
    // prefixResourcePaths leaves SeqPath alone, so the prefix is added here, with a null prefix
    // taken as empty. A path of more than 255 characters is cut.
    std::snprintf(path, sizeof path, "%s%s%s", p.AudioResPath ? p.AudioResPath : "", p.SeqPath, p.SeqArchiveName);
    r.sequenceArchive = QKRArchive::mount(path, 3, getInterfaceHeap(), 1);
    QAISeqManager::setArchivePointer(r.sequenceArchive);
    // A null result is not remembered as a failure: the next call tries to mount again.
    return r.sequenceArchive;
}

int QAIBasic::loadInitData() {
    // Only this mode can give 0, which makes initInterface give up. In the other modes missing
    // data is accepted and the result is 1.
    if (initMode == kInitFromFile) return loadInitFile();
    if (initMode == kInitInMemory && QAIGlobalParameter::values().InitDataPointer) parseInitData();
    return 1;
}

void QAIBasic::initInterface() {
    QAIRootState& r = qaiRoot();
    makeInterfaceHeap();
    prefixResourcePaths();
    getSequenceArchive();
    // Leaving here keeps `initialised` false, so processFrame does nothing and the start methods
    // refuse every sound.
    if (loadInitData() == 0) return;
    if (!(flags & kSkipUserInit) && r.userInitHook) r.userInitHook();
    initAutoStopNodes();
    initDspEffectLines();
    QAISeqManager::init();
    QAISeManager::init();
    QAIStreamMgr::init();
    const QAIParameters& p = QAIGlobalParameter::values();
    // These parameters are signed. A negative one is taken as 0, where a plain conversion would
    // turn -1 into 4294967295.
    QAISeqManager::initBuffers(uint32_t(std::max(p.StayBufferCount, 0)), uint32_t(std::max(p.StayHeapSize, 0)),
                               uint32_t(std::max(p.AutoBufferCount, 0)), uint32_t(std::max(p.AutoBufferSize, 0)));
    initCameras();
    // Set before the hook runs, because startSequence refuses every request while this is false,
    // including one for the effect sequence made from the hook.
    initialised = true;
    r.initFinishedHook();
    if (!(flags & kSkipUserInit)) QAISeqManager::readSeqData();
}

// The library's own start of the sound-effect sequence, whose tracks play
// the effects.
void QAIBasic::defaultInitFinished() {
    // A reference to the manager's own pointer, so that storeSeqBuffer fills that pointer directly
    // through &handle.
    QAISound*& handle = QAISeManager::seSequenceHandle();
    // Cleared first, so that the test after the request tells whether this very start produced a
    // sequence.
    handle = nullptr;
    const QAISoundInfo* info = QAISoundTable::getInfoPointer(kSeSequenceId);
    if (!info) return;
    QAISeqManager::storeSeqBuffer(&handle, nullptr, kSeSequenceId, 1, QAISound::kAllCameras, info);
    if (handle) QAISeManager::setSeSequenceSlot(static_cast<QAISequence*>(handle)->slotRecord);
}

void QAIBasic::initCameras() {
    QAIRootState& r = qaiRoot();
    // There is at least one camera even if the parameter is 0. setCamera tests the parameter
    // itself, so in that case the single camera keeps its default view.
    const uint32_t count = std::max<uint32_t>(QAIGlobalParameter::getParamCameraCount(), 1);
    r.defaultPosition = pc_vec3{0.0f, 0.0f, -50.0f};
    const pc_vec3 up{0.0f, 1.0f, 0.0f};
    const pc_vec3 target{0.0f, 0.0f, 0.0f};
    pc_mtx_look_at(r.defaultView, &r.defaultPosition, &up, &target);
    cameras = static_cast<QAICamera*>(allocInterface(uint32_t(sizeof(QAICamera)) * count, 4));
    // The new block holds no valid cameras yet, so each entry is written before anything reads it.
    // A failed allocation is caught by the null test there.
    resetCameras();
}

void QAIBasic::resetCameras() {
    QAIRootState& r = qaiRoot();
    if (!cameras) return;
    const uint32_t count = std::max<uint32_t>(QAIGlobalParameter::getParamCameraCount(), 1);
    for (uint32_t i = 0; i < count; ++i) cameras[i] = QAICamera{&r.defaultPosition, &r.defaultPosition, r.defaultView};
}

void QAIBasic::setCamera(uint32_t index, const pc_vec3* position, const pc_vec3* second, const pc_mtx34 view) {
    if (!cameras || index >= QAIGlobalParameter::getParamCameraCount()) return;
    // The camera keeps the two position pointers and not copies, so what they point to must stay
    // valid until the camera is set again or reset.
    cameras[index] = QAICamera{position, second, view};
}

// ---- The frame ----

void QAIBasic::processFrame() {
    QAIRootState& r = qaiRoot();
    if (!initialised) return;
    // Loaded once, so that the whole frame acts on one state even if the audio thread moves the
    // fade on meanwhile.
    const uint8_t state = r.shutdown.load(std::memory_order_acquire);
    if (state == kRunning || state == kFading) {
        processAutoStopNodes();
        // With the audio disabled only the frame hook and the effects are left out; sequences and
        // the stream are still processed.
        if (!audioDisabled()) {
            if (r.frameHook) r.frameHook();
            QAISeManager::processFrame();
        }
        QAISeqManager::processFrame();
        QAIStreamMgr::processFrame();
    } else if (!r.sequencesStopped) {
        // The audio thread let every voice go four frames before the fade's
        // end; the sequences and the stream, which the main thread owns,
        // stop here.
        QAISeqManager::stopAll();
        QAIStreamMgr::stop(QAIStreamMgr::getStreamHandle(), 0);
        // Makes the stop happen once per fade. startShutdownFade clears it again.
        r.sequencesStopped = true;
    }
    // The count goes on after the sounds have stopped, because the fade's end is a number of these
    // frames: a halted count would keep the state from reaching kFinished.
    frameCounter.fetch_add(1, std::memory_order_acq_rel);
}

// ---- Starting and stopping sounds ----

void QAIBasic::startSound(uint32_t id, QAISound** handle, const QAIPositionRecord* position, uint32_t fadeFrames,
                          uint8_t camera, const QAISoundInfo* info) {
    traceStart(id, info);
    // The kind held in the id picks the method. An id of another kind is dropped, and its handle
    // is left as it was.
    switch (QAISoundId::kindOf(id)) {
    case QAISoundId::kSequence: startSequence(id, handle, position, fadeFrames, camera, info); break;
    case QAISoundId::kStream: startStream(id, handle, position, fadeFrames, camera, info); break;
    case QAISoundId::kSe: startSe(id, handle, position, fadeFrames, camera, info); break;
    default: break;
    }
}

void QAIBasic::startSe(uint32_t id, QAISound** handle, const QAIPositionRecord* position, uint32_t fadeFrames,
                       uint8_t camera, const QAISoundInfo* info) {
    // Counted ahead of the refusals below, so muted and disabled effects are included.
    countStart(id);
    if (audioDisabled() || !initialised) {
        // The handle is cleared on refusal, so that the caller does not take an earlier sound for
        // this one.
        if (handle) *handle = nullptr;
        return;
    }
    const uint32_t category = QAISoundId::categoryOf(id);
    // The range test protects the read of the mute bytes. A category beyond them is not refused
    // here but passed on to the manager.
    if (category < QAISeManager::kCategories && QAISeManager::muteBytes()[category] != 0) {
        QASHost::countDrop(QAISeManager::kDropMuted);
        if (handle) *handle = nullptr;
        return;
    }
    QAISeManager::startSe(handle, position, id, fadeFrames, camera, info);
}

// No sequence may share the index of the sound-effect sequence. A start
// into the sound-effect sequence's handle (the sound layer's own start of
// it) makes its slot the one whose tracks play the effects.
void QAIBasic::startSequence(uint32_t id, QAISound** handle, const QAIPositionRecord* position, uint32_t fadeFrames,
                             uint8_t camera, const QAISoundInfo* info) {
    if (!initialised || (flags & kNoSequences)) return;
    QAISound*& effects = QAISeManager::seSequenceHandle();
    // Only the index parts are compared, so an id that differs from the effect sequence's in its
    // other bits is refused as well.
    if (effects && QAISoundId::indexOf(effects->id) == QAISoundId::indexOf(id)) return;
    // A caller without a handle of its own gets the one that the sound's table record names.
    if (!handle && info) handle = QAISeqManager::defaultHandle(info->seqHandleSlot);
    QAISeqManager::storeSeqBuffer(handle, position, id, fadeFrames, camera, info);
    if (handle == &effects && effects) QAISeManager::setSeSequenceSlot(static_cast<QAISequence*>(effects)->slotRecord);
}

void QAIBasic::startStream(uint32_t id, QAISound** handle, const QAIPositionRecord* position, uint32_t fadeFrames,
                           uint8_t camera, const QAISoundInfo* info) {
    if (!initialised || (flags & kNoStreams) || QAIStreamMgr::isUnavailable()) return;
    QAIStreamMgr::startStream(handle, position, id, fadeFrames, camera, info);
}

void QAIBasic::haltSound(QAISound* sound, uint32_t fadeFrames) {
    if (!sound) return;
    // An effect has to be ended through its manager, while sequences and streams end through their
    // own stop. A sound whose id has no kind is left alone.
    switch (QAISoundId::kindOf(sound->id)) {
    case QAISoundId::kSe: QAISeManager::fadeOutSe(sound, fadeFrames); break;
    case QAISoundId::kNone: break;
    default: sound->stop(fadeFrames); break;
    }
}

void QAIBasic::haltCategory(uint8_t category) {
    if (category >= QAISeManager::categoryCount()) return;
    QSULink<QAISound>* link = QAISeManager::pool(category).activeList.getFirst();
    while (link) {
        QAISound* s = link->getObject();
        // The next link is read before the halt, because ending the sound may take its link off
        // this list.
        link = link->getNext();
        haltSound(s, 0);
    }
}

void QAIBasic::haltSoundsById(uint32_t id) {
    if (QAISoundId::kindOf(id) == QAISoundId::kStream) {
        QAIStream* stream = QAIStreamMgr::getStreamHandle();
        // The state is tested along with the id, so that an id left in a free stream does not
        // cause a stop.
        if (stream && stream->state != QAISound::kFree && stream->id == id) QAIStreamMgr::stop(stream, 0);
        return;
    }
    // Sequences are not handled here: a sequence id returns with nothing done.
    if (QAISoundId::kindOf(id) != QAISoundId::kSe) return;
    const uint32_t category = QAISoundId::categoryOf(id);
    if (category >= QAISeManager::categoryCount()) return;
    QSULink<QAISound>* link = QAISeManager::pool(category).activeList.getFirst();
    while (link) {
        QAISound* s = link->getObject();
        link = link->getNext();
        if (s->id == id) QAISeManager::fadeOutSe(s, 0);
    }
}

uint16_t QAIBasic::getSeNumber(uint32_t id) {
    // Without the flag, or without a table record, the number is the index part of the id.
    if (QAISoundTable::getKindFlags(id) & QAIKindFlag::kDataNumber)
        if (const QAISoundInfo* info = QAISoundTable::getInfoPointer(id)) return info->dataNumber;
    return uint16_t(QAISoundId::indexOf(id));
}

// ---- The shutdown fade ----

void QAIBasic::startShutdownFade(uint32_t frames, AudioThreadAtEnd atEnd) {
    QAIRootState& r = qaiRoot();
    // A second request during or after a fade changes nothing, so the first one's end frame and
    // steps stand.
    if (r.shutdown.load(std::memory_order_acquire) != kRunning) return;
    // This field, the steps and the end frame are all written before the release store of kFading,
    // so the callback sees them complete once it sees that state.
    r.stopThread = atEnd == AudioThreadAtEnd::Stop;
    r.sequencesStopped = false;
    if (!initialised) {
        // Nothing plays: there is nothing to fade.
        r.shutdown.store(kFinished, std::memory_order_release);
        return;
    }
    const uint32_t n = std::max(frames, kFadeFloor);
    r.endFrame.store(getFrameCounter() + n, std::memory_order_release);
    r.savedGain = QASDriver::getOutputGain();
    r.savedPan = QASDriver::getDspPanLevelFactor();
    // Fades of 8 frames or fewer still take one step per sub-frame.
    const float divisor = float(std::max<uint32_t>(n > 8 ? n - 8 : 0, 1) * QASDriver::kSubframes);
    // A fade of 30 frames spreads the drop over 22 frames' worth of sub-frames, which leaves room
    // before the voices are let go; a fade of 5 frames uses one frame's worth.
    r.gainStep = r.savedGain / divisor;
    r.panStep = r.savedPan / divisor;
    r.shutdown.store(kFading, std::memory_order_release);
    QASDriver::registerSubframeCallback(shutdownFadeCallback, nullptr);
}

uint32_t QAIBasic::getShutdownState() const {
    const uint8_t s = qaiRoot().shutdown.load(std::memory_order_acquire);
    // The caller sees three states: 0 while running, 1 both while fading and once the sounds are
    // stopped, and 2 when finished.
    return s == kRunning ? 0 : s == kFinished ? 2 : 1;
}

// Runs on the audio thread once per sub-frame. Frames pass without a
// sub-frame (more of them at high frame rates), so the steps compare with
// "at or after" and are guarded by the state: none is missed.
int32_t QAIBasic::shutdownFadeCallback(void*) {
    QAIRootState& r = qaiRoot();
    const QAIBasic* basic = r.instance;
    const uint32_t now = basic ? basic->getFrameCounter() : 0;
    const uint32_t end = r.endFrame.load(std::memory_order_acquire);
    uint8_t state = r.shutdown.load(std::memory_order_acquire);
    // The signed difference still works when the frame counter wraps: with end at 2 the threshold
    // is 0xFFFFFFFE, and a count of 1 lies 3 past it.
    if (state == kFading && int32_t(now - (end - kLastStepsBeforeEnd)) >= 0) {
        stopEverything();
        // The local state follows the one stored by stopEverything, so a callback that comes as
        // late as the end frame takes both steps in one call.
        state = kSoundsStopped;
    }
    if (state == kSoundsStopped && int32_t(now - end) >= 0) {
        r.shutdown.store(kFinished, std::memory_order_release);
        if (r.stopThread) QASAudioThread::stop();
        // -1 tells that the work is done, where 0 asks for another call; startEffectLines answers
        // in the same way.
        return -1;
    }
    if (state == kFading) {
        // The clamp keeps rounding and surplus sub-frames from taking the level below 0.
        QASDriver::setOutputGain(std::max(QASDriver::getOutputGain() - r.gainStep, 0.0f));
        QASDriver::setDspPanLevel(std::max(QASDriver::getDspPanLevelFactor() - r.panStep, 0.0f));
    }
    return 0;
}

void QAIBasic::setStartCounter(StartCounter counter) {
    gStartCounter.counter.store(counter, std::memory_order_release);
}

void QAIBasic::resetForTests() {
    resetAutoStopNodesForTests();
    QAIStreamMgr::resetForTests();
    QAISeqManager::resetForTests();
    QAInter::BankWave::resetForTests();
    QAIRootState& r = qaiRoot();
    // The state holds atomics, which cannot be assigned, so it is destroyed and rebuilt in place.
    // Its address stays the same, the default hooks return, and the start counter outside it is
    // kept.
    r.~QAIRootState();
    new (&r) QAIRootState();
}
