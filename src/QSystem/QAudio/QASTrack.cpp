/*
 * Sets up sequence tracks, keeps the pool they come from, and turns their settings into the values
 * channels play with. A root track goes through setSeqData, startSeq and a driver callback;
 * children are taken from the pool by openChild, set going by startChildSeq and given back by
 * close. Parameter moves and register writes mark bits in dirty, stepParams gathers them with the
 * outer record's changed bits, and updateParams turns them into chParams. A child folds its
 * parent's chParams into its own, so updates have to run from the parent down. Entry points such
 * as setParam take the interrupt lock and hand over to unlocked helpers.
 */
#include "QSystem/QAudio/QASTrack.h"

#include "QASTableSine.h"
#include "QASTrackShared.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "QSystem/QAudio/QASBank.h"
#include "QSystem/QAudio/QASDriver.h"
#include "QSystem/QAudio/QASKernel.h"
#include "QSystem/QAudio/QASLog.h"
#include "QSystem/QAudio/QASSeqParser.h"
#include "QSystem/QAudio/QASWaveBank.h"
#include "QSystem/QAudio/hooks/vr_audio.h"
#include "QSystem/QAudio/hooks/vr_view.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRLog.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"

namespace {

constexpr float kTempoScale = 1.3333334f;
// Turns a weight register into a fraction: 0x7fff gives 1.0, and 0x4000 gives 16384 / 32767, just
// over one half.
constexpr float kWeightScale = 32767.0f;
constexpr uint16_t kRootReleaseSetting = 10;
constexpr uint16_t kSlotReleaseSetting = 10;

// A singly linked queue of free tracks, linked through poolNext. head and tail are null together,
// and free has to match the length of the queue. The sync callback sits here because one callback
// serves every track.
struct TrackPool {
    QASTrack* head = nullptr;
    QASTrack* tail = nullptr;
    uint32_t free = 0;
    QASTrack::SyncCallback sync = nullptr;
};

TrackPool& pool() {
    static TrackPool state;
    return state;
}

QASLog::Budget gStartTrace{1000};
QASLog::Budget gVolumeTrace{100};
QASLog::Budget gUpdateTrace{6};
QASLog::Budget gUpdate2Trace{6};
QASLog::Budget gVolumeUpdateTrace{400};

// Each track copies these rows into its own envTable, because setSimpleEnvelope writes times and a
// sustain value into the copy.
constexpr QASEnvelope::Entry kDefaultEnvTable[] = {{0, 0, 32767}, {0, 0, 32767}, {0, 0, 0}, {14, 0, 0}};

constexpr float kMoveStart[QASTrack::kParamCount] = {1.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f,
                                                     1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f};

// The comparison is negated so that NaN enters the first branch and comes out as 0. Values beyond
// the range are pinned, as -40000 to -32768, because converting an out-of-range float to an
// integer is undefined.
int16_t toInt16(float x) {
    if (!(x > -32768.0f)) return x < 0.0f ? int16_t(-32768) : int16_t(0);
    if (x >= 32767.0f) return 32767;
    return int16_t(x);
}

// The fine steps between two keys: 2^(i/762).
struct FineTable {
    // The last entry, 2^(63/762), is about 1.0590, just under an equal-tempered semitone of
    // 1.0595, so the steps rise towards the next key without passing it.
    float ratio[64];
    FineTable() {
        for (int i = 0; i < 64; ++i) ratio[i] = float(std::exp2(i / 762.0));
    }
};

// A quarter turn per unit of the phase.
float vibratoSine(float phase) { return qasTableSine(phase * 1.5707964f); }

} // namespace

QASLog::Limit QASTrackShared::gQASTrackFaultTrace{200};
using QASTrackShared::gQASTrackFaultTrace;
using QASTrackShared::kDefaultEnvelope;

// The product 4ab is a distance in keys from key 60, split into a whole key and one of 64 fine
// steps. With a = -0.1 and b = 12 it is -4.8: floor gives -5, the fraction is 0.2, so the result
// is key 55 raised by step 12. Taking the floor keeps the fraction positive for downward bends
// too.
float qasSemitoneRatio(float a, float b) {
    static const FineTable fine;
    const float x = 4.0f * a * b;
    if (!std::isfinite(x)) return 1.0f;
    const float n = std::floor(x);
    const float f = x - n;
    int step = int(f * 64.0f);
    // The upper clamp matters for a tiny negative x: its floor is -1 and the difference rounds to
    // exactly 1.0, which would index entry 64.
    step = step < 0 ? 0 : step > 63 ? 63 : step;
    const float key = n + 60.0f;
    // The key is limited while still a float, since a huge value could not be converted to int.
    const int k = key < 0.0f ? 0 : key > 127.0f ? 127 : int(key);
    return QASDriver::keyPitch(k) * fine.ratio[step];
}

// Each number mixes the two before it, and a and b carry that history between calls. The seeds are
// fixed, so a program run gives the same series for the same calls. The cast to int32_t makes the
// shift copy the sign bit, and the unsigned sums wrap by design.
uint32_t qasRandom() {
    static uint32_t a = 0x5555, b = 0x1000;
    const uint32_t shifted = uint32_t(int32_t(b * 0x13579BDEu) >> 4);
    const uint32_t n = shifted + a * 0x98765432u + 1u;
    b = a;
    a = n;
    return n;
}

// ---------------------------------------------------------- outer record

void QASTrackExt::reset() { *this = QASTrackExt{}; }

// A switch bit makes the outer value count in updateParams; the changed bit makes the next
// stepParams recompute it. Setting one without the other would either have no effect or come late.
void QASTrackExt::switchOn(uint32_t bits) {
    switchBits |= uint16_t(bits);
    changedBits |= uint16_t(bits);
}

// Takes one bit at a time: a combination of bits matches no case and is ignored. The value is
// stored and marked as changed, but it stays without effect until switchOn has set the same bit.
void QASTrackExt::setParam(uint32_t bit, float value) {
    switch (bit & 0xff) {
    case kVolume: volume = value; break;
    case kPitch: pitch = value; break;
    case kEffectSend: effectSend = value; break;
    case kPan: pan = value; break;
    case kSurround: surround = value; break;
    case kTempo: tempo = value; break;
    default: return;
    }
    changedBits |= uint16_t(bit & 0xff);
}

// Unlike setParam, this also sets the switch bit, so the taps count from the next update on.
void QASTrackExt::setFir(const int16_t taps[8]) {
    std::memcpy(fir, taps, sizeof fir);
    switchBits |= kFir;
    changedBits |= kFir;
}

// ------------------------------------------------------------- lifecycle

QASTrack::QASTrack() {
    // The record must be in place before init(), which clears its masks and then reads its tempo
    // switch.
    ext = &ownExt;
    std::memcpy(envTable, kDefaultEnvTable, sizeof envTable);
    init();
}

void QASTrack::resetMoveParams() {
    // Value and target start equal with no ticks left, so stepMoveParams passes a parameter by
    // until moveParam has touched it.
    for (int i = 0; i < kParamCount; ++i) moveParams[i] = {kMoveStart[i], kMoveStart[i], 0.0f, 0.0f};
}

// Puts the defaults back but releases nothing: slots, children and parent are simply forgotten, so
// a track in use has to be closed before. The ext pointer and the rows of envTable keep what they
// had.
void QASTrack::init() {
    PcInterruptsOff lock;
    reader = QASSeqReader();
    ports = QASTrackPort();
    intr = QASTrackInterrupts();
    for (QASChannel*& s : slots) s = nullptr;
    lastLength = 0;
    noteFlags = lastKey = tiePending = 0;
    vibPhase = vibDepth = 0.0f;
    vibRate = 1.0f / 18.0f;
    chParams = QASTrackChannelParams();
    noteOnHook = nullptr;
    resetMoveParams();
    for (uint16_t& r : regs) r = 0;
    for (uint32_t& r : longRegs) r = 0;
    // The high byte is the bank and the low byte the program, so 0x00f0 selects bank 0, program
    // 240.
    regs[kRegInstrument] = 0x00f0;
    regs[kRegPitchRange] = 12;
    regs[kRegPanWeight0] = 0;
    regs[kRegPanWeight0 + 1] = 1;
    regs[kRegPanWeight0 + 2] = 1;
    regs[kRegExtWeight] = 0x7fff;
    regs[kRegParentWeight] = 0x4000;
    regs[kRegPriority] = 0x0040;
    envDefs[0] = envDefs[1] = kDefaultEnvelope;
    envRoute[0] = envRoute[1] = kNoRoute;
    parent = nullptr;
    for (QASTrack*& c : children) c = nullptr;
    tickAccum = 0.0f;
    ticksPerSubFrame = 1.0f;
    trackId = dirty = 0;
    releaseTime = 0;
    tempo = 120;
    timebase = 48;
    transpose = 0;
    inheritFlags = 0;
    behaviour = kPausedHolds | kPauseConstant;
    volumeCurve = slotMute = 0;
    status = kFree;
    extModePan = extModeEffectSend = extModeSurround = 0;
    parentModePan = parentModeEffectSend = parentModeSurround = 0;
    paused = muted = 0;
    durationMode = 1;
    ownTempo = 0;
    // The masks are cleared before updateTempo, which would otherwise still apply the outer
    // record's tempo. The call also needs tempo, timebase and the null parent set above.
    if (ext) ext->clearMasks();
    updateTempo();
}

bool QASTrack::setSeqData(const void* data, size_t size) {
    PcInterruptsOff lock;
    init();
    // These flags make it a root: nothing is taken from a parent's outputs or registers.
    inheritFlags = kOwnOutputs | kOwnRegisters;
    reader.base = static_cast<const uint8_t*>(data);
    // The reader counts in 32 bits, so a larger size is capped. Null data gets size 0 whatever the
    // caller passed.
    reader.size = data ? uint32_t(size > 0xffffffffu ? 0xffffffffu : size) : 0;
    reader.pos = 0;
    // Fills chParams before the start, so that the first note already finds valid volume, pitch
    // and pan.
    updateTrack();
    status = kPrepared;
    return true;
}

bool QASTrack::startSeq() {
    PcInterruptsOff lock;
    // Leaving kPrepared here means a second start returns false and does not register the callback
    // twice.
    if (status != kPrepared) return false;
    status = kRunning;
    const bool registered = QASDriver::registerSubframeEndCallback(seqTimerCallback, this);
    if (QASLog::on() && gStartTrace.take())
        std::fprintf(stderr, "[qaudio] startSeq track=%p registered=%d tempo=%f data=%p\n", static_cast<void*>(this),
                     int(registered), double(ticksPerSubFrame), static_cast<const void*>(reader.base));
    return registered;
}

// A running track is only marked, and seqTimerCallback closes it at the next sub-frame, outside
// any tick in progress. A prepared track has no callback that could do this, so it is closed at
// once. In other states nothing happens, and the answer is still true.
bool QASTrack::stopSeq() {
    PcInterruptsOff lock;
    if (status == kRunning || status == kStopRequested) {
        status = kStopRequested;
    } else if (status == kPrepared) {
        close();
    }
    return true;
}

// --------------------------------------------------------------- pool

bool QASTrack::newPool(uint32_t count) {
    void* memory = QKRHeap::alloc(uint32_t(sizeof(QASTrack) * count), 4, QASKernel::getSystemHeap());
    // With a count of 0 a null block is no failure, and the loop below does nothing.
    if (!memory && count) return false;
    auto* tracks = static_cast<QASTrack*>(memory);
    PcInterruptsOff lock;
    for (uint32_t i = 0; i < count; ++i) {
        QASTrack* t = new (&tracks[i]) QASTrack();
        t->pooled = 1;
        t->returnToPool();
    }
    return true;
}

uint32_t QASTrack::getPoolFreeCount() { return pool().free; }
// Forgets the queue without freeing the tracks, and clears the sync callback with it.
void QASTrack::resetPoolForTests() { pool() = TrackPool{}; }

// Tracks join at the tail and leave at the head, so a track just closed is the last to be reused.
// Adding one that is already queued would break the list, which is why callers check for kFree
// before they close.
void QASTrack::returnToPool() {
    TrackPool& p = pool();
    poolNext = nullptr;
    if (p.tail)
        p.tail->poolNext = this;
    else
        p.head = this;
    p.tail = this;
    ++p.free;
}

QASTrack* QASTrack::openChild(int slot, uint8_t flags) {
    slot &= kChildren - 1;
    // The old child goes first, so its record can serve the new one when the pool is otherwise
    // empty.
    closeChild(slot);
    TrackPool& p = pool();
    QASTrack* t = p.head;
    if (!t) {
        if (gQASTrackFaultTrace.take())
            std::fprintf(stderr, "[qaudio] track %p: no free track for child %d, the sequence goes on without it\n",
                         static_cast<void*>(this), slot);
        return nullptr;
    }
    // The link has to be read before the placement new below, which builds the record afresh.
    p.head = t->poolNext;
    if (!p.head) p.tail = nullptr;
    --p.free;
    new (t) QASTrack();
    t->ownExt = QASTrackExt{};
    t->ext = &t->ownExt;
    t->pooled = 1;
    t->inheritFlags = flags;
    t->parent = this;
    const uint32_t depth = trackId >> 28;
    // The top nibble is the depth, and each level shifts the slots up by four bits. Slot 3 of a
    // root with id 0 gives 0x10000003, and slot 5 of that child gives 0x20000035.
    t->trackId = ((trackId << 4 | uint32_t(slot)) & 0x0fffffffu) | (depth + 1) << 28;
    t->inheritFromParent();
    children[slot] = t;
    return t;
}

// Timing, pause, mute and behaviour come from the parent in every case. Registers, combine modes
// and the DSP mix follow unless kOwnRegisters is set, in which case the defaults from init() stay.
void QASTrack::inheritFromParent() {
    const QASTrack& p = *parent;
    tempo = p.tempo;
    timebase = p.timebase;
    ticksPerSubFrame = p.ticksPerSubFrame;
    durationMode = p.durationMode;
    paused = p.paused;
    behaviour = p.behaviour;
    volumeCurve = p.volumeCurve;
    muted = p.muted;
    ownTempo = 0;
    if (inheritFlags & kOwnRegisters) return;
    std::memcpy(regs, p.regs, sizeof regs);
    // Registers 0 to 5 and the long registers start at zero, so the parent's values there do not
    // show up in the child.
    for (int i = 0; i <= 5; ++i) regs[i] = 0;
    for (uint32_t& r : longRegs) r = 0;
    extModePan = p.extModePan;
    extModeEffectSend = p.extModeEffectSend;
    extModeSurround = p.extModeSurround;
    parentModePan = p.parentModePan;
    parentModeEffectSend = p.parentModeEffectSend;
    parentModeSurround = p.parentModeSurround;
    std::memcpy(chParams.dspMix, p.chParams.dspMix, sizeof chParams.dspMix);
}

// Until this call an opened child is still kFree, so the ticks and updates of its parent pass it
// by. The offset counts from base, not from the parent's position.
void QASTrack::startChildSeq(const uint8_t* base, uint32_t size, uint32_t offset) {
    reader.base = base;
    reader.size = size;
    reader.pos = offset;
    status = kRunning;
    updateTrack();
}

// Clearing a slot only ends the track's hold on the note. The channel is not taken out of
// channelList here, so close() can still find it.
void QASTrack::releaseSlots(uint16_t setting) {
    for (QASChannel*& s : slots) {
        if (!s) continue;
        s->release(setting);
        s = nullptr;
    }
}

// An empty slot is fine, and a child that is already kFree is not closed, which would queue it in
// the pool twice. The slot number itself is not checked.
void QASTrack::closeChild(int slot) {
    QASTrack* c = children[slot];
    if (c && c->status != kFree) c->close();
    children[slot] = nullptr;
}

void QASTrack::closeChildren() {
    for (int i = 0; i < kChildren; ++i) closeChild(i);
}

void QASTrack::closeIfActive() {
    if (status != kFree) close();
}

// Children close first, each returning its own record. A channel can outlive the track, so it is
// detached before the record goes back to the pool, where another sequence may take it. The record
// must be the last thing given up, since it can be reused from then on.
void QASTrack::close() {
    releaseSlots(parent ? 0 : kRootReleaseSetting);
    closeChildren();
    muted = 0;
    while (QSULink<QASChannel>* link = channelList.getFirst()) {
        QASChannel* ch = link->getObject();
        ch->release(0);
        ch->detachOwner();
        // Its envelopes may follow this track's records (a route); the next
        // user of the track rewrites them.
        ch->keepEnvelopesOf(this, this + 1);
        channelList.remove(link);
    }
    status = kFree;
    if (pooled) returnToPool();
}

// Empties the channel list without ending the track: status, children and the channels' owner stay
// as they are. The range handed to keepEnvelopesOf spans the whole track object, which holds the
// envelope records and rows.
void QASTrack::clearChannels() {
    PcInterruptsOff lock;
    while (QSULink<QASChannel>* link = channelList.getFirst()) {
        link->getObject()->release(0);
        link->getObject()->keepEnvelopesOf(this, this + 1);
        channelList.remove(link);
    }
}

int QASTrack::getFreeMemCount() { QKRUnimplemented("int QASTrack::getFreeMemCount()"); }
int QASTrack::getChannelCount() const { QKRUnimplemented("int QASTrack::getChannelCount() const"); }
int QASTrack::getReleaseChannelCount() const { QKRUnimplemented("int QASTrack::getReleaseChannelCount() const"); }

// ------------------------------------------------------------ parameters

void QASTrack::moveParam(int index, float value, int ticks) {
    if (index < 0 || index >= kParamCount) return;
    QASTrackMoveParam& m = moveParams[index];
    if (index == kParamVolume && QASLog::on() && gVolumeTrace.take())
        std::fprintf(stderr, "[qaudio] setParamVol track=%p value=%f moveTime=%d cur=%f\n", static_cast<void*>(this),
                     double(value), ticks, double(m.value));
    m.target = value;
    // A move is a straight ramp: from 1.0 to 0.0 in 4 ticks the step is -0.25, giving 0.75, 0.5,
    // 0.25 and 0.0.
    if (ticks > 0) {
        m.ticksLeft = float(ticks);
        m.step = (value - m.value) / float(ticks);
    } else {
        m.value = value;
        // One tick with a zero step changes nothing, but it makes stepMoveParams mark the
        // parameter dirty, so an immediate value still reaches chParams.
        m.ticksLeft = 1.0f;
        m.step = 0.0f;
    }
}

void QASTrack::setParam(int index, float value, int ticks) {
    PcInterruptsOff lock;
    moveParam(index, value, ticks);
}

void QASTrack::stepMoveParams() {
    for (int i = 0; i < kParamCount; ++i) {
        QASTrackMoveParam& m = moveParams[i];
        // Written as a negation so that a NaN count is skipped too.
        if (!(m.ticksLeft > 0.0f)) continue;
        m.ticksLeft -= 1.0f;
        m.value += m.step;
        // Three parameters per envelope: four places after kParamEnv0Width is envelope 1 (4 / 3)
        // and its rate (4 % 3). They need no dirty bit, because applyEnvRoutes gives channels the
        // address of envDefs.
        if (i >= kParamEnv0Width && i <= kParamEnv1Offset) {
            QASEnvelope::Data& d = envDefs[(i - kParamEnv0Width) / 3];
            switch ((i - kParamEnv0Width) % 3) {
            case 0: d.width = m.value; break;
            case 1: d.rate = m.value; break;
            default: d.offset = m.value; break;
            }
        } else {
            // Bit i stands for parameter i, so the kDirty masks and the parameter indices have to
            // stay in step.
            dirty |= 1u << i;
        }
    }
    // The vibrato moves on without any parameter move, so the pitch is recomputed each time.
    dirty |= kDirtyPitch;
}

// The root works out the rate and hands it down. A child that is not running is passed over;
// openChild has already given it the parent's rate.
void QASTrack::updateTempo() {
    if (!parent) {
        // With tempo 120, timebase 48 and an output rate of 32000, this is 5760 / 32000 *
        // 1.3333334, about 0.24 ticks per sub-frame. The cast matters because the product of two
        // 16-bit values can exceed a signed int.
        ticksPerSubFrame = float(uint32_t(tempo) * timebase) / QASDriver::getOutputRate() * kTempoScale;
        if (ext && ext->isSwitched(QASTrackExt::kTempo)) ticksPerSubFrame *= ext->tempo;
    }
    for (QASTrack* c : children) {
        if (!c || c->status != kRunning) continue;
        c->ticksPerSubFrame = ticksPerSubFrame;
        c->timebase = timebase;
        c->updateTempo();
    }
}

void QASTrack::setTempo(uint16_t bpm) {
    PcInterruptsOff lock;
    tempo = bpm;
    // A child's own tempo does not change its rate here; tick() compares it with the parent's
    // tempo and skips ticks.
    if (parent)
        ownTempo = 1;
    else
        updateTempo();
}

void QASTrack::setTimebase(uint16_t ticks) {
    PcInterruptsOff lock;
    timebase = ticks;
    // On a child the value is just stored, and a running child loses it when the root next hands
    // its timebase down.
    if (!parent) updateTempo();
}

// Mode 0 keeps the own value, 1 takes the other and 2 blends: 0.2 and 0.8 at weight 0.5 give 0.5.
// An unknown mode gives 0.
float QASTrack::combine(float own, float other, uint8_t mode, float weight) const {
    switch (mode) {
    case 0: return own;
    case 1: return other;
    case 2: return (1.0f - weight) * own + weight * other;
    default: return 0.0f;
    }
}

// The outer record is applied first and the parent second, so parent mode 1 replaces whatever the
// outer record gave. With its switch off, the outer value is left out whatever its mode.
float QASTrack::combineOuter(float own, uint16_t bit, float outer, uint8_t extMode, float parentValue,
                             uint8_t parentMode, bool withParent) const {
    float x = own;
    if (ext && ext->isSwitched(bit)) x = combine(x, outer, extMode, float(regs[kRegExtWeight]) / kWeightScale);
    if (withParent) x = combine(x, parentValue, parentMode, float(regs[kRegParentWeight]) / kWeightScale);
    return x;
}

namespace {
constexpr uint32_t kAllBits = 0xffffffffu;
}

// Recomputes the parts of chParams whose bits are set. The parent's chParams are read as they
// stand, so the parent must have been updated before.
void QASTrack::updateParams(uint32_t bits) {
    const bool withParent = hasParentOutputs();
    const QASTrackChannelParams* up = withParent ? &parent->chParams : nullptr;
    float v[kParamCount];
    for (int i = 0; i < kParamCount; ++i) v[i] = moveParams[i].value;
    if (bits & kDirtyBalance) {
        // The sign picks the byte and the size fills it: 0.5 becomes 64 in busBytes[1], -0.5
        // becomes 64 in busBytes[0], and the other byte is 0.
        int t = int(toInt16(128.0f * v[kParamBalance]));
        t = t < -128 ? -128 : t > 127 ? 127 : t;
        chParams.busBytes[0] = uint8_t(t >= 0 ? 0 : -t);
        chParams.busBytes[1] = uint8_t(t >= 0 ? t : 0);
    }
    if ((bits & kDirtyTempo) && !parent) updateTempo();
    if (bits & kDirtyVolume) {
        // Mute comes before everything else. With volumeCurve at 0 the value is squared, so 0.5
        // plays at 0.25; otherwise it is used as it is.
        float vol = muted ? 0.0f : volumeCurve ? v[kParamVolume] : v[kParamVolume] * v[kParamVolume];
        if (ext && ext->isSwitched(QASTrackExt::kVolume)) vol *= ext->volume;
        if (paused && (behaviour & kPausedQuieter) && bits != kAllBits) vol *= v[kParamPausedVolume];
        // Multiplying by the parent's result carries a mute or fade down the tree.
        chParams.volume = up ? vol * up->volume : vol;
        if (gVolumeUpdateTrace.take() && up && up->volume == 0.0f && vol != 0.0f)
            std::fprintf(stderr,
                         "[qaudio] updVol0 track=%p parent=%p vol=%f pVol=%f updaterVol=%f pitch=%f updPitch=%f "
                         "flags=%x muted=%d ext=%p extSw=%x extVol=%f paused=%d pstat=%x\n",
                         static_cast<void*>(this), static_cast<void*>(parent), double(vol), double(up->volume),
                         double(chParams.volume), double(v[kParamPitch]), double(chParams.pitch), bits, int(muted),
                         static_cast<void*>(ext), ext ? ext->switchBits : 0, ext ? double(ext->volume) : 0.0,
                         int(paused), unsigned(parent->status));
    }
    if (bits & kDirtyPitch) {
        // A value of 0.25 with the default range of 12 gives 4 * 0.25 * 12 = 12 keys upwards.
        float p = qasSemitoneRatio(v[kParamPitch], float(regs[kRegPitchRange]));
        // The vibrato range is fixed at 12 and does not follow the pitch range register: depth
        // 0.25 swings up to 12 keys either way.
        if (vibDepth != 0.0f) p *= qasSemitoneRatio(vibDepth * vibratoSine(vibPhase), 12.0f);
        if (ext && ext->isSwitched(QASTrackExt::kPitch)) p *= ext->pitch;
        chParams.pitch = up ? p * up->pitch : p;
    }
    if (bits & kDirtyPan)
        chParams.pan = combineOuter(v[kParamPan], QASTrackExt::kPan, ext ? ext->pan : 0.0f, extModePan,
                                    up ? up->pan : 0.0f, parentModePan, withParent);
    if (bits & kDirtyEffectSend)
        chParams.effectSend =
            combineOuter(v[kParamEffectSend], QASTrackExt::kEffectSend, ext ? ext->effectSend : 0.0f, extModeEffectSend,
                         up ? up->effectSend : 0.0f, parentModeEffectSend, withParent);
    if (bits & kDirtySurround)
        chParams.surround = combineOuter(v[kParamSurround], QASTrackExt::kSurround, ext ? ext->surround : 0.0f,
                                         extModeSurround, up ? up->surround : 0.0f, parentModeSurround, withParent);
    if (bits & kDirtyIir) {
        for (int k = 0; k < 4; ++k) chParams.iir[k] = toInt16(v[kParamIir0 + k] * 32767.0f);
        chParams.filterFlags |= 0x20;
    }
    if ((bits & kDirtyFir) && ext && ext->isSwitched(QASTrackExt::kFir)) {
        std::memcpy(chParams.fir, ext->fir, sizeof chParams.fir);
        // Bit 0x20 belongs to the IIR filter and is kept, while the lower bits are replaced by 8.
        // channelCallback tests the two groups separately.
        chParams.filterFlags = uint8_t((chParams.filterFlags & 0x20) | 8);
    }
    if (bits & kDirtyDistance) chParams.distFilter = toInt16(32767.0f * v[kParamDistance]);
}

// Does not clear dirty or the outer record's changed bits, so the next stepParams works those out
// again.
void QASTrack::updateTrack() {
    // Every value at once, without the pause factor (the all-bits word
    // tells updateParams so).
    updateParams(kAllBits);
    chParams.busMode = 16;
    if (gUpdateTrace.take())
        std::fprintf(stderr, "[qaudio] updTrack %p parent=%p pitchCur=%f reg0E=%u cent=%f vib=%f depth=%f vol=%f\n",
                     static_cast<void*>(this), static_cast<void*>(parent), double(moveParams[kParamPitch].value),
                     unsigned(regs[14]), double(chParams.pitch), double(vibPhase), double(vibDepth),
                     double(chParams.volume));
    if (gUpdate2Trace.take())
        std::fprintf(stderr, "[qaudio] updTrack2 %p ext=%p pitch=%f extPitch=%f sw=%x _357=%x parentPitch=%f\n",
                     static_cast<void*>(this), static_cast<void*>(ext), double(chParams.pitch),
                     ext ? double(ext->pitch) : 0.0, ext ? ext->switchBits : 0, unsigned(inheritFlags),
                     parent ? double(parent->chParams.pitch) : 0.0);
}

// The update of one tick: the bits asked, marked and moved by the outer
// record taken, the vibrato's phase stepped and the parameters recomputed;
// the bits the children take.
uint32_t QASTrack::stepParams(uint32_t bits) {
    bits |= dirty;
    dirty = 0;
    if (ext) {
        // The outer record's bits are merged as they are, which relies on their having the same
        // positions as the kDirty bits.
        bits |= ext->changedBits;
        ext->changedBits = 0;
    }
    // At the default rate of 1/18 a full turn of 4 units takes 72 calls. One subtraction is enough
    // to wrap as long as the rate is below 4.
    vibPhase += vibRate;
    if (vibPhase >= 4.0f) vibPhase -= 4.0f;
    if (bits) updateParams(bits);
    return bits;
}

// Only marks the children, which recompute when they tick themselves. A child that skips ticks for
// its own tempo keeps the bits until then.
void QASTrack::propagateUpdate(uint32_t bits) {
    bits = stepParams(bits);
    for (QASTrack* c : children)
        if (c && c->status != kFree) c->dirty |= bits;
}

// Recomputes the whole tree at once, for sub-frames in which no tick reaches the children.
void QASTrack::updateTree(uint32_t bits) {
    bits = stepParams(bits);
    for (QASTrack* c : children)
        if (c && c->status != kFree) c->updateTree(bits);
}

void QASTrack::setMixerConfig(int index, uint16_t value) {
    if (index >= 0 && index < 6) chParams.mixer[index] = value;
}

// ------------------------------------------------------------ mute, pause

void QASTrack::setSlotConstantMode(uint8_t mode) {
    for (QASChannel* s : slots)
        if (s) s->setConstantMode(mode);
}

// Sets the same state throughout the tree, so unmuting a parent also unmutes a child that was
// muted by itself.
void QASTrack::muteTree(bool on) {
    muted = on;
    dirty |= kDirtyVolume;
    if (on && (behaviour & kMuteReleases)) releaseSlots(kSlotReleaseSetting);
    for (QASTrack* c : children)
        if (c && c->status != kFree) c->muteTree(on);
}

void QASTrack::mute(bool on) {
    PcInterruptsOff lock;
    muteTree(on);
}

void QASTrack::pauseOne(bool on) {
    paused = on;
    if (on) {
        if (behaviour & kPausedQuieter) dirty |= kDirtyVolume;
        // Releasing empties the slots, so when both flags are set the constant mode below finds no
        // channel to act on.
        if (behaviour & kPauseReleases) releaseSlots(kSlotReleaseSetting);
        if (behaviour & kPauseConstant) setSlotConstantMode(1);
        requestInterrupt(QASTrackInterrupts::kPaused);
    } else {
        // Resuming undoes the quieter volume and the constant mode whatever behaviour says now, as
        // the flags may have changed during the pause.
        dirty |= kDirtyVolume;
        setSlotConstantMode(0);
        requestInterrupt(QASTrackInterrupts::kResumed);
    }
}

// Each running child takes the interrupt lock again inside this one, so the lock has to nest.
void QASTrack::pause(bool on, bool withChildren) {
    PcInterruptsOff lock;
    pauseOne(on);
    if (!withChildren) return;
    for (QASTrack* c : children)
        if (c && c->status == kRunning) c->pause(on, true);
}

void QASTrack::setChannelMute(uint8_t mask) {
    PcInterruptsOff lock;
    // Bit i makes noteOn refuse slot i. Notes sounding there are released, but the slot keeps its
    // pointer until the channel reports its end.
    slotMute = mask;
    for (int i = 0; i < kSlots; ++i)
        if ((mask >> i & 1) && slots[i]) slots[i]->release(kSlotReleaseSetting);
}

void QASTrack::requestInterrupt(int number) {
    if (number < 0 || number >= QASTrackInterrupts::kCount) return;
    PcInterruptsOff lock;
    // A request that is masked out is dropped, not kept for later. pending has 8 bits, so the
    // interrupt numbers must stay below 8.
    if (intr.mask >> number & 1) intr.pending |= uint8_t(1u << number);
}

// --------------------------------------------------------- ports, registers

bool QASTrack::writePort(int port, uint16_t value) {
    if (port < 0 || port >= QASTrackPort::kPorts) return false;
    PcInterruptsOff lock;
    // Both directions share one value per port, and the flags tell who wrote: importFlag is set
    // here and cleared by readPortSeq, exportFlag is set by writePortSeq and cleared by readPort.
    // Port numbers out of range are refused on this side but wrapped on the sequence's side.
    ports.value[port] = value;
    ports.importFlag[port] = 1;
    if (port == 0) requestInterrupt(QASTrackInterrupts::kPort0);
    if (port == 1) requestInterrupt(QASTrackInterrupts::kPort1);
    return true;
}

uint16_t QASTrack::readPort(int port) {
    if (port < 0 || port >= QASTrackPort::kPorts) return 0;
    PcInterruptsOff lock;
    ports.exportFlag[port] = 0;
    return ports.value[port];
}

// The top nibble is the depth, bits 16 to 23 the port, and the low nibbles the slots, nearest
// level first. 0x20020053 means port 2 of child 5 of child 3. trackId holds its slots in the
// opposite order, so it cannot serve as an address below the first level.
QASTrack* QASTrack::findAt(uint32_t address) {
    const uint32_t depth = address >> 28;
    if (depth > uint32_t(kMaxPortDepth)) return nullptr; // the slot nibbles would reach the port number
    QASTrack* t = this;
    for (uint32_t d = 0; d < depth; ++d) {
        t = t->children[address >> (4 * d) & 0xf];
        if (!t || t->status == kFree) return nullptr;
    }
    return t;
}

bool QASTrack::writePortAt(uint32_t address, uint16_t value) {
    PcInterruptsOff lock;
    QASTrack* t = findAt(address);
    return t && t->writePort(int(address >> 16 & 0xff), value);
}

bool QASTrack::readPortAt(uint32_t address, uint16_t* out) {
    PcInterruptsOff lock;
    QASTrack* t = findAt(address);
    const int port = int(address >> 16 & 0xff);
    // On failure the caller's value is left untouched.
    if (!t || port >= QASTrackPort::kPorts) return false;
    *out = t->readPort(port);
    return true;
}

uint16_t QASTrack::readPortSeq(int port) {
    port &= QASTrackPort::kPorts - 1;
    ports.importFlag[port] = 0;
    return ports.value[port];
}

void QASTrack::writePortSeq(int port, uint16_t value) {
    port &= QASTrackPort::kPorts - 1;
    ports.value[port] = value;
    ports.exportFlag[port] = 1;
}

// Resolves register numbers that stand for parts of other state, with 0 for an unknown number.
// Ports read from 64 upwards keep their import flag, unlike with readPortSeq.
uint16_t QASTrack::readRegSpecial(int index) {
    if (index >= 0 && index < kRegisters) return regs[index];
    if (index >= kRegLongHalves && index < kRegLongHalves + 2 * kLongRegisters) {
        const uint32_t v = longRegs[(index - kRegLongHalves) / 2];
        // Even numbers give the high half and odd ones the low half, which needs kRegLongHalves to
        // be even.
        return uint16_t(index % 2 == 0 ? v >> 16 : v);
    }
    if (index >= 64 && index < 64 + QASTrackPort::kPorts) return ports.value[index - 64];
    switch (index) {
    case kRegBank: return uint16_t(regs[kRegInstrument] >> 8);
    case kRegProgram: return uint16_t(regs[kRegInstrument] & 0xff);
    // Joins two low bytes: 0x12 and 0x34 read as 0x1234.
    case kRegPair01: return uint16_t((regs[0] & 0xff) << 8 | (regs[1] & 0xff));
    case kRegPair45: return regs[5];
    case kRegChildren: {
        uint16_t bits = 0;
        for (int i = 0; i < kChildren; ++i)
            if (children[i] && children[i]->status != kFree) bits |= uint16_t(1u << i);
        return bits;
    }
    case kRegFreeSlots: {
        uint16_t bits = 0;
        for (int i = 0; i < kSlots; ++i)
            if (checkNoteSlot(i)) bits |= uint16_t(1u << i);
        return bits;
    }
    case kRegPriorityLow: return uint16_t(regs[kRegPriority] & 0xff);
    case kRegPriorityHigh: return uint16_t(regs[kRegPriority] >> 8);
    // Gives the counter of the innermost loop, or 0 outside any loop.
    case kRegLoopCounter: return reader.depth ? reader.loopCount[reader.depth - 1] : 0;
    default:
        if (index >= kRegLong0 && index < kRegLong0 + kLongRegisters) return uint16_t(longRegs[index - kRegLong0]);
        return 0;
    }
}

uint32_t QASTrack::readRegLong(int index) {
    if (index == kRegPair45) return uint32_t(regs[4]) << 16 | regs[5];
    if (index >= kRegLong0 && index < kRegLong0 + kLongRegisters) return longRegs[index - kRegLong0];
    return readRegArg(index);
}

void QASTrack::writeLong(int index, uint32_t value) { longRegs[index - kRegLong0] = value; }

// Most writes also set kRegResult, to the value or to 0 depending on the register; a write to a
// whole long register leaves it alone.
void QASTrack::writeRegSpecial(int index, uint32_t value) {
    const uint16_t v = uint16_t(value);
    if (index >= kRegLongHalves && index < kRegLongHalves + 2 * kLongRegisters) {
        uint32_t& l = longRegs[(index - kRegLongHalves) / 2];
        // Only the addressed half changes: 0x1234 written to the even number turns 0x0000abcd into
        // 0x1234abcd.
        l = index % 2 == 0 ? (l & 0xffffu) | uint32_t(v) << 16 : (l & 0xffff0000u) | v;
        regs[kRegResult] = v;
        return;
    }
    if (index >= kRegLong0 && index < kRegLong0 + kLongRegisters) {
        writeLong(index, value);
        return;
    }
    switch (index) {
    case kRegBank:
        regs[kRegInstrument] = uint16_t((regs[kRegInstrument] & 0x00ff) | (v & 0xff) << 8);
        regs[kRegResult] = 0;
        // A new instrument drops the routes, so the next note keeps the instrument's own envelopes
        // unless routes are set again.
        envRoute[0] = envRoute[1] = kNoRoute;
        return;
    case kRegProgram:
        regs[kRegInstrument] = uint16_t((regs[kRegInstrument] & 0xff00) | (v & 0xff));
        regs[kRegResult] = 0;
        envRoute[0] = envRoute[1] = kNoRoute;
        return;
    case kRegPair01:
        regs[0] = v >> 8;
        regs[1] = v & 0xff;
        regs[kRegResult] = v & 0xff;
        return;
    case kRegPriorityLow:
        regs[kRegPriority] = uint16_t((regs[kRegPriority] & 0xff00) | (v & 0xff));
        regs[kRegResult] = 0;
        return;
    case kRegPriorityHigh:
        regs[kRegPriority] = uint16_t((regs[kRegPriority] & 0x00ff) | (v & 0xff) << 8);
        regs[kRegResult] = 0;
        return;
    default: break;
    }
    if (index < 0 || index >= kRegisters) return; // no such register: nothing is written
    regs[index] = v;
    regs[kRegResult] = v;
    if (index == kRegInstrument) envRoute[0] = envRoute[1] = kNoRoute;
    if (index == kRegPitchRange) dirty |= kDirtyPitch;
}

uint16_t QASTrack::readReg(int index) {
    PcInterruptsOff lock;
    return readRegArg(index);
}

void QASTrack::writeReg(int index, uint16_t value) {
    PcInterruptsOff lock;
    writeRegSeq(index, value);
}

int QASTrack::getTransposeTotal() const {
    int total = 0;
    // Adds up from this track to the root: 5 here under -12 in the root gives -7.
    for (const QASTrack* t = this; t; t = t->parent) total += t->transpose;
    return total;
}

void QASTrack::setSyncCallback(SyncCallback callback) { pool().sync = callback; }
QASTrack::SyncCallback QASTrack::getSyncCallback() { return pool().sync; }

uint16_t QASTrack::callSync(uint16_t value) {
    SyncCallback cb = pool().sync;
    // Without a callback the sequence gets 0xffff.
    return cb ? cb(this, value) : uint16_t(0xffff);
}
