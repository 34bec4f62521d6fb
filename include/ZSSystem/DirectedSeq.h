// Directed music: a sequence whose root track and 16 child tracks each have
// a track object that directors steer, and the jump sequence, which jumps
// between its sections on request, on the beat.
#pragma once

#include <cstdint>

#include "ZSSystem/BgmTrack.h"
#include "ZSSystem/JumpBgmPort.h"
#include "ZSSystem/Seq.h"

namespace ZSSystem {

class DirectorBase;
class DirectorMgrBase;

class DirectedBgm : public BgmSeq {
public:
    static constexpr int kChildTracks = 16;
    // The registers of a sequence track that hold its track object.
    static constexpr int kTrackObjectRegister = 18;

    DirectedBgm(const char* seqName, const QAISoundInfo& soundInfo, DirectorMgrBase* directors)
        : BgmSeq(seqName, soundInfo), directorMgr(directors) {}
    // The track objects go with the music; the registry forgets them first,
    // so a library track still naming one reads null.
    ~DirectedBgm() override;

    // Prepared as a plain sequence, then its track objects made.
    void init() override;
    // The root's object, then the 16 children's in index order.
    void createTracks();
    // Only while it sounds: every track's current thread cancelled, the
    // directors reset, the sound stopped.
    void stopSeq(uint32_t fadeFrames) override;
    int getSeqType() override { return kDirected; }
    void execDirectors() override;
    // Director `index` of the manager (below its count), or null without
    // one.
    DirectorBase* getDirector(int index);
    virtual SeqTrackRoot* newSeqTrackRoot();
    virtual SeqTrackChild* newSeqTrackChild(int index, SeqTrackRoot* root);

    // The sequence's tracks announcing themselves: each is bound to its
    // track object, which its registers then name.
    void setRootTrack(QASTrack* libraryTrack);
    void setChildTrack(QASTrack* libraryTrack, int index);

    DirectorMgrBase* directorMgr;
    SeqTrackRoot* root = nullptr;
    SeqTrackChild* children[kChildTracks] = {};
    int32_t tracksCreated = 0;

private:
    void tellDirectors(QASTrack* libraryTrack);
};

class JumpBgmSeq : public DirectedBgm {
public:
    JumpBgmSeq(const char* seqName, const QAISoundInfo& soundInfo, DirectorMgrBase* directors)
        : DirectedBgm(seqName, soundInfo, directors), port(this) {}

    // Started at the jump value 0, or at the value given.
    void startSeq() override;
    void startSeqWithJump(int16_t value);
    int getSeqType() override { return kJump; }
    // The directors' frame, then the hold counted down.
    void execDirectors() override;
    // The root latches the port's request on its beats.
    SeqTrackRoot* newSeqTrackRoot() override;

    // The sequence reads its jump (track callback code 4000).
    virtual int16_t readJump();
    virtual void requestLatched(int16_t value);
    virtual void requestOnFlaggedBeat(int16_t value);
    virtual void requestOnBeat(int16_t value);
    // The sequence takes the latched jump (code 4001): the value, which
    // becomes the current jump and resets the directors, or -1.
    virtual int16_t takeLatched();
    virtual void onJumpRead(int16_t) {}
    // New requests are ignored for `frames` frames; the hold before.
    int32_t setRequestHold(int32_t frames) { return port.setRequestHold(frames); }

    JumpBgmPort port;
};

} // namespace ZSSystem
