// Directors and their manager. A director switches its tracks only while
// the music's tracks run ("active"): the audio side marks each started
// track under trackLock and, once all have started, sets `pending` under
// readyLock; the next frame on the main thread takes it up. A reset (a stop
// or a jump) clears the marks, so requests are dropped until the tracks
// start again.
#include "ZSSystem/Director.h"

#include <cstdio>

#include "QSystem/QUtility/QUTException.h"
#include "ZSSystem/BgmTrack.h"
#include "ZSSystem/DirectedSeq.h"
#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/os_thread.h"

namespace ZSSystem {

namespace {

// Turns groups of music tracks on and off on request and follows each request until its track
// threads have run out. Each frame the manager runs its directors in index order; a director first
// takes up a pending start, and only while active does it step its state. Requests move the state
// to on or ending, and the frame step brings it back to off once no thread of the director is left
// on its tracks. Track starts arrive through the manager, which passes them to the directors bound
// to that track. A copy actor makes one director follow another's on state.
constexpr const char* kZSDirectorSource = "src/plugProjectFenmoreU/ZSDirector";
constexpr const char* kZSDirectorAssert = "Z2Assert";

void directorCheck(bool holds, int line) {
    if (!holds) QUTException::panic(kZSDirectorSource, line, kZSDirectorAssert);
}

// With the audio log on, each switch of a director's tracks is a line.
void directorLog(const char* label, const char* what) {
    static const PcEnvSwitch audioLog{"ZIBBET_AUDIO_LOG", PcEnvRule::Present};
    if (audioLog.on()) std::fprintf(stderr, "[qaudio] director \"%s\" tracks %s\n", label ? label : "", what);
}

void directorForgetMutex(pc_os_mutex_record& mutex) { pc_os_forget_mutexes_in_range(&mutex, &mutex + 1); }

} // namespace

void checkMainThread(int line) {
    // The main thread is recognised by its priority, not its identity, so it must be running at
    // kMainThreadPriority whenever a checked method is called.
    if (pc_os_get_thread_priority(pc_os_get_current_thread()) != kMainThreadPriority)
        QUTException::panic(kZSDirectorSource, line, "\nNot Called From Main Thread\n");
}

// ----------------------------------------------------------------- director

DirectorBase::DirectorBase(const char* label_, int trackCount) : QADHioNode(label_), label(label_), count(0) {
    // Checked as an int before the narrowing to a byte, where 256 would turn into 0.
    directorCheck(trackCount > 0 && trackCount <= 0xFF, 43);
    count = uint8_t(trackCount);
    // The empty parentheses zero both arrays: setTrack takes a null slot as free, and a zero mark
    // means the track has not started.
    tracks = new SeqTrackBase*[count]();
    ready = new uint8_t[count]();
    pc_os_init_mutex(&trackLock);
    pc_os_init_mutex(&readyLock);
}

DirectorBase::~DirectorBase() {
    // Frees only the array of pointers; the tracks themselves are not deleted here.
    delete[] tracks;
    delete[] ready;
    directorForgetMutex(trackLock);
    directorForgetMutex(readyLock);
}

void DirectorBase::setTrack(int index, SeqTrackBase* track) {
    directorCheck(index >= 0 && index < count, 77);
    // A slot can be filled once; there is no rebinding to another track.
    directorCheck(tracks[index] == nullptr, 78);
    tracks[index] = track;
}

void DirectorBase::checkTracksSet() const {
    for (int i = 0; i < count; ++i) directorCheck(tracks[i] != nullptr, 88);
}

bool DirectorBase::slotBoundTo(int index, const QASTrack* libraryTrack) const {
    return tracks[index] && tracks[index]->track == libraryTrack;
}

bool DirectorBase::isBusy() const {
    // Counts only threads owned by this director, so work another director has queued on the same
    // track does not keep this one busy.
    for (int i = 0; i < count; ++i)
        if (tracks[i] && tracks[i]->hasThreadOf(this)) return true;
    return false;
}

bool DirectorBase::isActive() {
    PcOsMutexLock lock(&trackLock);
    return active != 0;
}

bool DirectorBase::switchTracksOn() {
    {
        // Held across the whole loop so that a reset cannot clear the active mark halfway through
        // the tracks. The log and the hook run after the release.
        PcOsMutexLock lock(&trackLock);
        if (!active) return false;
        for (int i = 0; i < count; ++i) turnTrackOn(tracks[i]);
    }
    directorLog(label, "on");
    afterTurnOn();
    return true;
}

bool DirectorBase::switchTracksOff() {
    {
        PcOsMutexLock lock(&trackLock);
        if (!active) return false;
        for (int i = 0; i < count; ++i) turnTrackOff(tracks[i]);
    }
    directorLog(label, "off");
    afterTurnOff();
    return true;
}

void DirectorBase::turnOn() {
    checkMainThread(127);
    if (state == kOn) return;
    // A request dropped while inactive leaves the state as it was, so the caller has to ask again.
    // Turning on is also accepted from kEnding, before the tracks have finished going off.
    if (switchTracksOn()) state = kOn;
}

void DirectorBase::turnOff() {
    checkMainThread(151);
    if (state != kOn) return;
    // The state is kEnding rather than kOff because the queued threads still have to run;
    // stepState completes the change.
    if (switchTracksOff()) state = kEnding;
}

void DirectorBase::notifyTrackStarted(QASTrack* libraryTrack) {
    onTrackStart(libraryTrack);
    {
        PcOsMutexLock lock(&trackLock);
        for (int i = 0; i < count; ++i) {
            if (slotBoundTo(i, libraryTrack)) ready[i] = 1;
            if (!ready[i]) return;
        }
    }
    // trackLock is already released here, so the two locks are taken one after the other and not
    // nested.
    PcOsMutexLock lock(&readyLock);
    pending = 1;
}

void DirectorBase::forgetTrackStarts() {
    PcOsMutexLock lock(&trackLock);
    active = 0;
    for (int i = 0; i < count; ++i) ready[i] = 0;
}

bool DirectorBase::takePendingStart() {
    bool started;
    {
        PcOsMutexLock lock(&readyLock);
        started = pending != 0;
    }
    if (started) {
        {
            // Must be set before onTracksReady, because SwitcherDirector switches its tracks from
            // that hook and the switch gives up while active is 0.
            PcOsMutexLock lock(&trackLock);
            active = 1;
        }
        onTracksReady();
        PcOsMutexLock lock(&readyLock);
        pending = 0;
    }
    // Read afresh, so it stays true on the frames after the start and turns false after a reset.
    return isActive();
}

void DirectorBase::stepState(bool endsByItself) {
    everyFrame();
    if (state == kOff) return;
    // While threads remain, an ending director just waits. Once they are gone, kEnding goes to
    // kOff, and so does kOn if endsByItself is set; otherwise kOn carries on with whileOn.
    if (isBusy()) {
        if (state == kOn) whileOn();
        return;
    }
    if (state == kEnding || endsByItself) {
        state = kOff;
        return;
    }
    whileOn();
}

void DirectorBase::runFrame() {
    checkMainThread(190);
    // While inactive the state stands still, so a director that was on is still on when its tracks
    // start again.
    if (!takePendingStart()) return;
    stepState(false);
}

void OneShotDirector::runFrame() {
    checkMainThread(190);
    if (!takePendingStart()) return;
    // Passing true sends the director to kOff once its threads are done, with no turnOff call.
    stepState(true);
}

void SwitcherDirector::onTracksReady() {
    // The restarted tracks have lost their earlier switch, so the one matching the kept state is
    // queued again without changing that state.
    if (state == kOn) {
        switchTracksOn();
        return;
    }
    if (state == kEnding && isBusy()) switchTracksOff();
}

// ------------------------------------------------------------------ manager

DirectorMgrBase::DirectorMgrBase(int directorCount)
    : QADHioNode(
          "\xe3\x83\x87\xe3\x82\xa3\xe3\x83\xac\xe3\x82\xaf\xe3\x82\xbf\xe3\x83\xbc\xe3\x83\x9e\xe3\x83\x8d"
          "\xe3\x83\xbc\xe3\x82\xb8\xe3\x83\xa3"),
      count(0) {
    directorCheck(directorCount > 0 && directorCount <= 0xFF, 283);
    count = uint8_t(directorCount);
}

DirectorMgrBase::~DirectorMgrBase() {
    if (!directors) return;
    // Unlike a director with its tracks, the manager owns its directors.
    for (int i = 0; i < count; ++i) delete directors[i];
    delete[] directors;
}

void DirectorMgrBase::buildDirectors(DirectedBgm* music) {
    directorCheck(directors == nullptr, 305);
    directors = new DirectorBase*[count]();
    for (int i = 0; i < count; ++i) directors[i] = createDirector(i, music);
    // A second loop, so every director exists before the first is checked and creating a later one
    // may still fill slots of an earlier one.
    for (int i = 0; i < count; ++i) {
        directorCheck(directors[i] != nullptr, 313);
        directors[i]->checkTracksSet();
    }
}

DirectorBase* DirectorMgrBase::getDirector(int index) const {
    directorCheck(index >= 0 && index < count, 324);
    return directors ? directors[index] : nullptr;
}

void DirectorMgrBase::notifyTrackStarted(QASTrack* libraryTrack) {
    if (!directors) return;
    for (int i = 0; i < count; ++i) {
        DirectorBase* director = directors[i];
        // The search goes on after a match, since several directors can be bound to the same
        // track.
        for (int slot = 0; slot < director->count; ++slot)
            if (director->slotBoundTo(slot, libraryTrack)) director->notifyTrackStarted(libraryTrack);
    }
}

void DirectorMgrBase::runFrame() {
    if (!directors) return;
    for (int i = 0; i < count; ++i) directors[i]->runFrame();
}

void DirectorMgrBase::resetDirectors(DirectedBgm* music) {
    directorCheck(music != nullptr, 356);
    if (!directors) return;
    // All the locks are taken before any thread is cancelled, so no director can queue new work
    // between the cancelling and the clearing of its marks. forgetTrackStarts locks trackLock
    // again on this thread, which requires a recursive mutex.
    for (int i = 0; i < count; ++i) pc_os_lock_mutex(&directors[i]->trackLock);
    directorCheck(music->tracksCreated == 1 && music->root != nullptr, 362);
    music->root->cancelCurrentThread();
    for (SeqTrackChild* child : music->children)
        if (child) child->cancelCurrentThread();
    for (int i = 0; i < count; ++i) directors[i]->forgetTrackStarts();
    for (int i = 0; i < count; ++i) pc_os_unlock_mutex(&directors[i]->trackLock);
}

// -------------------------------------------------------------------- actor

void DirectorCopyActor::react(DirectorBase* caller) {
    directorCheck(master != nullptr, 402);
    if (caller == master) {
        onMasterFrame();
        return;
    }
    if (caller != copy) return;
    directorCheck(copy != nullptr, 410);
    onCopyFrame();
    checkMainThread(412);
    // Compared on each frame of the copy, so a switch dropped while the copy was inactive is tried
    // again on its next frame.
    if (!copy->isOn() && master->isOn())
        copy->turnOn();
    else if (copy->isOn() && !master->isOn())
        copy->turnOff();
}

} // namespace ZSSystem
