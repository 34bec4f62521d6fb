// Animation sounds: entries of the animation's sound data start as their
// frames are reached, are renewed while the frame stays inside their window
// and stopped outside it, and follow the animation's speed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QAIObject.h"
#include "QSystem/QAudio/QASLog.h"
#include "QSystem/QKernel/QKRHeap.h"

namespace {

QASLog::Limit sAnimeSoundBadData{16};

template <typename T>
T qaiAnimeRead(const uint8_t* p) {
    // Copying byte by byte lets a field sit at any alignment. The value is taken in the host's
    // byte order.
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

float qaiAnimePitch(const QAIAnimeSoundEntry& e, float speed) {
    if (e.pitchChange == 0) return e.pitch;
    // The change counts in 1/32 steps, scaled by how far the speed is from 1. With pitchChange 16
    // and speed 1.5, 16 * 0.5 / 32 adds 0.25; at speed 1 the entry's own pitch results.
    return e.pitch + float(e.pitchChange) * (speed - 1.0f) * 0.03125f;
}

} // namespace

// ---- The data ----

QAIAnimeSoundData QAIAnimeSoundData::read(const void* bytes, uint32_t size) {
    QAIAnimeSoundData d;
    if (!bytes) return d;
    const auto* p = static_cast<const uint8_t*>(bytes);
    if (size < kHeaderBytes) {
        if (sAnimeSoundBadData.take())
            std::fprintf(stderr, "[qaudio] animation sound data of %u bytes has no header\n", size);
        return d;
    }
    const uint16_t count = qaiAnimeRead<uint16_t>(p);
    // The subtraction cannot wrap, because sizes below the header have already returned. Passing
    // this check is what lets entry() read any index below the count without looking at the size
    // again.
    if (uint64_t(count) * kEntryBytes > uint64_t(size) - kHeaderBytes) {
        if (sAnimeSoundBadData.take())
            std::fprintf(stderr, "[qaudio] animation sound data counts %u entries in %u bytes\n", unsigned(count),
                         size);
        return d;
    }
    // Only the pointer is kept, so the caller's bytes must outlive this object and whatever is
    // copied from it.
    d.mBytes = p;
    d.mCount = count;
    return d;
}

QAIAnimeSoundEntry QAIAnimeSoundData::entry(int index) const {
    QAIAnimeSoundEntry e;
    // An index outside the data gives a default entry, which also covers empty data with its null
    // pointer.
    if (index < 0 || index >= mCount) return e;
    const uint8_t* p = mBytes + kHeaderBytes + uint32_t(index) * kEntryBytes;
    e.id = qaiAnimeRead<uint32_t>(p);
    e.startFrame = qaiAnimeRead<float>(p + 4);
    e.endFrame = qaiAnimeRead<float>(p + 8);
    e.pitch = qaiAnimeRead<float>(p + 12);
    e.flags = qaiAnimeRead<uint32_t>(p + 16);
    e.volume = p[20];
    // The two change fields are signed, so a byte of 0xF0 means -16.
    e.pitchChange = int8_t(p[21]);
    e.loopNumber = p[22];
    e.pan = p[23];
    e.volumeChange = int8_t(p[24]);
    return e;
}

// ---- The object ----

QAIAnimeSound::QAIAnimeSound(const pc_vec3* position, QKRHeap* heap, uint8_t slotCount)
    : QAInter::Object(position, heap, slotCount) {
    if (mSlotCount == 0) return;
    void* states = QKRHeap::alloc(mSlotCount, 4, mSlotHeap);
    void* entries = QKRHeap::alloc(uint32_t(sizeof(QAIAnimeSoundEntry)) * mSlotCount, 4, mSlotHeap);
    // Both arrays exist or neither does: if one allocation fails, the other is given back.
    if (!states || !entries) {
        if (states) QKRHeap::free(states, mSlotHeap);
        if (entries) QKRHeap::free(entries, mSlotHeap);
        // Without its arrays the object plays no animation sounds at all.
        freeSlots();
        return;
    }
    mAnimeStates = static_cast<uint8_t*>(states);
    mEntries = static_cast<QAIAnimeSoundEntry*>(entries);
    for (int i = 0; i < mSlotCount; ++i) {
        mAnimeStates[i] = kNone;
        // The heap returns raw memory, so each entry is constructed in place before use.
        new (&mEntries[i]) QAIAnimeSoundEntry();
    }
}

QAIAnimeSound::~QAIAnimeSound() {
    release();
    // The arrays go after the sounds, since a stopSlot() call writes through mAnimeStates.
    if (mAnimeStates) QKRHeap::free(mAnimeStates, mSlotHeap);
    if (mEntries) QKRHeap::free(mEntries, mSlotHeap);
    mAnimeStates = nullptr;
    mEntries = nullptr;
}

void QAIAnimeSound::stopSlot(int slot, uint32_t fadeFrames) {
    if (slot < 0 || slot >= mSlotCount) return;
    mAnimeStates[slot] = kNone;
    ObjectBase::stopSlot(slot, fadeFrames);
}

// The search stops at the first match, so it relies on entries ordered by start frame. With starts
// 0, 10, 20 and frame 10 this returns 1, while findEntryAfter() returns 2. No match gives the
// count.
int QAIAnimeSound::findEntryAtOrAfter(float frame) const {
    for (int i = 0; i < mData.count(); ++i)
        if (mData.entry(i).startFrame >= frame) return i;
    return mData.count();
}

int QAIAnimeSound::findEntryAfter(float frame) const {
    for (int i = 0; i < mData.count(); ++i)
        if (mData.entry(i).startFrame > frame) return i;
    return mData.count();
}

void QAIAnimeSound::setAnimData(const void* data, uint32_t size, int32_t direction, float startFrame, float endFrame) {
    mData = QAIAnimeSoundData::read(data, size);
    mHaveData = data != nullptr && !mData.empty();
    mDirection = direction;
    mDataCounter = 0;
    mStartIndex = findEntryAtOrAfter(startFrame);
    const int after = findEntryAfter(endFrame);
    // mEndIndex is exclusive: with starts 0, 10, 20, 30 and the range 10 to 20, the indices are 1
    // and 3. An end frame before the first entry would give 0, and is taken as the whole list
    // instead.
    mEndIndex = after == 0 ? mData.count() : after;
    if (direction == kForward) {
        mLoopCount = 0;
        mLastFrame = 0.0f;
    } else {
        // Backward play begins at the last entry. The negative last frame means "not set yet":
        // playActorAnimSound() replaces it with the first frame it is given, so the first call is
        // not mistaken for a wrap.
        mDataCounter = int32_t(mData.count()) - 1;
        mLoopCount = -1;
        mLastFrame = -1.0f;
    }
    leaveOldSlots();
}

// What the old data's sounds do when new data comes.
void QAIAnimeSound::leaveOldSlots() {
    for (int i = 0; i < mSlotCount; ++i) {
        QAISound* s = mSlots[i];
        if (!s) {
            mAnimeStates[i] = kNone;
            continue;
        }
        // The entry's own stop flag takes precedence over the rule below, which lets sounds with
        // start options play on.
        if (hasEntry(i) && (mEntries[i].flags & QAIAnimeSoundEntry::kStopAtDataChange)) {
            stopSlot(i, 0);
        } else if (QAISoundId::hasStartOptions(s->id) || mAnimeStates[i] == kNone) {
            // A slot in this state is no longer followed, so neither the frame window nor the
            // speed affects its sound.
            mAnimeStates[i] = kLeftPlaying;
        } else {
            stopSlot(i, 0);
        }
    }
}

bool QAIAnimeSound::entrySkipped(const QAIAnimeSoundEntry& e) const {
    // An entry with loopNumber 2 plays only while mLoopCount is 2, not from then on.
    if ((e.flags & QAIAnimeSoundEntry::kOnlyOnLoop) && int32_t(e.loopNumber) != mLoopCount) return true;
    if (mDirection == kForward) return (e.flags & QAIAnimeSoundEntry::kNotForward) != 0;
    if (mDirection == kBackward) return (e.flags & QAIAnimeSoundEntry::kNotBackward) != 0;
    return true;
}

void QAIAnimeSound::startNextEntry(const pc_vec3* position, float speed, uint8_t camera) {
    int slot = -1;
    for (int i = 0; i < mSlotCount && slot < 0; ++i) {
        if (mAnimeStates[i] != kNone) {
            mAnimeStates[i] = kNone;
            slot = i;
        } else if (!isReserved(i)) {
            slot = i;
        }
    }
    if (slot >= 0 && mDataCounter >= 0 && mDataCounter < mData.count()) {
        const QAIAnimeSoundEntry e = mData.entry(mDataCounter);
        if (!entrySkipped(e)) {
            startAnimSound(e.id, &mSlots[slot], position, camera);
            // If the start gave no sound, the state stays kNone and the entry is not followed
            // later.
            if (QAISound* s = mSlots[slot]) {
                mAnimeStates[slot] = kPlayingEntry;
                // The slot keeps a copy, so it does not depend on mData, which setAnimData() may
                // replace while the sound plays.
                mEntries[slot] = e;
                s->setVolume(qaiFromByte(e.volume), 0, QAISound::kSlotAnimation);
                s->setPitch(e.pitch + float(e.pitchChange) * (speed - 1.0f) * 0.03125f, 0, QAISound::kSlotAnimation);
                s->setPan(qaiFromByte(e.pan), 0, QAISound::kSlotAnimation);
            }
        }
    }
    // The counter moves even when the entry was skipped or found no slot; the loops in
    // playActorAnimSound() depend on that to end.
    mDataCounter += mDirection;
}

QAISound* QAIAnimeSound::startAnimSound(uint32_t id, QAISound** handle, const pc_vec3* position, uint8_t camera) {
    QAIBasic* basic = QAIBasic::get();
    const QAISoundInfo* info = QAISoundTable::getInfoPointer(id);
    if (!basic || !info || !handle) return nullptr;
    const QAIPositionRecord record = positionRecord(position ? position : mPosition);
    basic->startSound(id, handle, &record, 0, camera, info);
    if (*handle) (*handle)->objectParameters = 1;
    return *handle;
}

void QAIAnimeSound::updateAnimSound(QAISound* sound, const QAIAnimeSoundEntry& e, float speed) {
    if (!sound) return;
    sound->setPitch(qaiAnimePitch(e, speed), 0, QAISound::kSlotAnimation);
    int volume = e.volume;
    // For volume 100 and volumeChange 10, speed 1.5 adds 10 * 2 * 0.5 and gives 110; speed 3 would
    // give 140 and is held at 127.
    if (e.volumeChange != 0)
        volume = std::clamp(int(e.volume) + int(float(e.volumeChange) * 2.0f * (speed - 1.0f)), 0, 127);
    sound->setVolumeByte(uint8_t(volume), 0, QAISound::kSlotAnimation);
}

bool QAIAnimeSound::insideWindow(const QAIAnimeSoundEntry& e, float frame) const {
    const float s = e.startFrame;
    const float end = e.endFrame;
    // Comparisons with NaN are false, which could still let the wrapped-window test succeed on its
    // other half, so NaN is refused first.
    if (std::isnan(s) || std::isnan(end)) return false;
    // Equal start and end frames mean no window at all: the sound is never stopped for being
    // outside it.
    if (s == end) return true;
    // The start frame belongs to the window and the end frame does not: 10 to 20 holds 10 but not
    // 20. An end below the start wraps round the loop, so 50 to 5 holds 55 and 2 but not 30.
    if (mDirection == kForward) return s < end ? (s <= frame && frame < end) : (frame < end || frame > s);
    return s > end ? (end < frame && frame <= s) : (frame < s || frame > end);
}

void QAIAnimeSound::followPlayingSlot(int slot, const pc_vec3* position, float frame, float speed, uint8_t camera) {
    const QAIAnimeSoundEntry e = mEntries[slot];
    // Sounds with start options are neither renewed nor adjusted; their slot is merely marked free
    // once the handle is empty.
    if (QAISoundId::hasStartOptions(e.id)) {
        if (!mSlots[slot]) mAnimeStates[slot] = kNone;
        return;
    }
    // A one-shot effect that has ended is not started again by its window.
    if (!mSlots[slot]) return;
    // With the animation at rest and this flag set, the window test and the renewal are both left
    // out, so the sound is kept even at a frame outside its window.
    if (!(speed == 0.0f && (e.flags & QAIAnimeSoundEntry::kKeepWhileStill))) {
        if (!insideWindow(e, frame)) {
            stopSlot(slot, 0);
            return;
        }
        startAnimSound(e.id, &mSlots[slot], position, camera);
    }
    // The handle is read again because the renewal above may have changed it.
    QAISound* s = mSlots[slot];
    if (!s) return;
    updateAnimSound(s, e, speed);
    if (!(e.flags & QAIAnimeSoundEntry::kStopPastEnd)) return;
    const bool past = mDirection == kForward ? frame >= e.endFrame : frame <= e.endFrame;
    if (past) stopSlot(slot, 0);
}

void QAIAnimeSound::playActorAnimSound(const pc_vec3* position, float frame, float speed, uint8_t camera) {
    if (!mHaveData) return;
    if (mLastFrame < 0.0f) mLastFrame = frame;
    mSpeed = speed;
    // A frame lower than the last one means the animation looped. Entries left before the end
    // index are started first, or they would be lost: going from frame 27 to 1 still starts an
    // entry at 28.
    if (mDirection == kForward && frame < mLastFrame) {
        while (mDataCounter < mEndIndex && mDataCounter < mData.count()) startNextEntry(position, speed, camera);
        mLastFrame = frame;
        mDataCounter = mStartIndex;
        // The count stops at 256, one above what an entry's loopNumber byte can hold, so a
        // long-running loop matches no entry by wrapping round.
        if (mLoopCount <= 255) ++mLoopCount;
    } else if (mDirection == kBackward && frame > mLastFrame) {
        while (mDataCounter >= mStartIndex && mDataCounter >= 0 && mDataCounter < mData.count()) {
            if (mData.entry(mDataCounter).startFrame == mLastFrame) break;
            startNextEntry(position, speed, camera);
        }
        mLastFrame = frame;
        mDataCounter = mEndIndex - 1;
        if (mLoopCount >= -1 && mLoopCount <= 255) ++mLoopCount;
    }
    // Playing slots are followed before new entries start, so a sound started by the loops below
    // is first checked against its window on the next call.
    for (int i = 0; i < mSlotCount; ++i)
        if (mAnimeStates[i] == kPlayingEntry) followPlayingSlot(i, position, frame, speed, camera);
    if (mDirection == kForward) {
        // A jump over several frames starts each entry it passed: going from 2 to 5 starts entries
        // at 3, 4 and 5 in this one call.
        while (mDataCounter >= 0 && mDataCounter < mData.count() && frame >= mData.entry(mDataCounter).startFrame)
            startNextEntry(position, speed, camera);
    } else if (mDirection == kBackward) {
        while (mDataCounter >= 0 && mDataCounter < mData.count() && frame <= mData.entry(mDataCounter).startFrame)
            startNextEntry(position, speed, camera);
    }
    mLastFrame = frame;
}
