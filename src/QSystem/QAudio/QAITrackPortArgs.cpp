// Track port arguments: the main thread writes values and changed bits into
// a track's record under the interrupt lock, and the record's port command
// copies what changed into the track's outer parameters on the audio thread.
#include "QSystem/QAudio/QAITrackPortArgs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "QSystem/QAudio/QAIGlobalParameter.h"
#include "QSystem/QAudio/QAISound.h"
#include "QSystem/QAudio/QASLog.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"

namespace {

QASLog::Budget sPortTrace{60};

// The environment is read once, on the first call, so a later change has no effect. Being set is
// enough; the value is not looked at.
bool oldSequenceLayout() {
    static const bool on = std::getenv("BRIMWATER_TEST_OLD_SEQ_PORTARGS") != nullptr;
    return on;
}

// The outer parameter ids of the five quantities, in the mask's order.
constexpr uint32_t kOuterIds[] = {QASTrackExt::kVolume, QASTrackExt::kPitch, QASTrackExt::kEffectSend,
                                  QASTrackExt::kPan, QASTrackExt::kSurround};
constexpr uint32_t kOuterAll =
    QASTrackExt::kVolume | QASTrackExt::kPitch | QASTrackExt::kEffectSend | QASTrackExt::kPan | QASTrackExt::kSurround;

// The new layout's offset of an argument type; 0 for a type it has none.
uint32_t newLayoutOffset(uint32_t type) { return type >= 2 && type <= 10 ? 20 + 4 * (type - 2) : 0; }

// An index equal to the track count passes, because the slot keeps the root's record right after
// those of the children.
QAITrackPortArgs* recordOf(QAISeqSlot* slot, uint32_t index) {
    return slot && index <= QAISeqSlot::trackCount() ? &slot->portArgs[index] : nullptr;
}

// Type 2 goes to offset 20 in the new layout and 24 in the old one, type 10 to 52 and 88. Storing
// a value does not raise its changed bit, and the port command skips a value until that bit is set
// in changedBits.
void writeArgument(QAISeqSlot* slot, uint32_t index, uint32_t type, uint32_t bits) {
    QAITrackPortArgs* record = recordOf(slot, index);
    if (!record) return;
    const uint32_t offset =
        (slot->oldLayout || oldSequenceLayout()) ? (type >= 2 && type <= 10 ? 8 + 8 * type : 0) : newLayoutOffset(type);
    // A type without an offset is dropped here; going on would overwrite the start of the record.
    if (offset == 0) return;
    PcInterruptsOff lock;
    record->storeAt(offset, bits);
}

// Copies the values of a root or a child into the record.
void fillValues(QAISeqSlot* slot, QAITrackPortArgs& r, uint32_t index, uint32_t rootNumber) {
    if (index == rootNumber) {
        r.volume = slot->volume;
        r.pitch = slot->pitch;
        r.pan = slot->pan;
        r.effectSend = slot->effectSend;
        r.surround = slot->surround;
        r.tempo = slot->tempo;
        r.changedBits = QAIPortBit::kAllRoot;
        return;
    }
    r.volume = slot->trackVolume[index];
    r.pitch = slot->trackPitch[index];
    r.pan = slot->trackPan[index];
    r.effectSend = slot->trackEffectSend[index];
    r.surround = slot->trackSurround[index];
    // Cleared so that a stop left from the record's earlier use does not reach the newly attached
    // track.
    r.stopMark = 0;
    r.changedBits = QAIPortBit::kAllChild;
}

// Steps 1-4 of an attach; false when the number names no track.
QAITrackPortArgs* bind(QAISeqSlot* slot, QASTrack* root, uint32_t index) {
    const uint32_t rootNumber = QAISeqSlot::trackCount();
    const uint32_t numbering = slot->twoLevel ? QAITrackPortArgs::kTwoLevel : 0;
    QASTrack* track = QAITrackPortArgs::resolve(root, index | numbering, rootNumber);
    // The record is still untouched at this point, so a track that is missing or has no outer
    // parameters leaves the former binding in place.
    if (!track || !track->ext) return nullptr;
    QAITrackPortArgs& r = slot->portArgs[index];
    // Held to the end of the function, so the port command does not meet a record that is only
    // half filled.
    PcInterruptsOff lock;
    r.track = track;
    r.root = root;
    r.trackNumber = index | numbering;
    // The command is handed the address of root, not of the record. setSePortParameter subtracts
    // that field's offset to get back, so the two must change together.
    r.command.setPortCmd(setSePortParameter, &r.root);
    fillValues(slot, r, index, rootNumber);
    if (index == rootNumber) {
        track->ext->switchOn(QASTrackExt::kTempo);
    } else {
        track->mute((slot->trackFlags[index] & 1) != 0);
    }
    track->ext->switchOn(kOuterAll);
    return &r;
}

void queueOnce(QAITrackPortArgs& r) {
    // A command still in the queue reads the record when it runs, so it picks up the new values
    // without being queued twice.
    if (!r.command.isQueued()) r.command.addPortCmdOnce();
}

} // namespace

void QAITrackPortArgs::storeAt(uint32_t offset, uint32_t bits) {
    std::memcpy(reinterpret_cast<uint8_t*>(this) + offset, &bits, 4);
}

QAISeqSlot::QAISeqSlot() {
    for (int i = 0; i < kMaxTracks; ++i) {
        trackVolume[i] = 1.0f;
        trackPitch[i] = 1.0f;
        trackPan[i] = 0.5f;
    }
}

QASTrack* QAISeqSlot::rootTrack() const { return sequence ? &sequence->rootTrack : nullptr; }

uint32_t QAISeqSlot::trackCount() {
    const uint32_t count = QAIGlobalParameter::getParamSeqTrackCount();
    // Capped because the result serves as an index and a loop limit for the slot's arrays.
    return count < uint32_t(kMaxTracks) ? count : uint32_t(kMaxTracks);
}

QASTrack* QAITrackPortArgs::resolve(QASTrack* root, uint32_t number, uint32_t rootNumber) {
    if (!root) return nullptr;
    // Example: 0x23 with the two-level bit is child 3 of the root's child 2; without the bit it is
    // child 3 of the root. The root number is compared first, since it would otherwise be read as
    // a child position.
    const uint32_t n = number & 0xFF;
    if (n == rootNumber) return root;
    if (number & kTwoLevel) {
        QASTrack* middle = root->children[(n >> 4) & 0xF];
        return middle ? middle->children[n & 0xF] : nullptr;
    }
    return root->children[n & 0xF];
}

void QAITrackPortArgs::attach(QAISeqSlot* slot, QASTrack* root, uint32_t index, uint32_t mask) {
    if (!slot || index > QAISeqSlot::trackCount()) return;
    QAITrackPortArgs* r = bind(slot, root, index);
    if (!r) return;
    {
        PcInterruptsOff lock;
        // A quantity whose id is missing from the mask is set to 0 here and stays so until the
        // port command copies a changed value over it.
        for (uint32_t id : kOuterIds)
            if (!(mask & id)) r->track->ext->setParam(id, 0.0f);
    }
    queueOnce(*r);
}

void QAITrackPortArgs::attachRoot(QAISeqSlot* slot) {
    if (!slot) return;
    if (QAITrackPortArgs* r = bind(slot, slot->rootTrack(), QAISeqSlot::trackCount())) queueOnce(*r);
}

void QAITrackPortArgs::attachChildren(QAISeqSlot* slot) {
    if (!slot) return;
    // With one level only the low four bits of a number pick the child, so 16 would lead to child
    // 0 again.
    const uint32_t last = slot->twoLevel ? QAISeqSlot::trackCount() : 16;
    for (uint32_t t = 0; t < last && t < QAISeqSlot::trackCount(); ++t) {
        // A track whose bit is set keeps the record it has; bind would replace its root and
        // values.
        if (slot->attachedTracks & (1u << t)) continue;
        if (QAITrackPortArgs* r = bind(slot, slot->rootTrack(), t)) queueOnce(*r);
    }
}

void QAITrackPortArgs::setFloat(QAISeqSlot* slot, uint32_t index, QAIPortArg type, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    writeArgument(slot, index, uint32_t(type), bits);
}

void QAITrackPortArgs::setInt(QAISeqSlot* slot, uint32_t index, QAIPortArg type, int32_t value) {
    writeArgument(slot, index, uint32_t(type), uint32_t(value));
}

uint32_t QAITrackPortArgs::getStartedStatus(QASTrack* root) {
    if (!root) return 0;
    // The root's status counts only once at least one child exists; a root without children
    // reports 0.
    for (QASTrack* child : root->children)
        if (child) return root->status;
    return 0;
}

QASTrack* QAITrackPortArgs::findChildTrack(QAISequence* sequence, uint32_t trackNumber) {
    if (!sequence) return nullptr;
    const uint32_t numbering = (sequence->id & QAISoundId::kRestartOrTwoLevel) ? kTwoLevel : 0;
    // 0x100 can never equal a number cut to eight bits, so no track number is taken for the root's
    // here.
    QASTrack* track = resolve(&sequence->rootTrack, trackNumber | numbering, 0x100);
    return track == &sequence->rootTrack ? nullptr : track;
}

void setSePortParameter(void* block) {
    // The block starts at the record's root pointer.
    auto* r = reinterpret_cast<QAITrackPortArgs*>(static_cast<uint8_t*>(block) - offsetof(QAITrackPortArgs, root));
    // The track is looked up anew from root and number, not taken from the stored pointer, so a
    // child that has left its parent's list since the attach gives null and nothing is written.
    QASTrack* track = QAITrackPortArgs::resolve(r->root, r->trackNumber, QAISeqSlot::trackCount());
    if (!track || !track->ext) return;
    if (QASLog::on() && sPortTrace.take())
        std::fprintf(stderr, "[qaudio] setSePortParameter trackNo=%u track=%p vol=%f pitch=%f flags=%x\n",
                     r->trackNumber, static_cast<void*>(track), double(r->volume), double(r->pitch), r->changedBits);
    struct Copy {
        uint32_t bit;
        uint32_t outer;
        float QAITrackPortArgs::*field;
    };
    static constexpr Copy kCopies[] = {
        {QAIPortBit::kVolume, QASTrackExt::kVolume, &QAITrackPortArgs::volume},
        {QAIPortBit::kPitch, QASTrackExt::kPitch, &QAITrackPortArgs::pitch},
        {QAIPortBit::kPan, QASTrackExt::kPan, &QAITrackPortArgs::pan},
        {QAIPortBit::kEffectSend, QASTrackExt::kEffectSend, &QAITrackPortArgs::effectSend},
        {QAIPortBit::kTempo, QASTrackExt::kTempo, &QAITrackPortArgs::tempo},
        {QAIPortBit::kSurround, QASTrackExt::kSurround, &QAITrackPortArgs::surround},
    };
    for (const Copy& c : kCopies) {
        if (!(r->changedBits & c.bit)) continue;
        track->ext->setParam(c.outer, r->*c.field);
        // Clearing the bit after the copy keeps the next run from writing the value again before
        // it is marked as changed.
        r->changedBits &= ~c.bit;
    }
    // Both are needed, so a changed bit with a stopMark of zero requests nothing.
    if ((r->changedBits & QAIPortBit::kStopMark) && r->stopMark != 0)
        track->requestInterrupt(QASTrackInterrupts::kRequested);
}
