// Automatic music: a directed music whose sequence data asks, through track
// callback codes, which phrase each track plays next. The answers come from
// a conductor read from a ".cnd" file of the conductor archive: one set per
// track, each a list of modules (sections), each module alternating an on
// and an off cycle by bar and drawing phrases from the pattern tables of
// the sequence data, in order or at random without long repeats.
//
// After the load only the track callback (the audio thread) writes the
// module counters and the phrase state; the main thread reads them for
// tests and debugging only, so they are relaxed atomics.
#pragma once

#include <cstdint>

#include "QSystem/QAudio/QADUtility.h"
#include "ZSAutoBgm/MeloArranger.h"
#include "ZSSystem/BgmTrack.h"
#include "ZSSystem/DirectedSeq.h"

class QASTrack;

namespace ZSAutoBgm {

class AutoBgm;
class Conductor;
class Module;
class Track;

// The sequence data the pattern tables lie in, with its loaded size.
struct SeqData {
    const uint8_t* bytes = nullptr;
    uint32_t size = 0;
};

class CycleBase {
public:
    // What `choosePhrase` answers.
    enum Answer : uint16_t {
        kRandomOnPhrase = 0,
        kRandomOffPhrase = 1,
        kOrderedOnPhrase = 2,
        kOrderedOffPhrase = 3,
        kPhrasesUsedUp = 4
    };

    explicit CycleBase(Module* owner);
    virtual ~CycleBase() = default;
    CycleBase(const CycleBase&) = delete;
    CycleBase& operator=(const CycleBase&) = delete;

    // Code C00.
    virtual uint16_t choosePhrase(QASTrack* track);
    virtual bool isOffCycle() { return true; }
    virtual uint16_t arrangerBit() { return 0; }

    // Code A00: the order starts over.
    uint16_t restartOrder();
    // Code D00: 1 at the end of an on cycle whose phrases were all played,
    // else 0.
    uint16_t endAnswer();

    Module* module;
    Relaxed<uint8_t> count{0};
    QADUtility::PrmSlider<unsigned char> length;
    Relaxed<uint8_t> sequentialIndex{0};

protected:
    // Phrase B to port 8 and lastB; false when there is none to play.
    bool chooseB(QASTrack* track);
};

class OffCycle : public CycleBase {
public:
    using CycleBase::CycleBase;
};

class OnCycle : public CycleBase {
public:
    static constexpr uint16_t kNoChoice = 0xFFFF;
    using CycleBase::CycleBase;
    uint16_t choosePhrase(QASTrack* track) override;
    bool isOffCycle() override { return false; }
    uint16_t arrangerBit() override;

    // The last two choices of phrase A, the older first.
    Relaxed<uint16_t> history[2] = {kNoChoice, kNoChoice};
    Relaxed<uint8_t> historyCount{0};

private:
    void chooseA(QASTrack* track);
    uint16_t drawA();
    void remember(uint16_t index);
};

class Module : public QADUtility::PrmSetBase {
public:
    static constexpr uint16_t kNoPhrase = 0xFFFF;
    static constexpr int kMaxPhrases = 254;
    enum Cycle : uint8_t { kOn = 0, kOff = 1 };
    // What code 900 answers at a bar.
    enum BarAnswer : uint16_t { kSameCycle = 0, kNextModule = 1, kCycleSwitched = 2, kOnCycleBegins = 3 };

    explicit Module(Track* owner);
    void reset();

    // Code 800's module start on the library track: its answer.
    uint16_t start(QASTrack* track);
    // Code 900.
    uint16_t onBar();
    CycleBase& currentCycle() { return uint8_t(cycleIndex) == kOn ? static_cast<CycleBase&>(onCycle) : offCycle; }
    // The phrases' lists found in the sequence data; false (and the music
    // refused) when a table or a list lies past the data.
    bool locatePhrases();
    // Entry `index` of the lists (below the counts).
    void phraseA(uint16_t index, uint8_t& first, uint16_t& value) const;
    uint16_t phraseB(uint16_t index) const;
    void onEdited() override;

    Track* track;
    QADUtility::PrmSlider<short> startBeats;
    QADUtility::PrmSlider<short> lengthBars;
    QADUtility::PrmSlider<unsigned char> spare;
    QADUtility::PrmRadioButton<unsigned char> sequentialMode;
    QADUtility::PrmSlider<unsigned char> port3High;
    QADUtility::PrmSlider<unsigned char> port3Low;
    QADUtility::PrmSlider<short> tableAIndex;
    QADUtility::PrmSlider<short> tableBIndex;
    OnCycle onCycle;
    OffCycle offCycle;
    QADUtility::PrmSlider<short> transpose;
    QADUtility::PrmSlider<unsigned char> volume;
    QADUtility::PrmSlider<unsigned char> param3;
    QADUtility::PrmRadioButton<unsigned char> startHalfBeat;

    Relaxed<uint16_t> barCount{0};
    // Offsets into the sequence data.
    uint32_t patternsA = 0;
    uint32_t patternsB = 0;
    uint8_t patternCountA = 0;
    uint8_t patternCountB = 0;
    Relaxed<uint8_t> patternsLocated{0};
    Relaxed<uint8_t> cycleIndex{kOn};
    Relaxed<uint16_t> lastA{kNoPhrase};
    Relaxed<uint16_t> lastB{kNoPhrase};

private:
    bool locateList(uint32_t table, int16_t index, uint32_t entryBytes, uint32_t& list, uint8_t& count);
};

class Track : public QADUtility::PrmSetRc<Module> {
public:
    static constexpr uint8_t kNoModule = 255;
    static constexpr uint8_t kNoMaster = 16;

    explicit Track(Conductor* owner);
    void reset();

    // Code 600: the track's start answer.
    uint16_t start();
    // Code 800: the next module started, or 0 when there is none.
    uint16_t nextModule(QASTrack* track);
    Module* module(int at) const { return child(at); }
    Module* current() const { return module(uint8_t(currentModule)); }
    int moduleCount() const { return getChildCount(); }
    void onEdited() override;

    Conductor* conductor;
    QADUtility::Prm<unsigned char> moduleCountPrm;
    QADUtility::PrmSlider<short> startBeats;
    QADUtility::PrmRadioButton<unsigned char> startHalfBeat;
    QADUtility::StrEditBox name;
    QADUtility::PrmSlider<unsigned char> unisonMaster;
    QADUtility::PrmSlider<unsigned char> volume;

    uint8_t index = 0;
    Relaxed<uint8_t> currentModule{kNoModule};
    Track* master = nullptr;
};

class Conductor : public QADUtility::PrmSetRc<Track> {
public:
    static constexpr uint32_t kHeadBytes = 20;
    static constexpr uint32_t kTrackBytes = 20;
    static constexpr uint32_t kModuleBytes = 40;

    // `fileName` names the conductor in its lines; it must outlive it.
    Conductor(AutoBgm* owner, const char* fileName);

    // Codes 300, 600 and 800 from `track` (its 32-bit value names the
    // conductor track) over the music's sequence data.
    uint16_t onTrackCode(QASTrack* track, uint16_t code, uint32_t trackValue, SeqData data);
    // The root's beat (code 2E00) after the base beat: the bars counted
    // every second beat.
    uint16_t onBeat(bool beatFlag);
    Track* track(int index) const { return child(index); }
    int trackCount() const { return getChildCount(); }
    // One line naming the conductor file; every code after it answers as a
    // silent music's.
    void refuse(const char* why);
    bool isRefused() const { return refused != 0; }
    // A melody arranger's answer for the track's phrase, 0 without one.
    uint16_t arrangerQuery(int trackIndex, uint8_t cycleCount);
    void onEdited() override;

    QADUtility::PrmRadioButton<unsigned char> beatAnswer;
    QADUtility::PrmSlider<unsigned char> tempo;
    QADUtility::Prm<unsigned char> trackCountPrm;

    // Offsets of the pattern tables in the sequence data (code 300).
    uint32_t patternTableA = 0;
    uint32_t patternTableB = 0;
    SeqData sequence;
    Relaxed<uint32_t> barCounter{0};
    AutoBgm* owner;
    // The arrangers asked when there is no music (tests).
    MeloArrMgr* arranger = nullptr;
    const char* fileName;

private:
    uint16_t start(QASTrack* track, SeqData data);
    Relaxed<uint8_t> refused{0};
};

// The conductor file read into its tree, once per music.
class ConductorMgr : public QADUtility::PrmDataMgrNode<Conductor, AutoBgm> {
public:
    explicit ConductorMgr(AutoBgm* owner_) : owner(owner_) {}
    ~ConductorMgr() override;
    ConductorMgr(const ConductorMgr&) = delete;
    ConductorMgr& operator=(const ConductorMgr&) = delete;

    // False when a conductor exists already, or when the file's counts run
    // past its size (one line; nothing is kept).
    bool readData(const void* block, uint32_t size) override;
    QKRHeap* getLoadHeap() override;

    Conductor* conductor = nullptr;
    AutoBgm* owner;
};

// The root track object of an automatic music: its beat also counts the
// conductor's bars.
class AutoBgmSeqTrackRoot : public ZSSystem::SeqTrackRoot {
public:
    explicit AutoBgmSeqTrackRoot(ConductorMgr* conductors) : mgr(conductors) {}
    uint16_t beat() override;
    ConductorMgr* mgr;
};

class AutoBgm : public ZSSystem::DirectedBgm {
public:
    AutoBgm(const char* conductorFile, const char* seqName, const QAISoundInfo& soundInfo,
            ZSSystem::DirectorMgrBase* directors);
    ~AutoBgm() override;

    void loadSeqAsync(ZSSystem::LoadCounter* loads) override;
    // Started only with a conductor; the tracks' volumes set.
    void startSeq() override;
    // Never paused: a pause mutes it.
    void pauseOn(PauseState state) override;
    int getSeqType() override { return kAuto; }
    ZSSystem::SeqTrackRoot* newSeqTrackRoot() override;

    void loadConductor(ZSSystem::LoadCounter* loads);
    void onConductorLoaded(uint32_t loadedSize);
    Conductor* conductor() const { return conductorMgr.conductor; }
    // The loaded sequence data.
    SeqData sequenceData() const;

    ConductorMgr conductorMgr;
    char* conductorName = nullptr;
    ZSSystem::LoadCounter* loadCounter = nullptr;
    uint8_t* dataBuffer = nullptr;
    MeloArrMgr arranger;
};

} // namespace ZSAutoBgm
