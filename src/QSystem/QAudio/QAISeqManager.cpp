// The sequence manager: slots, handles, set-up on the root tracks and the
// per-frame values (its data reading and buffers are in QAISeqData.cpp).
// Main thread, except the set-up walk, which holds the interrupt lock because
// the audio thread runs the root tracks it prepares.
#include "QSystem/QAudio/QAISeqManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "QSystem/QAudio/QAIBankWave.h"
#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QAIGlobalParameter.h"
#include "QSystem/QAudio/QAISeManager.h"
#include "QSystem/QAudio/QASKernel.h"
#include "QSystem/QAudio/QASLog.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "qaiRootState.h"
#include "qaiSeqMgrState.h"

namespace {

// Carries a sequence from its start request to its release. storeSeqBuffer takes a handle from the
// pool, binds it to the slot its sound info names and raises the load request; processFrame then
// moves it through set-up, playing and fading as data, wave waits and the root track allow.
// updateSlot advances the handle's moving parameters and writes changed values into the slot's
// port arguments, whose dirty masks sendDirtyMasks hands to the tracks. Stops end in releaseSeq,
// which returns the data and the handle. init must have succeeded before frames do anything.
constexpr uint32_t kMaxSlots = 16;

// The budgets are drawn on only after QASLog::on() has answered true, so frames run with logging
// off use up none of them.
QASLog::Budget sStoreTrace{200};
QASLog::Budget sStartedTrace{60};
QASLog::Budget sReadTrace{60};
QASLog::Budget sArchiveTrace{20};

} // namespace

SeqMgrState& seqMgr() {
    // Built on first use, so it is ready for any caller regardless of the order in which files
    // initialise their statics.
    static SeqMgrState state;
    return state;
}

namespace {

// The handle's values back to those every start begins with.
void resetHandle(QAISequence* seq) {
    seq->mode = 0;
    seq->waveWait = QAISeqManager::kNoWaveWait;
    seq->tempo.reset(1.0f);
    for (QAIMoveParam& p : seq->portParams) p.reset(0.0f);
    // Each neutral value leaves its combination unchanged: 1 for the quantities productOf
    // multiplies, and for those sumAround adds up the base it is given, 0.5 for pan and surround
    // and 0 for effect send.
    for (QAIMoveParam& p : seq->volume) p.reset(1.0f);
    for (int i = 0; i < QAISequence::kSlots; ++i) {
        seq->pan[i].reset(0.5f);
        seq->pitch[i].reset(1.0f);
        seq->effectSend[i].reset(0.0f);
        seq->surround[i].reset(0.5f);
    }
    seq->dirtyPorts = seq->dirtyVolume = seq->dirtyPan = seq->dirtyPitch = 0;
    seq->dirtyEffectSend = seq->dirtySurround = 0;
    seq->bufferIndex = QAISeqManager::kNoBuffer;
    seq->resetTrackArrays();
}

// The values a slot pushes from, as at its start.
void resetSlotValues(QAISeqSlot* slot) {
    slot->volume = 1.0f;
    slot->pitch = 1.0f;
    slot->effectSend = 0.0f;
    slot->pan = 0.5f;
    // Unlike the handle's neutral 0.5, so a root surround of 0.5 still differs from the stored
    // value and goes out when its flag is first stepped.
    slot->surround = 0.0f;
    slot->tempo = 1.0f;
    for (int t = 0; t < QAISeqSlot::kMaxTracks; ++t) {
        slot->trackVolume[t] = 1.0f;
        slot->trackPitch[t] = 1.0f;
        slot->trackEffectSend[t] = 0.0f;
        slot->trackPan[t] = 64.0f; // never a pan: the first one always goes out
        slot->trackSurround[t] = 0.0f;
        slot->stopMarks[t] = 0;
    }
}

// The data goes back to whoever gave it: the sound layer's callback, or the
// auto buffer's lock.
void giveDataBack(QAISequence* seq) {
    SeqMgrState& s = seqMgr();
    if (s.callback) {
        s.callback(QAISeqManager::kBufferUnused, dataNumberOf(seq), seq, nullptr);
        return;
    }
    // Only a real auto buffer index passes; a value at or above autoCount has no lock to release.
    if (seq->bufferIndex < s.autoCount) QAISeqManager::unlockAutoBuffer(seq->bufferIndex);
}

// Every other slot's music gives way to an exclusive sequence, or comes
// back after it.
void duckOthers(const QAISequence* exclusive, float volume) {
    SeqMgrState& s = seqMgr();
    for (uint32_t i = 0; i < s.slotCount; ++i) {
        QAISequence* other = s.slots[i].sequence;
        if (!other || other == exclusive || other->testInfoFlags(QAISeqManager::kNotDucked)) continue;
        // The duck has a volume parameter of its own. It multiplies with the others, so a fade or
        // a set volume survives it and returning it to 1 undoes it exactly.
        other->setVolume(volume, QAISeqManager::kDuckFrames, QAISeqManager::kDuckSlot);
    }
}

} // namespace

// A stop without fade: the root track stopped once it was set up, the data
// given back while it was only read; then the sequence is released.
void stopAtOnce(QAISequence* seq) {
    // The comparison relies on the order of the states: kSetUp and those after it have a root
    // track to stop.
    if (seq->state >= QAISeqManager::kSetUp) {
        seq->rootTrack.stopSeq();
    } else if (seq->state == QAISeqManager::kReading || seq->state == QAISeqManager::kReady) {
        // Given back here because releaseSeq does so only for states above kReady. Between the two
        // the data is returned once, whichever state the stop meets.
        giveDataBack(seq);
        seq->bufferIndex = QAISeqManager::kNoBuffer;
    }
    seq->clearHolder();
    QAISeqManager::releaseSeq(seq);
}

namespace {

void releaseSlot(QAISeqSlot* slot) {
    // The slot must hold a sequence. The pointer is kept because releaseSeq empties the slot, and
    // the flags are cleared afterwards so no request reaches the next occupant.
    QAISequence* seq = slot->sequence;
    seq->clearHolder();
    QAISeqManager::releaseSeq(seq);
    slot->flags = 0;
}

void storeTrace(uint32_t id, const QAISeqSlot* slot, uint32_t slotIndex, uint8_t priority, const void* handle) {
    if (!QASLog::on() || !sStoreTrace.take()) return;
    const QAISequence* exist = slot ? slot->sequence : nullptr;
    std::fprintf(stderr, "[qaudio] storeSeqBuffer id=%08x slot=%u exist=%p existState=%d prio=%d handle=%p\n", id,
                 slotIndex, static_cast<const void*>(exist), exist ? int(exist->state) : -1, int(priority), handle);
}

// Step 2 of a start: the caller's handle still holds a sound. False when
// the new sequence does not start.
bool clearCallersHandle(QAISound** handle, uint32_t id, const QAISoundInfo* info, const QAISeqSlot* slot) {
    QAISound* held = handle ? *handle : nullptr;
    if (!held) return true;
    const uint8_t priority = info ? info->priority : 0;
    auto* heldSeq = QAISoundId::kindOf(held->id) == QAISoundId::kSequence ? static_cast<QAISequence*>(held) : nullptr;
    const bool sameSlot = heldSeq && heldSeq->slotRecord == slot;
    // Only a strictly higher priority protects the held sequence: held 6 against new 5 refuses the
    // start, 5 against 5 lets it go on. After a refusal the caller's handle still points to the
    // held sound.
    if (sameSlot && QAISoundId::kindOf(held->id) == QAISoundId::kindOf(id) && held->getPriority() > priority)
        return false;
    // A sequence in a slot is stopped directly, which empties that slot before the new start looks
    // at it.
    if (heldSeq && heldSeq->slotRecord)
        stopAtOnce(heldSeq);
    else
        held->stop(0);
    return true;
}

// Step 3: the slot's own sequence. False when the start is refused.
bool makeRoomInSlot(QAISeqSlot* slot, uint8_t priority) {
    QAISequence* current = slot->sequence;
    // A fading sequence gives way whatever its priority, so this test comes before the priority
    // check.
    if (!current || current->state == QAISeqManager::kFading) {
        if (current) stopAtOnce(current);
        return true;
    }
    // A sequence still being read holds its slot against any priority, so the start is refused
    // while the read is filling its buffer.
    if (current->state == QAISeqManager::kReading) return false;
    if (priority < current->getPriority()) return false;
    stopAtOnce(current);
    return true;
}

// ---- Per-frame values ----

float productOf(QAIMoveParam* params, uint32_t count, bool* moving) {
    float v = 1.0f;
    for (uint32_t i = 0; i < count; ++i) {
        // Every parameter advances, even after the product has reached 0. The moving mark is only
        // ever raised here, so the caller must start it at false.
        params[i].move();
        if (params[i].framesLeft != 0) *moving = true;
        v *= params[i].current;
    }
    return v;
}

float sumAround(QAIMoveParam* params, uint32_t count, float base, bool* moving) {
    float v = base;
    for (uint32_t i = 0; i < count; ++i) {
        params[i].move();
        if (params[i].framesLeft != 0) *moving = true;
        // Parameters count as offsets from the base: pans 0.7 and 0.4 around 0.5 give 0.5 + 0.2 -
        // 0.1 = 0.6, while 0.9 and 0.8 reach 1.2 and are clamped to 1.
        v += params[i].current - base;
    }
    return std::clamp(v, 0.0f, 1.0f);
}

void pushRootValue(QAISeqSlot* slot, float* stored, float value, QAIPortArg type, uint32_t dirtyBit) {
    // The stored value is the last one passed on, so an unchanged result costs no port command.
    if (*stored == value) return;
    *stored = value;
    // The root's arguments and mask sit one past the child tracks, at index trackCount().
    const uint32_t root = QAISeqSlot::trackCount();
    QAITrackPortArgs::setFloat(slot, root, type, value);
    slot->dirtyMask[root] |= dirtyBit;
}

// Argument 3 maps to bit 0 and argument 5 to bit 2. A type below 3 would make the shift count
// wrap, so none may be passed.
uint32_t bitOf(QAIPortArg type) { return 1u << (uint32_t(type) - 3); }

// One quantity: while its flag is set its parameters advance; the flag
// clears once none of them moves.
template <class Combine>
void stepQuantity(QAISeqSlot* slot, uint32_t flag, float* stored, QAIPortArg type, uint32_t dirtyBit, Combine combine) {
    if (!(slot->flags & flag)) return;
    bool moving = false;
    pushRootValue(slot, stored, combine(&moving), type, dirtyBit);
    // The flag drops only after the push, so the value reached on a movement's last frame still
    // goes out.
    if (!moving) slot->flags &= ~flag;
}

void follow3D(QAISequence* seq) {
    const QAIBasic* basic = QAIBasic::get();
    const uint32_t cameras = QAIGlobalParameter::getParamCameraCount();
    if (seq->position && basic && basic->cameras && cameras != 0) {
        for (uint32_t c = 0; c < cameras; ++c) {
            if (seq->camera != QAISound::kAllCameras && seq->camera != c) continue;
            QAICameraRecord& r = seq->cameraRecord(c);
            // Saved before the new position overwrites it, so the record spans two successive
            // frames.
            r.previous = r.relative;
            pc_mtx_mult_vec(basic->getCamera(c).view, seq->position, &r.relative);
            r.distance =
                std::sqrt(r.relative.x * r.relative.x + r.relative.y * r.relative.y + r.relative.z * r.relative.z);
        }
        const uint8_t moveFrames = QAIGlobalParameter::getParamDistanceMoveTime();
        // Volume, pan and pitch go to the 3D parameter slot and combine with values set in other
        // slots instead of replacing them.
        seq->setVolume(seq->calcDistanceVolume(QAIGlobalParameter::getParamMaxDistance(), 0), moveFrames,
                       QAISound::kSlot3D);
        seq->setPan(seq->calcPan(), moveFrames, QAISound::kSlot3D);
        seq->setPitch(seq->calcDoppler(0x100), uint32_t(QAIGlobalParameter::getParamDopplerMoveTime()),
                      QAISound::kSlot3D);
    }
    ++seq->framesPlayed;
}

void pushRootPorts(QAISeqSlot* slot) {
    if (!(slot->flags & QAISequence::kFlagPorts)) return;
    QAISequence* seq = slot->sequence;
    for (int port = 0; port < QAISequence::kPortParams; ++port) {
        const auto value = uint16_t(seq->portParams[port].current);
        // A parameter of 0 counts as not set and leaves the port as it is. A value equal to what
        // the port already holds is not written again.
        if (seq->portParams[port].current != 0.0f && seq->rootTrack.readPort(port) != value)
            seq->rootTrack.writePort(port, value);
    }
    slot->flags &= ~QAISequence::kFlagPorts;
}

// A child track of the slot's root by its record number; null when the
// sequence has not opened it.
QASTrack* childTrack(QAISeqSlot* slot, uint32_t t) {
    // Either the slot or the sequence's id can ask for two-level numbering, which is passed to
    // resolve as a bit joined to the track number.
    const bool twoLevel = slot->twoLevel || (slot->sequence->id & QAISoundId::kRestartOrTwoLevel) != 0;
    const uint32_t numbering = twoLevel ? QAITrackPortArgs::kTwoLevel : 0;
    return QAITrackPortArgs::resolve(slot->rootTrack(), t | numbering, QAISeqSlot::trackCount());
}

// Bounds the loops by the handle's arrays and the slot's alike, as both are indexed with the same
// track number.
uint32_t trackArrayCount(const QAISequence* seq) { return std::min(seq->tracks.count, QAISeqSlot::trackCount()); }

// Tracks whose asked-for mute differs from the one they have follow it. A
// track not open yet keeps its request, and the flag stays up for it.
void pushTrackMutes(QAISeqSlot* slot) {
    if (!(slot->flags & QAISequence::kFlagTrackMutes)) return;
    QAISequence* seq = slot->sequence;
    bool waiting = false;
    for (uint32_t t = 0; t < trackArrayCount(seq); ++t) {
        // The byte keeps three marks: controlled, requested and current. Controlled and requested
        // without current mutes the track and sets current, after which the two agree and later
        // frames skip it.
        uint8_t& m = seq->tracks.mutes[t];
        if (!(m & QAISequence::kMuteControlled)) continue;
        const bool wanted = (m & QAISequence::kMuteRequested) != 0;
        if (wanted == ((m & QAISequence::kMuteCurrent) != 0)) continue;
        QASTrack* track = childTrack(slot, t);
        if (!track) {
            waiting = true;
            continue;
        }
        track->mute(wanted);
        m = uint8_t(wanted ? (m | QAISequence::kMuteCurrent) : (m & ~QAISequence::kMuteCurrent));
        // A record attached later starts the track with its mute.
        slot->trackFlags[t] = m;
    }
    if (!waiting) slot->flags &= ~QAISequence::kFlagTrackMutes;
}

// One row ties a slot flag to the handle's parameter row and the port argument it feeds.
struct TrackQuantityStep {
    uint32_t flag;
    QAISequence::TrackQuantity quantity;
    QAIPortArg type;
};

// In the order the values go out: volume, pan, pitch, effect send, surround.
constexpr TrackQuantityStep kTrackQuantitySteps[] = {
    {QAISequence::kFlagTrackVolume, QAISequence::kTrackVolume, QAIPortArg::kVolume},
    {QAISequence::kFlagTrackPan, QAISequence::kTrackPan, QAIPortArg::kPan},
    {QAISequence::kFlagTrackPitch, QAISequence::kTrackPitch, QAIPortArg::kPitch},
    {QAISequence::kFlagTrackEffectSend, QAISequence::kTrackEffectSend, QAIPortArg::kEffectSend},
    {QAISequence::kFlagTrackSurround, QAISequence::kTrackSurround, QAIPortArg::kSurround},
};

float* storedTrackValue(QAISeqSlot* slot, QAISequence::TrackQuantity quantity, uint32_t t) {
    switch (quantity) {
    case QAISequence::kTrackVolume: return &slot->trackVolume[t];
    case QAISequence::kTrackPan: return &slot->trackPan[t];
    case QAISequence::kTrackPitch: return &slot->trackPitch[t];
    case QAISequence::kTrackEffectSend: return &slot->trackEffectSend[t];
    // Surround is the default, so a quantity added to the table without a case here would
    // overwrite the surround values.
    default: return &slot->trackSurround[t];
    }
}

// One per-track quantity: every moving track's parameter advances, and a
// changed value goes out as that track's port argument.
void pushTrackQuantity(QAISeqSlot* slot, const TrackQuantityStep& step) {
    if (!(slot->flags & step.flag)) return;
    QAISequence* seq = slot->sequence;
    uint32_t& moving = seq->tracks.moving[step.quantity];
    for (uint32_t t = 0; t < trackArrayCount(seq); ++t) {
        if (!(moving & (1u << t))) continue;
        QAIMoveParam& p = seq->tracks.params[step.quantity][t];
        p.move();
        // The track leaves the mask on its last step, yet the code below still runs for it, so the
        // final value is not lost.
        if (p.framesLeft == 0) moving &= ~(1u << t);
        float* stored = storedTrackValue(slot, step.quantity, t);
        if (*stored == p.current) continue;
        *stored = p.current;
        QAITrackPortArgs::setFloat(slot, t, step.type, p.current);
        slot->dirtyMask[t] |= bitOf(step.type);
    }
    if (moving == 0) slot->flags &= ~step.flag;
}

void pushTrackValues(QAISeqSlot* slot) {
    for (const TrackQuantityStep& step : kTrackQuantitySteps) pushTrackQuantity(slot, step);
}

// Pending port values land on their tracks once. A track not open yet
// keeps its values, and the flag stays up until none is left.
void pushTrackPorts(QAISeqSlot* slot) {
    if (!(slot->flags & QAISequence::kFlagTrackPorts)) return;
    QAISequence* seq = slot->sequence;
    uint32_t& tracks = seq->tracks.pendingTracks;
    for (uint32_t t = 0; t < trackArrayCount(seq); ++t) {
        if (!(tracks & (1u << t))) continue;
        uint32_t& pending = seq->tracks.pendingPorts[t];
        QASTrack* track = childTrack(slot, t);
        if (!track) continue;
        for (int port = 0; port < QAISequence::kPortParams; ++port) {
            if (!(pending & (1u << port))) continue;
            // The values lie track after track: port 3 of track 2 is at 2 * kPortParams + 3.
            track->writePort(port, seq->tracks.portValues[t * uint32_t(QAISequence::kPortParams) + uint32_t(port)]);
        }
        // Cleared once written, so what the sequence itself later puts in those ports is not
        // overwritten on the next frame.
        pending = 0;
        tracks &= ~(1u << t);
    }
    if (tracks == 0) slot->flags &= ~QAISequence::kFlagTrackPorts;
}

void pushStopMarks(QAISeqSlot* slot) {
    if (!(slot->flags & QAISequence::kFlagStopMarks)) return;
    for (uint32_t t = 0; t < QAISeqSlot::trackCount(); ++t) {
        if (slot->stopMarks[t] != 1) continue;
        // The mark goes into the track's arguments, not to the track itself, so unlike mutes and
        // ports it need not wait for the track to open.
        QAITrackPortArgs::setInt(slot, t, QAIPortArg::kStopMark, 1);
        slot->dirtyMask[t] |= QAIPortBit::kStopMark;
        slot->stopMarks[t] = 0;
    }
    slot->flags &= ~QAISequence::kFlagStopMarks;
}

// The changed masks go out with each track's port command.
void sendDirtyMasks(QAISeqSlot* slot) {
    const uint32_t root = QAISeqSlot::trackCount();
    // Runs up to and including root, whose record follows the children's.
    for (uint32_t i = 0; i <= root; ++i) {
        const uint32_t mask = slot->dirtyMask[i];
        if (mask == 0) continue;
        if (i != root && !(slot->attachedTracks & (1u << i))) continue;
        QAITrackPortArgs& args = slot->portArgs[i];
        // A new start empties the records' track pointers, so a record is attached the first time
        // it has something to send.
        if (!args.track) {
            if (i == root)
                QAITrackPortArgs::attachRoot(slot);
            else
                QAITrackPortArgs::attach(slot, slot->rootTrack(), i, QAIPortBit::kAllRoot);
        }
        QAITrackPortArgs::setInt(slot, i, QAIPortArg::kChangedBits, int32_t(mask));
        slot->dirtyMask[i] = 0;
        // args is a reference, so this test sees the result of the attach above; without a track
        // nothing is queued. A command already waiting is not added a second time.
        if (args.track && !args.command.isQueued()) args.command.addPortCmdOnce();
    }
}

// ---- Frame steps ----

// A wave wait ends on its own tag, on any tag for the "any" value, and on
// the two half-word forms.
bool waveWaitMet(uint32_t wait, uint32_t last) {
    if (wait == last || wait == QAISeqManager::kAnyWave) return true;
    // The value 0x0000FFFF is met by a tag whose upper half is 0, such as 0x00000012; 0xFFFF0000
    // is met by one whose lower half is 0, such as 0x00050000.
    if (wait == 0x0000FFFFu && (wait >> 16) == (last >> 16)) return true;
    return wait == 0xFFFF0000u && (wait & 0xFFFFu) == (last & 0xFFFFu);
}

void releaseEnded() {
    SeqMgrState& s = seqMgr();
    for (uint32_t i = 0; i < s.slotCount; ++i) {
        QAISeqSlot* slot = &s.slots[i];
        QAISequence* seq = slot->sequence;
        // Earlier states are left out because their root track may be free simply for not having
        // started; checkReadSeq even requires that.
        if (!seq || (seq->state != QAISeqManager::kPlaying && seq->state != QAISeqManager::kFading)) continue;
        if (seq->rootTrack.status == QASTrack::kFree) releaseSlot(slot);
    }
}

void pushSlots() {
    SeqMgrState& s = seqMgr();
    for (uint32_t i = 0; i < s.slotCount; ++i) {
        QAISeqSlot* slot = &s.slots[i];
        QAISequence* seq = slot->sequence;
        if (!seq || (seq->state != QAISeqManager::kPlaying && seq->state != QAISeqManager::kFading)) continue;
        QAISeqManager::updateSlot(slot);
        // The slot is read again because updateSlot may have carried out a stop and emptied it.
        if (slot->sequence) sendDirtyMasks(slot);
    }
}

void releaseFinished() {
    SeqMgrState& s = seqMgr();
    for (uint32_t i = 0; i < s.slotCount; ++i) {
        QAISeqSlot* slot = &s.slots[i];
        QAISequence* seq = slot->sequence;
        if (!seq || seq->state != QAISeqManager::kFading) continue;
        // Runs after pushSlots in the same frame, so the fade's final 0 has been passed on before
        // the track is stopped.
        if (seq->volume[QAISeqManager::kFadeSlot].current > 0.0f) continue;
        seq->rootTrack.stopSeq();
        releaseSlot(slot);
    }
}

void checkStartedSeq() {
    SeqMgrState& s = seqMgr();
    for (uint32_t i = 0; i < s.slotCount; ++i) {
        QAISeqSlot* slot = &s.slots[i];
        QAISequence* seq = slot->sequence;
        if (!seq || seq->state != QAISeqManager::kSetUp) continue;
        // Child records are attached only after the root reports a start. Moving to kPlaying first
        // makes this happen once per start.
        if ((QAITrackPortArgs::getStartedStatus(&seq->rootTrack) & 0xFF) == 0) continue;
        seq->state = QAISeqManager::kPlaying;
        if (QASLog::on() && sStartedTrace.take())
            std::fprintf(stderr, "[qaudio] checkStartedSeq i=%u id=%08x track=%p -> trackInit\n", i, seq->id,
                         static_cast<void*>(&seq->rootTrack));
        QAITrackPortArgs::attachChildren(slot);
    }
}

void setUpSequence(QAISeqSlot* slot, QAISequence* seq) {
    seq->rootTrack.setSeqData(slot->buffer, slot->bufferSize);
    resetSlotValues(slot);
    seq->state = QAISeqManager::kSetUp;
    // The jump to 0 must come before the move to 1, which then starts from silence. A fade time of
    // 0 or 1 starts at full volume.
    if (seq->fadeTime > 1) {
        seq->setVolume(0.0f, 0, QAISeqManager::kFadeSlot);
        seq->setVolume(1.0f, seq->fadeTime, QAISeqManager::kFadeSlot);
    }
    if (slot->pendingMuteMode != 0) {
        seq->mode = slot->pendingMuteMode;
        slot->volume = 1.1f; // so that the volume goes out again
    }
    if (QAIBasic* basic = QAIBasic::get()) basic->setInitialParameters(seq);
    // Computes the first values while the track is still stopped. A stop requested in the meantime
    // is carried out here too, which is why the slot is checked again before anything is started.
    QAISeqManager::updateSlot(slot);
    if (slot->sequence != seq) return;
    // Attached before the start, so the root has its arguments from its first step.
    QAITrackPortArgs::attachRoot(slot);
    seq->rootTrack.startSeq();
}

void checkReadSeq() {
    SeqMgrState& s = seqMgr();
    // Held until the function returns, so the audio thread cannot run a root track that is only
    // half prepared.
    PcInterruptsOff lock;
    for (uint32_t i = 0; i < s.slotCount; ++i) {
        QAISeqSlot* slot = &s.slots[i];
        QAISequence* seq = slot->sequence;
        if (!seq) continue;
        if (QASLog::on() && sReadTrace.take())
            std::fprintf(stderr, "[qaudio] checkReadSeq i=%u id=%08x track=%p state=%d 27C=%08x prep=%d t35B=%d\n", i,
                         seq->id, static_cast<void*>(&seq->rootTrack), int(seq->state), uint32_t(seq->waveWait),
                         int(slot->pauseByte), int(seq->rootTrack.status));
        // Besides the data, four things must fit together: no wave wait, no pause, and a root
        // track free of its previous use. Otherwise the sequence stays kReady and is tried again
        // next frame.
        if (seq->state != QAISeqManager::kReady || seq->waveWait != QAISeqManager::kNoWaveWait ||
            slot->pauseByte != 0 || seq->rootTrack.status != QASTrack::kFree)
            continue;
        setUpSequence(slot, seq);
    }
}

void releaseWaveWaits() {
    const int32_t last = QAInter::BankWave::getLastLoadedWaveTag();
    if (last == QAInter::BankWave::kNoTag) return;
    SeqMgrState& s = seqMgr();
    for (uint32_t i = 0; i < s.slotCount; ++i) {
        QAISequence* seq = s.slots[i].sequence;
        if (!seq || seq->waveWait == QAISeqManager::kNoWaveWait) continue;
        // This is the frame's last step, so a sequence whose wait ends here is set up on the next
        // frame at the earliest.
        if (waveWaitMet(uint32_t(seq->waveWait), uint32_t(last))) seq->waveWait = QAISeqManager::kNoWaveWait;
    }
}

} // namespace

// ---- Set-up ----

void QAISeqManager::init() {
    SeqMgrState& s = seqMgr();
    const QAIParameters& p = QAIGlobalParameter::values();
    // Capped at kMaxSlots because the pointer table further down has that fixed length.
    s.slotCount = std::min<uint32_t>(p.SeqSlotCount, kMaxSlots);
    s.pool.init();
    s.defaultHandles = static_cast<QAISound**>(QAIBasic::allocInterface(s.slotCount * sizeof(QAISound*), 4));
    if (s.defaultHandles)
        for (uint32_t i = 0; i < s.slotCount; ++i) s.defaultHandles[i] = nullptr;
    QAIBasic* basic = QAIBasic::get();
    for (uint32_t h = 0; basic && h < p.SeqHandleCount; ++h)
        if (QAISequence* seq = basic->newSequence()) {
            // A handle without its track arrays cannot carry track values:
            // it stays out of the pool.
            if (seq->giveTrackArrays(QAISeqSlot::trackCount())) s.pool.addFree(seq);
        }
    void* block = QAIBasic::allocInterface(s.slotCount * uint32_t(sizeof(QAISeqSlot)), 32);
    s.slots = block ? static_cast<QAISeqSlot*>(block) : nullptr;
    // Without slots the made mark stays false, so exists() reports false and processFrame returns
    // at once.
    if (!s.slots) {
        s.slotCount = 0;
        return;
    }
    QAISeqSlot* pointers[kMaxSlots] = {};
    for (uint32_t i = 0; i < s.slotCount; ++i) {
        // The block is raw memory; constructing each slot in place gives it valid members before
        // any is read.
        QAISeqSlot* slot = new (&s.slots[i]) QAISeqSlot();
        slot->index = uint8_t(i);
        resetSlotValues(slot);
        pointers[i] = slot;
    }
    QAISeManager::setSequenceSlots(pointers, s.slotCount);
    s.made = true;
}

void QAISeqManager::initBuffers(uint32_t stayCount, uint32_t stayAreaSize, uint32_t autoCount, uint32_t autoSize) {
    SeqMgrState& s = seqMgr();
    s.autoCount = std::min(autoCount, kMaxBuffers);
    s.stayCount = std::min(stayCount, kMaxBuffers);
    s.autoSize = autoSize;
    s.stayUsed = 0;
    s.claimCounter = 0;
    // Entries beyond the counts are wiped too, so a repeated call leaves no old number or address
    // behind.
    for (uint32_t i = 0; i < kMaxBuffers; ++i) s.autoBuffers[i] = s.stayBuffers[i] = QAISeqBuffer{};
    for (uint32_t i = 0; i < s.autoCount; ++i) {
        s.autoBuffers[i].buffer = static_cast<uint8_t*>(QAIBasic::allocInterface(autoSize, int(kBufferAlign)));
        // Lowering the count also ends the loop, so every index below autoCount has memory: if the
        // third of four allocations fails, two buffers remain.
        if (!s.autoBuffers[i].buffer) s.autoCount = i;
    }
    s.stayArea =
        stayAreaSize ? static_cast<uint8_t*>(QAIBasic::allocInterface(stayAreaSize, int(kBufferAlign))) : nullptr;
    s.stayAreaSize = s.stayArea ? stayAreaSize : 0;
    // Only the first stay buffer gets an address; allocStayBuffer sets each following one from the
    // size before it.
    if (s.stayCount > 0) s.stayBuffers[0].buffer = s.stayArea;
}

bool QAISeqManager::exists() { return seqMgr().made; }

// ---- Starting and stopping ----

void QAISeqManager::storeSeqBuffer(QAISound** handle, const QAIPositionRecord* position, uint32_t id,
                                   uint32_t fadeFrames, uint8_t camera, const QAISoundInfo* info) {
    SeqMgrState& s = seqMgr();
    // Without sound info the sequence goes to slot 0 with priority 0, so a sequence already there
    // gives way only if it is fading or has priority 0 itself.
    const uint32_t slotIndex = info ? info->seqHandleSlot : 0;
    QAISeqSlot* slot = slotIndex < s.slotCount ? &s.slots[slotIndex] : nullptr;
    const uint8_t priority = info ? info->priority : 0;
    storeTrace(id, slot, slotIndex, priority, handle);
    if (!slot) {
        if (handle) *handle = nullptr;
        return;
    }
    // A refusal here leaves the handle alone, since it still belongs to the held sound. The later
    // failures set it to null.
    if (!clearCallersHandle(handle, id, info, slot)) return;
    if (!makeRoomInSlot(slot, priority)) {
        if (handle) *handle = nullptr;
        return;
    }
    // Asked for only after the slot is cleared, so the handle just given back by the stop can be
    // taken again.
    auto* seq = static_cast<QAISequence*>(s.pool.take());
    if (!seq) {
        if (handle) *handle = nullptr;
        return;
    }
    resetHandle(seq);
    seq->state = kFree;
    seq->id = id;
    seq->slotRecord = slot;
    slot->sequence = seq;
    QAISeManager::publishEffectsRoot();
    // An assignment, not an added bit: requests left from the slot's last sequence are dropped
    // together.
    slot->flags = kLoadRequested;
    slot->pauseByte = 0;
    slot->attachedTracks = 0;
    // The records may still name the previous sequence's tracks; emptied, they are attached anew
    // to this one's.
    for (QAITrackPortArgs& args : slot->portArgs) args.track = nullptr;
    // The flags are read from info itself because setup has not yet run on the new handle.
    if (info && (info->flags & kExclusive)) duckOthers(seq, 0.0f);
    seq->setup(handle, position, id, fadeFrames, camera, info);
    if (handle) *handle = seq;
}

void QAISeqManager::stopSeq(QAISequence* seq, uint32_t frames) {
    if (!seq || !seq->slotRecord) return;
    // Only a sounding sequence can fade. The request waits for updateSlot, which starts the fade
    // over fadeTime, the same field that set-up uses for fading in. A sequence not yet playing
    // stops at once even when frames is not 0.
    if ((seq->state == kPlaying || seq->state == kFading) && frames != 0) {
        seq->slotRecord->flags |= kStopRequested;
        seq->fadeTime = frames;
        return;
    }
    stopAtOnce(seq);
}

void QAISeqManager::stopAll() {
    SeqMgrState& s = seqMgr();
    for (uint32_t i = 0; i < s.slotCount; ++i)
        if (QAISequence* seq = s.slots[i].sequence) {
            stopAtOnce(seq);
            s.slots[i].flags = 0;
        }
}

void QAISeqManager::releaseSeq(QAISequence* seq) {
    if (!seq) return;
    SeqMgrState& s = seqMgr();
    // Brings the other sequences back to full duck volume over kDuckFrames, however the exclusive
    // one came to its end.
    if (seq->testInfoFlags(kExclusive)) duckOthers(seq, 1.0f);
    QAISeqSlot* slot = seq->slotRecord;
    seq->releaseHolder();
    seq->slotRecord = nullptr;
    // Must run before the next two lines, because both the state tested here and the buffer index
    // that giveDataBack uses are reset there.
    if (seq->state > kReady) giveDataBack(seq);
    seq->bufferIndex = kNoBuffer;
    seq->state = kFree;
    s.pool.giveBack(seq);
    // The slot is emptied only if it still holds this sequence, so a later occupant is never
    // thrown out.
    if (slot && slot->sequence == seq) slot->sequence = nullptr;
    QAISeManager::publishEffectsRoot();
}

// ---- The frame ----

void QAISeqManager::processFrame() {
    if (!seqMgr().made) return;
    // The order sets the pace: checkStartedSeq runs before checkReadSeq, so a sequence set up in
    // this frame becomes playing no earlier than the next, and a read finished at once can be set
    // up in the same frame.
    readSeqData();
    releaseEnded();
    pushSlots();
    releaseFinished();
    checkStartedSeq();
    checkReadSeq();
    releaseWaveWaits();
}

void QAISeqManager::updateSlot(QAISeqSlot* slot) {
    QAISequence* seq = slot->sequence;
    // Mode 2 freezes the slot completely: no value advances, and a requested stop waits as well.
    if (!seq || seq->mode == 2) return;
    // The masks gather the changes of this call alone, so old bits must go before the steps below
    // add theirs.
    for (uint32_t& mask : slot->dirtyMask) mask = 0;
    if (slot->flags & kStopRequested) {
        if (seq->fadeTime == 0 || seq->state < kPlaying) {
            stopAtOnce(seq);
            slot->flags = 0;
            return;
        }
        seq->setVolume(0.0f, seq->fadeTime, kFadeSlot);
        seq->state = kFading;
        // Cleared so that the fade is set up once; left raised, it would begin again every frame
        // and never reach 0.
        slot->flags &= ~kStopRequested;
    }
    follow3D(seq);
    if (slot->flags == 0) return;
    // Limits how many parameters pan, pitch, effect send and surround combine. Volume takes all of
    // its slots, as the fade and the duck are among them.
    const uint32_t moveCount =
        std::min<uint32_t>(QAIGlobalParameter::getParamSeqMoveParamCount(), uint32_t(QAISequence::kSlots));
    stepQuantity(slot, QAISequence::kFlagVolume, &slot->volume, QAIPortArg::kVolume, bitOf(QAIPortArg::kVolume),
                 [&](bool* m) { return productOf(seq->volume, QAISequence::kVolumeSlots, m); });
    stepQuantity(slot, QAISequence::kFlagPan, &slot->pan, QAIPortArg::kPan, bitOf(QAIPortArg::kPan),
                 [&](bool* m) { return sumAround(seq->pan, moveCount, 0.5f, m); });
    stepQuantity(slot, QAISequence::kFlagPitch, &slot->pitch, QAIPortArg::kPitch, bitOf(QAIPortArg::kPitch),
                 [&](bool* m) { return productOf(seq->pitch, moveCount, m); });
    stepQuantity(slot, QAISequence::kFlagEffectSend, &slot->effectSend, QAIPortArg::kEffectSend,
                 bitOf(QAIPortArg::kEffectSend),
                 [&](bool* m) { return sumAround(seq->effectSend, moveCount, 0.0f, m); });
    stepQuantity(slot, QAISequence::kFlagSurround, &slot->surround, QAIPortArg::kSurround, bitOf(QAIPortArg::kSurround),
                 [&](bool* m) { return sumAround(seq->surround, moveCount, 0.5f, m); });
    stepQuantity(slot, QAISequence::kFlagTempo, &slot->tempo, QAIPortArg::kTempo, QAIPortBit::kTempo,
                 [&](bool* m) { return productOf(&seq->tempo, 1, m); });
    pushRootPorts(slot);
    pushTrackMutes(slot);
    pushTrackValues(slot);
    pushStopMarks(slot);
    pushTrackPorts(slot);
}

// ---- Archive, callback, slots ----

void QAISeqManager::setArchivePointer(QKRArchive* archive) {
    SeqMgrState& s = seqMgr();
    if (QASLog::on() && sArchiveTrace.take())
        std::fprintf(stderr, "[qaudio] setArchivePointer %p (was %p)\n", static_cast<void*>(archive),
                     static_cast<void*>(s.archive));
    s.archive = archive;
}
QKRArchive* QAISeqManager::getArchivePointer() { return seqMgr().archive; }

void QAISeqManager::buildArchivePath(char* out, size_t capacity) {
    const QAIParameters& p = QAIGlobalParameter::values();
    // The parts are joined without a separator, so the paths must bring their own. A null
    // AudioResPath counts as empty, and a result longer than capacity is cut off.
    std::snprintf(out, capacity, "%s%s%s", p.AudioResPath ? p.AudioResPath : "", p.SeqPath, p.SeqArchiveName);
}

// With a callback set, reads and returned data go through it; null switches both back to the
// archive and the auto buffers.
void QAISeqManager::setSeqCallback(SeqCallback callback) { seqMgr().callback = callback; }
QAISeqSlot* QAISeqManager::getSlot(uint32_t index) {
    SeqMgrState& s = seqMgr();
    return index < s.slotCount ? &s.slots[index] : nullptr;
}
uint32_t QAISeqManager::getSlotCount() { return seqMgr().slotCount; }
QAISound** QAISeqManager::defaultHandle(uint32_t slot) {
    SeqMgrState& s = seqMgr();
    return s.defaultHandles && slot < s.slotCount ? &s.defaultHandles[slot] : nullptr;
}

void QAISeqManager::resetForTests() {
    SeqMgrState& s = seqMgr();
    // Destroyed and rebuilt at the same address, so references obtained from seqMgr() refer to the
    // fresh state.
    s.~SeqMgrState();
    new (&s) SeqMgrState();
}
