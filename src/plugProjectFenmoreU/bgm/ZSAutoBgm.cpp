// Automatic music: the conductor tree read from its ".cnd" file, the track
// callback's answers that pick each track's modules and phrases, and the
// music itself, which loads its conductor beside its sequence and is never
// paused, only muted.
#include "ZSAutoBgm/ZSAutoBgm.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "QSystem/QAudio/QAISound.h"
#include "QSystem/QAudio/QASTrack.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QSupport/QSUInputStream.h"
#include "QSystem/QUtility/QUTException.h"
#include "ZSAutoBgm/ConductorHeap.h"
#include "ZSGame/SeqCallback.h"
#include "ZSGame/SysFactory.h"
#include "ZSSystem/Scene.h"
#include "ZSSystem/SysIF.h"

namespace ZSAutoBgm {

namespace {

// Answers the sequence's track callbacks from a tree of conductor, tracks and modules built by
// ConductorMgr::readData. Conductor::start stores the sequence data and table addresses,
// Track::start then rewinds a track, and nextModule steps to a module, which finds its phrase
// lists before its cycles choose from them. Those choices go back to the sequence through ports,
// while onBeat counts the bars that onBar compares with the module's length. A track with a unison
// master copies the master's last choices instead of drawing its own. AutoBgm loads the tree
// beside the sequence and will not start without it.
constexpr const char* kZSAutoBgmSource = "src/plugProjectFenmoreU/ZSAutoBgm";
constexpr const char* kZSAutoBgmHeader = "include/ZSAutoBgm/ZSAutoBgm";
constexpr const char* kZSAutoBgmAssert = "Z2Assert";
constexpr const char* kUnisonMasterMessage =
    "ユニゾンマスタートラックはユニゾントラックより若い番号のトラックである必要があります";

// The registers that hold the module that last started on a track.
constexpr int kModuleRegister = 20;
// Ports the sequence data and the conductor exchange.
enum Port : int {
    kPortTableAHigh = 2,
    kPortTableALow = 3,
    kPortTableBHigh = 4,
    kPortTableBLow = 5,
    kPortPhraseAFirst = 6,
    kPortPhraseAValue = 7,
    kPortPhraseB = 8,
    // Port 3 serves twice: Conductor::start reads it as the low half of table A's address, and
    // Module::start writes the module's own value to it.
    kPortModule = 3
};
constexpr uint16_t kTicksPerBeat = 120;
constexpr uint16_t kHalfBeatTicks = 60;
constexpr uint32_t kPhraseABytes = 3;
constexpr uint32_t kPhraseBBytes = 2;
constexpr uint32_t kTableEntryBytes = 3;
constexpr uint16_t kArrangerBit = 0x8000;
// The track parameter a module's third level sets.
constexpr int kModuleTrackParam = 3;

void autoBgmCheck(bool holds, int line) {
    if (!holds) QUTException::panic(kZSAutoBgmSource, line, kZSAutoBgmAssert);
}

// A level of 0 to 127 as a volume; 128 and more are full.
float levelOf(uint8_t value) { return std::min(1.0f, float(value) / 127.0f); }

// The answer is in ticks: 2 beats with the half beat set give 60 + 2 * 120 = 300. Negative beats
// wrap into the unsigned result, so -1 beat alone gives 65416.
uint16_t startAnswer(uint8_t halfBeat, int16_t beats) {
    return uint16_t((halfBeat == 1 ? kHalfBeatTicks : 0) + int32_t(beats) * kTicksPerBeat);
}

uint32_t readBig(const SeqData& data, uint32_t at, uint32_t bytes) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < bytes; ++i) value = value << 8 | data.bytes[at + i];
    return value;
}

// The room is compared as size - at, after at <= size is known, so neither a huge offset nor a
// huge length can overflow the test. Null data holds nothing.
bool holds(const SeqData& data, uint64_t at, uint64_t bytes) {
    return data.bytes && at <= data.size && bytes <= data.size - at;
}

// An index below n from the library's random fraction.
uint16_t randomBelow(int n) { return uint16_t(QAISound::random() * float(n)); }

bool allOnes(const SeqData& data, uint32_t at, uint32_t bytes) {
    for (uint32_t i = 0; i < bytes; ++i)
        if (data.bytes[at + i] != 0xFF) return false;
    return true;
}

} // namespace

// ------------------------------------------------------------------- cycles

CycleBase::CycleBase(Module* owner) : module(owner), length(&owner->getParameters()) {}

// Writes the phrase B choice to its port, or returns false with nothing written when there is none
// to give. Ordered mode walks the list once; random mode draws from it. A follower takes its
// master's lastB, arranger bit included, or kNoPhrase while the master has no current module.
bool CycleBase::chooseB(QASTrack* track) {
    Module& m = *module;
    Track* master = m.track->master;
    uint16_t value = Module::kNoPhrase;
    if (m.sequentialMode.value == 1) {
        // The follower's own list length still decides when the order ends, though its phrases
        // come from the master.
        if (uint8_t(sequentialIndex) == m.patternCountB) return false;
        const uint8_t i = sequentialIndex;
        sequentialIndex = uint8_t(i + 1);
        if (master) {
            if (Module* followed = master->current()) value = followed->lastB;
        } else {
            value = uint16_t(m.phraseB(i) | arrangerBit());
        }
    } else if (master) {
        if (Module* followed = master->current()) value = followed->lastB;
    } else {
        // An empty list has only its terminator: nothing to draw.
        if (m.patternCountB == 0) return false;
        value = uint16_t(m.phraseB(randomBelow(m.patternCountB)) | arrangerBit());
    }
    track->writePort(kPortPhraseB, value);
    m.lastB = value;
    return true;
}

uint16_t CycleBase::choosePhrase(QASTrack* track) {
    if (!chooseB(track)) return kPhrasesUsedUp;
    return module->sequentialMode.value == 1 ? kOrderedOffPhrase : kRandomOffPhrase;
}

// Module::start clears the cycle's count but not this index, so an ordered list goes on where it
// stopped until this is called.
uint16_t CycleBase::restartOrder() {
    sequentialIndex = 0;
    return 0;
}

// Answers 1 only on the on cycle, when its count equals its length and, in ordered mode, the whole
// list has been used.
uint16_t CycleBase::endAnswer() {
    const Module& m = *module;
    if ((m.sequentialMode.value == 1 && uint8_t(sequentialIndex) != m.patternCountB) || length.value != count) return 0;
    return isOffCycle() ? 0 : 1;
}

// In ordered mode B goes first because it alone can run out, and then A must be neither chosen nor
// written. In random mode the empty list is ruled out beforehand for the same reason, so A can
// come first.
uint16_t OnCycle::choosePhrase(QASTrack* track) {
    Module& m = *module;
    if (m.sequentialMode.value == 1) {
        if (!chooseB(track)) return kPhrasesUsedUp;
        chooseA(track);
        return kOrderedOnPhrase;
    }
    if (!m.track->master && m.patternCountB == 0) return kPhrasesUsedUp;
    chooseA(track);
    chooseB(track);
    return kRandomOnPhrase;
}

uint16_t OnCycle::arrangerBit() {
    const Track& owner = *module->track;
    autoBgmCheck(owner.index <= 15, 820);
    return uint16_t(owner.conductor->arrangerQuery(owner.index, count) * kArrangerBit);
}

// The same phrase never plays three times in a row: a draw that would make
// the third is drawn again among the others.
uint16_t OnCycle::drawA() {
    const int n = module->patternCountA;
    if (n < 2) return 0;
    const uint16_t x = randomBelow(n);
    const uint16_t e = history[1];
    if (uint8_t(historyCount) == 2 && uint16_t(history[0]) == e && e != kNoChoice && x == e) {
        // The draw leaves out one place and skips over e: with 4 phrases and e = 2, y is 0, 1 or 2
        // and becomes 0, 1 or 3, so the others stay equally likely.
        const uint16_t y = randomBelow(n - 1);
        return y >= e ? uint16_t(y + 1) : y;
    }
    return x;
}

// history[1] is the latest choice and history[0] the one before. The count stops at 2, the value
// drawA needs before it compares both.
void OnCycle::remember(uint16_t index) {
    history[0] = uint16_t(history[1]);
    history[1] = index;
    if (uint8_t(historyCount) < 2) historyCount = uint8_t(historyCount + 1);
}

void OnCycle::chooseA(QASTrack* track) {
    Module& m = *module;
    uint16_t index = Module::kNoPhrase;
    if (Track* master = m.track->master) {
        // The master's index is looked up in the follower's own list, so the same index can mean
        // another phrase; the follower's history is left alone.
        if (Module* followed = master->current()) index = followed->lastA;
    } else {
        index = drawA();
        remember(index);
    }
    m.lastA = index;
    uint8_t first = 0;
    uint16_t value = 0;
    m.phraseA(index, first, value);
    track->writePort(kPortPhraseAFirst, first);
    track->writePort(kPortPhraseAValue, value);
}

// ------------------------------------------------------------------ modules

Module::Module(Track* owner)
    : PrmSetBase(0),
      track(owner),
      startBeats(&parameters),
      lengthBars(&parameters),
      spare(&parameters),
      sequentialMode(&parameters),
      port3High(&parameters),
      port3Low(&parameters),
      tableAIndex(&parameters),
      tableBIndex(&parameters),
      onCycle(this),
      offCycle(this),
      transpose(&parameters),
      volume(&parameters),
      param3(&parameters),
      startHalfBeat(&parameters) {
    tailSkip = 21;
    reset();
}

void Module::reset() {
    startBeats.value = 0;
    lengthBars.value = 64;
    spare.value = 0;
    sequentialMode.value = 0;
    port3Low.value = 0;
    tableAIndex.value = 0;
    tableBIndex.value = 0;
    transpose.value = 0;
    volume.value = 96;
    param3.value = 64;
    startHalfBeat.value = 0;
}

// Prepares the library's track for this module and gives its start in ticks. If the phrase lists
// cannot be located it answers 0 and leaves patternsLocated at 0, so the next start tries again.
uint16_t Module::start(QASTrack* libraryTrack) {
    ZSSystem::setTrackRegPointer(libraryTrack, this, kModuleRegister);
    libraryTrack->writePort(kPortModule, uint16_t(port3High.value << 8 | port3Low.value));
    libraryTrack->setParam(QASTrack::kParamVolume, levelOf(volume.value), 0);
    libraryTrack->setParam(kModuleTrackParam, levelOf(param3.value), 0);
    // Only the low byte is kept, read as signed: 0xFF transposes by -1.
    libraryTrack->transpose = int8_t(uint16_t(transpose.value) & 0xFF);
    barCount = 0;
    cycleIndex = kOn;
    lastA = kNoPhrase;
    onCycle.count = 0;
    offCycle.count = 0;
    // onBar leaves a cycle of length 0 at once, so with both at 0 it would switch back and forth
    // without ever counting a bar.
    autoBgmCheck(onCycle.length.value != 0 || offCycle.length.value != 0, 905);
    if (uint8_t(patternsLocated) == 0) {
        if (!locatePhrases()) return 0;
        patternsLocated = 1;
    }
    // The half beat comes from the master's first module, so followers share its offset, while the
    // beats are this module's own.
    const Track* master = track->master;
    const Module* lead = master ? master->module(0) : this;
    return startAnswer(lead ? lead->startHalfBeat.value : 0, startBeats.value);
}

// Takes the current module one step on. An on cycle of length 2 answers kOnCycleBegins, then
// kSameCycle; the third call clears the count and answers kCycleSwitched, and the next call works
// on the other cycle.
uint16_t Module::onBar() {
    autoBgmCheck(track->current() == this, 960);
    // barCount is raised by Conductor::onBeat. The track's last module ignores its length, as
    // there is nothing to move on to.
    if (int(uint8_t(track->currentModule)) < track->moduleCount() - 1 && int(uint16_t(barCount)) >= lengthBars.value)
        return kNextModule;
    CycleBase& cycle = currentCycle();
    bool switchCycle = cycle.length.value == 0;
    if (!switchCycle) {
        const uint8_t counted = uint8_t(cycle.count + 1);
        cycle.count = counted;
        if (counted > cycle.length.value) {
            cycle.count = 0;
            switchCycle = true;
        } else if (counted == 0) {
            // At a length of 255 the count can never exceed it; the 8-bit wrap to 0 ends the cycle
            // instead.
            switchCycle = true;
        } else {
            return counted == 1 && !cycle.isOffCycle() ? kOnCycleBegins : kSameCycle;
        }
    }
    cycleIndex = uint8_t(cycleIndex) == kOn ? kOff : kOn;
    return kCycleSwitched;
}

// Entry `index` of table `table` locates a list of `entryBytes`-byte
// phrases ended by all ones; table, entry and list must lie in the data.
bool Module::locateList(uint32_t table, int16_t index, uint32_t entryBytes, uint32_t& list, uint8_t& count) {
    const SeqData& data = track->conductor->sequence;
    const uint64_t entryAt = uint64_t(table) + uint64_t(kTableEntryBytes) * uint16_t(index);
    if (index < 0 || !holds(data, entryAt, kTableEntryBytes)) {
        track->conductor->refuse("a pattern table's entry lies past the sequence data");
        return false;
    }
    list = readBig(data, uint32_t(entryAt), kTableEntryBytes);
    for (uint32_t n = 0;; ++n) {
        const uint64_t at = uint64_t(list) + uint64_t(n) * entryBytes;
        if (!holds(data, at, entryBytes)) {
            track->conductor->refuse("a phrase list runs past the sequence data");
            return false;
        }
        if (allOnes(data, uint32_t(at), entryBytes)) {
            count = uint8_t(n);
            return true;
        }
        // A list may hold kMaxPhrases phrases and then its terminator; one phrase more stops the
        // game here, which also bounds the loop.
        autoBgmCheck(n + 1 <= uint32_t(kMaxPhrases), 1040);
    }
}

bool Module::locatePhrases() {
    const Conductor& c = *track->conductor;
    return locateList(c.patternTableA, tableAIndex.value, kPhraseABytes, patternsA, patternCountA) &&
           locateList(c.patternTableB, tableBIndex.value, kPhraseBBytes, patternsB, patternCountB);
}

// An index past the list (a master's choice in a shorter list) reads what
// follows it while that lies in the data, else the terminator's value.
void Module::phraseA(uint16_t index, uint8_t& first, uint16_t& value) const {
    const SeqData& data = track->conductor->sequence;
    const uint64_t at = uint64_t(patternsA) + uint64_t(index) * kPhraseABytes;
    if (!holds(data, at, kPhraseABytes)) {
        first = 0xFF;
        value = 0xFFFF;
        return;
    }
    first = data.bytes[at];
    value = uint16_t(readBig(data, uint32_t(at + 1), 2));
}

uint16_t Module::phraseB(uint16_t index) const {
    const SeqData& data = track->conductor->sequence;
    const uint64_t at = uint64_t(patternsB) + uint64_t(index) * kPhraseBBytes;
    return holds(data, at, kPhraseBBytes) ? uint16_t(readBig(data, uint32_t(at), 2)) : uint16_t(0xFFFF);
}

void Module::onEdited() { track->onEdited(); }

// ------------------------------------------------------------------- tracks

Track::Track(Conductor* owner)
    : PrmSetRc<Module>(0),
      conductor(owner),
      moduleCountPrm(&parameters),
      startBeats(&parameters),
      startHalfBeat(&parameters),
      name(&parameters, 0, 9, 8),
      unisonMaster(&parameters),
      volume(&parameters) {
    headSkip = 3;
    tailSkip = 3;
    reset();
}

void Track::reset() {
    startBeats.value = 0;
    name.value[0] = '\0';
    currentModule = kNoModule;
    startHalfBeat.value = 0;
}

// Must run after Conductor::start and before nextModule: it sets the track to no module, ties it
// to its master and drops the located lists, since the sequence data may have changed.
uint16_t Track::start() {
    currentModule = kNoModule;
    if (unisonMaster.value == kNoMaster) {
        master = nullptr;
    } else {
        // A master must have a lower number than its follower, so no chain of masters can come
        // back to the same track.
        if (unisonMaster.value >= index) QUTException::panic(kZSAutoBgmSource, 640, kUnisonMasterMessage);
        master = conductor->track(unisonMaster.value);
        autoBgmCheck(master != nullptr, 643);
    }
    for (int i = 0; i < moduleCount(); ++i) module(i)->patternsLocated = 0;
    const Track& lead = master ? *master : *this;
    return startAnswer(lead.startHalfBeat.value, startBeats.value);
}

// The last module repeats: once reached, each code 800 starts it again.
uint16_t Track::nextModule(QASTrack* libraryTrack) {
    const uint8_t was = currentModule;
    if (was == kNoModule)
        currentModule = 0;
    else if (int(was) + 1 < moduleCount())
        currentModule = uint8_t(was + 1);
    Module* next = current();
    return next ? next->start(libraryTrack) : 0;
}

void Track::onEdited() { conductor->onEdited(); }

// --------------------------------------------------------------- conductor

Conductor::Conductor(AutoBgm* owner_, const char* fileName_)
    : PrmSetRc<Track>(0),
      beatAnswer(&parameters),
      tempo(&parameters),
      trackCountPrm(&parameters),
      owner(owner_),
      fileName(fileName_ ? fileName_ : "") {
    tailSkip = 17;
}

// Records and logs the first reason only. It stops nothing itself: each caller decides how to go
// on.
void Conductor::refuse(const char* why) {
    if (refused) return;
    refused = 1;
    std::printf("[ZSAutoBgm] conductor %s: %s; the music is refused\n", fileName, why);
    std::fflush(stdout);
}

// Must come before any module starts, as the modules read their phrases out of this sequence data.
// Each table address arrives in two 16-bit ports: 0x0001 and 0x2345 make 0x12345.
uint16_t Conductor::start(QASTrack* libraryTrack, SeqData data) {
    libraryTrack->setTempo(tempo.value);
    sequence = data;
    patternTableA = uint32_t(libraryTrack->readPort(kPortTableAHigh)) << 16 | libraryTrack->readPort(kPortTableALow);
    patternTableB = uint32_t(libraryTrack->readPort(kPortTableBHigh)) << 16 | libraryTrack->readPort(kPortTableBLow);
    // A table must hold at least one entry inside the data.
    if (!holds(data, patternTableA, kTableEntryBytes) || !holds(data, patternTableB, kTableEntryBytes))
        refuse("a pattern table lies past the sequence data");
    barCounter = 0;
    return trackCountPrm.value;
}

// Only the low four bits name the track, so 0x12 means track 2, and that track must exist. Codes
// other than the two start codes all step to the next module.
uint16_t Conductor::onTrackCode(QASTrack* libraryTrack, uint16_t code, uint32_t trackValue, SeqData data) {
    if (code == ZSGame::kCodeConductorStart) return start(libraryTrack, data);
    const uint32_t i = trackValue & 15;
    autoBgmCheck(i < trackCountPrm.value && track(int(i)) != nullptr, 720);
    Track& t = *track(int(i));
    return code == ZSGame::kCodeTrackStart ? t.start() : t.nextModule(libraryTrack);
}

uint16_t Conductor::onBeat(bool beatFlag) {
    if (beatFlag) {
        barCounter = barCounter + 1;
        for (int i = 0; i < trackCount(); ++i)
            if (Module* m = track(i)->current()) m->barCount = uint16_t(m->barCount + 1);
    }
    return beatAnswer.value;
}

uint16_t Conductor::arrangerQuery(int trackIndex, uint8_t cycleCount) {
    MeloArrMgr* arrangers = owner ? &owner->arranger : arranger;
    return arrangers ? arrangers->query(trackIndex, cycleCount) : 0;
}

void Conductor::onEdited() {
    if (owner) owner->stopSeq(0);
}

// ------------------------------------------------------- conductor manager

ConductorMgr::~ConductorMgr() { delete conductor; }

QKRHeap* ConductorMgr::getLoadHeap() { return getConductorHeap(); }

// Builds the whole tree before storing it in the manager, so users see either a complete conductor
// or null. Each size is checked before the load that needs it; a shortfall logs the reason,
// deletes the partial tree and returns false. An existing conductor is not replaced.
bool ConductorMgr::readData(const void* block, uint32_t size) {
    if (conductor) return false;
    auto* made = new Conductor(owner, owner ? owner->conductorName : name);
    QSUMemoryInputStream in(block, int32_t(size));
    const auto shortOf = [&](uint32_t bytes) { return uint32_t(in.getLength() - in.getPosition()) < bytes; };
    const char* why = nullptr;
    if (shortOf(Conductor::kHeadBytes)) {
        why = "the file ends inside its head";
    } else {
        made->load(in);
        for (int t = 0; t < made->trackCountPrm.value && !why; ++t) {
            if (shortOf(Conductor::kTrackBytes)) {
                why = "a track lies past the file's end";
                break;
            }
            Track* track = made->adoptChild(new Track(made));
            track->index = uint8_t(t);
            track->load(in);
            if (shortOf(uint32_t(track->moduleCountPrm.value) * Conductor::kModuleBytes)) {
                why = "a module lies past the file's end";
                break;
            }
            for (int m = 0; m < track->moduleCountPrm.value; ++m) track->adoptChild(new Module(track))->load(in);
        }
    }
    if (why) {
        made->refuse(why);
        delete made;
        return false;
    }
    conductor = made;
    return true;
}

// ---------------------------------------------------------------- the root

uint16_t AutoBgmSeqTrackRoot::beat() {
    SeqTrackRoot::beat();
    autoBgmCheck(mgr && mgr->conductor, 1180);
    return mgr->conductor->onBeat(beatFlag());
}

// ----------------------------------------------------------------- the music

AutoBgm::AutoBgm(const char* conductorFile, const char* seqName, const QAISoundInfo& soundInfo,
                 ZSSystem::DirectorMgrBase* directors)
    : DirectedBgm(seqName, soundInfo, directors), conductorMgr(this) {
    if (!ConductorArcMgr::getInstance()) QUTException::panic(kZSAutoBgmHeader, 141, kZSAutoBgmAssert);
    const size_t length = std::strlen(conductorFile ? conductorFile : "");
    conductorName = new char[length + 1];
    std::memcpy(conductorName, conductorFile ? conductorFile : "", length + 1);
    conductorMgr.setName(conductorName);
}

AutoBgm::~AutoBgm() {
    if (dataBuffer) QKRHeap::free(dataBuffer, nullptr);
    // The factory made the arrangers for this music alone.
    while (QSULink<MeloArrBase>* first = arranger.arrangers.getFirst()) {
        arranger.arrangers.remove(first);
        delete first->getObject();
    }
    delete[] conductorName;
}

ZSSystem::SeqTrackRoot* AutoBgm::newSeqTrackRoot() { return new AutoBgmSeqTrackRoot(&conductorMgr); }

void AutoBgm::loadSeqAsync(ZSSystem::LoadCounter* loads) {
    DirectedBgm::loadSeqAsync(loads);
    loadConductor(loads);
}

// Needs the archive mounted and no earlier buffer in use. The counter is raised before the read
// and lowered once, either here on a failed read or at the end of onConductorLoaded.
void AutoBgm::loadConductor(ZSSystem::LoadCounter* loads) {
    ConductorArcMgr* arcs = ConductorArcMgr::getInstance();
    autoBgmCheck(arcs && arcs->archive, 300);
    const QKRArchive::SDIFileEntry* entry = arcs->archive->findEntryByName(conductorName);
    if (!entry) QUTException::panic(kZSAutoBgmSource, 306, "not find(%s)", conductorName);
    autoBgmCheck(dataBuffer == nullptr, 310);
    // Rounded up to a multiple of 32: 100 bytes take 128, and an empty file still gets 32.
    const uint32_t size = (entry->dataSize + 31) & ~31u;
    dataBuffer = static_cast<uint8_t*>(QKRHeap::alloc(std::max(size, 32u), -32, nullptr));
    autoBgmCheck(dataBuffer != nullptr, 314);
    if (loads) {
        loads->add();
        loadCounter = loads;
    }
    // The archive is held in memory: the copy is done at once.
    const uint32_t loaded = arcs->archive->readIdxResource(dataBuffer, size, entry->id);
    // Clearing loadCounter keeps onConductorLoaded from counting this load done a second time.
    if (loaded == 0 && loadCounter) {
        loadCounter->done();
        loadCounter = nullptr;
    }
    onConductorLoaded(loaded);
}

void AutoBgm::onConductorLoaded(uint32_t loadedSize) {
    conductorMgr.loadFrom(dataBuffer, loadedSize);
    // The block is this load's buffer, freed here: the manager keeps none.
    conductorMgr.data = nullptr;
    QKRHeap::free(dataBuffer, nullptr);
    dataBuffer = nullptr;
    // Reported last, so that the conductor's data has been handled by the time the counter says
    // so.
    if (loadCounter) {
        loadCounter->done();
        loadCounter = nullptr;
    }
}

// Lends the heap's own buffer without a copy; with no heap the empty data fails every holds()
// test.
SeqData AutoBgm::sequenceData() const {
    if (!heap) return {};
    return {heap->buffer, heap->loadedSize};
}

void AutoBgm::startSeq() {
    // A refused conductor said so when it was read; the music stays silent.
    Conductor* c = conductor();
    if (!c) return;
    DirectedBgm::startSeq();
    auto* seq = dynamic_cast<QAISequence*>(sound());
    if (!seq) return;
    for (int i = 0; i < c->trackCount(); ++i) {
        Track& t = *c->track(i);
        t.index = uint8_t(i);
        seq->setTrackVolume(uint8_t(i), levelOf(t.volume.value), 0);
    }
}

// A pause request mutes: the phrases go on being chosen underneath.
void AutoBgm::pauseOn(PauseState state) {
    // While a pause state is in force, further requests are ignored, so the first one stands.
    if (pauseState != kNoPause) return;
    DirectedBgm::pauseOn(state == kPaused ? kMuted : state);
}

} // namespace ZSAutoBgm
