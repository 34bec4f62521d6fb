// Sound objects: slot choice, starts through the root, the per-frame place
// of an object's sounds, the release that hands flagged effects to auto-stop
// nodes, and the small mapping and random helpers of the interface.
#include "QSystem/QAudio/QAIObject.h"

#include <algorithm>
#include <cmath>

#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QAIGlobalParameter.h"
#include "QSystem/QAudio/QAISoundTable.h"
#include "QSystem/QKernel/QKRHeap.h"

namespace {

// A flagged effect finishes where its object was once the object goes.
constexpr uint32_t kQAIObjectFinishInPlace = 0x8000;
constexpr uint8_t kQAIObjectAllCameras = 4;

// Two values mean no position: a null pointer and a pointer of all one bits. Both must be caught
// before any dereference, so the position tests below go through this helper.
bool qaiObjectIsNoPosition(const pc_vec3* p) {
    return p == nullptr || p == reinterpret_cast<const pc_vec3*>(intptr_t(-1));
}

float qaiObjectLength(const pc_vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

} // namespace

namespace QAInter {

// ---- ObjectBase ----

ObjectBase::ObjectBase(const pc_vec3* position, QKRHeap* heap, uint8_t slotCount) : mPosition(position) {
    mSlotHeap = heap ? heap : QKRHeap::getCurrentHeap();
    const uint32_t bytes = uint32_t(sizeof(QAISound*)) * slotCount;
    // A zero slot count or a missing heap skips the allocation. The slot count is raised only
    // after the array exists, so the loops bounded by it don't touch an array that was not made.
    void* block = slotCount && mSlotHeap ? QKRHeap::alloc(bytes, 4, mSlotHeap) : nullptr;
    if (!block) return;
    mSlots = static_cast<QAISound**>(block);
    mSlotCount = slotCount;
    std::fill(mSlots, mSlots + mSlotCount, nullptr);
}

ObjectBase::~ObjectBase() {
    // Not the virtual stopAll: a derived object is already gone.
    for (int i = 0; i < mSlotCount; ++i)
        if (mSlots[i]) mSlots[i]->stop(0);
    // The sounds are stopped before the array goes, because a sound's holder can be the address of
    // one of these slots.
    mEnabled = 0;
    mReservedMask = 0;
    freeSlots();
}

void ObjectBase::freeSlots() {
    // The array goes back to the heap it came from, which is why the constructor keeps that heap.
    // Clearing the pointer and the count makes a second call do nothing.
    if (mSlots) QKRHeap::free(mSlots, mSlotHeap);
    mSlots = nullptr;
    mSlotCount = 0;
}

bool ObjectBase::hasPosition() const { return !qaiObjectIsNoPosition(mPosition); }

// Builds the record that a start passes on. Without a position there is neither owner nor place,
// only the object-parameters flag.
QAIPositionRecord ObjectBase::positionRecord(const pc_vec3* position) {
    QAIPositionRecord r;
    if (qaiObjectIsNoPosition(position)) {
        r.objectParameters = 1;
        return r;
    }
    // The position stands for the owner too: sounds at one place share the
    // per-position limit. The owner's values are read only with the
    // object-parameters flag, which a positioned start leaves clear.
    r.owner = reinterpret_cast<QAIOwnerObject*>(const_cast<pc_vec3*>(position));
    r.position = position;
    return r;
}

// The handle's address is passed on so the start can write the new sound into it, and the result
// is whatever the handle holds afterwards. An unknown id returns null before the handle is
// touched.
QAISound* ObjectBase::startInto(QAISound** handle, uint32_t id, uint32_t fadeFrames, const pc_vec3* position) {
    QAIBasic* basic = QAIBasic::get();
    const QAISoundInfo* info = QAISoundTable::getInfoPointer(id);
    if (!basic || !info || !handle) return nullptr;
    const QAIPositionRecord record = positionRecord(position);
    basic->startSound(id, handle, &record, fadeFrames, kQAIObjectAllCameras, info);
    return *handle;
}

QAISound* ObjectBase::startSoundInSlot(int slot, uint32_t id, uint32_t fadeFrames) {
    if (slot < 0 || slot >= mSlotCount) return nullptr;
    return startInto(&mSlots[slot], id, fadeFrames, mPosition);
}

QAISound* ObjectBase::startSoundInHandle(QAISound** handle, uint32_t id, uint32_t fadeFrames) {
    return startInto(handle, id, fadeFrames, mPosition);
}

// Picks in three steps: the slot already holding this id (not for a restart id), then a free
// unreserved slot, then the lowest-priority sound, which is stopped if the new priority is at
// least as high. Null means the start is refused.
QAISound** ObjectBase::chooseSlot(uint32_t id, ReservedSlots reserved) {
    if (!(id & QAISoundId::kRestartOrTwoLevel))
        if (QAISound** same = findSlotById(id)) return same;
    if (QAISound** free = findFreeSlot()) return free;
    int lowest = -1;
    for (int i = 0; i < mSlotCount; ++i) {
        // Reserved slots are skipped as victims only with Passed. With Considered a sound in a
        // reserved slot can be displaced, although the free-slot search passes reserved slots in
        // both cases.
        if (!mSlots[i] || (reserved == ReservedSlots::Passed && isReserved(i))) continue;
        // The comparison lets a later equal win: with priorities 5, 3, 3 the slot at index 2 is
        // chosen.
        if (lowest < 0 || mSlots[i]->getPriority() <= mSlots[lowest]->getPriority()) lowest = i;
    }
    if (lowest < 0) return nullptr;
    const QAISoundInfo* info = QAISoundTable::getInfoPointer(id);
    const uint8_t priority = info ? info->priority : 0;
    if (priority < mSlots[lowest]->getPriority()) return nullptr;
    stopSlot(lowest, 0);
    return &mSlots[lowest];
}

QAISound* ObjectBase::startSound(uint32_t id, uint32_t fadeFrames) {
    // The id is checked before a slot is chosen, since chooseSlot treats an unknown id as priority
    // 0 and could stop a playing sound for it.
    if (!QAISoundTable::getInfoPointer(id)) return nullptr;
    QAISound** slot = chooseSlot(id, ReservedSlots::Considered);
    return slot ? startInto(slot, id, fadeFrames, mPosition) : nullptr;
}

void ObjectBase::stopAll() {
    for (int i = 0; i < mSlotCount; ++i) stopSlot(i, 0);
}

void ObjectBase::stopById(uint32_t id, uint32_t fadeFrames) {
    const int slot = getSlotIndexById(id);
    if (slot >= 0) stopSlot(slot, fadeFrames);
}

void ObjectBase::disable() {
    stopAll();
    mEnabled = 0;
    mReservedMask = 0;
}

void ObjectBase::dispose() {
    // Stopping comes first because stopAll walks the array that freeSlots gives back.
    stopAll();
    freeSlots();
}

QAISound** ObjectBase::findFreeSlot() {
    const int i = getFreeSlotIndex();
    return i >= 0 ? &mSlots[i] : nullptr;
}

QAISound** ObjectBase::findSlotById(uint32_t id) {
    const int i = getSlotIndexById(id);
    return i >= 0 ? &mSlots[i] : nullptr;
}

int ObjectBase::getFreeSlotIndex() {
    for (int i = 0; i < mSlotCount; ++i)
        if (!mSlots[i] && !isReserved(i)) return i;
    return -1;
}

int ObjectBase::getSlotIndexById(uint32_t id) {
    for (int i = 0; i < mSlotCount; ++i)
        if (mSlots[i] && mSlots[i]->id == id) return i;
    return -1;
}

void ObjectBase::stopSlot(int slot, uint32_t fadeFrames) {
    if (slot < 0 || slot >= mSlotCount || !mSlots[slot]) return;
    mSlots[slot]->stop(fadeFrames);
}

// ---- Object ----

Object::Object(const pc_vec3* position, QKRHeap* heap, uint8_t slotCount) : ObjectBase(position, heap, slotCount) {}

// Runs before the base destructor, so effects handed to auto-stop nodes have already left the
// slots and are not stopped there.
Object::~Object() { release(); }

// The owner is the object's own mOwner rather than the position's address, so the per-owner limit
// counts by object, and updatePosition can share pan and surround through it.
QAIPositionRecord Object::positionRecord(const pc_vec3* position) {
    QAIPositionRecord r;
    r.owner = &mOwner;
    r.position = qaiObjectIsNoPosition(position) ? nullptr : position;
    r.objectParameters = 1;
    return r;
}

QAISound* Object::startSound(uint32_t id, uint32_t fadeFrames) {
    if (!QAISoundTable::getInfoPointer(id)) return nullptr;
    QAISound** slot = chooseSlot(id, ReservedSlots::Passed);
    if (!slot) return nullptr;
    QAISound* sound = startInto(slot, id, fadeFrames, mPosition);
    // This mark makes the effect manager's sort leave the sound's camera record alone and rely on
    // what updatePosition writes there.
    if (sound) sound->objectParameters = 1;
    return sound;
}

// The camera transform is done once, for the first occupied slot, and its result is copied to the
// object's other sounds. Without a position or cameras the last relative place and distance are
// reused.
void Object::updatePosition() {
    QAIBasic* basic = QAIBasic::get();
    bool first = true;
    for (int i = 0; i < mSlotCount; ++i) {
        QAISound* s = mSlots[i];
        if (!s) continue;
        QAICameraRecord& record = s->cameraRecord(0);
        if (first && hasPosition() && basic && basic->cameras) {
            pc_mtx_mult_vec(basic->getCamera(0).view, mPosition, &mRelative);
            mDistance = qaiObjectLength(mRelative);
            record.relative = mRelative;
            record.distance = mDistance;
            mOwner.pan = s->calcPan();
            mOwner.surround = s->calcSurround();
        } else {
            record.relative = mRelative;
            record.distance = mDistance;
        }
        first = false;
    }
}

// Flagged effects of a positioned object move to an auto-stop node and play on; the rest stop at
// once, as do flagged ones when no node can be had.
void Object::release() {
    const uint32_t lifetime = QAIGlobalParameter::values().AutoStopLifetime;
    for (int i = 0; i < mSlotCount; ++i) {
        QAISound* s = mSlots[i];
        if (!s) continue;
        const bool effect = QAISoundId::kindOf(s->id) == QAISoundId::kSe;
        QAIAutoStopNode* node = nullptr;
        if (effect && hasPosition() && s->testInfoFlags(kQAIObjectFinishInPlace))
            node = QAIBasic::takeAutoStopNode(int32_t(lifetime));
        if (!node) {
            s->stop(0);
            continue;
        }
        // The place is copied because mPosition points at memory that may go with the object. The
        // sound's holder and position must both lead into the node before the slot is cleared.
        node->position = *mPosition;
        node->sound = s;
        s->holder = &node->sound;
        s->position = &node->position;
        // No object fills the camera record from here on, so the flag is cleared and the manager's
        // sort works out the place itself.
        s->objectParameters = 0;
        mSlots[i] = nullptr;
    }
    mEnabled = 0;
}

// ---- Helpers ----

float linearTransform(float value, float inMin, float inMax, float outMin, float outMax, Clamp clamp) {
    // The input range must not be empty, as its width is the divisor. Mapping 5 from 0..10 onto
    // 1..0 gives -0.1 * 5 + 1 = 0.5.
    const float out = (outMax - outMin) / (inMax - inMin) * (value - inMin) + outMin;
    if (clamp == Clamp::None) return out;
    // Taking the smaller and larger end first lets the clamp work for a falling output range too.
    return std::clamp(out, std::min(outMin, outMax), std::max(outMin, outMax));
}

// Both exponential modes run from outMin to outMax and need a k other than zero. With k = 1 and an
// output of 0..1, the middle of the input gives about 0.38 in mode 1 and about 0.62 in mode 0.
// Other modes are linear.
float curveTransform(float value, float inMin, float inMax, float k, float outMin, float outMax, int mode) {
    const float t = value - inMin;
    const float r = inMax - inMin;
    float out;
    if (mode == 1)
        out = (outMax - outMin) / (std::exp(k) - 1.0f) * (std::exp(t * (k / r)) - 1.0f) + outMin;
    else if (mode == 0)
        out = (outMax - outMin) / (1.0f - std::exp(k)) * (std::exp(t * (-k / r) + k) - std::exp(k)) + outMin;
    else
        out = linearTransform(value, inMin, inMax, outMin, outMax);
    // Here outMin is the lower bound and outMax the upper, so callers need a rising output range,
    // unlike in linearTransform.
    if (out > outMax) return outMax;
    if (out < outMin) return outMin;
    return out;
}

float getRandom() { return QAISound::random(); }

// The first random number picks the sign and size of the factor, the second the amount within it.
// A threshold of 0.5 gives factors of 1 and -1; 0.75 gives 1.5 and -0.5.
float getRandomSpread(float scale, float power, float threshold) {
    const float r1 = getRandom();
    const float s = threshold > r1 ? 2.0f * threshold : -2.0f * (1.0f - threshold);
    const float r2 = getRandom();
    return std::pow(r2, power) * s * scale;
}

} // namespace QAInter
