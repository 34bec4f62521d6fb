// Directors: each owns a fixed set of tracks of one directed music and
// switches them on or off (through task threads queued on the track
// objects) while the music plays. A director manager makes the directors of
// one music, runs them every frame and tells them when the music's tracks
// have started; director actors switch a master director by the game and
// let a copy director of a second music follow it.
//
// The audio side reports track starts; everything else runs on the main
// thread. What the audio side hands over passes through two recursive
// guest mutexes per director (trackLock, readyLock, never held together)
// and takes effect in the next runFrame.
#pragma once

#include <cstdint>

#include "QSystem/QAudio/QAIObject.h"
#include "pc_port/bramlow_stubs/os/os_mutex.h"

class QASTrack;

namespace ZSSystem {

class DirectedBgm;
class SeqTrackBase;

// The main thread is the guest thread of priority 16; the director calls
// stop the program from any other.
inline constexpr int32_t kMainThreadPriority = 16;
void checkMainThread(int line);

class DirectorBase : public QADHioNode {
public:
    enum State : int32_t { kOn = 0, kEnding = 1, kOff = 2 };

    // `count` tracks, at least one; the label names the node and the audio
    // log's lines (a literal: only its address is kept).
    DirectorBase(const char* label_, int trackCount);
    ~DirectorBase() override;
    DirectorBase(const DirectorBase&) = delete;
    DirectorBase& operator=(const DirectorBase&) = delete;

    virtual void runFrame();
    virtual void turnOn();
    virtual void turnOff();
    // Every frame while On.
    virtual void whileOn() {}
    // Every frame while the tracks run, before the state logic.
    virtual void everyFrame() {}
    virtual void turnTrackOn(SeqTrackBase* track) = 0;
    virtual void turnTrackOff(SeqTrackBase* track) = 0;
    // In the frame after every track has started.
    virtual void onTracksReady() {}
    // Every started sequencer track, before the ready bookkeeping (audio
    // side).
    virtual void onTrackStart(QASTrack*) {}
    virtual void afterTurnOn() {}
    virtual void afterTurnOff() {}

    // Slot `index` gets `track`; the slot must be in range and empty.
    void setTrack(int index, SeqTrackBase* track);
    // Every slot must hold a track.
    void checkTracksSet() const;
    bool isOn() const { return state == kOn; }
    // A sequencer track has been opened (audio side): its slots count as
    // started, and once all have, the next frame makes the director active.
    void notifyTrackStarted(QASTrack* libraryTrack);
    // Whether slot `index`'s track object is bound to the sequencer track.
    bool slotBoundTo(int index, const QASTrack* libraryTrack) const;
    // Whether a thread this director queued still waits on some track.
    bool isBusy() const;
    // The tracks lose their started marks and the director its activity
    // (under trackLock); the state stays.
    void forgetTrackStarts();
    bool isActive();

    const char* label;
    SeqTrackBase** tracks;
    int32_t state = kOff;
    pc_os_mutex_record trackLock{};
    pc_os_mutex_record readyLock{};
    uint8_t pending = 0;
    uint8_t active = 0;
    uint8_t count;
    uint8_t* ready;

protected:
    // The bodies of turnOn / turnOff after their state checks: every track
    // switched while active (nothing otherwise). Whether it was active.
    bool switchTracksOn();
    bool switchTracksOff();
    // The start of every runFrame: a pending start taken up. Whether the
    // director is active.
    bool takePendingStart();
    // The state step once the tracks run: `endsByItself` sends an On
    // director back to Off when none of its threads is left.
    void stepState(bool endsByItself);
};

// Ends by itself once the threads its turnOn queued have run out; an ended
// one-shot leaves its tracks alone.
class OneShotDirector : public DirectorBase {
public:
    using DirectorBase::DirectorBase;
    void runFrame() override;
    void turnTrackOff(SeqTrackBase*) override {}
};

// Keeps its state across a restart of the music: freshly started tracks get
// the current state again.
class SwitcherDirector : public DirectorBase {
public:
    using DirectorBase::DirectorBase;
    void onTracksReady() override;
};

// Makes the directors of one music (each bound to its tracks), runs them
// and passes the track starts and the resets on.
class DirectorMgrBase : public QADHioNode {
public:
    explicit DirectorMgrBase(int count);
    ~DirectorMgrBase() override;
    DirectorMgrBase(const DirectorMgrBase&) = delete;
    DirectorMgrBase& operator=(const DirectorMgrBase&) = delete;

    // The director of list index `index` with its tracks bound.
    virtual DirectorBase* createDirector(int index, DirectedBgm* music) = 0;
    // Once per manager: every director made and checked.
    void buildDirectors(DirectedBgm* music);
    // From the audio side: the sequencer track that has been opened.
    virtual void notifyTrackStarted(QASTrack* libraryTrack);
    virtual void runFrame();
    // The music's first queued threads cancelled and every director made to
    // wait for its tracks again.
    virtual void resetDirectors(DirectedBgm* music);
    // Director `index`, which must be below the count; null before building.
    DirectorBase* getDirector(int index) const;

    DirectorBase** directors = nullptr;
    uint8_t count;
};

class DirectorActorBase {};

// Lets the copy director follow the master's state; the game's actors add
// what switches the master.
class DirectorCopyActor : public DirectorActorBase {
public:
    DirectorCopyActor(DirectorBase* master_, DirectorBase* copy_) : master(master_), copy(copy_) {}
    // The managers delete their actors through this base.
    virtual ~DirectorCopyActor() = default;
    // The calling director's frame: the master's hook, or the copy's hook
    // and the copy brought to the master's state.
    virtual void react(DirectorBase* caller);
    virtual void onMasterFrame() {}
    virtual void onCopyFrame() {}

    DirectorBase* master;
    DirectorBase* copy;
};

} // namespace ZSSystem
