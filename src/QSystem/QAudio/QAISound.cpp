// Sound handles: slot moves, the 3D values from a camera's view of the
// sound, and the pools the managers keep them in.
#include "QSystem/QAudio/QAISound.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QAIGlobalParameter.h"
#include "QSystem/QAudio/QAISeManager.h"
#include "QSystem/QAudio/QAISeqManager.h"
#include "QSystem/QAudio/QAITrackPortArgs.h"
#include "QSystem/QAudio/hooks/vr_audio.h"
#include "QSystem/QKernel/QKRHeap.h"

namespace {

// State shared by all random draws in the program's sounds, so the order in which sounds draw
// decides what each of them gets.
uint32_t sRandomState = 0;

QAICameraRecord* makeCameraRecords() {
    // At least one record is asked for even with a camera count of zero, because setup, calcPan
    // and calcSurround use record 0 without looking at the count.
    const uint32_t count = std::max<uint32_t>(QAIGlobalParameter::getParamCameraCount(), 1);
    void* block = QAIBasic::allocInterface(uint32_t(sizeof(QAICameraRecord)) * count, 32);
    auto* records = static_cast<QAICameraRecord*>(block);
    // The block is raw memory, so each record is constructed in place; a failed allocation skips
    // that and passes the null on.
    if (records)
        for (uint32_t i = 0; i < count; ++i) new (&records[i]) QAICameraRecord{};
    return records;
}

float vectorLength(const pc_vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The value after a random spread of s (0: unchanged), clamped into 0..1.
float spreadValue(float value, uint8_t spread) {
    if (spread == 0) return value;
    // random() stays below 1, so the product stays below 2^32 and fits the integer.
    const uint32_t r = uint32_t(QAISound::random() * 4294967296.0);
    // Spread 127 gives e = 1000, a swing of about 1.0 either way; 64 gives 503, about half. The
    // smallest nonzero spread, 1, gives 7, so the modulus below can't be zero.
    const uint32_t e = uint32_t(spread) * 1000u / 127u;
    // The remainder runs from 0 to 2e - 1, which puts the offset between (1 - e) / 1000 and e /
    // 1000.
    const float offset = (float(r % (2 * e)) + 1.0f - float(e)) / 1000.0f;
    if (value + offset > 1.0f) return 1.0f;
    if (value < -offset) return 0.0f;
    return value + offset;
}

} // namespace

// Steps a linear congruential generator that wraps at 32 bits, then puts its top 23 bits in the
// mantissa of a float whose exponent makes it 1.0 up to just below 2.0. Taking 1 away gives 0
// inclusive to 1 exclusive. From state 0 the first result is about 0.236.
float QAISound::random() {
    sRandomState = sRandomState * 1664525u + 1013904223u;
    return std::bit_cast<float>(0x3F800000u | (sRandomState >> 9)) - 1.0f;
}

void QAISound::resetRandomForTests() { sRandomState = 0; }

// The link holds a pointer back to this handle, which QAISoundPool::take reads through getObject,
// so the handle must stay at one address while it is in a list.
QAISound::QAISound() : link(this), cameraRecords(makeCameraRecords()) {}

void QAISound::setPortData(uint8_t, uint16_t) {}
uint16_t QAISound::getPortData(uint8_t) { return 0xFFFF; }
void QAISound::start(uint32_t frames) { fadeTime = frames; }
void QAISound::stop(uint32_t) {}

// Clears the caller's pointer to this handle before forgetting where it is, so the caller isn't
// left pointing at a handle that may go to another sound. A second call does nothing.
void QAISound::releaseHolder() {
    if (holder) *holder = nullptr;
    holder = nullptr;
}

// Returns 1 if the playing sound keeps its place, 0 if it was stopped at once to make room. It
// keeps it only against a sound of the same kind with lower priority: at 5 against 5 the new one
// wins. A null newInfo counts as priority 0.
int QAISound::checkReplace(uint32_t newId, const QAISoundInfo* newInfo) {
    const uint8_t newPriority = newInfo ? newInfo->priority : 0;
    if (QAISoundId::kindOf(newId) == QAISoundId::kindOf(id) && newPriority < getPriority()) return 1;
    stop(0);
    return 0;
}

// A sound tied to one camera uses that camera's distance, and an index outside the count falls
// back to record 0. The smallest distance is searched for only when the sound belongs to all
// cameras and there is more than one.
float QAISound::nearestDistance() const {
    const uint32_t count = QAIGlobalParameter::getParamCameraCount();
    if (camera != kAllCameras || count <= 1) return cameraRecords[camera < count ? camera : 0].distance;
    float nearest = cameraRecords[0].distance;
    for (uint32_t i = 1; i < count; ++i) nearest = std::min(nearest, cameraRecords[i].distance);
    return nearest;
}

// Full volume inside the near distance, then a straight line down. Curves 0 to 3 stretch the range
// by 1, 2, 4 or 8 and end at VolumeFloor; 4 to 7 shrink it by 2, 4, 8 or 16 and end at silence.
// With 500 left of a range of 1000, curve 1 gives 1 - 500/2000, three quarters of the way up from
// the floor, while curve 4 has already reached 0.
float QAISound::calcDistanceVolume(float maxDistance, uint8_t curve) {
    const QAIParameters& p = QAIGlobalParameter::values();
    float d = nearestDistance();
    if (d < p.VolumeNearDistance) return 1.0f;
    d -= p.VolumeNearDistance;
    float far = maxDistance - p.VolumeNearDistance;
    if (curve < 4) {
        far *= float(1u << curve);
        return far > d ? (1.0f - d / far) * (1.0f - p.VolumeFloor) + p.VolumeFloor : p.VolumeFloor;
    }
    far /= float(1u << ((curve & 3) + 1));
    return far > d ? 1.0f - d / far : 0.0f;
}

float QAISound::calcPan() {
    const QAIParameters& p = QAIGlobalParameter::values();
    // Without exactly one camera, position is ignored: a sound for all cameras sits in the middle,
    // and one tied to a camera goes fully to one side, 0 for even indexes and 1 for odd.
    if (p.CameraCount != 1) return camera == kAllCameras ? 0.5f : float(camera & 1);
    const float x = cameraRecords[0].relative.x;
    const float z = cameraRecords[0].relative.z;
    if (std::fabs(x) < 1.0f && std::fabs(z) < 1.0f) return 0.5f;
    const float xc = std::min(std::fabs(x), p.PanDepthLimit);
    const float zc = std::min(std::fabs(z), p.PanDepthLimit);
    if (x == 0.0f && z == 0.0f) return 0.5f;
    // Depth outweighs the sideways offset, so the pan leaves the middle by the ratio of x to
    // depth. x needs no clamp here, since its size is below zc, which is at most PanDepthLimit.
    if (xc < zc || std::isnan(x)) return 0.5f + x / (zc * p.PanScale);
    // Sideways offset dominates: edge shrinks as xc grows, moving the pan towards 0 or 1 by the
    // sign of x. Beyond the limit on both axes xc equals zc, so edge settles at 1 / PanEdgeScale
    // whatever the distance.
    const float edge = (p.PanEdgeDistance - xc) / ((p.PanEdgeDistance - zc) * p.PanEdgeScale);
    return x > 0.0f ? 1.0f - edge : edge;
}

// Gives 0 to 127 rather than 0 to 1; set3DSurround does the scaling. The value is 0 up to the
// front distance, SurroundCenter at z = 0 and 127 from the back distance on.
float QAISound::calcSurround() {
    if (!position) return 0.0f;
    const QAIParameters& p = QAIGlobalParameter::values();
    const float z = cameraRecords[0].relative.z;
    const float front = p.SurroundFrontDistance;
    const float centre = p.SurroundCenter;
    if (z < front) return 0.0f;
    // Reached only with a negative front distance, so both factors are negative and the result is
    // positive. With front -1000, centre 64 and z -500 it is -500 * 64 / -1000 = 32.
    if (z < 0.0f) return (front - z) * centre / front;
    if (z < p.SurroundBackDistance) return (127.0f - centre) * z / p.SurroundBackDistance + centre;
    return 127.0f;
}

// The strength is read from bit 8 upwards, and zero leaves the pitch at 1. It counts squared in
// the divisor, so doubling it makes the same movement bend the pitch as if it were four times as
// large.
float QAISound::calcDoppler(uint32_t strengthBits) {
    const uint32_t s = strengthBits >> 8;
    if (s == 0) return 1.0f;
    const QAICameraRecord& r = cameraRecords[0];
    // Carries the last step on by one more: relative plus (relative - previous). If x went from 10
    // to 8, the expected x is 6.
    const pc_vec3 expected{2.0f * r.relative.x - r.previous.x, 2.0f * r.relative.y - r.previous.y,
                           2.0f * r.relative.z - r.previous.z};
    const float d = vectorLength(r.relative);
    const float m = vectorLength(expected);
    const float k = QAIGlobalParameter::getParamDopplerBase() / float(s * s);
    // A sound coming closer has d above m, which lowers the divisor and raises the pitch; one
    // moving away lowers it. The clamp keeps sudden jumps in position within 0.1 to 2.
    const float ratio = 1.0f / (1.0f - (d - m) / k);
    return std::clamp(ratio, 0.1f, 2.0f);
}

void QAISound::setup(QAISound** newHolder, const QAIPositionRecord* record, uint32_t newId, uint32_t newFadeTime,
                     uint8_t newCamera, const QAISoundInfo* newInfo) {
    id = newId;
    owner = record ? record->owner : nullptr;
    // A record without an owner gives no position, so the sound is then treated as one that isn't
    // placed in the world.
    position = record && record->owner ? record->position : nullptr;
    userValue = record ? record->userValue : 0;
    objectParameters = record ? record->objectParameters : 0;
    holder = newHolder;
    countdown = kStartCountdown;
    fadeTime = newFadeTime;
    camera = newCamera;
    info = newInfo;
    moveFrames3D = QAIGlobalParameter::getParamDistanceMoveTime();
    framesPlayed = 0;
    priorityOffset = 0;
    // Until a real distance is known, a placed sound counts as far away. Ten times the maximum
    // lies beyond even the widest volume curve, which stretches the range by 8, so it doesn't
    // begin with a burst at full volume. An unplaced sound gets 0, which means full volume.
    cameraRecords[0].distance = position ? 10.0f * QAIGlobalParameter::getParamMaxDistance() : 0.0f;
}

// ---- Sound effects ----

QAISe::QAISe() { resetParameters(1.0f); }

// Clears slotsMayMove only on a call that finds no frames left, so the flag outlives the last step
// of a move by one call.
void QAISe::advanceMovesUnderWay() {
    // Most effects move nothing: one pass over the counters first.
    uint32_t moving = 0;
    for (const auto& quantity : params)
        for (const QAIMoveParam& p : quantity) moving |= p.framesLeft;
    if (moving == 0) {
        slotsMayMove = false;
        return;
    }
    for (auto& quantity : params)
        for (QAIMoveParam& p : quantity) p.move();
}

// Puts the ordinary slots at their quantity's neutral value and the override slot at -1, which is
// outside the 0 to 1 scale. The defaults are in the order of the quantity indexes and must follow
// any change to it. External pointers are dropped too.
void QAISe::resetParameters(float surroundCentre) {
    const float defaults[kQuantities] = {1.0f, 0.5f, 1.0f, 0.0f, surroundCentre};
    for (int q = 0; q < kQuantities; ++q) {
        for (int s = 0; s < kSlotOverride; ++s) params[q][s].reset(defaults[q]);
        params[q][kSlotOverride].reset(-1.0f);
        external[q] = nullptr;
    }
}

void QAISe::setVolume(uint8_t slot, float value, uint32_t frames, uint8_t spread) {
    slotOf(kVolume, slot).set(spreadValue(value, spread), frames);
}
void QAISe::setPanSpread(uint8_t slot, float value, uint32_t frames, uint8_t spread) {
    slotOf(kPan, slot).set(spreadValue(value, spread), frames);
}
void QAISe::setSurroundSpread(uint8_t slot, float value, uint32_t frames, uint8_t spread) {
    slotOf(kSurround, slot).set(spreadValue(value, spread), frames);
}

void QAISe::setPortData(uint8_t port, uint16_t value) {
    port &= kPorts - 1;
    // With no track to write to yet, the value is kept and its bit marked as pending; port 3 sets
    // bit 3, value 8. A later write to the same port replaces the first.
    if (state == kWaiting || trackNumber == kNoTrack) {
        portValues[port] = value;
        pendingPortMask = uint16_t(pendingPortMask | 1u << port);
        return;
    }
    QAISeqSlot* slot = QAISeManager::seSequenceSlot();
    QASTrack* root = slot ? slot->rootTrack() : nullptr;
    if (root) root->writePortAt(QAISeManager::slotPortAddress(trackNumber, port), value);
    portValues[port] = value;
}

// Reads the live port from the shared effects sequence. While no track can be read, the last value
// read is returned again; an id of another kind gives 0.
uint16_t QAISe::getPortData(uint8_t port) {
    if (QAISoundId::kindOf(id) != QAISoundId::kSe) return 0;
    QAISeqSlot* slot = QAISeManager::seSequenceSlot();
    QASTrack* root = slot ? slot->rootTrack() : nullptr;
    if (root && trackNumber != kNoTrack)
        root->readPortAt(QAISeManager::slotPortAddress(trackNumber, port & (kPorts - 1)), &lastPortRead);
    return lastPortRead;
}

void QAISe::stop(uint32_t frames) { QAISeManager::fadeOutSe(this, frames); }

void QAISe::update3D(uint8_t) {
    // A sound in kReady takes its 3D values at once, so it doesn't slide in from the defaults;
    // after that, changes are spread over moveFrames3D.
    const uint8_t frames = state == kReady ? 0 : moveFrames3D;
    set3DVolume(frames);
    set3DPan(frames);
    set3DPitch(frames);
    set3DDoppler();
    set3DEffectSend(frames);
    on3DUpdate(frames);
    if (!testInfoFlags(QAIInfoFlag::kNoUserEffectSend))
        slotOf(kEffectSend, 3).set(QAIBasic::get() ? QAIBasic::get()->getSeEffectSend(userValue) : 0.0f, 0);
    set3DSurround(frames);
}

void QAISe::set3DVolume(uint8_t frames) {
    float v = Game::calcSoundFalloff(this);
    if (!testInfoFlags(QAIInfoFlag::kNoDistanceVolume))
        v *= calcDistanceVolume(QAIGlobalParameter::getParamMaxDistance(), uint8_t((getInfoFlags() >> 16) & 7));
    slotOf(kVolume, kSlot3D).set(v, frames);
}

void QAISe::set3DPan(uint8_t frames) {
    // With objectParameters set, the owner supplies the pan instead of the camera geometry, and a
    // missing owner means the middle.
    const float pan = objectParameters ? (owner ? owner->pan : 0.5f) : calcPan();
    slotOf(kPan, kSlot3D).set(pan, frames);
}

void QAISe::set3DPitch(uint8_t frames) {
    const QAIParameters& p = QAIGlobalParameter::values();
    const uint32_t flags = getInfoFlags();
    float pitch = 1.0f;
    // Draws a whole step from 0 to 15 on each update, so the pitch lies between 1 and 1 - 15/192,
    // about 0.922.
    if (flags & QAIInfoFlag::kRandomPitch) pitch = 1.0f - float(uint32_t(random() * 16.0f) & 15) / 192.0f;
    // The masked bits must equal kDistancePitch exactly, so any other bit of the mask switches the
    // rise off. The rise stops growing at the maximum distance.
    if ((flags & 0x4302) == QAIInfoFlag::kDistancePitch && p.CameraCount == 1)
        pitch += p.DistancePitchRise * std::min(cameraRecords[0].distance / p.MaxDistance, 1.0f);
    if (flags & QAIInfoFlag::kPitchOffsetMask) pitch += float(randomPitchOffset) / 192.0f;
    slotOf(kPitch, kSlot3D).set(pitch, frames);
}

void QAISe::set3DDoppler() {
    const uint32_t bits = getInfoFlags() & QAIInfoFlag::kDopplerMask;
    if (!bits || QAIGlobalParameter::getParamCameraCount() != 1) return;
    const uint32_t frames = state == kReady ? 1u : uint32_t(QAIGlobalParameter::getParamDopplerMoveTime());
    // Goes to a pitch slot of its own, so the value set3DPitch wrote to kSlot3D isn't overwritten.
    slotOf(kPitch, kSlotInfo).set(calcDoppler(bits), frames);
}

void QAISe::set3DEffectSend(uint8_t frames) {
    const QAIParameters& p = QAIGlobalParameter::values();
    uint32_t c = 0;
    if (!testInfoFlags(QAIInfoFlag::kNoDistanceEffectSend) && p.CameraCount == 1) {
        const float d = cameraRecords[0].distance;
        // Grows in proportion to distance and drops the fraction: half the maximum distance with a
        // limit of 101 gives 50. The result is held to 127 before the conversion from a byte.
        c = d < p.MaxDistance ? uint32_t(float(p.DistanceEffectSendMax) * d / p.MaxDistance)
                              : uint32_t(p.DistanceEffectSendMax);
    }
    slotOf(kEffectSend, kSlot3D).set(qaiFromByte(std::min<uint32_t>(c, 127)), frames);
}

void QAISe::set3DSurround(uint8_t frames) {
    float value;
    if (objectParameters)
        value = owner ? qaiFromByte(uint32_t(int32_t(owner->surround)) & 0xFF) : 0.0f;
    else
        value = float(int32_t(calcSurround())) / 127.0f;
    slotOf(kSurround, kSlot3D).set(value, frames);
}

// ---- Sequences ----

QAISequence::QAISequence() {
    tempo.reset(1.0f);
    for (QAIMoveParam& p : portParams) p.reset(1.0f);
    for (QAIMoveParam& p : volume) p.reset(1.0f);
    for (int i = 0; i < kSlots; ++i) {
        pan[i].reset(0.5f);
        pitch[i].reset(1.0f);
        effectSend[i].reset(0.0f);
        surround[i].reset(0.5f);
    }
    // The root track points into this same object, so a sequence handle can't be copied or moved
    // byte for byte.
    rootTrack.ext = &rootExt;
}

namespace {

// Returns raw memory, or null on failure; the caller has to construct or fill the elements before
// reading them.
template <class T>
T* allocInterfaceArray(uint32_t count) {
    void* block = QAIBasic::allocInterface(count * uint32_t(sizeof(T)), 4);
    return block ? static_cast<T*>(block) : nullptr;
}

// The value each per-track quantity is made with.
constexpr float kTrackMadeValues[QAISequence::kTrackQuantities] = {1.0f, 0.5f, 1.0f, 0.0f, 0.0f};

} // namespace

// Builds the whole set in a local and assigns it to tracks only after each allocation has
// succeeded, so on false the handle still has the arrays it had before. Port values lie track by
// track: port 3 of track 2 is at 2 * kPortParams + 3.
bool QAISequence::giveTrackArrays(uint32_t count) {
    TrackArrays made;
    for (int q = 0; q < kTrackQuantities; ++q) {
        made.params[q] = allocInterfaceArray<QAIMoveParam>(count);
        if (!made.params[q]) return false;
        for (uint32_t t = 0; t < count; ++t) new (&made.params[q][t]) QAIMoveParam();
        for (uint32_t t = 0; t < count; ++t) made.params[q][t].reset(kTrackMadeValues[q]);
    }
    made.portValues = allocInterfaceArray<uint16_t>(count * uint32_t(kPortParams));
    made.pendingPorts = allocInterfaceArray<uint32_t>(count);
    made.mutes = allocInterfaceArray<uint8_t>(count);
    if (!made.portValues || !made.pendingPorts || !made.mutes) return false;
    std::fill_n(made.portValues, count * uint32_t(kPortParams), uint16_t(0));
    std::fill_n(made.pendingPorts, count, 0u);
    // Neither muted nor under the handle's control until a setter says so.
    std::fill_n(made.mutes, count, uint8_t(0));
    made.count = count;
    tracks = made;
    return true;
}

// Works on the arrays already given and allocates nothing. Mutes keep their values here.
void QAISequence::resetTrackArrays() {
    // A start's values; the surround starts centred here, unlike the
    // handle's first values.
    constexpr float kStartValues[kTrackQuantities] = {1.0f, 0.5f, 1.0f, 0.0f, 0.5f};
    for (int q = 0; q < kTrackQuantities; ++q) {
        tracks.moving[q] = 0;
        for (uint32_t t = 0; t < tracks.count; ++t) tracks.params[q][t].reset(kStartValues[q]);
    }
    tracks.pendingTracks = 0;
    for (uint32_t t = 0; t < tracks.count; ++t) {
        tracks.pendingPorts[t] = 0;
        for (int port = 0; port < kPortParams; ++port) tracks.portValues[t * uint32_t(kPortParams) + port] = 0;
    }
}

// Tells whoever plays the slot that something changed. Without a slot record the flag is lost,
// though the setter's value stays in the handle.
void QAISequence::raise(uint32_t flag) {
    if (slotRecord) slotRecord->flags |= flag;
}

// An unchanged value raises nothing. A move over time also sets the slot's dirty bit, slot 2
// giving 4, while an immediate change needs only the flag.
void QAISequence::moveSlot(QAIMoveParam& p, uint32_t& dirty, uint32_t flag, uint8_t slot, float value,
                           uint32_t frames) {
    const uint32_t result = p.set(value, frames);
    if (result == QAIMoveParam::kUnchanged) return;
    if (result == QAIMoveParam::kMoving) dirty |= 1u << slot;
    raise(flag);
}

void QAISequence::setVolume(float value, uint32_t frames, uint8_t slot) {
    // Volume has its own slot count, hence the remainder; the other quantities mask with kSlots -
    // 1, which works only for a power of two. Either way a slot number too large wraps round to a
    // valid one.
    slot %= kVolumeSlots;
    moveSlot(volume[slot], dirtyVolume, kFlagVolume, slot, value, frames);
}
float QAISequence::getVolume(uint8_t slot) { return playingValue(volume[slot % kVolumeSlots]); }
void QAISequence::setPan(float value, uint32_t frames, uint8_t slot) {
    slot &= kSlots - 1;
    moveSlot(pan[slot], dirtyPan, kFlagPan, slot, value, frames);
}
void QAISequence::setPitch(float value, uint32_t frames, uint8_t slot) {
    slot &= kSlots - 1;
    moveSlot(pitch[slot], dirtyPitch, kFlagPitch, slot, value, frames);
}
void QAISequence::setEffectSend(float value, uint32_t frames, uint8_t slot) {
    slot &= kSlots - 1;
    moveSlot(effectSend[slot], dirtyEffectSend, kFlagEffectSend, slot, value, frames);
}
void QAISequence::setSurround(float value, uint32_t frames, uint8_t slot) {
    slot &= kSlots - 1;
    // Only output mode 2 lets a surround value through; in other modes, or before QAIBasic exists,
    // the slot is sent to 0.
    const bool surroundOut = QAIBasic::get() && QAIBasic::get()->getOutputMode() == 2;
    moveSlot(surround[slot], dirtySurround, kFlagSurround, slot, surroundOut ? value : 0.0f, frames);
}
void QAISequence::setTempo(float value, uint32_t frames) {
    // Tempo is a single value with no slots, so the dirty bit has nowhere to go and is thrown
    // away.
    uint32_t unused = 0;
    moveSlot(tempo, unused, kFlagTempo, 0, value, frames);
}

void QAISequence::setPortData(uint8_t port, uint16_t value) {
    QAIMoveParam& p = portParams[port & (kPortParams - 1)];
    // A kept value of zero says little once the sequence is past kReady, as the track may have
    // changed the port itself, so the live value is fetched first. Otherwise writing 0 over a live
    // 5 would look like no change and be skipped.
    if (uint16_t(p.current) == 0 && state > kReady) p.reset(float(rootTrack.readPort(port & (kPortParams - 1))));
    if (uint16_t(p.current) == value) return;
    // Ports are kept as floats, which hold all 16-bit values exactly.
    p.reset(float(value));
    raise(kFlagPorts);
}

uint16_t QAISequence::getPortData(uint8_t port) { return rootTrack.readPort(port & (kPortParams - 1)); }

void QAISequence::start(uint32_t frames) {
    if (slotRecord) slotRecord->pauseByte = 0;
    fadeTime = frames;
}

void QAISequence::stop(uint32_t frames) { QAISeqManager::stopSeq(this, frames); }

void QAISequence::setPauseMode(uint8_t newMode) {
    if (slotRecord) slotRecord->pauseByte = newMode;
}

void QAISequence::setTrackStopMark(uint8_t track, uint8_t mark) {
    if (!slotRecord || track >= QAISeqSlot::kMaxTracks) return;
    slotRecord->stopMarks[track] = mark;
    raise(kFlagStopMarks);
}

void QAISequence::setTrackVolume(uint8_t track, float value, uint32_t frames) {
    if (track >= tracks.count || !tracks.params[kTrackVolume]) return;
    if (tracks.params[kTrackVolume][track].set(value, frames) == QAIMoveParam::kUnchanged) return;
    // The frame step pushes a moving track's value out, an immediate one too.
    tracks.moving[kTrackVolume] |= 1u << track;
    raise(kFlagTrackVolume);
}

// ---- Streams ----

QAIStream::QAIStream() {
    for (QAIMoveParam& p : volume) p.reset(1.0f);
    for (int i = 0; i < kSlots; ++i) {
        pan[i].reset(0.5f);
        pitch[i].reset(1.0f);
        effectSend[i].reset(0.0f);
        surround[i].reset(0.0f);
    }
    for (int c = 0; c < kMaxChannels; ++c) {
        channelVolume[c].reset(1.0f);
        channelPan[c].reset(0.5f);
        channelEffectSend[c].reset(0.0f);
        channelSurround[c].reset(0.0f);
    }
}

// ---- Pools ----

void QAISoundPool::init() {
    freeList.initiate();
    activeList.initiate();
}

// Returns null when no handle is free. The handle is already on the active list when onTake runs.
QAISound* QAISoundPool::take() {
    QSULink<QAISound>* first = freeList.getFirst();
    if (!first) return nullptr;
    freeList.remove(first);
    activeList.prepend(first);
    QAISound* sound = first->getObject();
    sound->onTake();
    return sound;
}

void QAISoundPool::giveBack(QAISound* sound) {
    // Only a handle found on the active list goes back to the free one, so giving it back twice
    // can't link it in twice; onGiveBack still runs each time. The handle goes to the front and is
    // the next to be taken.
    if (activeList.remove(&sound->link)) freeList.prepend(&sound->link);
    sound->onGiveBack();
}
