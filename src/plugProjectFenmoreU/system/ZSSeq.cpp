// The sequences of the sound scenes and the music lists' lookups. A list
// is read as text tokens from its top, never beyond the loaded size: a list
// without its "endoffile" ends in the stream's end-of-data stop.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <utility>

#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QAISeManager.h"
#include "QSystem/QAudio/QASKernel.h"
#include "QSystem/QAudio/QASTrack.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "ZSSystem/Scene.h"
#include "ZSSystem/Seq.h"
#include "ZSSystem/SeqDataList.h"
#include "ZSSystem/SysIF.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"

namespace ZSSystem {

namespace {

// Carries a sequence from its archive entry through loading, start, pause and stop, and looks up
// volumes in two text lists. init() makes the buffer, which is filled either by loadSeqAsync() or
// by the library through requestCallback(); both ways end in SeqHeap::onLoaded(), which tells the
// owner and counts the load off. Starting ties the library's sound to its SeqBase, and the
// callback follows that tie back to the buffer. The root track is remembered separately from the
// sound handle, so a sequence still counts as playing until its track is idle.
constexpr const char* kZSSeqSource = "src/plugProjectFenmoreU/ZSSeq";
constexpr const char* kZSSeqAssert = "Z2Assert";
constexpr const char kZSSeqListEnd[] = "endoffile";

RamStream textStreamOver(const TextDataBase& list) {
    RamStream stream(list.image, int(list.imageSize));
    stream.mode = STREAM_MODE_TEXT;
    return stream;
}

// Compares just the first nine characters, so any token that begins with the end word ends the
// list.
bool isListEnd(const char* token) { return std::strncmp(token, kZSSeqListEnd, sizeof kZSSeqListEnd - 1) == 0; }

// Walks a list of names each followed by `numbers` values as its lookups
// read it, up to its end, without stopping where a lookup would: one line
// names a list that lacks its end, holds a name too long for a lookup, or
// values that hold no number.
void noteListFaults(const TextDataBase& list, int numbers) {
    if (!list.image) return;
    RamStream stream = textStreamOver(list);
    // Assumed from the start and cleared only when the end word is met, so running out of tokens
    // reports it.
    const char* fault = "ends without its \"endoffile\": a name it lacks stops the game when asked for";
    while (textTokenFollows(stream)) {
        const char* name = stream.getNextToken();
        if (stream.tokenLength - 1 > SeqDataList::kNameBytes - 1) {
            fault = "holds a name too long for a lookup: a lookup that reaches it stops the game";
            break;
        }
        if (isListEnd(name)) {
            fault = nullptr;
            break;
        }
        // Asks for a token before each value, so a list cut off after a name is reported here and
        // does not run into the stream's stop.
        for (int i = 0; i < numbers && textTokenFollows(stream); ++i) stream.readInt();
    }
    if (fault)
        std::printf("[PC Port] Audio: %s %s\n", list.sourcePath(), fault);
    else if (stream.numberlessTokens)
        std::printf("[PC Port] Audio: %s: %d values that hold no number are read as 0\n", list.sourcePath(),
                    int(stream.numberlessTokens));
}

// The root track's status bits that say it still plays.
constexpr uint8_t kZSSeqBusyMask = 0xFD;

constexpr int kZSSeqArchiveLine = 402;

// The line is the number the stop reports; callers pass their own to tell the places apart.
QKRArchive& needArchive(int line = kZSSeqArchiveLine) {
    QAIBasic* basic = QAIBasic::get();
    QKRArchive* archive = basic ? basic->getSequenceArchive() : nullptr;
    if (!archive) QUTException::panic(kZSSeqSource, line, kZSSeqAssert);
    return *archive;
}

SysIF& needSysIF() {
    SysIF* sys = SysIF::get();
    if (!sys) QUTException::panic("include/ZSSystem/ZSSystemIF", 395, kZSSeqAssert);
    return *sys;
}

// The mask drops bit 1: a status of 2 counts as idle, while 3 leaves 1 and counts as busy.
bool trackBusy(const QASTrack* track) { return track && (track->status & kZSSeqBusyMask) != 0; }

} // namespace

// ------------------------------------------------------------ sequence heap

SeqHeap::SeqHeap(SeqBase* seq, uint32_t entrySize) : bufferSize((entrySize + 31) & ~31u), owner(seq) {
    // The size was rounded up to a multiple of 32, so 100 becomes 128. An empty entry stays 0 and
    // gets no buffer, which the loading paths then stop on.
    if (bufferSize != 0) buffer = static_cast<uint8_t*>(QKRHeap::alloc(bufferSize, 32, nullptr));
}

SeqHeap::~SeqHeap() {
    if (buffer) QKRHeap::free(buffer, nullptr);
}

void SeqHeap::onLoaded(uint32_t size) {
    // Set before the owner is told, because SeSeq starts playing from onDataLoaded(), and a buffer
    // request made during that start must find the data marked as loaded.
    loadedSize = size;
    owner->onDataLoaded();
    if (size == 0) QUTException::panic(kZSSeqSource, 294, kZSSeqAssert);
    // Counted off once: the counter belongs to the load that is now over.
    if (LoadCounter* counter = std::exchange(loads, nullptr)) counter->done();
}

// ------------------------------------------------------------ data requests

namespace {

// Atomic, so that the message appears once even if requests come from several threads.
std::atomic<bool> sUnownedRequestLogged{false};

SeqSoundBase& needOwnerPart(QAISequence* sound, int line) {
    SeqSoundBase* part = soundOwnerPart(sound);
    if (!part) QUTException::panic(kZSSeqSource, line, kZSSeqAssert);
    return *part;
}

// The size the library reads of the entry (the sequence archive is held in
// memory).
uint32_t archiveEntrySize(uint32_t entryIndex, int line = kZSSeqArchiveLine) {
    // The entry number is cut to its low 16 bits, so 0x10005 asks for entry 5.
    return QASResourceLoader::getResourceSize(static_cast<QKRMemArchive*>(&needArchive(line)), uint16_t(entryIndex));
}

// The buffer of the sound's sequence; whether its data is in yet.
uint8_t* giveBuffer(QAISequence* sound, uint32_t entryIndex, uint32_t* mustLoad) {
    if (!sound) QUTException::panic(kZSSeqSource, 190, kZSSeqAssert);
    SeqSoundBase* part = soundOwnerPart(sound);
    SeqBase* seq = part ? part->sequence : nullptr;
    // A sound without a SeqBase is no error here: the request is answered with null and mustLoad
    // stays 0.
    if (!seq || !seq->heap) {
        if (!sUnownedRequestLogged.exchange(true))
            std::fprintf(stderr,
                         "[PC Port] SeqHeap::requestCallback: sequence id=0x%08x offset=%u has no SeqBase; ignored\n",
                         sound->id, unsigned(entryIndex & 0xFFFF));
        return nullptr;
    }
    SeqHeap& heap = *seq->heap;
    // A loaded size of 0 means the data is still missing, so the library is told to read it. The
    // size is checked first because that read goes straight into this buffer.
    if (heap.loadedSize == 0) {
        if (mustLoad) *mustLoad = 1;
        if (heap.bufferSize < archiveEntrySize(entryIndex)) QUTException::panic(kZSSeqSource, 201, kZSSeqAssert);
    }
    if (!heap.buffer) QUTException::panic(kZSSeqSource, 208, kZSSeqAssert);
    return heap.buffer;
}

// The library read the data into the buffer itself.
void takeLoadedData(QAISequence* sound, uint32_t entryIndex) {
    if (!sound) QUTException::panic(kZSSeqSource, 220, kZSSeqAssert);
    SeqBase* seq = needOwnerPart(sound, 222).sequence;
    if (!seq || !seq->heap) QUTException::panic(kZSSeqSource, 222, kZSSeqAssert);
    // Reports the archive's size for the entry, so that the owner's notice and the load counter
    // work as they do after loadSeqAsync().
    seq->heap->onLoaded(archiveEntrySize(entryIndex, 224));
}

} // namespace

uint8_t* SeqHeap::requestCallback(uint32_t command, uint32_t entryIndex, QAISequence* sound, uint32_t* mustLoad) {
    // Cleared up front, so that every command that does not need a load leaves a defined answer.
    if (mustLoad) *mustLoad = 0;
    switch (command) {
    case kRequestBuffer: return giveBuffer(sound, entryIndex, mustLoad);
    case kRequestLoaded:
    case kRequestLoadedAlt: takeLoadedData(sound, entryIndex); return nullptr;
    case kRequestReleased:
        if (!sound) QUTException::panic(kZSSeqSource, 233, kZSSeqAssert);
        // Unties the released sound, so that a later request through it cannot reach a SeqBase
        // that may be gone by then.
        if (SeqSoundBase* part = soundOwnerPart(sound)) part->sequence = nullptr;
        return nullptr;
    default: return nullptr;
    }
}

void SeqHeap::resetRequestLogForTests() { sUnownedRequestLogged.store(false); }

// A cast across to the other base class: null for a null sound and for a sound that has no
// SeqSoundBase part.
SeqSoundBase* soundOwnerPart(QAISound* sound) { return dynamic_cast<SeqSoundBase*>(sound); }

void SeqSound::setup(QAISound** startHolder, const QAIPositionRecord* startPosition, uint32_t startId,
                     uint32_t startFade, uint8_t startCamera, const QAISoundInfo* startInfo) {
    // Cleared before the base setup so that no owner from earlier use carries over;
    // SeqBase::startSeq() fills it in after the start.
    sequence = nullptr;
    QAISequence::setup(startHolder, startPosition, startId, startFade, startCamera, startInfo);
}

void StreamSound::setup(QAISound** startHolder, const QAIPositionRecord* startPosition, uint32_t startId,
                        uint32_t startFade, uint8_t startCamera, const QAISoundInfo* startInfo) {
    sequence = nullptr;
    QAIStream::setup(startHolder, startPosition, startId, startFade, startCamera, startInfo);
}

// ---------------------------------------------------------------- sequences

SeqBase::SeqBase(const char* seqName, const QAISoundInfo& soundInfo) : link(this), info(soundInfo) {
    // The name is copied, so the caller's string need not last. A null name is accepted here, but
    // findEntry() stops on it.
    if (seqName) {
        name = new char[std::strlen(seqName) + 1];
        std::strcpy(name, seqName);
    }
    pc_os_init_mutex(&lock);
}

SeqBase::~SeqBase() {
    delete heap;
    delete[] name;
    // Covers a sequence deleted on its own; ~SeqMgr unlinks its sequences before it deletes them.
    if (QSUList<SeqBase>* list = link.getSupervisor()) list->remove(&link);
}

SeqBase::Entry SeqBase::findEntry() const {
    QKRArchive& archive = needArchive();
    const QKRArchive::SDIFileEntry* entry = name ? archive.findEntryByName(name) : nullptr;
    if (!entry) QUTException::panic(kZSSeqSource, 404, "not find(%s)", name ? name : "");
    return Entry{entry->id, entry->dataSize};
}

void SeqBase::init() {
    if (name)
        if (SeqDataList* list = SeqDataList::getInstance()) info.volume = list->getVolume(name);
    const Entry entry = findEntry();
    heap = new SeqHeap(this, entry.size);
}

void SeqBase::loadSeqAsync(LoadCounter* loads) {
    // Before init() there is no heap: nothing is loaded and nothing is counted, so a waiting scene
    // is not held up.
    if (!heap) return;
    heap->loads = loads;
    // Loading is done once per heap; a second request stops the program.
    if (heap->loadedSize != 0) QUTException::panic(kZSSeqSource, 247, kZSSeqAssert);
    // Counted up before the copy, since onLoaded() counts it off within this same call.
    if (loads) loads->add();
    const Entry entry = findEntry();
    if (!heap->buffer) QUTException::panic(kZSSeqSource, 266, "SeqBase::loadSeqAsync() fault loading sequence");
    // The archive is held in memory: the copy is done at once.
    const uint32_t copied = needArchive().readIdxResource(heap->buffer, heap->bufferSize, entry.fileId);
    // A failed copy that gives 0 bytes makes onLoaded() stop the program.
    heap->onLoaded(copied);
}

void SeqBase::startSeq() {
    // Held until the owner tie, the volumes and rootTrack are set, so code that takes the same
    // lock does not see a half-finished start.
    PcOsMutexLock held(&lock);
    const Entry entry = findEntry();
    const uint32_t id = getIdKindBits() | entry.fileId;
    // The library reads the sequence's data by the record's data number.
    info.dataNumber = entry.fileId;
    QAISound** handle = getHandle();
    if (QAIBasic* basic = QAIBasic::get()) basic->startSequence(id, handle, nullptr, 0, 0, &info);
    if (!*handle) QUTException::panic(kZSSeqSource, 538, "seq not played");
    // From here the callback can find this sequence's heap through the sound.
    if (SeqSoundBase* part = soundOwnerPart(*handle)) part->sequence = this;
    setStartVolume();
    // Points into the sound object. It is kept when the handle empties, and exec() drops it once
    // the track is idle.
    if (auto* seq = dynamic_cast<QAISequence*>(*handle)) rootTrack = &seq->rootTrack;
}

// Leaves rootTrack alone, so isPlaying() stays true until the track has ended; deleteScene() waits
// on that.
void SeqBase::stopSeq(uint32_t fadeFrames) {
    if (QAISound* playing = sound()) playing->stop(fadeFrames);
}

QAISound* SeqBase::sound() {
    QAISound** handle = getHandle();
    return handle ? *handle : nullptr;
}

bool SeqBase::ownsTrack(const QASTrack* track) {
    auto* seq = dynamic_cast<QAISequence*>(sound());
    if (!seq || !track) return false;
    if (&seq->rootTrack == track) return true;
    // Looks at the root's direct children and no deeper.
    for (const QASTrack* child : seq->rootTrack.children)
        if (child == track) return true;
    return false;
}

void SeqBase::setVolumes(float user, float level) {
    QAISound* playing = sound();
    if (!playing) return;
    playing->setVolume(user, 0, SysIF::kSlotUserVolume);
    playing->setVolume(level, 0, SysIF::kSlotKindLevel);
}

void SeqBase::pauseOn(PauseState state) {
    // The first pause wins: another kind asked for meanwhile is ignored until pauseOff().
    if (pauseState != kNoPause) return;
    pauseState = state;
    QAISound** handle = getHandle();
    if (!handle) QUTException::panic(kZSSeqSource, 418, kZSSeqAssert);
    QAISound* playing = *handle;
    if (!playing) {
        // With nothing playing no pause is recorded; otherwise pauseOff() would later start a
        // sequence that was not running when kStoppedForPause was asked for.
        pauseState = kNoPause;
        return;
    }
    switch (state) {
    case kPaused: playing->setPauseMode(kPauseModeHard); break;
    case kMuted: playing->setVolume(0.0f, kPauseFadeFrames, SysIF::kSlotPauseDip); break;
    case kDipped:
        // A dipLevel of 64 gives about 0.504, and values above 127 are held at 1.
        playing->setVolume(std::min(1.0f, float(dipLevel) / 127.0f), kPauseFadeFrames, SysIF::kSlotPauseDip);
        break;
    case kStoppedForPause: stopSeq(0); break;
    default: QUTException::panic(kZSSeqSource, 461, kZSSeqAssert);
    }
}

void SeqBase::pauseOff() {
    QAISound** handle = getHandle();
    if (!handle) QUTException::panic(kZSSeqSource, 474, kZSSeqAssert);
    QAISound* playing = *handle;
    switch (pauseState) {
    // The sound was stopped, so the sequence is started anew and does not go on from where it was.
    // The other states only undo their change, and only if the sound still exists.
    case kStoppedForPause: startSeq(); break;
    case kMuted:
    case kDipped:
        if (playing) playing->setVolume(1.0f, kPauseFadeFrames, SysIF::kSlotPauseDip);
        break;
    case kPaused:
        if (playing) playing->setPauseMode(kPauseModeResume);
        break;
    default: break;
    }
    // Reset in every case, so a second call finds no pause and changes nothing.
    pauseState = kNoPause;
}

void SeqBase::exec() {
    // A reserved start runs before a reserved resume, so when both fall due in one frame the
    // resume acts on the new sound.
    if (playReservation.countDown()) startSeq();
    if (pauseOffReservation.countDown()) pauseOff();
    PcInterruptsOff held;
    // Both conditions are needed: during a fade the handle may already be empty while the track
    // still plays, and dropping rootTrack then would make isPlaying() answer too early.
    if (!sound() && rootTrack && !trackBusy(rootTrack)) rootTrack = nullptr;
}

bool SeqBase::isPlaying() {
    PcInterruptsOff held;
    return trackBusy(rootTrack);
}

BgmSeq::~BgmSeq() {
    // Runs before ~SeqBase frees the heap, so the sound is told to stop while its data still
    // exists.
    if (handle) handle->stop(0);
}

void BgmSeq::setStartVolume() { setVolumes(needSysIF().bgmVolume, kLevel); }

// The handle belongs to QAISeManager and not to this object, so every SeSeq refers to the same
// sound.
QAISound** SeSeq::getHandle() { return &QAISeManager::seSequenceHandle(); }

void SeSeq::setStartVolume() { setVolumes(needSysIF().seVolume, kLevel); }

void SeSeq::stopSeq(uint32_t fadeFrames) {
    // Halts the effects of all categories before the sequence itself is stopped.
    if (QAIBasic* basic = QAIBasic::get())
        for (uint8_t category = 0; category < QAISoundTable::getCategoryCount(); ++category)
            basic->haltCategory(category);
    SeqBase::stopSeq(fadeFrames);
}

// Also stops the sound in the shared handle before the base destructor frees the sequence data.
SeSeq::~SeSeq() { SeSeq::stopSeq(0); }

// Without a published sound system the data only waits: nothing could play
// it, and the start's checks would stop the program.
void SeSeq::onDataLoaded() {
    if (SysIF::get()) startSeq();
}

StreamBgm::~StreamBgm() {
    if (streamHandle) streamHandle->stop(0);
}

void StreamBgm::startSeq() {
    // Looked up at each start, whereas a sequence reads its volume once in init().
    if (StreamDataList* list = StreamDataList::getInstance()) info.volume = list->getVolume(streamId);
    PcOsMutexLock held(&lock);
    if (QAIBasic* basic = QAIBasic::get()) basic->startSound(streamId, &streamHandle, nullptr, 0, 0, &info);
    if (!streamHandle) QUTException::panic(kZSSeqSource, 704, kZSSeqAssert);
    // A handle that is filled is not proof enough: it must hold the stream that was asked for.
    if (streamHandle->id != streamId) QUTException::panic(kZSSeqSource, 705, kZSSeqAssert);
    // This one stream ignores the user's music volume and plays with 1.0 in that slot; the others
    // take bgmVolume.
    if (streamId == kFullVolumeStream)
        setVolumes(1.0f, BgmSeq::kLevel);
    else
        setStartVolume();
}

void StreamBgm::stopSeq(uint32_t fadeFrames) {
    if (streamHandle) streamHandle->stop(fadeFrames);
}

void StreamBgm::setStartVolume() { setVolumes(needSysIF().bgmVolume, kLevel); }

SeqDataList* SeqDataList::create() {
    checkNone();
    return new SeqDataList;
}

bool SeqDataList::loadFile(const char* file, Alloc alloc) {
    if (!TextDataBase::loadFile(file, alloc)) return false;
    // Faults are only printed at this point and loading still succeeds; a lookup that runs into
    // one stops the program later.
    noteFaults();
    return true;
}

void SeqDataList::noteFaults() const { noteListFaults(*this, 1); }

uint8_t SeqDataList::getVolume(const char* name) {
    if (!image) QUTException::panic(kZSSeqSource, 36, kZSSeqAssert);
    const QUTException::ReadingGameFile reading(sourcePath());
    RamStream stream = textStreamOver(*this);
    char token[kNameBytes];
    for (;;) {
        stream.readString(token, kNameBytes - 1);
        // Tested before the value is read, because no value follows the end word.
        if (isListEnd(token)) QUTException::panic(kZSSeqSource, 53, "seq list\nnot find\n(%s)\n", name);
        // Read for every name, wanted or not, to keep the stream in step. In "a 100 b 90
        // endoffile", asking for b reads past 100 and returns 90; of two equal names the first
        // wins.
        const uint8_t volume = stream.readByte();
        if (std::strcmp(token, name) == 0) return volume;
    }
}

StreamDataList* StreamDataList::create() {
    checkNone();
    return new StreamDataList;
}

bool StreamDataList::loadFile(const char* file, Alloc alloc) {
    if (!TextDataBase::loadFile(file, alloc)) return false;
    noteFaults();
    return true;
}

void StreamDataList::noteFaults() const { noteListFaults(*this, 2); }

uint8_t StreamDataList::getVolume(uint32_t streamId) {
    if (!image) QUTException::panic(kZSSeqSource, 76, kZSSeqAssert);
    // The list holds bare numbers, so the other bits of the id are masked off before comparing.
    const uint32_t number = streamId & kStreamNumberMask;
    const QUTException::ReadingGameFile reading(sourcePath());
    RamStream stream = textStreamOver(*this);
    char token[SeqDataList::kNameBytes];
    for (;;) {
        stream.readString(token, SeqDataList::kNameBytes - 1);
        if (isListEnd(token)) QUTException::panic(kZSSeqSource, 95, "stream list\nnot find\n(id=%d)\n", int(number));
        // An entry is a name, a number and a volume. The name serves only to spot the end: "x 3
        // 110" answers 110 for stream number 3, whatever x is.
        const uint32_t listed = uint32_t(stream.readInt());
        const uint8_t volume = stream.readByte();
        if (listed == number) return volume;
    }
}

} // namespace ZSSystem
